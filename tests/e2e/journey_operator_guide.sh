# The operator's guide's first period on the demo, key by key as docs/OPERATOR.md gives them, on
# 4 July 1996: the rent is due from the 1st, the service contract not before the 15th. Each row
# of the guide's table is one step below; the waits between them only let each screen appear.
. "$(dirname "$0")/lib.sh" "$1"
e2e_require_faketime
. "$(dirname "$0")/journey_files.sh"
expect_programs

demo="$E2E_TMP/demo"
e2e_at_date "$E2E_BIN/dravctl" init --demo "$demo" >/dev/null || e2e_fail "dravctl init --demo failed"
data="$demo/DATA"
lpt="$demo/LPT1"

PATH=/usr/bin:/bin e2e_start "$demo" "$E2E_BIN/DRAV"
e2e_wait_at 8 27 "DRAV MAIN MENU"

e2e_log "add an account"
drav_to_add_screen
e2e_keys "FOSTER" ENTER "Foster Garden Centre" ENTER "88 Park Road" ENTER ENTER "Springfield" ENTER \
  "IL" ENTER "62704" ENTER "Lee Foster" ENTER "(217) 555-0150" ENTER ENTER ENTER ENTER "200" ENTER
e2e_wait_for "Is this a CREDIT BALANCE (Y or N):"
e2e_keys ENTER "50" ENTER "900" ENTER ENTER ENTER ENTER ".015" ENTER ENTER
e2e_wait_for "S to SAVE, C to CHANGE, A to ABORT:"
e2e_keys ENTER
e2e_wait_at 1 32 "ADD NEW CUSTOMER"

e2e_log "back to DRAV"
add_screen_to_drav

e2e_log "to the transaction menu"
drav_to_transaction_menu

e2e_log "a sale to FOSTER"
e2e_keys "1" ENTER
e2e_wait_for "Name of Transaction Data File"
e2e_keys "DEMO" ENTER
e2e_wait_for "(A=APPEND, C=CREATE, ESC=ABORT):"
e2e_keys "A" ENTER
e2e_wait_for "Print a Control Report (Y or N):"
e2e_keys "N" ENTER
e2e_wait_for "ENTER TRANSACTIONS"
e2e_keys "FOSTER" ENTER ENTER "4" ENTER "40" ENTER "Potting soil" ENTER
e2e_wait_for "S to SAVE, C to Change, ESC to ABORT:"
e2e_keys ENTER
e2e_wait_at 5 59 " 10"

e2e_log "FOSTER's check"
e2e_keys ENTER ENTER "2" ENTER "50" ENTER "2231" ENTER
e2e_wait_for "S to SAVE, C to Change, ESC to ABORT:"
e2e_keys ENTER
e2e_wait_at 5 59 " 11"
e2e_keys ESC
e2e_wait_for "TRANSACTION MENU"

e2e_log "automatic charges"
automatic_charges DEMO

e2e_log "late charges"
late_charges DEMO
# The three payments and the credit are posted first.
e2e_wait_for "4 Records Posted For A Total Of:"
e2e_keys "x"
e2e_wait_for "TRANSACTION MENU"

e2e_log "post all"
e2e_keys "5" ENTER
e2e_wait_for "Name of Transaction Data File"
e2e_keys "DEMO" ENTER
e2e_wait_for "Print a Control Report (Y or N):"
e2e_keys "Y" ENTER
e2e_wait_for "Records Posted For A Total Of:"
e2e_keys "x"
e2e_wait_for "TRANSACTION MENU"

e2e_log "back to receivables"
e2e_keys "0" ENTER
e2e_wait_for "RECEIVABLES MENU"

e2e_log "statements"
bill_every_account DEMO ""

e2e_log "receivables report"
receivables_report S
# FOSTER before the close: 200.00 present balance, 45.50 charges.
e2e_wait_for "$(columns 10 "FOSTER      " 25 "     0.00" 35 "     0.00" 45 "   200.00" 55 "    45.50" 65 "   245.50")"
e2e_keys "x"
e2e_wait_for "RECEIVABLES MENU"

e2e_log "close the period"
close_billing_period

e2e_log "leave"
leave_through_drav

e2e_log "what the guide says the period leaves behind"
expect_ids "$data/CUSTOMER.MAS" ADAMS BAKER CARTER DAVIS EVANS FOSTER MILLER
# FOSTER: 250.00 brought forward less 50.00 paid is past due; 40.00 + 2.50 tax + 3.00 service
# charge are the new present balance.
expect_account FOSTER 0 45.50 200.00
# ADAMS: 155.50 less 100.00 paid; 112.50 labour and 0.83 service charge (1.5 % of 55.50);
# no service contract before the 15th.
expect_account ADAMS 0 113.33 55.50
# 8 demo records, 2 typed, the rent, 4 late charge records; every one posted and billed.
expect_posted_and_billed "$data/DEMO.TRN" 15
[ "$(record_text "$data/DEMO.TRN" 117 10 0 12)" = "FOSTER      " ] || e2e_fail "record 10 is not FOSTER's"
[ "$(record_text "$data/DEMO.TRN" 117 10 52 30)" = "Check No. 2231                " ] ||
  e2e_fail "FOSTER's payment does not carry the check number"
[ "$(record_text "$data/DEMO.TRN" 117 11 22 30)" = "MONTHLY SHOP RENTAL           " ] ||
  e2e_fail "record 11 is not the rent"
expect_categories_due_again
[ -f "$data/DEMO.BLL" ] || e2e_fail "no bill disk file"
[ "$(record_money "$demo/DRAV.SYS" 386 1 175)" = 1006.00 ] || e2e_fail "six statements were not numbered"
expect_printed "$(due "AMOUNT NOW DUE:" 245.50)"
expect_printed "$(due "AMOUNT NOW DUE:" 168.83)"
grep -qaF "TRANSACTION POSTING REGISTER" "$lpt" || e2e_fail "the posting register was not printed"
grep -qaxF "$(due "AMOUNT NOW DUE:" 245.50) "$'\r' "$data/DEMO.BLL" || e2e_fail "FOSTER's statement is not in DEMO.BLL"

echo "PASS"
