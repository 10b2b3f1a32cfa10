# The Debian package: cpack makes drav_VERSION_ARCH.deb from the build folder, apt-get installs it
# on this machine, dravctl and DRAV run from /usr/bin (handing over to each other there), the
# bash completion of dravctl works from its installed file, and apt-get removes it all again.
# It changes the machine, so it runs only as root with apt-get, and never leaves the package
# installed.
. "$(dirname "$0")/lib.sh" "$1"
build=$(cd "$E2E_BIN/.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing a package needs root"
  exit 0
fi
for tool in apt-get dpkg-deb cpack flock; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 0
  fi
done
if [ ! -f "$build/CPackConfig.cmake" ]; then
  echo "SKIP: no CMake build folder with a package configuration in $build"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
apt_log="$E2E_TMP/apt.log"
apt() { apt-get -y -q -o DPkg::Lock::Timeout=120 "$@" >>"$apt_log" 2>&1; }
installed() { dpkg-query -W -f='${Status}' drav 2>/dev/null | grep -q "ok installed"; }
remove_package() { apt remove --purge drav || dpkg --purge drav >>"$apt_log" 2>&1; }

# One run at a time on the machine: runs from two build folders would remove each other's package.
exec 9>"${TMPDIR:-/tmp}/drav-debian-package.lock"
flock -w 300 9 || e2e_fail "another run holds the package lock"

we_installed=0
package_cleanup() {
  if [ $we_installed = 1 ] && installed; then
    echo "removing the package this run installed"
    remove_package || echo "WARNING: the drav package could not be removed: $(tail -5 "$apt_log")"
  fi
  e2e_cleanup
}
trap package_cleanup EXIT

if installed || dpkg-query -W drav >/dev/null 2>&1; then
  e2e_log "removing the drav package an earlier run left on the machine"
  remove_package || e2e_fail "the drav package left installed cannot be removed: $(tail -5 "$apt_log")"
fi

e2e_log "cpack makes the package"
version=$("$E2E_BIN/dravctl" --version | awk '{print $NF}')
arch=$(dpkg --print-architecture)
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$E2E_TMP/package" >"$E2E_TMP/cpack.log" 2>&1 ||
  e2e_fail "cpack failed: $(tail -20 "$E2E_TMP/cpack.log")"
deb="$E2E_TMP/package/drav_${version}_${arch}.deb"
[ -f "$deb" ] || e2e_fail "no $(basename "$deb"): $(ls "$E2E_TMP/package")"

e2e_log "what the package holds, owned by root, 0755 or 0644"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = drav ] || e2e_fail "the package is named \"$(field Package)\""
[ "$(field Version)" = "$version" ] || e2e_fail "the package has version \"$(field Version)\""
for name in Maintainer Section Description; do
  [ -n "$(field "$name")" ] || e2e_fail "the package has no $name"
done
for library in zlib1g libncursesw6 libssl3 libstdc++6; do
  field Depends | grep -q "$library" || e2e_fail "the package does not depend on $library: $(field Depends)"
done
# The PDFs are the programs' own: the PDF library is for the tests only.
! field Depends | grep -q libhpdf || e2e_fail "the package depends on libhpdf: $(field Depends)"
listing=$(dpkg-deb -c "$deb")
for path in usr/bin/DRAV usr/bin/DRAVCMU3 usr/bin/DRAVTMU3 usr/bin/DRAVARM3 usr/bin/DRAVUMU3 \
  usr/bin/dravctl usr/share/man/man1/DRAV.1.gz usr/share/man/man1/DRAVCMU3.1.gz \
  usr/share/man/man1/DRAVTMU3.1.gz usr/share/man/man1/DRAVARM3.1.gz \
  usr/share/man/man1/DRAVUMU3.1.gz usr/share/man/man1/dravctl.1.gz \
  usr/share/bash-completion/completions/dravctl usr/share/doc/drav/copyright \
  usr/share/doc/drav/changelog.gz; do
  grep -Eq " \./$path\$" <<<"$listing" || e2e_fail "the package has no /$path"
done
for guide in OPERATOR.md README.md; do
  grep -Eq " \./usr/share/doc/drav/$guide(\.gz)?\$" <<<"$listing" ||
    e2e_fail "the package has no $guide in /usr/share/doc/drav"
done
while read -r mode owner _ _ _ path; do
  [ "$owner" = root/root ] || e2e_fail "$path is owned by $owner"
  case $mode in
    d*) want=drwxr-xr-x ;;
    *) case $path in ./usr/bin/*) want=-rwxr-xr-x ;; *) want=-rw-r--r-- ;; esac ;;
  esac
  [ "$mode" = "$want" ] || e2e_fail "$path has mode $mode, not $want"
done <<<"$listing"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/dravctl.1.gz | gzip -dc |
  grep -q '^\.TH DRAVCTL 1' || e2e_fail "the manual page of dravctl is not a gzipped page"

e2e_log "apt-get installs it"
we_installed=1
apt install "$deb" || e2e_fail "apt-get install failed: $(tail -20 "$apt_log")"
installed || e2e_fail "drav is not installed after apt-get install"
for program in DRAV DRAVCMU3 DRAVTMU3 DRAVARM3 DRAVUMU3 dravctl; do
  [ -x "/usr/bin/$program" ] || e2e_fail "no /usr/bin/$program"
done

e2e_log "dravctl from /usr/bin: init --demo, show, snapshot, check"
work="$E2E_TMP/work"
mkdir -p "$work"
cd "$work"
export PATH=/usr/bin:/bin
[ "$(command -v dravctl)" = /usr/bin/dravctl ] || e2e_fail "dravctl on PATH is $(command -v dravctl)"
dravctl --version | grep -Fq " $version" || e2e_fail "dravctl --version says $(dravctl --version)"
dravctl init --demo shop >/dev/null || e2e_fail "dravctl init --demo failed"
dravctl show shop | grep -Fq '"DEMO HARDWARE & SUPPLY"' || e2e_fail "dravctl show: $(dravctl show shop)"
snapshot=$(dravctl snapshot shop | awk '/^snapshot /{print $2}')
[ -n "$snapshot" ] || e2e_fail "dravctl snapshot made no snapshot"
dravctl check shop >"$E2E_TMP/check.txt" || e2e_fail "dravctl check: $(cat "$E2E_TMP/check.txt")"

e2e_log "the installed bash completion"
# complete WORD...: the completions of the last word, the cursor at its end, one a line.
complete_words() {
  bash --norc --noprofile -c '
    source /usr/share/bash-completion/completions/dravctl || exit 1
    complete -p dravctl >/dev/null || exit 1
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    _dravctl dravctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' complete "$@" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect_completion() {
  local want=$1 got
  shift
  got=$(complete_words "$@")
  [ "$got" = "$want" ] || e2e_fail "completing \"$*\" offers \"$got\", not \"$want\""
}
# Expected: the commands, words and options the tool's help and manual page name.
expect_completion "export" dravctl ex
expect_completion "snapshot snapshots" dravctl snap
expect_completion "csv journal" dravctl export ""
expect_completion "accounts aged categories summary transactions" dravctl export csv ""
expect_completion "DEMO.TRN" dravctl export -C shop csv transactions ""
expect_completion "DEMO.TRN" dravctl export journal --folder shop ""
expect_completion "$snapshot" dravctl restore -C shop ""
expect_completion "$snapshot" dravctl -C shop restore ""
expect_completion "--paper" dravctl pdf --pa
expect_completion "a4 letter" dravctl pdf JULY.BLL --paper ""
expect_completion "--json" dravctl check --j
# pdf takes a bill disk file (.BLL) or a printer file: those and the folders to go down into.
: >shop/DATA/JULY.BLL
: >shop/LPT1
expect_completion "shop/DATA/JULY.BLL shop/DATA/SNAPSHOTS" dravctl pdf shop/DATA/
expect_completion "shop/DATA shop/LPT1" dravctl pdf shop/
expect_completion "printer-time-limit= printer=" dravctl set shop pri
expect_completion "--demo" dravctl init --de
cd shop
expect_completion "$snapshot" dravctl restore ""
cd "$work"

e2e_log "DRAV from /usr/bin: its menu, the hand-over to maintenance and back, out"
e2e_start "$work/shop" /usr/bin/DRAV
e2e_wait_at 8 27 "DRAV MAIN MENU"
e2e_keys "3" ENTER
e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
e2e_keys "0" ENTER
e2e_wait_at 8 27 "DRAV MAIN MENU"
e2e_keys "0" ENTER
e2e_expect_end 0
e2e_tmux kill-server >/dev/null 2>&1 || true

e2e_log "apt-get removes it"
cd /
apt remove drav || e2e_fail "apt-get remove failed: $(tail -20 "$apt_log")"
! installed || e2e_fail "drav is still installed after apt-get remove"
for path in /usr/bin/dravctl /usr/bin/DRAV /usr/share/bash-completion/completions/dravctl \
  /usr/share/doc/drav/copyright; do
  [ ! -e "$path" ] || e2e_fail "$path is left after apt-get remove"
done
we_installed=0

echo "PASS"
