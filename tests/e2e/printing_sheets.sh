#!/usr/bin/env bash
# Labels and cards on sheet stock through the real program in a tmux pane of
# 80 x 25, with the stocks set in vexlor.conf: All Labels to LPT1, the default
# queue of a private print scheduler that takes PDF, start at label 1; the
# job arrives as application/pdf under its name, and pdftotext finds the
# labels' lines in it. Then one card to FILE cards.pdf from card 3 of a
# sheet of three, and All Labels to FILE as text, byte for byte as ever.
# Usage: printing_sheets.sh VEXLOR VEXLOR-DATA TMUX PRINT-SERVER-SCRIPT
set -u

vexlor=$1
data_tool=$2
tmux_bin=$3
print_server=$4
session=sheets
source "$(dirname "$0")/tmux_lib.sh"

command -v pdftotext >/dev/null || { echo "SKIP: pdftotext is not installed (Debian: poppler-utils)"; exit 0; }
source "$(dirname "$0")/print_queue_lib.sh"

load_two_contacts
printf '%s\n' "PHO:BUSCONTROLNUMBER,PHO:PHONETYPE,PHO:LOCATION,PHO:PHONENUMBER" \
  "1,Work,D,(303)555-0101" "2,Home,D,(970)555-0102" |
  "$data_tool" -C "$work" load PHONES >/dev/null || fail "the phones did not load"

mkdir -p "$work/config/vexlor"
printf '%s\n' "[printing]" "labels = Avery 5160" "cards = 5388" >"$work/config/vexlor/vexlor.conf"

tmx new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work' && CUPS_SERVER='$cups_socket' XDG_CONFIG_HOME='$work/config' ESCDELAY=25 '$vexlor'; echo \"EXIT:\$?\" > '$work/exit'; sleep 5" \; \
  set -sg escape-time 10 || fail "tmux did not start"
wait_for "Business/Personal/Government Address Book"

# The n-th destination of the dialog: 0 LPT1 ... 8 FILE, 9 SCREEN.
choose() {
  for _ in $(seq 1 "$1"); do keys Down; done
  keys Space
}

# All Labels to LPT1: the start window, Enter at its 1.
keys F10 Enter Down Enter Enter Down Enter  # Business, Print Files, Labels (6 Line), All Labels...
wait_for "Destination:"
choose 0
keys M-o
wait_for "Start at label:"
wait_for "Avery 5160: labels 1 to 30"
keys Enter
wait_gone "Start at label:"
"$print_server" wait "$servers" labels 20 || fail "the job did not leave the queue"
[[ "$(cat "$queue_output.jobs")" == "Vexlor: business labels|application/pdf" ]] ||
  fail "the job: $(cat "$queue_output.jobs")"
pdftotext -layout "$queue_output" "$work/job.txt" || fail "the job is no PDF: $(head -c 200 "$queue_output" | od -c | head)"
for line in "Ann Adams" "Acme Tools" "1 Main St" "Denver CO 80202" "Bob Brown" "Suite 5" "Aspen CO 81611"; do
  grep -qF -- "$line" "$work/job.txt" || fail "the job has no \"$line\": $(cat "$work/job.txt")"
done

# One card, chosen in the selection list, to cards.pdf from card 3: the
# first sheet holds it alone, in its last third.
keys F10 Enter Down Enter Down Enter Enter  # Business, Print Files, Rolodex Cards (3X5), One Card...
wait_for "Select Business to Print"
keys Down Enter
wait_for "Destination:"
choose 8
type_text "cards.pdf"
keys Enter M-o
wait_for "Start at label:"
type_text "3"
keys Enter
wait_gone "Start at label:"
for _ in $(seq 1 50); do [[ -s "$work/cards.pdf" ]] && break; sleep 0.1; done
pdftotext -bbox "$work/cards.pdf" "$work/cards.html" || fail "cards.pdf is no PDF"
grep -q '<word [^>]*yMin="5[0-9][0-9]\.[0-9]*"[^>]*>Beta</word>' "$work/cards.html" ||
  fail "the card is not in the last third of the sheet: $(grep '<word' "$work/cards.html" | head -3)"

# A text file still gets the text.
keys F10 Enter Down Enter Enter Down Enter
wait_for "Destination:"
choose 8
type_text "labels.txt"
keys Enter M-o
wait_for "Viewing: labels.txt"
keys Escape
wait_gone "Viewing:"
labels=$'Ann Adams\nAcme Tools\n1 Main St\n\nDenver CO 80202\nUSA\nBob Brown\nBeta Co\n2 Oak Ave\nSuite 5\nAspen CO 81611\n\n'
[[ "$(cat "$work/labels.txt"; echo .)" == "$labels." ]] || fail "labels.txt: $(od -c "$work/labels.txt" | head -20)"

keys F10 Left Enter  # Exit, from the bar
expect_exit_0
echo "PASS"
