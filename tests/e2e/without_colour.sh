#!/usr/bin/env bash
# The real program on an eight-colour terminal (TERM=linux) and without colour
# (NO_COLOR=1) in a tmux pane of 80 x 25: the title screen, the highlighted
# entry of an open drop-down, the highlighted row of a list and a form's
# focused entry stand out by the styles tmux was sent (reverse, bold) or by
# their colours; without colour no colour is set anywhere; Exit ends with 0.
# Usage: without_colour.sh VEXLOR VEXLOR-DATA TMUX
set -u

vexlor=$1
data_tool=$2
tmux_bin=$3
session=mono
source "$(dirname "$0")/tmux_lib.sh"

# The pane's rows with only the cells in one look kept, every other character
# a blank: "reverse", "bold", or a colour parameter ("40": on black).
styled() {
  tmx capture-pane -e -p -t "$session" | awk -v want="$1" '
    function apply(p) {
      if (p == 0) { reverse = bold = 0; fg = bg = "" }
      else if (p == 1) bold = 1
      else if (p == 7) reverse = 1
      else if (p == 22) bold = 0
      else if (p == 27) reverse = 0
      else if (p == 39) fg = ""
      else if (p == 49) bg = ""
      else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) fg = p
      else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) bg = p
    }
    function kept() {
      if (want == "reverse") return reverse
      if (want == "bold") return bold
      return fg == want || bg == want
    }
    {
      out = ""
      line = $0
      while (line != "") {
        if (match(line, /^\033\[[0-9;]*m/)) {
          n = split(substr(line, 3, RLENGTH - 3), params, ";")
          if (n == 0) apply(0)
          for (i = 1; i <= n; i++) apply(params[i] + 0)
          line = substr(line, RLENGTH + 1)
        } else {
          out = out (kept() ? substr(line, 1, 1) : " ")
          line = substr(line, 2)
        }
      }
      print out
    }'
}

wait_styled() {
  for _ in $(seq 1 50); do
    if styled "$1" | grep -qF -- "$2"; then return 0; fi
    sleep 0.1
  done
  fail "\"$2\" was never shown in $1"
}

expect_not_styled() {
  if styled "$1" | grep -qF -- "$2"; then fail "\"$2\" is shown in $1 as well"; fi
}

# The colour parameters of every SGR the pane's cells need (39 and 49, the
# default colours, are none).
colour_sequences() {
  tmx capture-pane -e -p -t "$session" | grep -o $'\e\\[[0-9;]*m' | tr -d '\033[m' | tr ';' '\n' |
    grep -xE '3[0-8]|4[0-8]|9[0-7]|10[0-7]'
}

# One road; $highlight is the look of a highlighted entry or row, $focus that
# of the focused entry.
road() {
  start_program
  wait_for "Business/Personal/Government Address Book"
  if [[ $program_env == NO_COLOR=* ]]; then
    [[ -z $(colour_sequences) ]] || fail "colour on the title screen: $(colour_sequences | sort -u | tr '\n' ' ')"
  else
    [[ -n $(colour_sequences) ]] || fail "no colour on the title screen"
  fi

  keys F10 Enter
  wait_for "Print Files"
  wait_styled "$highlight" "View Files"
  expect_not_styled "$highlight" "Print Files"
  keys Escape Escape
  wait_gone "Print Files"

  keys F10 Enter Enter Enter  # Business, View Files, Show by Name
  wait_for "Business File by Last Name"
  wait_styled "$highlight" "L1, F1"
  expect_not_styled "$highlight" "L2, F2"

  keys Enter  # the form of the highlighted contact, its first entry focused
  wait_for "Record will be changed"
  wait_styled "$focus" "F1"
  expect_not_styled "$focus" "L1"
  keys Escape
  wait_gone "Update Business File"
  keys Escape
  wait_gone "Business File by Last Name"

  if [[ $program_env == NO_COLOR=* ]]; then
    [[ -z $(colour_sequences) ]] || fail "colour after the road: $(colour_sequences | sort -u | tr '\n' ' ')"
  fi
  keys F10 Left Enter  # Exit, from the bar
  expect_exit_0
  tmx kill-session -t "$session" >/dev/null 2>&1
}

printf 'BUS:FIRSTNAME,BUS:LASTNAME,BUS:BUSINESSNUMBER\nF1,L1,1\nF2,L2,2\n' |
  "$data_tool" -C "$work" load BUSINESS >/dev/null || fail "the business contacts did not load"

# Eight colours: the highlight is bold white on blue, the focused entry grey on black.
program_env="TERM=linux" highlight=bold focus=40 road
# No colour: both in reverse.
program_env="NO_COLOR=1" highlight=reverse focus=reverse road
echo "PASS"
