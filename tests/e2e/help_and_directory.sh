#!/usr/bin/env bash
# The real program started with -C DIR in a tmux pane of 80 x 25: F1 on the
# title and in a form shows their topics of the VEXLOR.HLP beside the
# executable, Esc puts the screen back, and the data files are made in DIR.
# Usage: help_and_directory.sh VEXLOR TMUX
set -u

vexlor=$1
tmux_bin=$2
session=help
source "$(dirname "$0")/tmux_lib.sh"

mkdir "$work/data"
tmx new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work' && ESCDELAY=25 '$vexlor' -C data; echo \"EXIT:\$?\" > '$work/exit'; sleep 5" \; \
  set -sg escape-time 10 || fail "tmux did not start"
wait_for "Business/Personal/Government Address Book"
title=$(screen_text)

keys F1
wait_for "This is the title screen of the address book."
keys Escape
wait_gone "This is the title screen of the address book."
sleep 0.2
[[ $(screen_text) == "$title" ]] || fail "the title screen did not come back as it was"

keys F10 Enter Enter Enter  # Business, View Files, Show by Name: the add form on an empty file
wait_for "Record will be added"
type_text "jane"
form=$(screen_text)
keys F1
wait_for "This form adds, changes or deletes one business contact."
keys Escape
wait_gone "This form adds, changes or deletes one business contact."
sleep 0.2
[[ $(screen_text) == "$form" ]] || fail "the form did not come back as it was"

keys Escape  # cancels the add: the empty list closes
wait_gone "Record will be added"
wait_for "Business/Personal/Government Address Book"
keys F10 Left Enter
expect_exit_0
[[ -f "$work/data/BUSINESS.DAT" ]] || fail "BUSINESS.DAT was not made in the directory of -C"
[[ ! -e "$work/BUSINESS.DAT" ]] || fail "BUSINESS.DAT was made in the directory the program started in"
echo "PASS"
