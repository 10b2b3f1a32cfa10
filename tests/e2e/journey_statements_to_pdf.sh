# Statements e-mailed as the operator's guide shows: the demo's transactions are posted, DRAVARM3
# bills every account to disk and to LPT1, and `dravctl pdf shop/DATA/DEMO.BLL --split mail`
# makes one PDF per statement, named by its account, showing what the printer got.
. "$(dirname "$0")/lib.sh" "$1"
e2e_require_faketime
. "$(dirname "$0")/journey_files.sh"
expect_programs
command -v pdftotext >/dev/null 2>&1 || { echo "SKIP: pdftotext is not installed"; exit 0; }

cd "$E2E_TMP"
e2e_at_date "$E2E_BIN/dravctl" init --demo shop >/dev/null || e2e_fail "dravctl init --demo failed"
data="$E2E_TMP/shop/DATA"

PATH=/usr/bin:/bin e2e_start "$E2E_TMP/shop" "$E2E_BIN/DRAV"
e2e_wait_at 8 27 "DRAV MAIN MENU"
drav_to_transaction_menu

e2e_log "post the demo's transactions"
e2e_keys "5" ENTER
e2e_wait_for "Name of Transaction Data File"
e2e_keys "DEMO" ENTER
e2e_wait_for "Print a Control Report (Y or N):"
e2e_keys "N" ENTER
e2e_wait_for "Records Posted For A Total Of:"
e2e_keys "x"
e2e_wait_for "TRANSACTION MENU"
e2e_keys "0" ENTER
e2e_wait_for "RECEIVABLES MENU"

e2e_log "bill every account to disk and to LPT1"
bill_every_account DEMO ""
leave_through_drav

# One line of the register per statement, the account ID from column 21.
ids=$(cut -c21-34 "$data/DEMO.REG" | tr -d ' ')
[ -n "$ids" ] || e2e_fail "billing made no statement"
e2e_log "statements for" $ids

e2e_log "the guide's example: one PDF per statement"
"$E2E_BIN/dravctl" pdf shop/DATA/DEMO.BLL --split mail >"$E2E_TMP/split.out" 2>&1 ||
  { cat "$E2E_TMP/split.out"; e2e_fail "dravctl pdf --split failed"; }
expected=$(for id in $ids; do echo "wrote mail/$id.pdf"; done)
[ "$(cat "$E2E_TMP/split.out")" = "$expected" ] ||
  { cat "$E2E_TMP/split.out"; e2e_fail "the PDFs are not one per account"; }

# The words of a text line by line, without empty lines or page breaks.
words() { tr -d '\f\r' | tr -s ' ' | sed 's/^ //; s/ $//' | grep -v '^$' || true; }

e2e_log "each PDF shows its own statement, and together they are what the printer got"
all=""
for id in $ids; do
  text=$(pdftotext -layout "mail/$id.pdf" - | words)
  grep -qxF "CUSTOMER: $id" <<<"$(grep -o "CUSTOMER: [^ ]*" <<<"$text")" ||
    e2e_fail "mail/$id.pdf is not $id's statement"
  [ "$(grep -c "^AMOUNT NOW DUE:\|^CREDIT - DO NOT PAY:" <<<"$text")" = 1 ] ||
    e2e_fail "mail/$id.pdf does not hold exactly one statement"
  case "$text" in "?"*|*$'\n?'*) e2e_fail "mail/$id.pdf shows a stray mark at a line's start" ;; esac
  all+="$text"$'\n'
done
"$E2E_BIN/dravctl" pdf shop/LPT1 -o printed.pdf -C shop >/dev/null || e2e_fail "dravctl pdf LPT1 failed"
printed=$(pdftotext -layout printed.pdf - | words)
[ "$(words <<<"$all")" = "$printed" ] || {
  diff <(words <<<"$all") <(echo "$printed") | head -20
  e2e_fail "the statements' PDFs do not show what the printer got"
}

echo "PASS"
