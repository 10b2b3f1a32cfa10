# The programs in the terminals operators use (xterm-256color, screen, tmux-256color and the Linux
# console, each inside tmux): a window smaller than 80 x 25 and the ways out of it, Ctrl-C at a
# menu and at a prompt, the numeric keypad in normal and application mode, the cursor keys, an
# ESC typed quickly before other keys, code page 437 letters typed and shown, a locale without
# UTF-8 (no byte above 127 unless the character set has it), TERM=dumb, NO_COLOR.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/journey_files.sh"

terminals=(xterm-256color screen tmux-256color linux)
for term in "${terminals[@]}"; do
  infocmp "$term" >/dev/null 2>&1 || e2e_fail "the terminal description $term is not installed"
done

# An installation of dravctl init whose category list has three pages: 8 starter categories and 52
# more.
inst="$E2E_TMP/inst"
"$E2E_BIN/dravctl" init "$inst" >/dev/null
for n in $(seq 9 60); do
  printf '%-30s' "CATEGORY $n"
  head -c 8 /dev/zero          # unit price
  printf 'NN%12s 20' ''         # taxable, automatic billing, its account, summary category
  head -c 20 /dev/zero         # posted count, amount, quantity
  printf ' 1'                  # automatic billing status, pending flag
  head -c 2 /dev/zero          # billing day
  printf '%122s' ''            # reserved
done >>"$inst/DATA/TRANS.CAT"
[ "$(record_count "$inst/DATA/TRANS.CAT" 201)" = 60 ] || e2e_fail "TRANS.CAT is not 60 records"

# The names and bytes of every file of the installation but the lock file, which names who held
# the installation last and is no data file.
digest() { (cd "$inst" && find . -type f ! -name DRAV.LCK | sort | xargs md5sum); }

# line_drawing_row N: row N of the screen with tmux's marks of its attributes and character sets.
line_drawing_row() { e2e_tmux capture-pane -e -p -t "$E2E_SESSION" | sed -n "${1}p"; }

# bytes_above_127 FILE: the bytes above 127 in the file, each once, as hexadecimal numbers in
# order, each followed by a blank.
bytes_above_127() {
  od -An -v -tx1 "$1" | tr -s ' ' '\n' | grep -E '^[89a-f][0-9a-f]$' | sort -u | tr '\n' ' ' || true
}

e2e_log "typed letters of the code page are stored as its bytes; one it lacks rings the bell"
E2E_TERM=xterm-256color E2E_CAPTURE="$E2E_TMP/typed" e2e_start "$inst" "$E2E_BIN/DRAVCMU3"
e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
e2e_keys "1" ENTER "AB12" ENTER "Müller & Søn, Café" ENTER
e2e_wait_at 5 19 "Müller & Sn, Café"
grep -qa $'\a' "$E2E_TMP/typed" || e2e_fail "no bell for the letter the code page lacks"
# ENTER through the other items, the credit question and the save question.
e2e_keys ENTER ENTER ENTER ENTER ENTER ENTER ENTER ENTER ENTER ENTER ENTER
e2e_wait_for "Is this a CREDIT BALANCE (Y or N):"
e2e_keys ENTER ENTER ENTER ENTER ENTER ENTER ENTER ENTER
e2e_wait_for "S to SAVE, C to CHANGE, A to ABORT:"
e2e_keys ENTER
e2e_wait_for "Customer ID: ░"
e2e_keys ESC
e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
[ "$(record_text "$inst/DATA/CUSTOMER.MAS" 302 1 12 20)" = $'M\x81ller & Sn, Caf\x82   ' ] ||
  e2e_fail "the name is stored as \"$(record_text "$inst/DATA/CUSTOMER.MAS" 302 1 12 20)\""
e2e_keys CTRL_C
e2e_expect_end 130

for term in "${terminals[@]}"; do
  export E2E_TERM=$term

  e2e_log "$term: 80 x 24 shows the enlarge message with the way out; ESC leaves, files untouched"
  before=$(digest)
  E2E_SIZE=80x24 e2e_start "$inst" "$E2E_BIN/DRAVCMU3"
  e2e_wait_for "Please enlarge the terminal to at least 80 x 25"
  e2e_wait_for "or press ESC (or Ctrl-C) to leave the program"
  e2e_keys "q" ENTER "1" ENTER
  sleep 0.3
  e2e_wait_for "Please enlarge the terminal to at least 80 x 25"
  e2e_keys ESC
  e2e_expect_end 0
  [ "$(digest)" = "$before" ] || e2e_fail "leaving at the enlarge message changed files"

  e2e_log "$term: Ctrl-C at the enlarge message ends the program as an interrupt"
  E2E_SIZE=80x24 e2e_start "$inst" "$E2E_BIN/DRAVCMU3"
  e2e_wait_for "Please enlarge the terminal to at least 80 x 25"
  e2e_keys CTRL_C
  e2e_expect_end 130
  [ "$(digest)" = "$before" ] || e2e_fail "Ctrl-C at the enlarge message changed files"

  e2e_log "$term: grown to 80 x 25 the screen goes on; Ctrl-C at the menu ends the program"
  E2E_SIZE=80x24 e2e_start "$inst" "$E2E_BIN/DRAVCMU3"
  e2e_wait_for "Please enlarge the terminal to at least 80 x 25"
  e2e_tmux resize-window -t "$E2E_SESSION" -x 80 -y 25
  e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
  e2e_wait_at 18 28 "Option: 0"
  e2e_keys CTRL_C
  e2e_expect_end 130

  e2e_log "$term: Ctrl-C at a prompt of a new account saves nothing"
  e2e_start "$inst" "$E2E_BIN/DRAVCMU3"
  e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
  e2e_keys "1" ENTER "ZZ99" ENTER "ZOE ZIMMER" ENTER
  e2e_wait_at 5 19 "ZOE ZIMMER"
  e2e_keys CTRL_C
  e2e_expect_end 130
  [ "$(digest)" = "$before" ] || e2e_fail "Ctrl-C in the add screen changed files"

  e2e_log "$term: ESC and O typed at once, then K: ESC leaves the field and O and K are kept"
  e2e_start "$inst" "$E2E_BIN/DRAVCMU3"
  e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
  e2e_keys "1" ENTER
  e2e_wait_for "Customer ID: ░"
  e2e_keys_at_once ESC O
  sleep 0.3
  e2e_keys K
  e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
  e2e_wait_at 18 28 "Option: O"
  e2e_keys CTRL_C
  e2e_expect_end 130

  for mode in normal application; do
    e2e_log "$term, keypad in $mode mode: the cursor keys page the categories, the keypad types"
    prelude=:
    [ $mode = normal ] || prelude='printf "\033[?1h\033="'  # application cursor keys and keypad
    e2e_start "$inst" bash -c "$prelude; exec \"\$0\"" "$E2E_BIN/DRAVTMU3"
    e2e_wait_for "TRANSACTION MENU"
    e2e_keys "1" ENTER "JUNE" ENTER
    if [ -s "$inst/DATA/JUNE.TRN" ]; then
      e2e_wait_for "(A=APPEND, C=CREATE, ESC=ABORT):"
      e2e_keys "A" ENTER
    fi
    e2e_wait_for "Print a Control Report"
    e2e_keys "N" ENTER "AB12" ENTER ENTER
    e2e_wait_for "GENERAL CHARGE"
    e2e_keys PGDN
    e2e_wait_for "CATEGORY 21"
    e2e_keys END
    e2e_wait_for "CATEGORY 60"
    e2e_keys UP
    e2e_wait_for "CATEGORY 40"
    e2e_keys HOME
    e2e_wait_for "GENERAL CHARGE"
    e2e_keys DOWN
    e2e_wait_for "CATEGORY 21"
    e2e_keys PGUP
    e2e_wait_for "GENERAL CHARGE"
    e2e_keys KP6 KPEnter KP1 KP2 KP. KP5 KP0 KPEnter
    e2e_wait_for "12.50"
    e2e_keys ENTER
    e2e_wait_for "S to SAVE, C to Change, ESC to ABORT:"
    e2e_keys ENTER
    e2e_wait_gone "S to SAVE, C to Change, ESC to ABORT:"
    records=$((${records:-0} + 1))
    e2e_keys ESC
    e2e_wait_for "TRANSACTION MENU"
    [ "$(record_count "$inst/DATA/JUNE.TRN" 117)" = $records ] || e2e_fail "JUNE.TRN does not hold $records records"
    [ "$(record_money "$inst/DATA/JUNE.TRN" 117 $records 82)" = 12.50 ] ||
      e2e_fail "the keypad amount is stored as $(record_money "$inst/DATA/JUNE.TRN" 117 $records 82)"
    [ "$(record_single "$inst/DATA/JUNE.TRN" 117 $records 110)" = 6 ] ||
      e2e_fail "the keypad category is stored as $(record_single "$inst/DATA/JUNE.TRN" 117 $records 110)"
    e2e_keys CTRL_C
    e2e_expect_end 130
  done

  e2e_log "$term under LANG=C: frames from the line-drawing set, no byte above 127"
  E2E_LANG=C E2E_CAPTURE="$E2E_TMP/ascii-$term" e2e_start "$inst" "$E2E_BIN/DRAVCMU3"
  e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
  # tmux shows a cell of the line-drawing set as its letter after a shift out (^N).
  line_drawing_row 6 | grep -qF $'\x0e'"$(printf 'q%.0s' $(seq 30))" ||
    e2e_fail "the top of the frame is not drawn from the line-drawing set"
  line_drawing_row 7 | grep -qF $'\x0e'"x" || e2e_fail "the side of the frame is not a line"
  e2e_keys "2" ENTER "AB12" ENTER
  e2e_wait_at 5 19 "M?ller & Sn, Caf?"
  e2e_keys CTRL_C
  e2e_expect_end 130
  high=$(bytes_above_127 "$E2E_TMP/ascii-$term")
  [ -z "$high" ] || e2e_fail "bytes above 127 reached a terminal of LANG=C: $high"
done

e2e_log "LANG=C in a UTF-8 terminal: the bytes of a typed ü are refused, the keys after it kept"
E2E_TERM=xterm-256color E2E_LANG=C E2E_CAPTURE="$E2E_TMP/typed-ascii" \
  e2e_start "$inst" "$E2E_BIN/DRAVCMU3"
e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
e2e_keys "1" ENTER "ZZ99" ENTER "Müller" ENTER
e2e_wait_at 6 7 "x  3. Address1:"
e2e_wait_at 5 19 "Mllera"  # the shades behind it show as the line-drawing set's "a"
grep -qa $'\a' "$E2E_TMP/typed-ascii" || e2e_fail "no bell for the bytes of ü under LANG=C"
e2e_keys CTRL_C
e2e_expect_end 130

e2e_log "a terminal without line drawing under LANG=C: frames and fields in plain ASCII"
terminfo="$E2E_TMP/terminfo"
mkdir -p "$terminfo"
printf 'xterm-no-acs|xterm without its line-drawing set,\n\tacsc@, smacs@, rmacs@, use=xterm-256color,\n' \
  >"$E2E_TMP/xterm-no-acs.src"
tic -x -o "$terminfo" "$E2E_TMP/xterm-no-acs.src" || e2e_fail "tic could not make xterm-no-acs"
E2E_TERM=xterm-no-acs E2E_LANG=C e2e_start "$inst" env TERMINFO="$terminfo" "$E2E_BIN/DRAVCMU3"
e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
e2e_wait_at 6 25 "------------------------------"
e2e_wait_at 7 25 "|"
e2e_wait_at 7 54 "|"
e2e_keys "1" ENTER
e2e_wait_for "Customer ID: ############"
e2e_keys CTRL_C
e2e_expect_end 130

# A Latin-1 locale, made for this test when the system can make one.
locales="$E2E_TMP/locales"
mkdir -p "$locales"
if localedef -i en_US -f ISO-8859-1 "$locales/en_US.ISO-8859-1" >/dev/null 2>&1; then
  e2e_log "a Latin-1 terminal: text in Latin-1, frames from the line-drawing set"
  E2E_TERM=xterm-256color E2E_LANG=en_US.ISO-8859-1 E2E_CAPTURE="$E2E_TMP/latin1" \
    e2e_start "$inst" env LOCPATH="$locales" "$E2E_BIN/DRAVCMU3"
  e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
  e2e_keys "2" ENTER "AB12" ENTER
  e2e_wait_for "VIEW CUSTOMER DATA"
  e2e_wait_for "ESC to QUIT, ENTER for more:"  # the account is on the screen
  e2e_keys CTRL_C
  e2e_expect_end 130
  high=$(bytes_above_127 "$E2E_TMP/latin1")
  [ "$high" = "e9 fc " ] || e2e_fail "the Latin-1 terminal got the bytes $high, not e9 (é) and fc (ü)"

  e2e_log "a Latin-1 keyboard: its ü is typed as the code page's ü and echoed in Latin-1"
  E2E_TERM=xterm-256color E2E_LANG=en_US.ISO-8859-1 E2E_CAPTURE="$E2E_TMP/latin1-typed" \
    e2e_start "$inst" env LOCPATH="$locales" "$E2E_BIN/DRAVCMU3"
  e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
  e2e_keys "1" ENTER "ZZ99" ENTER "M"
  e2e_tmux send-keys -t "$E2E_SESSION" -H fc  # ü in Latin-1
  e2e_keys "ller" ENTER
  e2e_wait_for "3. Address1:"
  e2e_expect_row_contains 5 "ller"  # the name is echoed, its ü before it
  e2e_keys CTRL_C
  e2e_expect_end 130
  high=$(bytes_above_127 "$E2E_TMP/latin1-typed")
  [ "$high" = "fc " ] || e2e_fail "the typed ü came back as the bytes $high, not fc"
else
  e2e_log "SKIP the Latin-1 terminal: localedef cannot make en_US.ISO-8859-1 here"
fi

e2e_log "TERM=dumb and an unknown TERM are refused with a clear message"
for term in dumb no-such-terminal; do
  E2E_TERM=$term e2e_start "$inst" "$E2E_BIN/DRAVCMU3"
  e2e_wait_for "TERM=$term: this program needs a full-screen terminal that it knows."
  e2e_wait_for "Run it in a terminal window"
  e2e_expect_end 1
done

e2e_log "NO_COLOR: the monochrome set, and no colour sent to the terminal"
E2E_TERM=xterm-256color E2E_CAPTURE="$E2E_TMP/no-colour" \
  e2e_start "$inst" env NO_COLOR=1 "$E2E_BIN/DRAVCMU3"
e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
e2e_keys CTRL_C
e2e_expect_end 130
if grep -qaE $'\e\\[([0-9;]*;)?(3[0-8]|4[0-8]|9[0-7]|10[0-7])(;[0-9;]*)?m' "$E2E_TMP/no-colour"; then
  e2e_fail "NO_COLOR is set, yet colours were sent"
fi

echo "PASS"
