# A business set up from nothing through the menus alone, on 4 July 1996, key by key as the
# chapter "Setting up your business" of docs/OPERATOR.md gives them: the utility creates the system
# file and the summary categories in an empty folder, DRAV's maintenance adds the first account,
# the utility adds three charge codes (one a monthly automatic charge for that account), and the
# transaction and receivables menus enter, charge, post and bill with them. Each row of the
# chapter's table is one step below; the waits between keys only let each screen appear.
. "$(dirname "$0")/lib.sh" "$1"
e2e_require_faketime
. "$(dirname "$0")/journey_files.sh"
expect_programs
[ -x "$E2E_BIN/DRAVUMU3" ] || e2e_fail "no DRAVUMU3 in $E2E_BIN"

shop="$E2E_TMP/shop"
mkdir -p "$shop"
data="$shop/DATA"
lpt="$shop/LPT1"

# utility_item NUMBER VALUE: an item of a form picked by number and typed.
utility_item() {
  e2e_wait_for "Item to Change (0 = DONE):"
  e2e_keys "$1" ENTER "$2" ENTER
}

# The programs are found beside the one running; nothing of the package is on this PATH.
PATH=/usr/bin:/bin e2e_start "$shop" "$E2E_BIN/DRAVUMU3"

e2e_log "create the system file"
e2e_wait_at 7 20 "A SYSTEM file has not been found!!"
e2e_wait_for "Create one with the standard settings (Y or N):"
e2e_keys ENTER
e2e_wait_for "NEW SYSTEM FILE"
e2e_wait_at 12 38 "DATA/"
utility_item 1 "CORNER HARDWARE"
utility_item 2 "5 MAIN STREET"
utility_item 4 "SPRINGFIELD"
utility_item 5 "IL"
utility_item 6 "62701"
utility_item 13 "5%"
e2e_wait_at 5 38 "0.05 (5%)"
e2e_keys "0" ENTER
e2e_wait_for "S to SAVE, A to ABORT:"
e2e_keys ENTER
e2e_wait_at 8 27 "UTILITY MENU"
[ "$(wc -c <"$shop/DRAV.SYS")" = 386 ] || e2e_fail "DRAV.SYS is not 386 bytes"
[ -d "$data" ] || e2e_fail "no data folder"

e2e_log "summary categories"
e2e_keys "3" ENTER
e2e_wait_for "Create the 23 standard summary categories (Y or N):"
e2e_keys ENTER
e2e_wait_for "Numbers kept for posting and billing:"
e2e_keys "0" ENTER
e2e_wait_at 8 27 "UTILITY MENU"
[ "$(wc -c <"$data/SUMMARY.CAT")" = $((23 * 29)) ] || e2e_fail "SUMMARY.CAT is not 23 records"

e2e_log "to DRAV"
e2e_keys "0" ENTER
e2e_wait_at 8 27 "DRAV MAIN MENU"
e2e_wait_at 14 27 "4 - Utility Menu"

e2e_log "the first account"
drav_to_add_screen
e2e_keys "GREEN" ENTER "Green Lawn Care" ENTER "12 Elm Road" ENTER ENTER "Springfield" ENTER \
  "IL" ENTER "62704" ENTER "Sam Green" ENTER "(217) 555-0199" ENTER ENTER ENTER ENTER "100" ENTER
e2e_wait_for "Is this a CREDIT BALANCE (Y or N):"
e2e_keys ENTER ENTER ENTER ENTER ENTER ENTER ENTER ENTER
e2e_wait_for "S to SAVE, C to CHANGE, A to ABORT:"
e2e_keys ENTER
e2e_wait_at 1 32 "ADD NEW CUSTOMER"
add_screen_to_drav

e2e_log "charge codes"
e2e_keys "4" ENTER
e2e_wait_at 8 27 "UTILITY MENU"
e2e_keys "2" ENTER
e2e_wait_for "Number to VIEW or CHANGE, A to ADD, ESC to EXIT:"
e2e_keys "A" ENTER
e2e_wait_for "ADD CHARGE CODE"
e2e_keys "CHECK PAYMENT" ENTER ENTER ENTER "2" ENTER ENTER
e2e_wait_for "S to SAVE, C to CHANGE, A to ABORT:"
e2e_keys ENTER
e2e_wait_for "Number to VIEW or CHANGE, A to ADD, ESC to EXIT:"
e2e_keys "A" ENTER
e2e_wait_for "ADD CHARGE CODE"
e2e_keys "WINDOW CLEANING" ENTER "35" ENTER "Y" ENTER "7" ENTER ENTER
e2e_wait_for "S to SAVE, C to CHANGE, A to ABORT:"
e2e_keys ENTER
e2e_wait_for "Number to VIEW or CHANGE, A to ADD, ESC to EXIT:"
e2e_keys "A" ENTER
e2e_wait_for "ADD CHARGE CODE"
e2e_keys "MONTHLY SERVICE" ENTER "20" ENTER ENTER "11" ENTER "Y" ENTER "GREEN" ENTER
e2e_wait_at 12 54 "Green Lawn Care"
e2e_keys ENTER ENTER
e2e_wait_for "S to SAVE, C to CHANGE, A to ABORT:"
e2e_keys ENTER
e2e_wait_for "Number to VIEW or CHANGE, A to ADD, ESC to EXIT:"
e2e_expect_row_contains 6 "    3 MONTHLY SERVICE"
e2e_keys ESC
e2e_wait_at 8 27 "UTILITY MENU"
e2e_keys "0" ENTER
e2e_wait_at 8 27 "DRAV MAIN MENU"
[ "$(record_count "$data/TRANS.CAT" 201)" = 3 ] || e2e_fail "TRANS.CAT does not hold 3 codes"
[ "$(record_text "$data/TRANS.CAT" 201 3 39 13)" = "YGREEN       " ] ||
  e2e_fail "code 3 is not GREEN's automatic charge"

e2e_log "transactions"
drav_to_transaction_menu
e2e_keys "1" ENTER
e2e_wait_for "Name of Transaction Data File"
e2e_keys "JULY" ENTER
e2e_wait_for "Print a Control Report (Y or N):"
e2e_keys "N" ENTER
e2e_wait_for "ENTER TRANSACTIONS"
e2e_keys "GREEN" ENTER ENTER "2" ENTER "2" ENTER "Front and back" ENTER
e2e_wait_for "S to SAVE, C to Change, ESC to ABORT:"
e2e_keys ENTER
e2e_wait_at 5 59 "  2"
e2e_keys ENTER ENTER "1" ENTER "50" ENTER "1234" ENTER
e2e_wait_for "S to SAVE, C to Change, ESC to ABORT:"
e2e_keys ENTER
e2e_wait_at 5 59 "  3"
e2e_keys ESC
e2e_wait_for "TRANSACTION MENU"

e2e_log "the monthly charge"
automatic_charges JULY

e2e_log "post"
e2e_keys "5" ENTER
e2e_wait_for "Name of Transaction Data File"
e2e_keys "JULY" ENTER
e2e_wait_for "Print a Control Report (Y or N):"
e2e_keys "N" ENTER
e2e_wait_for "3 Records Posted For A Total Of:"
e2e_keys "x"
e2e_wait_for "TRANSACTION MENU"

e2e_log "statements"
e2e_keys "0" ENTER
e2e_wait_for "RECEIVABLES MENU"
bill_every_account JULY ""

e2e_log "leave"
leave_through_drav

e2e_log "what the new business billed"
# 100.00 brought forward, 2 x 35.00 of window cleaning with 5 % tax, the 20.00 monthly charge,
# less the check of 50.00.
expect_account GREEN 93.50 50.00 0
expect_posted_and_billed "$data/JULY.TRN" 3
[ "$(record_text "$data/JULY.TRN" 117 3 22 30)" = "MONTHLY SERVICE               " ] ||
  e2e_fail "record 3 is not the monthly charge"
[ "$(record_text "$data/TRANS.CAT" 201 3 76 1)" = 0 ] || e2e_fail "the monthly charge is still due"
[ "$(record_money "$data/SUMMARY.CAT" 29 21 20)" = 3.50 ] || e2e_fail "no sales tax in summary 21"
expect_printed "$(due "AMOUNT NOW DUE:" 143.50)"
grep -qaF "CORNER HARDWARE" "$lpt" || e2e_fail "the statement has no company heading"

echo "PASS"
