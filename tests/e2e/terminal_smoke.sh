# The maintenance program in a real 80x25 terminal: the screens drawn through the code page, keys
# read raw, the terminal given back on every way out, the hand-over to DRAV by name.
. "$(dirname "$0")/lib.sh" "$1"

[ -x "$E2E_BIN/DRAVCMU3" ] || e2e_fail "no DRAVCMU3 in $E2E_BIN"

# A copy of the program alone in a folder, so the main menu program is looked for on PATH only.
program_dir="$E2E_TMP/programs"
mkdir -p "$program_dir"
cp "$E2E_BIN/DRAVCMU3" "$program_dir/"
program="$program_dir/DRAVCMU3"
plain_path=/usr/bin:/bin
for folder in /usr/bin /bin; do
  [ ! -e "$folder/DRAV" ] || e2e_fail "$folder/DRAV exists; this test needs a PATH without DRAV"
done

new_data_folder() {
  local dir
  dir=$(mktemp -d "$E2E_TMP/data.XXXXXX")
  echo "$dir"
}

e2e_log "no system file: the message screen, ended by a key"
data=$(new_data_folder)
PATH=$plain_path e2e_start "$data" "$program"
e2e_wait_at 7 20 "A SYSTEM file has not been found!!"
e2e_wait_at 8 20 "Go to the Utility Menu to create"
e2e_wait_at 11 20 "Key to CONTINUE ..."
e2e_keys ESC
e2e_expect_end
# The shell's screen is back: the program's screen has gone with it.
e2e_wait_gone "A SYSTEM file has not been found!!"

e2e_log "the menu in its frame of half blocks"
data=$(new_data_folder)
e2e_system_file "$data/DRAV.SYS"
PATH=$plain_path e2e_start "$data" "$program"
e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
e2e_wait_at 6 25 "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄"
e2e_wait_at 7 25 "▌"
e2e_wait_at 7 54 "▐"
e2e_wait_at 17 25 "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"
e2e_wait_at 11 27 "1 - Add New Customer Data"
e2e_wait_at 18 28 "Option: 0"
[ -f "$data/CUSTOMER.MAS" ] || e2e_fail "entering the menu did not create CUSTOMER.MAS"

e2e_log "cursor and function keys arrive as keys, not as ESC"
e2e_keys UP
e2e_wait_at 18 36 "░"
e2e_keys CTRL_PGUP CTRL_PGDN F1 F10 HOME DEL
sleep 0.3
e2e_wait_at 18 28 "Option: ░"
e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"

e2e_log "a window too small is asked to grow, then shows the screen again"
e2e_tmux resize-window -t "$E2E_SESSION" -x 70 -y 20
e2e_wait_for "Please enlarge the terminal to at least 80 x 25"
e2e_tmux resize-window -t "$E2E_SESSION" -x 80 -y 25
e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
e2e_wait_at 6 25 "▄"

e2e_log "ESC leaves; no DRAV to start: the insert-disk message, a key, then the end"
e2e_keys ESC
e2e_wait_at 7 16 "Insert the disk with DRAV.EXE and Key to CONTINUE"
e2e_keys ENTER
e2e_expect_end 1
e2e_wait_gone "Insert the disk"

e2e_log "ENTER at the menu hands over to DRAV found on PATH"
fake_bin="$E2E_TMP/fake-bin"
mkdir -p "$fake_bin"
cat >"$fake_bin/DRAV" <<'SCRIPT'
#!/bin/sh
# Stands for the main menu program: notes where it ran and the terminal state it found, and,
# as the last program of the package, gives the shell its terminal mode back.
pwd >DRAV.started
stty -a >DRAV.tty
[ -n "$DRAV_SHELL_TERMINAL" ] && echo handed >>DRAV.tty
stty sane
SCRIPT
chmod +x "$fake_bin/DRAV"
data=$(new_data_folder)
e2e_system_file "$data/DRAV.SYS"
PATH=$fake_bin:$plain_path e2e_start "$data" "$program"
e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
e2e_keys ENTER
e2e_expect_end 0
[ "$(cat "$data/DRAV.started" 2>/dev/null)" = "$data" ] || e2e_fail "DRAV did not start in the data folder"
# Handed the terminal raw: keys typed between the two programs are neither echoed nor signals.
tr ' ;' '\n\n' <"$data/DRAV.tty" | grep -qx -- -icanon || e2e_fail "DRAV was started with the terminal in normal mode"
tr ' ;' '\n\n' <"$data/DRAV.tty" | grep -qx -- -echo || e2e_fail "DRAV was started with echo"
tr ' ;' '\n\n' <"$data/DRAV.tty" | grep -qx -- -isig || e2e_fail "DRAV was started with keys as signals"
grep -qx handed "$data/DRAV.tty" || e2e_fail "DRAV was not handed the shell's terminal mode"

e2e_log "a DRAV that cannot be started: the insert-disk message on the screen as it stands"
broken_bin="$E2E_TMP/broken-bin"
mkdir -p "$broken_bin"
echo "not a program" >"$broken_bin/DRAV"
chmod +x "$broken_bin/DRAV"
data=$(new_data_folder)
e2e_system_file "$data/DRAV.SYS"
PATH=$broken_bin:$plain_path e2e_start "$data" "$program"
e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
e2e_keys ENTER
e2e_wait_at 7 16 "Insert the disk with DRAV.EXE and Key to CONTINUE"
e2e_keys "x"
e2e_expect_end 1

e2e_log "a TERM signal gives the terminal back and ends with 128 + 15"
data=$(new_data_folder)
e2e_system_file "$data/DRAV.SYS"
PATH=$plain_path e2e_start "$data" "$program"
e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
kill -TERM "$(e2e_pid)"
e2e_expect_end 143
e2e_wait_gone "CUSTOMER MAINTENANCE MENU"

echo "PASS"
