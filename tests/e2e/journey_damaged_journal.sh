# A journal that cannot be trusted, found at the start of a program: the program says what was
# found and what to do in a framed message, changes nothing and ends; every program and every
# writing command of dravctl refuses until the journal is set aside.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/journey_files.sh"
expect_programs
ctl="$E2E_BIN/dravctl"
inst="$E2E_TMP/shop"
"$ctl" init --demo "$inst" >/dev/null || e2e_fail "no demo installation"
digest() { (cd "$inst" && find . -type f ! -name DRAV.LCK ! -name 'DRAV.JNL*' | sort | xargs md5sum); }
before=$(digest)
# A journal that is no journal: bytes that no run wrote.
head -c 3000 /dev/urandom >"$inst/DRAV.JNL"
cp "$inst/DRAV.JNL" "$E2E_TMP/damaged"

e2e_log "DRAV finds the damaged journal: a framed message, then it ends changing nothing"
e2e_start "$inst" "$E2E_BIN/DRAV"
e2e_wait_for "The journal of a run that was cut short"
e2e_wait_for "Nothing has been changed, and no program may change the files"
e2e_wait_for "It is kept as DRAV.JNL.BAD."
e2e_wait_for "dravctl recover sets the journal aside after a snapshot."
e2e_keys ENTER
e2e_expect_end 1
[ ! -e "$inst/DRAV.JNL" ] || e2e_fail "the damaged journal is still DRAV.JNL"
cmp -s "$inst/DRAV.JNL.BAD" "$E2E_TMP/damaged" || e2e_fail "the journal kept aside is not the one found"
[ "$(digest)" = "$before" ] || e2e_fail "a refused start changed files"

e2e_log "kept aside, it stops the next program too, and dravctl's writing commands"
e2e_start "$inst" "$E2E_BIN/DRAVTMU3"
e2e_wait_for "a journal that could not be trusted is kept aside"
e2e_keys ENTER
e2e_expect_end 1
if "$ctl" set "$inst" company-name=OTHER >"$E2E_TMP/out" 2>"$E2E_TMP/err"; then
  e2e_fail "dravctl set changed an installation with a journal kept aside"
fi
grep -q "cannot be trusted" "$E2E_TMP/err" || e2e_fail "dravctl set did not say why: $(cat "$E2E_TMP/err")"
[ "$(digest)" = "$before" ] || e2e_fail "a refused command changed files"

e2e_log "dravctl check names it; dravctl recover sets it aside after a snapshot; DRAV starts again"
if "$ctl" check -C "$inst" >"$E2E_TMP/out" 2>"$E2E_TMP/err"; then
  e2e_fail "dravctl check found nothing wrong with a journal kept aside"
fi
grep -q "DRAV.JNL.BAD: the journal of a run cut short cannot be used" "$E2E_TMP/out" ||
  e2e_fail "dravctl check did not name the journal: $(cat "$E2E_TMP/out")"
"$ctl" recover -C "$inst" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || e2e_fail "dravctl recover failed: $(cat "$E2E_TMP/err")"
[ ! -e "$inst/DRAV.JNL.BAD" ] || e2e_fail "the journal is still kept aside after recover"
set_aside=$(find "$inst/DATA/SNAPSHOTS" -name DRAV.JNL.BAD | head -1)
cmp -s "$set_aside" "$E2E_TMP/damaged" || e2e_fail "the journal set aside is not the one found"
"$ctl" check -C "$inst" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || e2e_fail "check still finds something: $(cat "$E2E_TMP/out")"
e2e_start "$inst" "$E2E_BIN/DRAV"
e2e_wait_for "MAIN MENU"
e2e_log "passed"
