# Two billing periods through the real programs, and the history they leave: the demo
# installation; in July charges entered, posted, billed to disk and LPT1, and the period closed;
# in August JULY.TRN made anew (the old file erased), a payment larger than what the account
# owes (a credit balance), posted, billed and closed. Then from dravctl: July's statements
# reprinted byte for byte as LPT1 got them, the accounts aged with the credit as a credit; the
# same on the utility's screens (option 6 ages, option 7 reprints to LPT1); the journal of both
# periods read by hledger, and the audit records checked, whole and tampered.
. "$(dirname "$0")/lib.sh" "$1"
e2e_require_faketime
. "$(dirname "$0")/journey_files.sh"
expect_programs

cd "$E2E_TMP"
inst="$E2E_TMP/shop"
data="$inst/DATA"
lpt="$inst/LPT1"
e2e_at_date "$E2E_BIN/dravctl" init --demo "$inst" >/dev/null || e2e_fail "dravctl init --demo failed"
ctl() { "$E2E_BIN/dravctl" -C "$inst" "$@"; }

enter_transaction() { # account (empty: keep the offered one), category, figure, comment
  e2e_wait_for "ESC to EXIT"
  if [ -n "$1" ]; then e2e_keys "$1"; fi
  e2e_keys ENTER ENTER "$2" ENTER "$3" ENTER
  if [ -n "$4" ]; then e2e_keys "$4"; fi
  e2e_keys ENTER
  e2e_wait_for "S to SAVE, C to Change, ESC to ABORT:"
  e2e_keys ENTER
}

# post_file FILE COUNT: option 5 of the transaction menu on FILE, back at the receivables menu.
post_file() {
  e2e_keys "5" ENTER
  e2e_wait_for "Name of Transaction Data File"
  e2e_keys "$1" ENTER
  e2e_wait_for "Print a Control Report (Y or N):"
  e2e_keys "N" ENTER
  e2e_wait_for "$2 Records Posted For A Total Of:"
  e2e_keys ENTER
  e2e_wait_for "TRANSACTION MENU"
  e2e_keys "0" ENTER
  e2e_wait_for "RECEIVABLES MENU"
}

e2e_log "July: two charges entered into JULY.TRN, posted, billed and the period closed"
E2E_DATE="1996-07-04 10:00:00"
PATH=/usr/bin:/bin e2e_start "$inst" "$E2E_BIN/DRAV"
e2e_wait_at 8 27 "DRAV MAIN MENU"
drav_to_transaction_menu
e2e_keys "1" ENTER
e2e_wait_for "Name of Transaction Data File (ENTER for Directory):"
e2e_keys "july" ENTER
e2e_wait_for "Print a Control Report (Y or N):"
e2e_keys "N" ENTER
e2e_wait_for "ENTER TRANSACTIONS"
enter_transaction ADAMS 9 2 "Shelves"   # two hours of labour
enter_transaction BAKER 9 1 ""          # one hour
e2e_keys ESC
e2e_wait_for "TRANSACTION MENU"
post_file JULY 2
bill_every_account JULY ""
close_billing_period
leave_through_drav
[ -s "$lpt" ] || e2e_fail "July's billing printed nothing"
cp "$lpt" july.lpt
cp "$data/JULY.REG" july.reg
# What BAKER owes after July, as the aged accounts total it.
baker_owes=$(ctl export csv aged | /usr/bin/python3 -c 'import csv, sys
print([r["total"] for r in csv.DictReader(sys.stdin) if r["id"] == "BAKER"][0])')
e2e_log "BAKER owes $baker_owes after July"

e2e_log "August: JULY.TRN made anew, a charge and a payment larger than BAKER's balance"
E2E_DATE="1996-08-05 10:00:00"
PATH=/usr/bin:/bin e2e_start "$inst" "$E2E_BIN/DRAV"
e2e_wait_at 8 27 "DRAV MAIN MENU"
drav_to_transaction_menu
e2e_keys "1" ENTER
e2e_wait_for "Name of Transaction Data File (ENTER for Directory):"
e2e_keys "july" ENTER
e2e_wait_for "(A=APPEND, C=CREATE, ESC=ABORT):"
e2e_keys "C" ENTER
e2e_wait_for "Creating a new file will erase"
e2e_keys "Y" ENTER
e2e_wait_for "Print a Control Report (Y or N):"
e2e_keys "N" ENTER
e2e_wait_for "ENTER TRANSACTIONS"
enter_transaction ADAMS 9 1 "August"    # one hour of labour
enter_transaction BAKER 2 500 "777"     # a check payment of 500.00
e2e_keys ESC
e2e_wait_for "TRANSACTION MENU"
post_file JULY 2
bill_every_account JULY ""
close_billing_period
leave_through_drav
[ "$(record_count "$data/JULY.TRN" 117)" = 2 ] || e2e_fail "JULY.TRN was not made anew"

e2e_log "July's statements reprinted from the history, byte for byte as LPT1 got them"
: >reprinted
while read -r number id; do
  ctl history "$id" --reprint "$number" -o "$E2E_TMP/one" || e2e_fail "no reprint of $id $number"
  cat one >>reprinted
done < <(LC_ALL=C awk '$1 ~ /^[0-9]+$/ { print $1, substr($0, 21, 14) }' july.reg | tr -s ' ')
[ -s reprinted ] || e2e_fail "July's register names no statement"
cmp reprinted july.lpt || e2e_fail "July's statements reprinted differ from what LPT1 got"

e2e_log "the accounts aged in August: BAKER's credit a credit, every row adding up"
ctl export csv aged --as-of 1996-08-31 >aged.csv || e2e_fail "export csv aged failed"
/usr/bin/python3 - "$baker_owes" aged.csv <<'PY' || e2e_fail "the aged accounts: $(cat aged.csv)"
import csv, sys
from decimal import Decimal
owed = Decimal(sys.argv[1])
columns = ["current", "days_1_30", "days_31_60", "days_61_90", "days_over_90", "undated"]
rows = list(csv.DictReader(open(sys.argv[2], newline="")))
for r in rows:
    parts = sum(Decimal(r[c]) for c in columns)
    if parts != Decimal(r["total"]):
        sys.exit("%s: the columns add up to %s, not %s" % (r["id"], parts, r["total"]))
baker = [r for r in rows if r["id"] == "BAKER"][0]
if Decimal(baker["total"]) != owed - 500 or Decimal(baker["total"]) >= 0:
    sys.exit("BAKER's total is %s, not %s" % (baker["total"], owed - 500))
if Decimal(baker["current"]) != Decimal(baker["total"]):
    sys.exit("BAKER's credit is not all in current: %s" % baker)
PY

e2e_log "the same on the utility's screens: option 6 ages BAKER's credit, option 7 reprints July's statement"
baker_july=$(LC_ALL=C awk '$1 ~ /^[0-9]+$/ && substr($0, 21, 14) ~ /^ *BAKER *$/ { print $1 }' july.reg)
[ -n "$baker_july" ] || e2e_fail "July's register names no statement of BAKER"
ctl history BAKER --reprint "$baker_july" -o "$E2E_TMP/baker_july" || e2e_fail "no reprint of BAKER"
lpt_before=$(stat -c %s "$lpt")
credit=$(/usr/bin/python3 -c "from decimal import Decimal; print(Decimal('$baker_owes') - 500)")
E2E_DATE="1996-08-31 10:00:00"
PATH=/usr/bin:/bin e2e_start "$inst" "$E2E_BIN/DRAVUMU3"
e2e_wait_for "UTILITY MENU"
e2e_keys "6" ENTER
e2e_wait_for "Age the accounts as of (MM/DD/YY):"
e2e_keys "08/31/96" ENTER
e2e_wait_for "AGED RECEIVABLES"
baker_row=$(e2e_screen | grep "^BAKER ")
[ "$(echo "$baker_row" | awk '{ print $(NF-6), $(NF-5) }')" = "$credit $credit" ] ||
  e2e_fail "BAKER's aged row is not a credit of $credit in current: $baker_row"
e2e_keys ESC
e2e_wait_for "UTILITY MENU"
e2e_keys "7" ENTER
e2e_wait_for "Account ID:"
e2e_keys "BAKER" ENTER
e2e_wait_for "R to REPRINT a statement, ESC to EXIT:"
e2e_screen | grep -q "Statement $baker_july\b" || e2e_fail "July's statement is not in BAKER's history"
e2e_keys "R"
e2e_wait_for "Statement number to REPRINT:"
e2e_keys "$baker_july" ENTER
e2e_wait_for "Statement $baker_july of BAKER was sent to the printer as first printed"
e2e_keys ESC
e2e_wait_for "R to REPRINT a statement, ESC to EXIT:"
e2e_keys ESC
e2e_wait_for "Account ID:"
e2e_keys ESC
e2e_wait_for "UTILITY MENU"
e2e_keys "0" ENTER
e2e_wait_at 8 27 "DRAV MAIN MENU"
e2e_keys "0" ENTER
e2e_expect_end 0
tail -c +"$((lpt_before + 1))" "$lpt" >screen_reprint
cmp screen_reprint baker_july || e2e_fail "the reprint from option 7 differs from July's statement of BAKER"

e2e_log "the journal of both periods, from the history, read by hledger"
ctl export journal --from 1996-07-01 --to 1996-08-31 -o both.journal || e2e_fail "export journal failed"
for entry in "1996-07-04 \* Adams Building Supply | 2 HOURS LABOUR  ; JULY.TRN record 1: Shelves" \
  "1996-07-04 \* Baker & Sons Bakery | 1 HOURS\? LABOUR  ; JULY.TRN record 2" \
  "1996-08-05 \* Adams Building Supply | 1 HOURS\? LABOUR  ; JULY.TRN record 1: August" \
  "1996-08-05 \* Baker & Sons Bakery | CHECK PAYMENT  ; JULY.TRN record 2"; do
  [ "$(grep -c "^$entry" both.journal)" = 1 ] || e2e_fail "not once in the journal: $entry
$(cat both.journal)"
done
if command -v hledger >/dev/null 2>&1; then
  hledger -f both.journal check --strict payees >hledger.out 2>&1 ||
    e2e_fail "hledger refuses the journal: $(cat hledger.out)"
  hledger -f both.journal bal --flat assets:receivable:BAKER >hledger.out 2>&1
  credit=$(/usr/bin/python3 -c "from decimal import Decimal; print(Decimal('$baker_owes') - 500)")
  grep -q -- "\\\$$credit  *assets:receivable:BAKER" hledger.out ||
    e2e_fail "BAKER's balance in hledger: $(cat hledger.out)"
fi

e2e_log "the audit records whole; then a kept row changed, and a file"
ctl log --verify >verify.out || e2e_fail "log --verify: $(cat verify.out)"
grep -q "audit records: the chain holds" verify.out || e2e_fail "log --verify: $(cat verify.out)"
cp "$data/HISTORY.DB" kept.db
run=$(/usr/bin/python3 - "$data/HISTORY.DB" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
(row, run) = db.execute("SELECT id, run FROM transactions ORDER BY id LIMIT 1").fetchone()
db.execute("UPDATE transactions SET record = CAST('changed' AS BLOB) WHERE id = ?", (row,))
db.commit()
print(run)
PY
) || e2e_fail "the kept row could not be changed"
if ctl log --verify >verify.out; then e2e_fail "log --verify passed a changed row"; fi
grep -q "^BROKEN: record $run (posting, " verify.out || e2e_fail "log --verify: $(cat verify.out)"
cp kept.db "$data/HISTORY.DB"
ctl log --verify >verify.out || e2e_fail "log --verify after putting it back: $(cat verify.out)"
printf 'X' | dd of="$data/DRAV.SUM" bs=1 seek=3 conv=notrunc 2>/dev/null
if ctl log --verify >verify.out; then e2e_fail "log --verify passed a changed DRAV.SUM"; fi
grep -q "^BROKEN: DATA/DRAV.SUM was changed outside every audited run since record " verify.out ||
  e2e_fail "log --verify: $(cat verify.out)"

echo "PASS"
