#!/usr/bin/env bash
# Printing through the real program in a tmux pane of 80 x 25: all business
# labels to SCREEN show in the preview; to LPT1, the default queue of a
# private print scheduler, they arrive in the queue's output byte for byte;
# to LPT2, mapped to a file with VEXLOR_LPT2; one Rolodex card chosen in the
# selection list, to a FILE.
# Usage: printing.sh VEXLOR VEXLOR-DATA TMUX PRINT-SERVER-SCRIPT
set -u

vexlor=$1
data_tool=$2
tmux_bin=$3
print_server=$4
session=print
source "$(dirname "$0")/tmux_lib.sh"

source "$(dirname "$0")/print_queue_lib.sh"

load_two_contacts
printf '%s\n' "PHO:BUSCONTROLNUMBER,PHO:PHONETYPE,PHO:LOCATION,PHO:PHONENUMBER" \
  "1,Work,D,(303)555-0101" "2,Home,D,(970)555-0102" "2,Cellular,D,(970)555-0103" |
  "$data_tool" -C "$work" load PHONES >/dev/null || fail "the phones did not load"

labels=$'Ann Adams\nAcme Tools\n1 Main St\n\nDenver CO 80202\nUSA\nBob Brown\nBeta Co\n2 Oak Ave\nSuite 5\nAspen CO 81611\n\n'
card=$'\eC\x12 Beta Co\n Bob Brown\n Home     (970)555-0102\n Cellular (970)555-0103\n 2 Oak Ave\n Suite 5\n Aspen CO 81611\n\n\f'

tmx new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work' && CUPS_SERVER='$cups_socket' VEXLOR_LPT2='$work/lpt2.out' ESCDELAY=25 '$vexlor'; echo \"EXIT:\$?\" > '$work/exit'; sleep 5" \; \
  set -sg escape-time 10 || fail "tmux did not start"
wait_for "Business/Personal/Government Address Book"

all_labels() {
  keys F10 Enter Down Enter Enter Down Enter  # Business, Print Files, Labels (6 Line), All Labels...
  wait_for "Destination:"
}
# The n-th destination of the dialog: 0 LPT1 ... 8 FILE, 9 SCREEN.
choose() {
  for _ in $(seq 1 "$1"); do keys Down; done
  keys Space
}
same_bytes() {  # file, expected text, what
  [[ "$(cat "$1"; echo .)" == "$2." ]] || fail "$3: $(od -c "$1" | head -20)"
}

# To the screen: the preview shows the labels, and its temporary file goes afterwards.
all_labels
choose 9
keys M-o
wait_for "Viewing: RPT00001.\$\$\$"
wait_for "Ann Adams"
wait_for "Aspen CO 81611"
keys Escape
wait_gone "Viewing:"
[[ ! -e "$work/RPT00001.\$\$\$" ]] || fail "the temporary report file was left behind"

# To LPT1: the private scheduler's default queue.
all_labels
choose 0
keys M-o
wait_gone "Destination:"
"$print_server" wait "$servers" labels 20 || fail "the job did not leave the queue"
same_bytes "$queue_output" "$labels" "the queue's output"

# To LPT2, mapped to a file.
all_labels
choose 1
keys M-o
wait_gone "Destination:"
for _ in $(seq 1 50); do [[ -s "$work/lpt2.out" ]] && break; sleep 0.1; done
same_bytes "$work/lpt2.out" "$labels" "LPT2's file"

# One card, chosen in the selection list, to a file.
keys F10 Enter Down Enter Down Enter Enter  # Business, Print Files, Rolodex Cards (3X5), One Card...
wait_for "Select Business to Print"
keys Down Enter
wait_for "Destination:"
choose 8
type_text "card.txt"
keys Enter M-o
wait_for "Viewing: card.txt"
keys Escape
wait_gone "Viewing:"
same_bytes "$work/card.txt" "$card" "the card's file"

keys F10 Left Enter  # Exit, from the bar
expect_exit_0
echo "PASS"
