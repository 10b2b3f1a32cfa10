# One billing period through the real programs, on 4 July 1996: dravctl init makes the demo
# installation; from DRAV the operator adds an account in maintenance, goes through the
# receivables menu to the transaction menu, enters charges and a payment, applies the automatic
# and the late charges, posts, goes back to the receivables menu, bills to disk and to LPT1,
# prints the receivables report, closes the period and leaves through DRAV. The files and the
# printed statements are checked at the end.
. "$(dirname "$0")/lib.sh" "$1"
e2e_require_faketime
. "$(dirname "$0")/journey_files.sh"
expect_programs

inst="$E2E_TMP/shop"
"$E2E_BIN/dravctl" init --demo "$inst" >/dev/null || e2e_fail "dravctl init --demo failed"
data="$inst/DATA"

# The programs are found beside the one running; nothing of the package is on this PATH.
PATH=/usr/bin:/bin e2e_start "$inst" "$E2E_BIN/DRAV"
e2e_wait_at 8 27 "DRAV MAIN MENU"

e2e_log "maintenance: add BROWN, the file is sorted on leaving the add screen"
drav_to_add_screen
e2e_keys "brown" ENTER
e2e_wait_at 4 26 "BROWN"
# name, address 1 and 2, city, state, ZIP, contact, telephone, tax exempt
e2e_keys "Brown Garage" ENTER "5 Elm Street" ENTER ENTER "Springfield" ENTER "il" ENTER \
  "62703" ENTER "Joe Brown" ENTER "(217) 555-0150" ENTER ENTER
# charges, payments, present balance and its credit question, past due
e2e_keys ENTER ENTER "40" ENTER
e2e_wait_for "Is this a CREDIT BALANCE (Y or N):"
e2e_keys ENTER "10" ENTER
# YTD, last payment, payment date, check no, monthly finance charge, reference
e2e_keys ENTER ENTER ENTER ENTER ".02" ENTER ENTER
e2e_wait_for "S to SAVE, C to CHANGE, A to ABORT:"
e2e_keys ENTER
e2e_wait_at 1 32 "ADD NEW CUSTOMER"
add_screen_to_drav

e2e_log "DRAV to the receivables menu, and on to the transaction menu"
drav_to_transaction_menu

e2e_log "enter a payment and three charges into JULY.TRN"
e2e_keys "1" ENTER
e2e_wait_for "Name of Transaction Data File (ENTER for Directory):"
e2e_keys "july" ENTER
e2e_wait_for "Print a Control Report (Y or N):"
e2e_keys "N" ENTER
e2e_wait_for "ENTER TRANSACTIONS"
enter_transaction() { # account (empty: keep the offered one), category, figure, comment
  e2e_wait_for "ESC to EXIT"
  if [ -n "$1" ]; then e2e_keys "$1"; fi
  e2e_keys ENTER ENTER "$2" ENTER "$3" ENTER
  if [ -n "$4" ]; then e2e_keys "$4"; fi
  e2e_keys ENTER
  e2e_wait_for "S to SAVE, C to Change, ESC to ABORT:"
  e2e_keys ENTER
}
enter_transaction BROWN 2 30 555     # check payment
enter_transaction "" 4 100 ""        # taxable sale
enter_transaction CARTER 4 20 ""     # a sale to the tax-exempt account
enter_transaction ADAMS 9 2 "Shelves"  # two hours of labour
e2e_wait_at 5 59 "  5"
e2e_keys ESC
e2e_wait_for "TRANSACTION MENU"

e2e_log "automatic charges: the rental is due from the 1st, the service contract not before the 15th"
automatic_charges JULY

e2e_log "late charges: the payment is posted first"
late_charges JULY
e2e_wait_for "1 Records Posted For A Total Of:"
e2e_wait_for "-30.00 posted to customer BROWN"
e2e_keys ENTER
e2e_wait_for "TRANSACTION MENU"

e2e_log "post all: the charges and the late charges"
e2e_keys "5" ENTER
e2e_wait_for "Name of Transaction Data File"
e2e_keys "JULY" ENTER
e2e_wait_for "Print a Control Report (Y or N):"
e2e_keys "N" ENTER
e2e_wait_for "9 Records Posted For A Total Of:"
e2e_keys ENTER
e2e_wait_for "TRANSACTION MENU"
e2e_keys "0" ENTER
e2e_wait_for "RECEIVABLES MENU"

e2e_log "billing: every account with posted charges, to disk, to LPT1 and to labels"
bill_every_account JULY Y

e2e_log "the receivables report on the printer"
receivables_report ""
e2e_wait_for "Align Paper and press key when ready ..."
e2e_keys ENTER
e2e_wait_for "RECEIVABLES MENU"

e2e_log "end of the billing period"
close_billing_period

e2e_log "back through DRAV and out"
[ -f "$data/JULY.SR1" ] || e2e_fail "no sort work file after billing"
leave_through_drav

e2e_log "the account file: sorted, BROWN added, every account aged"
expect_ids "$data/CUSTOMER.MAS" ADAMS BAKER BROWN CARTER DAVIS EVANS MILLER
# After the close: past due = the old present balance and past due; present balance = the
# period's charges (or what is left of a credit); charges and payments 0.
expect_account ADAMS 0 92.33 155.50    # charges 90.00 labour + 2.33 service charge
expect_account BAKER 0 0.00 80.00
expect_account BROWN 0 106.65 20.00    # 100.00 + 6.25 tax + 0.40; paid 30.00 of 10 + 40
expect_account CARTER 0 -5.00 0.00     # a credit of 25.00 less a 20.00 tax-exempt sale
expect_account DAVIS 0 0.00 0.00
expect_account MILLER 0 252.50 250.00  # 250.00 rental + 2.50 service charge
[ "$(record_text "$data/CUSTOMER.MAS" 302 3 12 30)" = "Brown Garage                  " ] ||
  e2e_fail "BROWN's name is not as typed"
[ "$(record_text "$data/CUSTOMER.MAS" 302 3 121 15)" = "IL             " ] ||
  e2e_fail "the state was not upper-cased"
[ "$(record_money "$data/CUSTOMER.MAS" 302 3 185)" = "30.00" ] || e2e_fail "BROWN's YTD is not 30.00"

e2e_log "the transaction file: ten records, all posted and billed"
expect_posted_and_billed "$data/JULY.TRN" 10
[ "$(record_text "$data/JULY.TRN" 117 1 52 30)" = "Check No. 555                 " ] ||
  e2e_fail "the payment's comment is not the check number"
[ "$(record_text "$data/JULY.TRN" 117 4 22 30)" = "2 HOURS LABOUR                " ] ||
  e2e_fail "the labour description does not carry the figure"
[ "$(record_single "$data/JULY.TRN" 117 3 98)" = 8 ] || e2e_fail "the tax-exempt sale is not summary category 8"
[ "$(record_text "$data/JULY.TRN" 117 5 22 30)" = "MONTHLY SHOP RENTAL           " ] ||
  e2e_fail "record 5 is not the automatic rental"
for n in 6 7 8 9 10; do
  [ "$(record_single "$data/JULY.TRN" 117 "$n" 98)" = 22 ] || e2e_fail "record $n is not a late charge"
done

e2e_log "the categories: every automatic charge due again after the close"
expect_categories_due_again

e2e_log "the billing files"
[ "$(record_money "$inst/DRAV.SYS" 386 1 175)" = 1005.00 ] || e2e_fail "the last statement number is not 1005"
[ "$(tr -cd '\n' <"$data/JULY.REG" | wc -c)" = 5 ] || e2e_fail "JULY.REG does not hold 5 lines"
grep -q "^  1003    07/04/96  BROWN" "$data/JULY.REG" || e2e_fail "no register line for BROWN's statement 1003"
[ "$(tr -cd '\n' <"$data/JULY.LBL" | wc -c)" = 20 ] || e2e_fail "JULY.LBL does not hold 5 labels of 4 lines"
grep -q "^Brown Garage"$'\r'"\$" "$data/JULY.LBL" || e2e_fail "no label for BROWN"
[ "$(wc -c <"$data/DRAV.SUM")" = 184 ] || e2e_fail "DRAV.SUM is not one 184-byte record"
[ "$(record_money "$data/DRAV.SUM" 184 1 $((8 * 6)))" = "100.00" ] || e2e_fail "DRAV.SUM taxable sales are not 100.00"
[ "$(record_money "$data/DRAV.SUM" 184 1 $((8 * 20)))" = "6.25" ] || e2e_fail "DRAV.SUM sales tax is not 6.25"
cmp -s "$data/DRAV.SUM" "$data/JULY.BSM" || e2e_fail "JULY.BSM differs from DRAV.SUM after one run"
[ ! -e "$data/JULY.SR1" ] || e2e_fail "the sort work file is still there after leaving"

e2e_log "the printed statements"
lpt="$inst/LPT1"
[ -f "$lpt" ] || e2e_fail "nothing was printed"
for number in 1001 1002 1003 1004 1005; do
  grep -qa "No.   $number"$'\r' "$lpt" || e2e_fail "no statement $number in LPT1"
done
# The summary of charges: labels at column 10, amounts at 50, the amount now due behind ">> ".
expect_printed "$(due "AMOUNT NOW DUE:" 247.83)"       # ADAMS
expect_printed "$(due "AMOUNT NOW DUE:" 80.00)"        # BAKER
expect_printed "$(due "AMOUNT NOW DUE:" 126.65)"       # BROWN
expect_printed "$(due "CREDIT - DO NOT PAY:" -5.00)"   # CARTER
expect_printed "$(due "AMOUNT NOW DUE:" 502.50)"       # MILLER
expect_printed "$(columns 10 "PLUS SALES TAX:" 50 "     6.25")"
expect_printed "$(columns 10 "TOTAL CHARGES THIS MONTH:" 50 "   100.00")"
expect_printed "$(columns 10 "PLUS PREVIOUS BALANCE:" 50 "    50.00")"
expect_printed "$(columns 10 "LESS PAYMENTS:" 50 "   -30.00")"
expect_printed "$(columns 10 "PLUS SERVICE CHARGE:" 50 "     0.40")"
# BROWN's lines: number, date at 7, description at 18, amount at 62; comments at 18.
expect_printed "$(columns 2 " 1" 7 "07/04/96" 18 "CHECK PAYMENT                 " 62 "   -30.00")"
expect_printed "$(columns 18 "Check No. 555")"
expect_printed "$(columns 2 " 2" 7 "07/04/96" 18 "TAXABLE SALE                  " 57 "T" 62 "   100.00")"
expect_printed "$(columns 2 " 3" 7 "07/04/96" 18 "Service Charge of 2.00%       " 62 "     0.40")"
expect_printed_at 43 "CUSTOMER: BROWN"
# The receivables report before the close: BROWN, then the total.
expect_printed "$(columns 10 "BROWN       " 25 "     0.00" 35 "     0.00" 45 "    20.00" 55 "   106.65" 65 "   126.65")"
expect_printed "$(columns 10 "Total Accounts Receivables: \$    951.98")"
# The bill disk file holds the same statements, each line ending in a blank.
grep -qaxF "$(due "AMOUNT NOW DUE:" 126.65) "$'\r' "$data/JULY.BLL" ||
  e2e_fail "BROWN's statement is not in JULY.BLL"

e2e_log "the runs kept their snapshots, and the period's files are sound"
snapshots=$("$E2E_BIN/dravctl" snapshots "$inst") || e2e_fail "dravctl snapshots failed"
for run in posting billing "end of period"; do
  grep -q "  before $run  " <<<"$snapshots" || e2e_fail "no snapshot before $run: $snapshots"
done
"$E2E_BIN/dravctl" check "$inst" >"$E2E_TMP/check" || e2e_fail "dravctl check: $(cat "$E2E_TMP/check")"

echo "PASS"
