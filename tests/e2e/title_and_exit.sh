#!/usr/bin/env bash
# The real program in a tmux pane of 80 x 25: the title screen and the menu bar
# come up, a drop-down opens, and "E&xit" ends the program with exit code 0.
# Usage: title_and_exit.sh VEXLOR TMUX
set -u

vexlor=$1
tmux_bin=$2
session=e2e
source "$(dirname "$0")/tmux_lib.sh"

start_program
wait_for "Business/Personal/Government Address Book"
screen=$(screen_text)
line() { sed -n "${1}p" <<<"$screen"; }
[[ $(line 1) == "  Business   Personal   Government   Exit"* ]] || fail "menu bar: '$(line 1)'"
[[ $(line 2) == "$(printf '█%.0s' $(seq 1 80))" ]] || fail "top frame row: '$(line 2)'"
[[ $(line 3) == "██Vexlor!  Vexlor!"* ]] || fail "banner row 3: '$(line 3)'"
[[ $(line 4) == "██ Vexlor!  Vexlor!"* ]] || fail "banner row 4: '$(line 4)'"
[[ $(line 22) == "██──"*"──██" ]] || fail "line on row 22: '$(line 22)'"
[[ $(line 23) == "██                 Business/Personal/Government Address Book"* ]] || fail "row 23: '$(line 23)'"

# Esc and Enter on the bare title do nothing. A pause keeps them apart: sent
# together they arrive as ESC CR, which reads as Alt-Enter.
tmx send-keys -t e2e Escape
sleep 0.2
tmx send-keys -t e2e Enter
sleep 0.3
[[ $(screen_text) == "$screen" ]] || fail "Esc or Enter changed the title screen"

# Too small a window shows the notice; back at 80 x 25 the title is whole again.
tmx resize-window -t e2e -x 60 -y 20
wait_for "needs a terminal of at least 80 columns by 25 rows"
tmx resize-window -t e2e -x 80 -y 25
wait_for "Business/Personal/Government Address Book"
sleep 0.2
[[ $(screen_text) == "$screen" ]] || fail "the title did not come back whole after the resize"

# A click on "Business" opens its drop-down (an SGR mouse report typed into
# the pane); Esc closes it again.
tmx send-keys -t e2e -l $'\e[<0;4;1M\e[<0;4;1m'
wait_for "View Files"
tmx send-keys -t e2e Escape
sleep 0.2
tmx send-keys -t e2e Escape
sleep 0.3
[[ $(screen_text) == "$screen" ]] || fail "Esc did not close the clicked drop-down"

# Open the Business drop-down from the bar.
tmx send-keys -t e2e F10 Enter
wait_for "View Files"
wait_for "Print Files"

# Left from the drop-down goes to "Exit" on the bar; Enter chooses it.
tmx send-keys -t e2e Left Enter
expect_exit_0
echo "PASS"
