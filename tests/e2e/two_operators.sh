# Two operators on one installation, each at a terminal of their own: the second program started
# is refused with who holds the installation, changes nothing and ends; the lock goes with the
# first operator's hand-overs and ends with their last program.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/journey_files.sh"
expect_programs
inst="$E2E_TMP/shop"
"$E2E_BIN/dravctl" init --demo "$inst" >/dev/null || e2e_fail "no demo installation"
# Every file but the lock file, which names who held the installation last.
digest() { (cd "$inst" && find . -type f ! -name DRAV.LCK | sort | xargs md5sum); }

# refused PROGRAM HOLDER PID: PROGRAM, started at the second terminal, names HOLDER and PID,
# changes nothing and ends with status 1 on a key.
refused() {
  local before
  before=$(digest)
  E2E_SESSION=second e2e_start "$inst" "$E2E_BIN/$1"
  E2E_SESSION=second e2e_wait_for "This installation is in use by another program."
  E2E_SESSION=second e2e_wait_for "Program:   $2"
  E2E_SESSION=second e2e_wait_for "Process:   $3"
  E2E_SESSION=second e2e_wait_for "Computer:  $(hostname)"
  E2E_SESSION=second e2e_wait_for "Nothing has been changed."
  E2E_SESSION=second e2e_keys ENTER
  E2E_SESSION=second e2e_expect_end 1
  [ "$(digest)" = "$before" ] || e2e_fail "the refused $1 changed files"
}

e2e_log "the first operator holds the installation; a second DRAVTMU3 is refused"
E2E_SESSION=first e2e_start "$inst" "$E2E_BIN/DRAVTMU3"
E2E_SESSION=first e2e_wait_for "TRANSACTION MENU"
holder=$(e2e_pid)
refused DRAVTMU3 DRAVTMU3 "$holder"

e2e_log "the lock goes with the hand-over to the receivables program"
E2E_SESSION=first e2e_keys "0" ENTER
E2E_SESSION=first e2e_wait_for "RECEIVABLES MENU"
refused DRAVCMU3 DRAVARM3 "$holder"
refused DRAV DRAVARM3 "$holder"

e2e_log "back in the transactions program; a second receivables program is refused"
E2E_SESSION=first e2e_keys "1" ENTER
E2E_SESSION=first e2e_wait_for "TRANSACTION MENU"
records=$(record_count "$inst/DATA/DEMO.TRN" 117)
refused DRAVARM3 DRAVTMU3 "$holder"
[ "$(record_count "$inst/DATA/DEMO.TRN" 117)" = "$records" ] || e2e_fail "a refused program touched DEMO.TRN"

e2e_log "a second installation on the same data folder is refused too"
other="$E2E_TMP/branch"
mkdir -p "$other"
cp "$inst/DRAV.SYS" "$other/"
"$E2E_BIN/dravctl" set "$other" data-path=../shop/DATA/ >/dev/null || e2e_fail "no data-path set"
before=$(digest)
E2E_SESSION=second e2e_start "$other" "$E2E_BIN/DRAVCMU3"
E2E_SESSION=second e2e_wait_for "Program:   DRAVTMU3"
E2E_SESSION=second e2e_keys ENTER
E2E_SESSION=second e2e_expect_end 1
[ "$(digest)" = "$before" ] || e2e_fail "the refused program of the second installation changed files"

e2e_log "when the first operator leaves, the second gets in"
E2E_SESSION=first e2e_keys "0" ENTER
E2E_SESSION=first e2e_wait_for "RECEIVABLES MENU"
E2E_SESSION=first e2e_keys "0" ENTER
E2E_SESSION=first e2e_wait_at 8 27 "DRAV MAIN MENU"
E2E_SESSION=first e2e_keys "0" ENTER
E2E_SESSION=first e2e_expect_end 0
E2E_SESSION=second e2e_start "$inst" "$E2E_BIN/DRAVCMU3"
E2E_SESSION=second e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
E2E_SESSION=second e2e_keys "0" ENTER
E2E_SESSION=second e2e_wait_at 8 27 "DRAV MAIN MENU"
echo "PASS"
