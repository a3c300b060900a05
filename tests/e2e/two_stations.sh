#!/usr/bin/env bash
# Two copies of the program on one directory, each in its own tmux pane of
# 80 x 25: a refused delete in one never holds the other up while its message
# waits; both add at once and get different numbers; a change after the
# other's change writes nothing over it; a phone typed for a contact the other
# deletes meanwhile is not stored; keys typed while a pane is too small are
# not acted on.
# Usage: two_stations.sh VEXLOR VEXLOR-DATA TMUX
set -u

vexlor=$1
data_tool=$2
tmux_bin=$3
session=one
source "$(dirname "$0")/tmux_lib.sh"

# The helpers of tmux_lib.sh work on the pane named by $session.
on() {
  local previous=$session
  session=$1
  shift
  "$@"
  session=$previous
}

fail() {
  echo "FAIL: $*"
  for pane in one two; do
    echo "--- screen of $pane ---"
    tmx capture-pane -p -t "$pane" 2>/dev/null
  done
  exit 1
}

start_station() {
  tmx new-session -d -s "$session" -x 80 -y 25 \
    "cd '$work' && ESCDELAY=25 '$vexlor'; echo \"EXIT:\$?\" > '$work/exit.$session'; sleep 5" \; \
    set -sg escape-time 10 || fail "tmux did not start"
  wait_for "Business/Personal/Government Address Book"
}

stop_station() {
  keys F10 Left Enter  # Exit, from the bar
  for _ in $(seq 1 50); do
    [[ -s "$work/exit.$session" ]] && break
    sleep 0.1
  done
  [[ $(cat "$work/exit.$session" 2>/dev/null) == "EXIT:0" ]] ||
    fail "$session ended with: $(cat "$work/exit.$session" 2>/dev/null)"
}

{
  echo "BUS:FIRSTNAME,BUS:LASTNAME,BUS:BUSINESSNUMBER"
  for i in $(seq -w 1 40); do echo "F$i,L$i,$((10#$i))"; done
} | "$data_tool" -C "$work" load BUSINESS >/dev/null || fail "the business contacts did not load"
printf 'OLS:SERVICENAME,OLS:USERID,OLS:BUSOLSNUMBER\nMail,me,1\n' |
  "$data_tool" -C "$work" load OLS >/dev/null || fail "the on-line service did not load"

for pane in one two; do
  on "$pane" start_station
  on "$pane" keys F10 Enter Enter Enter  # Business, View Files, Show by Name
  on "$pane" wait_for "Business File by Last Name"
  on "$pane" wait_highlighted "L01, F01"
done

# One refuses to delete contact 1, which has an on-line service; while its
# message waits, the other pages on.
on one keys DC
on one wait_for "Select OK to delete"
on one keys M-o
on one wait_for "This record is referenced from other file(s)"
on two keys PgDn
on two wait_highlighted "L14, F14"
on one keys Enter Escape
on one wait_highlighted "L01, F01"

# Both add at once: two numbers, never one twice.
on one keys IC
on two keys IC
on one wait_for "Record will be added"
on two wait_for "Record will be added"
on one type_text "ann"
on two type_text "bob"
on one keys Tab
on two keys Tab
on one type_text "adder"
on two type_text "adder"
on one keys M-o
on two keys M-o
on one wait_highlighted "Adder, Ann"
on two wait_highlighted "Adder, Bob"
numbers=$("$data_tool" -C "$work" dump BUSINESS | grep ',Adder,' | cut -d, -f10 | sort -n | tr '\n' ' ')
[[ $numbers == "41 42 " ]] || fail "the two adds were numbered: $numbers"

# A change after the other station's change: nothing is written over it.
for pane in one two; do
  on "$pane" keys Home Down Down Down
  on "$pane" wait_highlighted "L02, F02"
  on "$pane" keys Enter
  on "$pane" wait_for "Record will be changed"
done
on two type_text "X"
on two keys M-o
on two wait_highlighted "L02, XF02"
on one type_text "Y"
on one keys M-o
on one wait_for "This record was changed at another station"
on one keys Enter
on one wait_for "XF02"
on one keys Escape
on one wait_for "Business File by Last Name"
first=$("$data_tool" -C "$work" dump BUSINESS | grep ',L02,' | cut -d, -f1)
[[ $first == "XF02" ]] || fail "L02's first name is \"$first\", not the other station's XF02"

# A phone typed for a contact that the other station deletes meanwhile is not stored.
on one keys Down
on one wait_highlighted "L03, F03"
on two keys Down
on two wait_highlighted "L03, F03"
on one keys M-p
on one wait_for "Record will be added"
on two keys DC
on two wait_for "Select OK to delete"
on two keys M-o
on two wait_highlighted "L04, F04"
on one keys Tab Space Space
on one type_text "6145550100"
on one keys M-o
on one wait_for "This contact was deleted at another station"
on one keys Enter
on one wait_gone "Update Phone Lists"
on one keys Tab  # from the Phones button back to the list
phones=$("$data_tool" -C "$work" dump PHONES | tail -n +2)
[[ -z $phones ]] || fail "a phone was stored for the deleted contact: $phones"

# Keys typed while the pane is too small are dropped: the form stays open.
on one keys Enter
on one wait_for "Record will be changed"
tmx resize-window -t one -x 70 -y 25
on one wait_for "Vexlor needs a terminal of at least 80 columns by 25 rows."
on one keys Escape
on one type_text "zz"
tmx resize-window -t one -x 80 -y 25
on one wait_for "Record will be changed"
on one keys Escape
on one wait_for "Business File by Last Name"
on one keys Escape
on two keys Escape
on one stop_station
on two stop_station
report=$("$data_tool" -C "$work" verify) || fail "verify: $report"
echo "PASS"
