# Shared by the end-to-end scripts: a tmux server of their own, the pane's
# text, waiting for a text to come or go, and keys sent one at a time.
# The script sets `session` and `tmux_bin` before sourcing this file.
socket="vexlor-e2e-$session-$$"
work=$(mktemp -d)
tmx() { "$tmux_bin" -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmx kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

screen_text() { tmx capture-pane -p -t "$session"; }

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  screen_text 2>/dev/null
  exit 1
}

# Waits for the pane to show the text: up to about five seconds, or the
# tenths of a second given second.
wait_for() {
  for _ in $(seq 1 "${2:-50}"); do
    if screen_text 2>/dev/null | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "the screen never showed \"$1\""
}

wait_gone() {
  for _ in $(seq 1 50); do
    if ! screen_text 2>/dev/null | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "the screen still shows \"$1\""
}

# The text of the highlighted list row (the list's selected colour is white on black).
highlighted() { tmx capture-pane -e -p -t "$session" | grep $'\e\\[40m' | sed 's/\x1b\[[0-9;]*m//g'; }

wait_highlighted() {
  for _ in $(seq 1 30); do
    if highlighted | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "$session never highlighted \"$1\""
}

# Keys one at a time, so that Esc and Alt keys never run together.
keys() {
  for k in "$@"; do
    tmx send-keys -t "$session" "$k"
    sleep 0.08
  done
}

type_text() {
  tmx send-keys -t "$session" -l "$1"
  sleep 0.1
}

# Starts the program in an 80 x 25 pane in $work, with the variables of
# $program_env (NAME=value ...) set; its exit status goes to $work/exit.
start_program() {
  rm -f "$work/exit"
  tmx new-session -d -s "$session" -x 80 -y 25 \
    "cd '$work' && env ${program_env:-} ESCDELAY=25 '$vexlor'; echo \"EXIT:\$?\" > '$work/exit'; sleep 5" \; \
    set -sg escape-time 10 || fail "tmux did not start"
}

# Waits for the program to end and checks that it ended with status 0.
expect_exit_0() {
  for _ in $(seq 1 50); do
    [[ -s "$work/exit" ]] && break
    sleep 0.1
  done
  [[ -s "$work/exit" ]] || fail "the program did not end"
  [[ $(cat "$work/exit") == "EXIT:0" ]] || fail "exit status: $(cat "$work/exit")"
}

# Starts the program and waits for its title screen; and exits it from the
# menu bar, checking that it ended with status 0.
start_at_title() {
  start_program
  wait_for "Business/Personal/Government Address Book"
}

exit_from_bar() {
  keys F10 Left Enter  # Exit, from the bar
  expect_exit_0
  tmx kill-session -t "$session" >/dev/null 2>&1
}
