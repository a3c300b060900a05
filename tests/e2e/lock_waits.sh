#!/usr/bin/env bash
# Another program holding a lock past the lock wait never ends the program.
# At the first open of a list the user is told that the file is in use and
# is back at the menu, also when Esc ends the wait; at a form's Ok, whether
# the wait is for a file that Ok opens first or for the commit, the form
# keeps what was typed, and Ok goes through once the lock is let go.
# Usage: lock_waits.sh VEXLOR VEXLOR-DATA HOLD-LOCK TMUX
set -u

vexlor=$1
data_tool=$2
hold_lock=$3
tmux_bin=$4
session=locks
source "$(dirname "$0")/tmux_lib.sh"

holder=""
let_go() {
  [[ -n $holder ]] && kill "$holder" 2>/dev/null && wait "$holder" 2>/dev/null
  holder=""
  rm -f "$work/held"
}
trap 'let_go; cleanup' EXIT

# An exclusive lock on byte START of the directory's log, as a program stopped
# in its commit (byte 0) or while it creates a file set (byte 1) holds it.
hold() {
  "$hold_lock" "$work/VEXLOR.WAL" "$1" 1 > "$work/held" &
  holder=$!
  for _ in $(seq 1 50); do
    [[ -s "$work/held" ]] && return 0
    sleep 0.1
  done
  fail "the lock on byte $1 of the log was not taken"
}

# A wait runs out after 3 seconds: the message may take a little longer than
# wait_for's five.
wait_long() { wait_for "$1" 120; }

still_running() {
  [[ ! -s "$work/exit" ]] || fail "the program ended: $(cat "$work/exit")"
}

printf 'BUS:FIRSTNAME,BUS:LASTNAME,BUS:BUSINESSNUMBER\nAnn,Adams,1\nBob,Baker,2\n' |
  "$data_tool" -C "$work" load BUSINESS >/dev/null || fail "the contacts did not load"

start_program
wait_for "Business/Personal/Government Address Book"

# The first open of the Business list, while another program holds the commit lock.
hold 0
keys F10 Enter Enter Enter  # Business, View Files, Show by Name
wait_long "BUSINESS is in use by another station; try again"
wait_for "File Is Already Locked"
keys Enter
wait_gone "File Is Already Locked"
wait_for "Business/Personal/Government Address Book"
still_running
# Esc ends the wait at once, to the same end.
keys F10 Enter Enter Enter
sleep 0.5
keys Escape
wait_for "File Is Already Locked"
keys Enter
wait_gone "File Is Already Locked"
still_running
let_go
keys F10 Enter Enter Enter
wait_for "Business File by Last Name"
wait_for "Adams, Ann"

# A change typed, then Ok while a file set is being made: OLS, which the Ok
# opens first, is waited for and found in use; the form keeps the change.
keys Enter
wait_for "Record will be changed"
type_text "Q"
hold 1
keys M-o
wait_long "OLS is in use by another station; try again"
keys Enter
wait_gone "File Is Already Locked"
wait_for "Record will be changed"
wait_for "QAnn"
still_running
let_go
keys M-o
wait_gone "Record will be changed"
wait_for "Adams, QAnn"

# The same at the commit of the change.
keys Enter
wait_for "Record will be changed"
type_text "R"
hold 0
keys M-o
wait_long "is already locked.  You may retry the operation"
keys Enter
wait_for "RQAnn"
still_running
let_go
keys M-o
wait_gone "Record will be changed"
wait_for "Adams, RQAnn"

keys Escape
wait_gone "Business File by Last Name"
keys F10 Left Enter  # Exit, from the bar
expect_exit_0
first=$("$data_tool" -C "$work" dump BUSINESS | grep ',Adams,' | cut -d, -f1)
[[ $first == "RQAnn" ]] || fail "Adams's first name is \"$first\", not the change typed"
echo "PASS"
