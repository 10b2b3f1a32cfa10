# A small kit for journeys through the real programs in a real terminal: tmux, 80 x 25.
#
#   . "$(dirname "$0")/lib.sh" "$1"          # $1: the folder of the built programs
#   e2e_start "$dir" "$E2E_BIN/DRAVCMU3"      # runs in $dir, under faketime when it is installed
#   e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
#   e2e_keys "1" ENTER "AB12" ENTER ESC
#   e2e_expect_end 0                          # the program ended with status 0, tty sane
#
# Every check waits up to E2E_TIMEOUT seconds for the screen to show what it expects; a check that
# times out prints the screen and ends the test with status 1. Without tmux the test is skipped.
set -euo pipefail

# Run on its own (ctest globs every script here) it is no journey.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  echo "lib.sh: the kit of the real-terminal journeys; nothing to run on its own"
  exit 0
fi

if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed"
  exit 0
fi

E2E_BIN=$(cd "${1:?the folder of the built programs}" && pwd)
E2E_TIMEOUT=${E2E_TIMEOUT:-15}
E2E_DATE=${E2E_DATE:-1996-07-04 10:00:00}
# Rows and columns count characters, and the screen is UTF-8.
export LC_ALL=C.UTF-8 LANG=C.UTF-8

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/drav-e2e.XXXXXX")
E2E_SOCKET="drav-e2e-$$"
E2E_SESSION=e2e
E2E_RUNS=0

e2e_cleanup() {
  tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1 || true
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# The terminal type the programs see inside tmux.
if infocmp screen-256color >/dev/null 2>&1; then
  E2E_TERM=${E2E_TERM:-screen-256color}
else
  E2E_TERM=${E2E_TERM:-xterm-256color}
fi

cat >"$E2E_TMP/tmux.conf" <<'CONF'
set -g status off
set -g escape-time 0
set -g default-size 80x25
CONF

e2e_tmux() { tmux -L "$E2E_SOCKET" -f "$E2E_TMP/tmux.conf" "$@"; }

# The fixed date comes from preloading libfaketime, not from its faketime wrapper: each wrapper
# makes a named semaphore and shared memory keyed by its pid, a wrapper killed with its session
# leaves them behind, and a later wrapper given the same pid then fails with "File exists".
E2E_FAKETIME_LIB=
for lib in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 \
  /usr/local/lib/faketime/libfaketime.so.1; do
  if [ -e "$lib" ]; then
    E2E_FAKETIME_LIB=$lib
    break
  fi
done
e2e_has_faketime() { [ -n "$E2E_FAKETIME_LIB" ]; }

# e2e_at_date COMMAND [ARGS...]: runs the command with the clock starting at $E2E_DATE.
e2e_at_date() { LD_PRELOAD=$E2E_FAKETIME_LIB FAKETIME="@$E2E_DATE" "$@"; }

# Ends the test as skipped when faketime is missing (for journeys that need the fixed date).
e2e_require_faketime() {
  if ! e2e_has_faketime; then
    echo "SKIP: faketime is not installed"
    exit 0
  fi
}

e2e_log() { echo "e2e: $*"; }

# e2e_start DIR COMMAND [ARGS...]: starts the command in DIR in a fresh session of E2E_SIZE
# (80x25 unless set) under TERM=$E2E_TERM and LANG=$E2E_LANG (C.UTF-8 unless set), with the
# PATH as it stands now and, when faketime is installed and E2E_FAKETIME is not 0, the date
# $E2E_DATE. With E2E_CAPTURE set to a file, every byte the program sends to the terminal is
# written there. When it ends, the pane shows "[exit N] [tty sane]" (or "[tty raw]").
e2e_start() {
  local dir=$1
  shift
  e2e_tmux kill-session -t "$E2E_SESSION" >/dev/null 2>&1 || true
  E2E_RUNS=$((E2E_RUNS + 1))
  local wrapper="$E2E_TMP/run-$E2E_RUNS.sh"
  E2E_PIDFILE="$E2E_TMP/pid-$E2E_RUNS"
  local go="$E2E_TMP/go-$E2E_RUNS"
  local clock=()
  if [ "${E2E_FAKETIME:-1}" != 0 ] && e2e_has_faketime; then
    clock=(env "LD_PRELOAD=$E2E_FAKETIME_LIB" "FAKETIME=@$E2E_DATE")
  fi
  {
    echo '#!/usr/bin/env bash'
    printf 'export PATH=%q TERM=%q LANG=%q LC_ALL=\n' "$PATH" "$E2E_TERM" "${E2E_LANG:-C.UTF-8}"
    printf 'cd %q || exit 1\n' "$dir"
    # With a capture, the program waits until the pane's output is piped to the file.
    if [ -n "${E2E_CAPTURE:-}" ]; then printf 'until [ -e %q ]; do sleep 0.05; done\n' "$go"; fi
    # The inner shell writes its pid and becomes the program, so the pid file names the program.
    if [ ${#clock[@]} -gt 0 ]; then printf '%q ' "${clock[@]}"; fi
    printf 'bash -c %q %q' 'echo $$ > "$0"; exec "$@"' "$E2E_PIDFILE"
    printf ' %q' "$@"
    echo
    echo 'status=$?'
    echo 'settings=$(stty -a | tr " ;" "\n\n")'
    echo 'if grep -qx icanon <<<"$settings" && grep -qx echo <<<"$settings"; then tty=sane; else tty=raw; fi'
    echo 'printf "\n[exit %d] [tty %s]\n" "$status" "$tty"'
    echo 'exec sleep 3600'
  } >"$wrapper"
  chmod +x "$wrapper"
  local want=${E2E_SIZE:-80x25}
  e2e_tmux new-session -d -s "$E2E_SESSION" -x "${want%x*}" -y "${want#*x}" "$wrapper"
  local size
  size=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_width}x#{pane_height}')
  [ "$size" = "$want" ] || e2e_fail "the pane is $size, not $want"
  if [ -n "${E2E_CAPTURE:-}" ]; then
    : >"$E2E_CAPTURE"
    e2e_tmux pipe-pane -t "$E2E_SESSION" "cat >>$(printf %q "$E2E_CAPTURE")"
    touch "$go"
  fi
}

# The pid of the program started last (once it is running).
e2e_pid() {
  local waited=0
  while [ ! -s "$E2E_PIDFILE" ] && [ $waited -lt 50 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  cat "$E2E_PIDFILE"
}

# The 25 rows of the screen as they stand.
e2e_screen() { e2e_tmux capture-pane -p -t "$E2E_SESSION"; }

# Row N of the screen (rows count from 1).
e2e_row() { e2e_screen | sed -n "${1}p"; }

e2e_show_screen() {
  echo "---- screen ----"
  e2e_screen | nl -ba -w2 -s'|' || true
  echo "----------------"
}

e2e_fail() {
  echo "FAIL: $*"
  e2e_show_screen
  exit 1
}

# e2e_keys KEY...: each argument a key name or a text typed as it stands.
e2e_keys() {
  local key
  for key in "$@"; do
    case $key in
      ENTER) e2e_tmux send-keys -t "$E2E_SESSION" Enter ;;
      ESC) e2e_tmux send-keys -t "$E2E_SESSION" Escape ;;
      BACKSPACE) e2e_tmux send-keys -t "$E2E_SESSION" BSpace ;;
      TAB) e2e_tmux send-keys -t "$E2E_SESSION" Tab ;;
      UP) e2e_tmux send-keys -t "$E2E_SESSION" Up ;;
      DOWN) e2e_tmux send-keys -t "$E2E_SESSION" Down ;;
      LEFT) e2e_tmux send-keys -t "$E2E_SESSION" Left ;;
      RIGHT) e2e_tmux send-keys -t "$E2E_SESSION" Right ;;
      HOME) e2e_tmux send-keys -t "$E2E_SESSION" Home ;;
      END) e2e_tmux send-keys -t "$E2E_SESSION" End ;;
      PGUP) e2e_tmux send-keys -t "$E2E_SESSION" PPage ;;
      PGDN) e2e_tmux send-keys -t "$E2E_SESSION" NPage ;;
      INS) e2e_tmux send-keys -t "$E2E_SESSION" IC ;;
      DEL) e2e_tmux send-keys -t "$E2E_SESSION" DC ;;
      CTRL_PGUP) e2e_tmux send-keys -t "$E2E_SESSION" C-PPage ;;
      CTRL_PGDN) e2e_tmux send-keys -t "$E2E_SESSION" C-NPage ;;
      F[1-9] | F10) e2e_tmux send-keys -t "$E2E_SESSION" "$key" ;;
      CTRL_C) e2e_tmux send-keys -t "$E2E_SESSION" C-c ;;
      # The numeric keypad: what it sends depends on the mode the terminal is in.
      KP[0-9] | KP. | KP+ | KP- | KPEnter) e2e_tmux send-keys -t "$E2E_SESSION" "$key" ;;
      *) e2e_tmux send-keys -t "$E2E_SESSION" -l -- "$key" ;;
    esac
    # A typist's pace: an ESC is never run together with the key after it.
    sleep 0.05
  done
}

# e2e_keys_at_once KEY...: the keys in one burst, with no pause between them (as a fast typist or
# a terminal's own escape sequence sends them).
e2e_keys_at_once() {
  local key names=()
  for key in "$@"; do
    case $key in
      ESC) names+=(Escape) ;;
      ENTER) names+=(Enter) ;;
      *) names+=("$key") ;;
    esac
  done
  e2e_tmux send-keys -t "$E2E_SESSION" "${names[@]}"
  sleep 0.05
}

# e2e_wait_for TEXT [SECONDS]: until the text is somewhere on the screen.
e2e_wait_for() {
  local text=$1 limit=${2:-$E2E_TIMEOUT} start=$SECONDS
  until e2e_screen | grep -Fq -- "$text"; do
    [ $((SECONDS - start)) -lt "$limit" ] || e2e_fail "no \"$text\" on the screen after ${limit}s"
    sleep 0.1
  done
}

# e2e_wait_gone TEXT [SECONDS]: until the text is nowhere on the screen.
e2e_wait_gone() {
  local text=$1 limit=${2:-$E2E_TIMEOUT} start=$SECONDS
  while e2e_screen | grep -Fq -- "$text"; do
    [ $((SECONDS - start)) -lt "$limit" ] || e2e_fail "\"$text\" still on the screen after ${limit}s"
    sleep 0.1
  done
}

# The characters of row ROW from column COL (both from 1), as many as the text has.
e2e_text_at() {
  local line
  line=$(e2e_row "$1")
  echo "${line:$(($2 - 1)):$3}"
}

# e2e_wait_at ROW COL TEXT [SECONDS]: until the text stands at that row and column.
e2e_wait_at() {
  local row=$1 col=$2 text=$3 limit=${4:-$E2E_TIMEOUT} start=$SECONDS
  until [ "$(e2e_text_at "$row" "$col" "${#text}")" = "$text" ]; do
    [ $((SECONDS - start)) -lt "$limit" ] ||
      e2e_fail "row $row column $col shows \"$(e2e_text_at "$row" "$col" "${#text}")\", not \"$text\""
    sleep 0.1
  done
}

# e2e_expect_row_contains ROW TEXT [SECONDS]
e2e_expect_row_contains() {
  local row=$1 text=$2 limit=${3:-$E2E_TIMEOUT} start=$SECONDS
  until e2e_row "$row" | grep -Fq -- "$text"; do
    [ $((SECONDS - start)) -lt "$limit" ] || e2e_fail "row $row does not contain \"$text\""
    sleep 0.1
  done
}

# e2e_expect_end [STATUS]: the program has ended (with that status) and left the terminal sane.
e2e_expect_end() {
  e2e_wait_for "[exit "
  local report
  report=$(e2e_screen | grep -F "[exit " | tail -1)
  case $report in
    *"[tty sane]"*) ;;
    *) e2e_fail "the terminal was left in raw mode: $report" ;;
  esac
  if [ $# -gt 0 ]; then
    case $report in
      *"[exit $1]"*) ;;
      *) e2e_fail "the program ended with \"$report\", expected status $1" ;;
    esac
  fi
}

# e2e_system_file PATH [NOUN] [DISPLAY MODE]: a 386-byte system file: texts blank, numbers 0,
# date order "A", the account noun (default "customer") and the display mode (default "C").
e2e_system_file() {
  local path=$1 noun=${2:-customer} mode=${3:-C}
  {
    printf '%172s' ''           # company name and address, telephone, data path
    printf '%-1.1s  ' "$mode"   # display mode, omit heading flag, statement form code
    head -c 16 /dev/zero        # last statement number, sales tax rate
    printf 'A'                  # date order
    printf '%134s' ''           # currency, messages, billing period, late charge lines
    head -c 24 /dev/zero        # reserved, minimum payment rate and amount
    printf '%-8.8s' "$noun"     # account noun
    printf '%28s' ''            # abbreviation and reserved
  } >"$path"
  [ "$(wc -c <"$path")" -eq 386 ] || e2e_fail "system file of $(wc -c <"$path") bytes"
}
