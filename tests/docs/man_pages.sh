# The manual pages read clean: man renders each without a warning, no synopsis runs an option
# into its value, and every program's page gives the exit statuses of the signals that end it.
set -euo pipefail
pages=${1:?the folder of the manual pages}
if ! command -v man >/dev/null 2>&1; then
  echo "SKIP: man is not installed"
  exit 0
fi
export LC_ALL=C.UTF-8 MANWIDTH=80
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# The text of a section of a rendered page, up to the next section heading.
section() { sed -n "/^$2\$/,/^[A-Z]/p" <<<"$1" | sed '1d;$d'; }

count=0
for page in "$pages"/*.1; do
  count=$((count + 1))
  name=$(basename "$page" .1)
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null) || fail "$name: man failed"
  [ -z "$warnings" ] || fail "$name: man warns: $warnings"
  text=$(man -l "$page" 2>/dev/null)
  # "--splitDIR", "-oFILE.pdf": an option and its value set without the space between them.
  if run_together=$(grep -E -e '(^|[][ |])--?[a-z][a-z-]*[A-Z]{2,}' <<<"$text"); then
    fail "$name: an option runs into its value: $run_together"
  fi
  [ "$name" = dravctl ] && continue
  statuses=$(section "$text" "EXIT STATUS")
  for status in "129.*HUP" "130.*Ctrl-C" "143.*TERM"; do
    grep -Eq "^ +$status" <<<"$statuses" || fail "$name: the exit status \"$status\" is not given"
  done
done
[ "$count" -ge 6 ] || fail "only $count manual pages in $pages"

# The options of dravctl pdf, as the tool reads them.
pdf=$(man -l "$pages/dravctl.1" 2>/dev/null | grep -E '^ +pdf ')
grep -Fq "pdf FILE [--split DIR | -o FILE.pdf] [--paper letter|a4]" <<<"$pdf" ||
  fail "dravctl: the pdf synopsis reads \"$pdf\""
[ $failed -eq 0 ] && echo "PASS"
exit $failed
