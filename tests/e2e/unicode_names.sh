#!/usr/bin/env bash
# Names in any script, through the real program in a tmux pane of 80 x 25: a
# contact typed with Danish letters, a company of Chinese characters (two
# columns each) and a first name typed as e and a combining acute; the list
# shows them in their order, their labels go to a FILE whole, and a second
# start under LANG=C shows the same list transliterated.
# Usage: unicode_names.sh VEXLOR TMUX
set -u

vexlor=$1
tmux_bin=$2
session=names
source "$(dirname "$0")/tmux_lib.sh"

add_contact() {  # first, last, company: typed in lower case, the form capitalizes
  type_text "$1"
  keys Tab
  type_text "$2"
  keys Tab
  type_text "$3"
  keys M-o
  wait_gone "Update Business File"
}

start_at_title
keys F10 Enter Enter Enter  # Business, View Files, Show by Name
wait_for "Record will be added"
add_contact "søren" "ødegård" "王小明 ltd"
wait_for "Business File by Last Name"
wait_for "Ødegård, Søren"
wait_for "王小明 Ltd"

keys Insert
wait_for "Record will be added"
add_contact $'e\u0301lodie' "åberg" "zeta"
wait_for "Åberg, Élodie"
# Åberg comes before Ødegård.
order=$(screen_text | grep -n -e "Åberg, Élodie" -e "Ødegård, Søren" | cut -d: -f1 | tr '\n' ' ')
[[ $order =~ ^([0-9]+)\ ([0-9]+)\ $ ]] && ((BASH_REMATCH[1] < BASH_REMATCH[2])) ||
  fail "the order on the screen: $order"
keys Escape
wait_gone "Business File by Last Name"

# Their labels, to a file.
keys F10 Enter Down Enter Enter Down Enter  # Business, Print Files, Labels (6 Line), All Labels...
wait_for "Destination:"
for _ in $(seq 1 8); do keys Down; done
keys Space  # FILE
type_text "labels.txt"
keys Enter M-o
wait_for "Viewing: labels.txt"
wait_for "Søren Ødegård"
keys Escape
wait_gone "Viewing:"
for line in "Søren Ødegård" "王小明 Ltd" "Élodie Åberg" "Zeta"; do
  grep -qxF -- "$line" "$work/labels.txt" || fail "the labels lack \"$line\": $(od -c "$work/labels.txt" | head)"
done
exit_from_bar

# A terminal without UTF-8: the same names, transliterated, in the same columns.
program_env="LANG=C LC_ALL=C LC_CTYPE=C"
start_at_title
keys F10 Enter Enter Enter
wait_for "Business File by Last Name"
wait_for "Odegard, Soren"
wait_for "Aberg, Elodie"
wait_for "?????? Ltd"
keys Escape
wait_gone "Business File by Last Name"
exit_from_bar
grep -qxF "Søren Ødegård" "$work/labels.txt" || fail "the labels changed"
echo "PASS"
