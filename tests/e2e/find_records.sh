#!/usr/bin/env bash
# Finding records in the real program in a tmux pane of 80 x 25: type-ahead in
# the business list (a jump off the page, a text no name starts with,
# Backspace, the pause that starts again), Ctrl+F over a phone number, F3
# going round past the end, a text no record holds, and type-ahead in a
# selection list.
# Usage: find_records.sh VEXLOR VEXLOR-DATA TMUX
set -u

vexlor=$1
data_tool=$2
tmux_bin=$3
session=find
source "$(dirname "$0")/tmux_lib.sh"

{
  echo "BUS:BUSINESSNUMBER,BUS:FIRSTNAME,BUS:LASTNAME,BUS:COMPANY,BUS:CITY"
  echo "1,Margaret,Ashworth,Bluefinch Stationery Co.,Columbus"
  echo "2,Hans,Müller,Müller & Söhne,Bremen"
  echo "3,Priya,Raman,Larkspur Analytics LLC,Dayton"
  for i in $(seq -w 1 30); do echo "$((10#$i + 10)),F$i,Filler$i,Zeta $i,Springfield"; done
  echo "41,Zed,Filler40,Zeta 40,Dayton"
} | "$data_tool" -C "$work" load BUSINESS >/dev/null || fail "the business contacts did not load"
printf 'PHO:BUSCONTROLNUMBER,PHO:PERCONTROLNUMBER,PHO:PHONETYPE,PHO:LOCATION,PHO:PHONENUMBER\n3,0,Work,D,(937)555-0190\n' |
  "$data_tool" -C "$work" load PHONES >/dev/null || fail "the phone did not load"

start_program
wait_for "Business/Personal/Government Address Book"
keys F10 Enter Enter Enter  # Business, View Files, Show by Name
wait_for "Business File by Last Name"
wait_highlighted "Ashworth, Margaret"

# Type-ahead: Raman is off the first page.
type_text "ra"
wait_for "Find: ra"
wait_highlighted "Raman, Priya"
type_text "z"
wait_for "Find: raz - no match"
wait_highlighted "Raman, Priya"
keys BSpace
wait_for "Find: ra"
screen_text | grep -qF "no match" && fail "Backspace left the text unmatched"
# The pause gives the frame back; the next letter starts again.
wait_gone "Find:"
type_text "m"
wait_highlighted "Müller, Hans"
keys Down
wait_gone "Find:"
wait_highlighted "Raman, Priya"

# Ctrl+F over a phone number, from the top.
keys Home
wait_highlighted "Ashworth, Margaret"
keys C-f
wait_for "Text:"
type_text "555-0190"
keys Enter
wait_gone "Text:"
wait_highlighted "Raman, Priya"
# Dayton is Raman's city and Filler40's, who comes before him: F3 goes round.
keys C-f
wait_for "Text:"
type_text "dayton"
keys Enter
wait_highlighted "Filler40, Zed"
keys F3
wait_highlighted "Raman, Priya"
keys S-F3
wait_highlighted "Filler40, Zed"
# A text no record holds.
keys C-f
wait_for "Text:"
type_text "nowhere"
keys Enter
wait_for "No record holds"
keys Enter
wait_gone "No record holds"
wait_highlighted "Filler40, Zed"
keys Escape
wait_gone "Business File by Last Name"

# A selection list, by company.
keys F10 Enter Down Enter Down Enter Enter  # Business, Print Files, Rolodex Cards (3X5), One Card...
wait_for "Select Business to Print"
type_text "lark"
wait_for "Find: lark"
wait_highlighted "Larkspur Analytics LLC"
wait_gone "Find:"
type_text "m"
wait_highlighted "Müller & Söhne"
keys Escape  # Cancel: nothing printed
wait_gone "Select Business to Print"

keys F10 Left Enter  # Exit, from the bar
expect_exit_0
echo "ok"
