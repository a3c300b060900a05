#!/usr/bin/env bash
# The real program in a tmux pane of 80 x 25, told to end by a signal while the
# Business add form is open ("Record will be added", its blank record already
# in the file): a kill, a hang-up, Ctrl-C, a broken pipe and SIGUSR1, each
# time ending the program by that signal with the pane back on the normal
# screen in its own modes; and last a real hang-up by closing the pane. The
# file then holds only the contact loaded before, no blank record.
# Usage: signal_endings.sh VEXLOR VEXLOR-DATA TMUX
set -u

vexlor=$1
data_tool=$2
tmux_bin=$3
session=signals
source "$(dirname "$0")/tmux_lib.sh"

# The shell in the pane outlives the program to report how it ended and the
# tty's modes. Its traps are handlers, not "ignore", so the program starts
# with these signals at their defaults. $1: the signals the shell survives.
start_in_pane() {
  rm -f "$work/exit" "$work/stty"
  tmx new-session -d -s "$session" -x 80 -y 25 \
    "trap : $1; cd '$work' && ESCDELAY=25 '$vexlor'; echo \"EXIT:\$?\" > '$work/exit'; \
     stty -a > '$work/stty' 2>/dev/null; sleep 5" \; \
    set -sg escape-time 10 || fail "tmux did not start"
  wait_for "Business/Personal/Government Address Book"
}

open_add_form() {
  keys F10 Enter Enter Enter  # Business, View Files, Show by Name
  wait_for "Doe, Jane"
  keys IC
  wait_for "Record will be added"
}

program_pid() {
  local shell_pid
  shell_pid=$(tmx display -p -t "$session" '#{pane_pid}')
  pgrep -P "$shell_pid" -x "$(basename "$vexlor" | cut -c1-15)"
}

expect_ended_by() {
  local name=$1
  for _ in $(seq 1 50); do
    [[ -s "$work/exit" ]] && break
    sleep 0.1
  done
  [[ -s "$work/exit" ]] || fail "$name: the program did not end"
  [[ $(cat "$work/exit") == "EXIT:$((128 + $(kill -l "$name")))" ]] ||
    fail "$name: the program ended with $(cat "$work/exit")"
}

# Out of the alternate screen, mouse reporting off, cursor shown, autowrap on,
# and the tty's modes as the shell had them.
expect_pane_restored() {
  local name=$1
  local flags
  flags=$(tmx display -p -t "$session" \
    '#{alternate_on}#{mouse_standard_flag}#{mouse_sgr_flag}#{cursor_flag}#{wrap_flag}')
  [[ $flags == "00011" ]] || fail "$name: the pane's flags are $flags"
  ! screen_text | grep -qF "Update Business File" || fail "$name: the program's screen is still shown"
  for mode in icanon echo icrnl opost; do
    grep -qE "(^| )$mode( |$)" "$work/stty" || fail "$name: the tty is left with -$mode"
  done
}

expect_only_the_loaded_contact() {
  local name=$1
  local records
  records=$("$data_tool" -C "$work" dump BUSINESS | tail -n +2)
  [[ $(wc -l <<<"$records") == 1 && $records == *Jane*Doe* ]] ||
    fail "$name: the business file holds: $records"
  report=$("$data_tool" -C "$work" verify) || fail "$name: verify: $report"
}

printf 'BUS:FIRSTNAME,BUS:LASTNAME,BUS:BUSINESSNUMBER\nJane,Doe,1\n' |
  "$data_tool" -C "$work" load BUSINESS >/dev/null || fail "the contact did not load"

for name in TERM HUP INT PIPE USR1; do
  start_in_pane "INT HUP"
  open_add_form
  if [[ $name == INT ]]; then
    keys C-c
  else
    pid=$(program_pid) || fail "$name: no program running in the pane"
    kill -s "$name" "$pid"
  fi
  expect_ended_by "$name"
  expect_pane_restored "$name"
  expect_only_the_loaded_contact "$name"
  tmx kill-session -t "$session" >/dev/null 2>&1
done

# A real hang-up: the pane goes away under the program, and with it the shell,
# which leaves no one to report how the program ended (by SIGHUP, or as a
# lost terminal when the hang-up is seen first).
start_in_pane INT
open_add_form
pid=$(program_pid) || fail "no program running in the pane"
tmx kill-session -t "$session"
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
! kill -0 "$pid" 2>/dev/null || fail "the program outlived its pane"
expect_only_the_loaded_contact "closing the pane"
echo "PASS"
