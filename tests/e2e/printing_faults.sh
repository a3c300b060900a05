#!/usr/bin/env bash
# Printing where the user asked and nowhere else, through the real program in
# a tmux pane of 80 x 25: a data file named as the FILE is refused and stays
# whole; a name typed and Ok at once is the file printed; a House member the
# state order of the labels has no entry for is printed when chosen; Esc
# while a slow command reads the labels stops them; a FIFO nobody reads and
# a command that never reads hold the program no longer than Esc, and
# SIGTERM ends it there with the pane back in its own modes.
# Usage: printing_faults.sh VEXLOR VEXLOR-DATA TMUX
set -u

vexlor=$1
data_tool=$2
tmux_bin=$3
session=printfaults
source "$(dirname "$0")/tmux_lib.sh"

# 600 contacts: 3,600 lines of labels.
{
  echo "BUS:FIRSTNAME,BUS:LASTNAME,BUS:COMPANY,BUS:ADDRESS1,BUS:CITY,BUS:STATE,BUS:ZIPCODE"
  for i in $(seq 1 600); do echo "First$i,Last$i,Company $i,$i Main St,Springfield,IL,62701"; done
} | "$data_tool" -C "$work" load BUSINESS >/dev/null || fail "the contacts did not load"
# Cher has no state, district or last name: no entry in the state order.
printf '%s\n' "HOU:FIRSTNAME,HOU:LASTNAME,HOU:STATE,HOU:DISTRICT,HOU:PARTY,HOU:ZIP_4" \
  "Ann,Ames,OH,3,D,1234" "Cher,,,0,I,7777" |
  "$data_tool" -C "$work" load HOUSE >/dev/null || fail "the members did not load"
# One line a while: a printer far slower than the program.
cat >"$work/slow-reader.sh" <<'READER'
while IFS= read -r line; do echo "$line" >> slow.out; sleep 0.002; done
READER

# The shell in the pane outlives the program to report how it ended and the
# tty's modes; VEXLOR_LPT2 and VEXLOR_LPT3 are the slow and the stuck command.
start_in_pane() {
  rm -f "$work/exit" "$work/stty"
  tmx new-session -d -s "$session" -x 80 -y 25 \
    "trap : INT HUP; cd '$work' && VEXLOR_LPT2='|sh slow-reader.sh' VEXLOR_LPT3='|sleep 1000' ESCDELAY=25 '$vexlor'; \
     echo \"EXIT:\$?\" > '$work/exit'; stty -a > '$work/stty' 2>/dev/null; sleep 5" \; \
    set -sg escape-time 10 || fail "tmux did not start"
  wait_for "Business/Personal/Government Address Book"
}

program_pid() {
  local shell_pid
  shell_pid=$(tmx display -p -t "$session" '#{pane_pid}')
  pgrep -P "$shell_pid" -x "$(basename "$vexlor" | cut -c1-15)"
}
# Whether a process of the pane's session has this command line; other tests
# running beside this one may have their own.
running_in_pane() {
  local shell_pid
  shell_pid=$(tmx display -p -t "$session" '#{pane_pid}')
  pgrep -s "$shell_pid" -f "$1" >/dev/null
}

all_labels() {
  keys F10 Enter Down Enter Enter Down Enter  # Business, Print Files, Labels (6 Line), All Labels...
  wait_for "Destination:"
}
# FILE, the name typed, and Ok at once: no Enter or Tab before it.
to_file() {
  for _ in $(seq 1 8); do keys Down; done
  keys Space
  type_text "$1"
  keys M-o
}
# The n-th port of the dialog: 0 LPT1 ... 7 COM4.
to_port() {
  for _ in $(seq 1 "$1"); do keys Down; done
  keys Space M-o
}
back_at_the_menu() {
  wait_gone "Generating Report"
  wait_for "Business/Personal/Government Address Book"
}
lines_of() { if [[ -e "$1" ]]; then wc -l <"$1"; else echo 0; fi; }

start_in_pane

# A data file, under its name or a link, is refused and left as it was.
mkdir "$work/sub" && ln -s ../BUSINESS.K01 "$work/sub/keys"
before=$(cat "$work"/BUSINESS.* | md5sum)
for name in BUSINESS.DAT sub/keys; do
  all_labels
  to_file "$name"
  wait_for "is a data file"
  wait_for "Choose another file name"
  keys Enter
  wait_gone "Choose another file name"
done
[[ $(cat "$work"/BUSINESS.* | md5sum) == "$before" ]] || fail "a data file was written into"
report=$("$data_tool" -C "$work" verify) || fail "verify: $report"

# The name typed is the file printed, with Ok at once.
all_labels
to_file direct.txt
wait_for "Viewing: direct.txt"
keys Escape
wait_gone "Viewing:"
[[ $(lines_of "$work/direct.txt") -eq 3600 ]] || fail "direct.txt has $(lines_of "$work/direct.txt") lines"

# House, Print One Label: Cher is first in the name order, and printed.
keys F10 Right Right Enter Down Enter Enter Enter  # Government, Print Government, House, Print One Label
wait_for "Select Representative"
keys Enter
wait_for "Destination:"
to_file cher.txt
wait_for "Viewing: cher.txt"
keys Escape
wait_gone "Viewing:"
grep -qx "Honorable Cher" "$work/cher.txt" || fail "Cher's label: $(cat "$work/cher.txt")"

# Esc while the slow reader works through the labels: it gets no more.
all_labels
to_port 1
for _ in $(seq 1 100); do
  [[ $(lines_of "$work/slow.out") -ge 300 ]] && break
  sleep 0.1
done
at_esc=$(lines_of "$work/slow.out")
tmx send-keys -t "$session" Escape
back_at_the_menu
settled=$(lines_of "$work/slow.out")
sleep 1
[[ $(lines_of "$work/slow.out") -eq $settled ]] || fail "the reader still got lines after the run had ended"
(( settled - at_esc <= 200 )) || fail "$((settled - at_esc)) lines went to the slow reader after Esc"
echo "lines after Esc: $((settled - at_esc))"
! running_in_pane "sh slow-reader.sh$" || fail "the slow reader outlived its run"

# A FIFO nobody reads: the run waits for a reader, and Esc ends the wait.
mkfifo "$work/printer.fifo"
all_labels
to_file printer.fifo
wait_for "Generating Report"
keys Escape
back_at_the_menu

# A command that never reads: the writes wait, and Esc ends them and it.
all_labels
to_port 2
wait_for "Generating Report"
sleep 0.5
running_in_pane "^sleep 1000$" || fail "sleep 1000 was not started"
keys Escape
back_at_the_menu
! running_in_pane "^sleep 1000$" || fail "sleep 1000 outlived its run"

# SIGTERM while the run waits for each of them: the program ends by it, at
# once, with the pane back on the normal screen in its own modes.
for destination in fifo command; do
  all_labels
  if [[ $destination == fifo ]]; then to_file printer.fifo; else to_port 2; fi
  wait_for "Generating Report"
  sleep 0.5
  pid=$(program_pid) || fail "$destination: no program running in the pane"
  kill -TERM "$pid"
  for _ in $(seq 1 20); do
    [[ -s "$work/exit" ]] && break
    sleep 0.1
  done
  [[ $(cat "$work/exit" 2>/dev/null) == "EXIT:143" ]] || fail "$destination: ended with $(cat "$work/exit" 2>/dev/null)"
  flags=$(tmx display -p -t "$session" '#{alternate_on}#{mouse_standard_flag}#{mouse_sgr_flag}#{cursor_flag}#{wrap_flag}')
  [[ $flags == "00011" ]] || fail "$destination: the pane's flags are $flags"
  for mode in icanon echo icrnl opost; do
    grep -qE "(^| )$mode( |$)" "$work/stty" || fail "$destination: the tty is left with -$mode"
  done
  ! running_in_pane "^sleep 1000$" || fail "$destination: sleep 1000 outlived the program"
  tmx kill-session -t "$session" >/dev/null 2>&1
  [[ $destination == fifo ]] && start_in_pane
done
echo "PASS"
