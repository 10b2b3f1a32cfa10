# The installed package: `cmake --install` puts the programs in PREFIX/bin, and from there they
# start each other with nothing of the package on PATH, round every hand-over of the menus.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/journey_files.sh"
build=$(cd "$E2E_BIN/.." && pwd)
if ! command -v cmake >/dev/null 2>&1 || [ ! -f "$build/cmake_install.cmake" ]; then
  echo "SKIP: no cmake build folder to install from"
  exit 0
fi
prefix="$E2E_TMP/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || e2e_fail "cmake --install failed"
expect_programs "$prefix/bin"
for page in dravctl DRAV DRAVARM3 DRAVTMU3 DRAVCMU3 DRAVUMU3; do
  [ -f "$prefix/share/man/man1/$page.1" ] || e2e_fail "no manual page $page.1 installed"
done
if command -v man >/dev/null 2>&1; then
  man -l "$prefix/share/man/man1/dravctl.1" 2>/dev/null | grep -q "dravctl - the command-line tool" ||
    e2e_fail "the manual page of dravctl does not read"
fi

inst="$E2E_TMP/demo"
"$prefix/bin/dravctl" init --demo "$inst" >/dev/null || e2e_fail "the installed dravctl failed"
PATH=/usr/bin:/bin e2e_start "$inst" "$prefix/bin/DRAV"
e2e_wait_at 8 27 "DRAV MAIN MENU"

e2e_log "DRAV -> receivables -> transactions -> receivables -> DRAV"
e2e_keys "1" ENTER
e2e_wait_for "RECEIVABLES MENU"
e2e_keys "1" ENTER
e2e_wait_for "TRANSACTION MENU"
e2e_keys "0" ENTER
e2e_wait_for "RECEIVABLES MENU"
e2e_keys "0" ENTER
e2e_wait_at 8 27 "DRAV MAIN MENU"

e2e_log "DRAV -> maintenance -> DRAV"
e2e_keys "3" ENTER
e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
e2e_keys "0" ENTER
e2e_wait_at 8 27 "DRAV MAIN MENU"

e2e_log "DRAV -> transactions -> receivables -> DRAV -> out"
e2e_keys "2" ENTER
e2e_wait_for "TRANSACTION MENU"
e2e_keys ESC
e2e_wait_for "RECEIVABLES MENU"
e2e_keys ESC
e2e_wait_at 8 27 "DRAV MAIN MENU"
e2e_keys "0" ENTER
e2e_expect_end 0

echo "PASS"
