#!/usr/bin/env bash
# The everyday road through the real program in a tmux pane of 80 x 25:
# Business, View Files, Show by Name on an empty directory opens the add form
# at once; a contact is typed and written; its Phones list takes a phone; back
# on the title, Exit; a second start shows the contact and its phone again.
# Usage: typical_road.sh VEXLOR TMUX
set -u

vexlor=$1
tmux_bin=$2
session=road
source "$(dirname "$0")/tmux_lib.sh"

open_business_by_name() {
  keys F10 Enter Enter Enter  # Business, View Files, Show by Name
}

start_at_title
open_business_by_name
# An empty file: the list opens the add form at once.
wait_for "Update Business File"
wait_for "Record will be added"
type_text "jane"
keys Tab
type_text "doe"
keys Tab
type_text "acme tools"
keys M-o
wait_gone "Update Business File"
wait_for "Business File by Last Name"
wait_for "Doe, Jane"
wait_for "Acme Tools"

# The contact's phones: an empty file opens the add form at once.
keys M-p
wait_for "Update Phone Lists"
keys Space Space  # Work (typed on the action message goes on to the type), then Domestic
type_text "2025551234"
keys M-o
wait_gone "Update Phone Lists"
wait_for "Show Business Phone File"
wait_for "Work     │ (202)555-1234"
keys Escape
wait_gone "Show Business Phone File"
wait_for "Business File by Last Name"
keys Escape
wait_gone "Business File by Last Name"
exit_from_bar

# A second start finds the contact and its phone again.
start_at_title
open_business_by_name
wait_for "Doe, Jane"
keys M-p
wait_for "(202)555-1234"
keys Escape
wait_gone "Show Business Phone File"
keys Escape
wait_gone "Business File by Last Name"
exit_from_bar
echo "PASS"
