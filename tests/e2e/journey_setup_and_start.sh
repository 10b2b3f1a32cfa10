# dravctl from the shell, and how the programs start: outside an installation, on a new one,
# after its settings were changed, without a data file, and when a program cannot be found.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/journey_files.sh"
expect_programs
ctl="$E2E_BIN/dravctl"
plain_path=/usr/bin:/bin

# expect_status STATUS COMMAND...: runs the command, keeps its stderr in $E2E_TMP/err.
expect_status() {
  local want=$1 got=0
  shift
  "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || got=$?
  [ "$got" = "$want" ] || e2e_fail "$* ended with $got, not $want: $(cat "$E2E_TMP/err")"
}

e2e_log "dravctl: help, version, usage errors and refusals"
expect_status 0 "$ctl" --help
grep -q "^Usage: dravctl \[-C FOLDER\] COMMAND" "$E2E_TMP/out" || e2e_fail "--help printed no usage"
expect_status 0 "$ctl" --version
grep -q "^dravctl (DRAV accounts receivable) [0-9]" "$E2E_TMP/out" || e2e_fail "--version printed no version"
for word in help version export; do
  expect_status 2 "$ctl" "$word" "$E2E_TMP/$word"
  [ ! -e "$E2E_TMP/$word" ] && [ ! -e "$word" ] || e2e_fail "dravctl $word made a folder"
done
expect_status 2 "$ctl" init --no-such-option "$E2E_TMP/x"
grep -q "^dravctl: unknown option --no-such-option" "$E2E_TMP/err" || e2e_fail "no clear error for a bad option"
[ ! -e "$E2E_TMP/x" ] || e2e_fail "a refused command line created the folder"

e2e_log "every program answers --help and --version without opening a screen"
for program in DRAV DRAVARM3 DRAVTMU3 DRAVCMU3 DRAVUMU3; do
  expect_status 0 "$E2E_BIN/$program" --help </dev/null
  grep -q "^Usage: $program" "$E2E_TMP/out" || e2e_fail "$program --help printed no usage"
  expect_status 0 "$E2E_BIN/$program" --version </dev/null
  grep -q "^$program (DRAV accounts receivable) [0-9]" "$E2E_TMP/out" || e2e_fail "$program --version"
  expect_status 2 "$E2E_BIN/$program" --frobnicate </dev/null
  grep -q "unknown argument '--frobnicate'" "$E2E_TMP/err" || e2e_fail "$program took a wrong argument"
done
shop="$E2E_TMP/shop"
expect_status 0 "$ctl" init "$shop" --company-name "CORNER SHOP" --tax-rate 5%
[ "$(wc -c <"$shop/DRAV.SYS")" = 386 ] || e2e_fail "DRAV.SYS is not 386 bytes"
for file in SUMMARY.CAT TRANS.CAT CUSTOMER.MAS; do
  [ -f "$shop/DATA/$file" ] || e2e_fail "no $file in the data folder"
done
[ "$(wc -c <"$shop/DATA/SUMMARY.CAT")" = $((23 * 29)) ] || e2e_fail "SUMMARY.CAT is not 23 records"
before=$(od -An -tx1 "$shop/DRAV.SYS")
expect_status 1 "$ctl" init "$shop"
grep -q "already there" "$E2E_TMP/err" || e2e_fail "no clear error for an existing installation"
expect_status 2 "$ctl" set "$shop" currency=EURO
grep -q "the field holds 2" "$E2E_TMP/err" || e2e_fail "no clear error for a value too wide"
expect_status 2 "$ctl" set "$shop" tax-rate=five
expect_status 2 "$ctl" set "$shop" colour=M
[ "$(od -An -tx1 "$shop/DRAV.SYS")" = "$before" ] || e2e_fail "a refused set changed DRAV.SYS"
expect_status 0 "$ctl" show "$shop"
grep -q '^  company-name            "CORNER SHOP"$' "$E2E_TMP/out" || e2e_fail "show does not print the company name"
grep -q '^  tax-rate                0.05 (5%)$' "$E2E_TMP/out" || e2e_fail "show does not print the tax rate"

e2e_log "every program started outside an installation shows the missing-system-file screen"
empty="$E2E_TMP/empty"
mkdir -p "$empty"
for program in DRAV DRAVARM3 DRAVTMU3 DRAVCMU3; do
  PATH=$plain_path e2e_start "$empty" "$E2E_BIN/$program"
  e2e_wait_at 7 20 "A SYSTEM file has not been found!!"
  e2e_wait_at 11 20 "Key to CONTINUE ..."
  e2e_keys ENTER
  if [ "$program" = DRAV ]; then
    # DRAV takes the operator to the utility menu, which offers a new system file; declined,
    # nothing is made.
    e2e_wait_at 9 20 "Create one with the standard settings (Y or N): "
    e2e_keys "N" ENTER
  fi
  e2e_expect_end
  # The lock file stays (the lock itself ends with the program); nothing else is made.
  [ -z "$(ls -A "$empty" | grep -vx DRAV.LCK)" ] || e2e_fail "$program left files in a folder without a system file"
done

e2e_log "a changed setting shows at the next start: noun and monochrome display"
expect_status 0 "$ctl" set "$shop" noun=member noun-abbreviation=MEM display-mode=M
PATH=$plain_path e2e_start "$shop" "$E2E_BIN/DRAV"
e2e_wait_at 13 27 "3 - Member Maintenance"
e2e_keys "3" ENTER
e2e_wait_at 8 27 "MEMBER MAINTENANCE MENU"
e2e_keys ENTER
e2e_wait_at 8 27 "DRAV MAIN MENU"

e2e_log "a new installation has no accounts: the receivables program still starts"
e2e_keys "1" ENTER
e2e_wait_for "RECEIVABLES MENU"
e2e_keys "0" ENTER
e2e_wait_at 8 27 "DRAV MAIN MENU"
e2e_keys ESC
e2e_expect_end 0

e2e_log "a printer command that does not exist: the run goes on, the top row says so once"
expect_status 0 "$ctl" set "$shop" "printer=command:no-such-printer-program -d office"
PATH=$plain_path e2e_start "$shop" "$E2E_BIN/DRAVARM3"
e2e_wait_for "RECEIVABLES MENU"
receivables_report ""
e2e_wait_for "Align Paper and press key when ready ..."
e2e_keys ENTER
e2e_wait_for "A print job was not delivered: the printer command no-such-printer-program"
e2e_wait_for "cannot be started: No such file or directory"
e2e_wait_for "RECEIVABLES MENU"
e2e_keys "0"
e2e_wait_gone "A print job was not delivered"
e2e_keys ENTER
e2e_wait_at 8 27 "DRAV MAIN MENU"
e2e_keys ESC
e2e_expect_end 0
expect_status 0 "$ctl" set "$shop" printer=LPT1

e2e_log "a reader that quits ends the output, never dravctl"
set +o pipefail
"$ctl" export csv accounts -C "$shop" | head -c 1 >/dev/null
[ "${PIPESTATUS[0]}" -le 1 ] || e2e_fail "dravctl export ended by a signal when its reader quit"
set -o pipefail

e2e_log "without SUMMARY.CAT the receivables program says so and hands over to DRAV"
mv "$shop/DATA/SUMMARY.CAT" "$E2E_TMP/SUMMARY.CAT"
PATH=$plain_path e2e_start "$shop" "$E2E_BIN/DRAVARM3"
e2e_wait_at 7 16 "A Summary Category file has not been found.  You"
e2e_keys ENTER
e2e_wait_at 8 27 "DRAV MAIN MENU"
e2e_keys "0" ENTER
e2e_expect_end 0
mv "$E2E_TMP/SUMMARY.CAT" "$shop/DATA/SUMMARY.CAT"

e2e_log "a program that cannot be found: the insert-disk message, one retry, the menu again"
alone="$E2E_TMP/alone"
mkdir -p "$alone"
cp "$E2E_BIN/DRAV" "$alone/"
for folder in /usr/bin /bin; do
  [ ! -e "$folder/DRAVARM3" ] || e2e_fail "$folder/DRAVARM3 exists; this test needs a PATH without it"
done
PATH=$plain_path e2e_start "$shop" "$alone/DRAV"
e2e_wait_at 8 27 "DRAV MAIN MENU"
e2e_keys "1" ENTER
e2e_wait_at 7 14 "Insert the disk with DRAVARM3.EXE and Key to CONTINUE"
e2e_keys ENTER
e2e_wait_at 8 27 "DRAV MAIN MENU"
e2e_keys "0" ENTER
e2e_expect_end 0

echo "PASS"
