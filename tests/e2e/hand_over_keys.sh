# Keys typed while one program hands over to another: the terminal stays raw between them, so
# Ctrl-\ ends nothing and letters are not echoed; the shell's mode comes back when the last
# program ends.
. "$(dirname "$0")/lib.sh" "$1"

inst="$E2E_TMP/inst"
"$E2E_BIN/dravctl" init --demo "$inst" >/dev/null

# DRAV starts the program beside it first. Beside this copy, DRAVTMU3 takes two seconds before
# the real one takes the terminal: time to type between the two programs.
bin="$E2E_TMP/bin"
mkdir -p "$bin"
cp "$E2E_BIN/DRAV" "$bin/DRAV"
printf '#!/bin/sh\nsleep 2\nexec %q\n' "$E2E_BIN/DRAVTMU3" >"$bin/DRAVTMU3"
chmod +x "$bin/DRAVTMU3"

e2e_log "Ctrl-\\ and letters typed during the hand-over from DRAV to DRAVTMU3"
e2e_start "$inst" "$bin/DRAV"
e2e_wait_at 8 27 "DRAV MAIN MENU"
e2e_keys "2" ENTER
e2e_wait_gone "DRAV MAIN MENU"
e2e_tmux send-keys -t "$E2E_SESSION" 'C-\'
e2e_keys "qwq"
sleep 0.5
if e2e_screen | grep -Fq "qwq"; then e2e_fail "the letters typed between the programs were echoed"; fi
if e2e_screen | grep -Fq "^\\"; then e2e_fail "Ctrl-\\ was echoed"; fi
if e2e_screen | grep -Fq "[exit "; then e2e_fail "the package ended at Ctrl-\\"; fi
# The package goes on: the next program shows its menu, and its end gives the shell its mode.
e2e_wait_at 6 32 "TRANSACTION MENU"
kill -0 "$(e2e_pid)" 2>/dev/null || e2e_fail "the package is not running"
e2e_keys CTRL_C
e2e_expect_end 130

e2e_log "a program that cannot be started leaves DRAV's screen working"
printf 'not a program\n' >"$bin/DRAVTMU3"
e2e_start "$inst" "$bin/DRAV"
e2e_wait_at 8 27 "DRAV MAIN MENU"
e2e_keys "2" ENTER
e2e_wait_for "Insert the disk with DRAVTMU3.EXE and Key to CONTINUE"
e2e_keys ENTER
# The one more try fails too, and the menu is back, drawn and answering.
e2e_wait_at 8 27 "DRAV MAIN MENU"
e2e_keys "0" ENTER
e2e_expect_end 0
echo "PASS"
