# Readers of the data files and the printed output for the journeys, and the steps through the
# menus that the journeys take alike (sourced after lib.sh).
# Run on its own (ctest globs every script here) it is no journey.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  echo "journey_files.sh: helpers of the journeys; nothing to run on its own"
  exit 0
fi

# record_text FILE RECORD_LENGTH N OFFSET WIDTH: the bytes of a field of record N (from 1).
record_text() {
  dd if="$1" bs=1 skip=$((($3 - 1) * $2 + $4)) count="$5" 2>/dev/null
}

# record_money FILE RECORD_LENGTH N OFFSET: the 8-byte double there, to two decimals.
record_money() {
  printf '%.2f' "$(od -An -t f8 -j $((($3 - 1) * $2 + $4)) -N 8 "$1" | tr -d ' ')"
}

# record_single FILE RECORD_LENGTH N OFFSET: the 4-byte single there, as a whole number.
record_single() {
  printf '%.0f' "$(od -An -t f4 -j $((($3 - 1) * $2 + $4)) -N 4 "$1" | tr -d ' ')"
}

record_count() { echo $(($(wc -c <"$1") / $2)); }

# expect_ids FILE ID...: the account file holds exactly these IDs, in this order.
expect_ids() {
  local file=$1 n=0 id
  shift
  [ "$(record_count "$file" 302)" = $# ] || e2e_fail "$file holds $(record_count "$file" 302) accounts, not $#"
  for id in "$@"; do
    n=$((n + 1))
    [ "$(record_text "$file" 302 $n 0 12 | tr -d ' ')" = "$id" ] ||
      e2e_fail "account $n of $file is \"$(record_text "$file" 302 $n 0 12)\", not $id"
  done
}

# expect_account ID CHARGES PRESENT_BALANCE PAST_DUE: the amounts of that account in $data.
expect_account() {
  local file="$data/CUSTOMER.MAS" n count
  count=$(record_count "$file" 302)
  for n in $(seq 1 "$count"); do
    [ "$(record_text "$file" 302 "$n" 0 12 | tr -d ' ')" = "$1" ] || continue
    local field offset want got
    for field in "charges 161 $2" "present-balance 169 $3" "past-due 177 $4"; do
      set -- $field
      offset=$2
      want=$(printf '%.2f' "$3")
      got=$(record_money "$file" 302 "$n" "$offset")
      [ "$got" = "$want" ] || e2e_fail "account $n: $1 is $got, not $want"
    done
    return 0
  done
  e2e_fail "no account $1 in $file"
}

# columns COL TEXT [COL TEXT...]: a printed line with each text starting at its column (from 1).
columns() {
  local line=""
  while [ $# -gt 0 ]; do
    while [ ${#line} -lt $(($1 - 1)) ]; do line+=" "; done
    line+=$2
    shift 2
  done
  printf '%s' "$line"
}

# expect_printed LINE: LPT1 of the installation holds the line, ended by CR LF.
expect_printed() {
  grep -qaxF -- "$1"$'\r' "$lpt" || e2e_fail "LPT1 has no line \"$1\""
}

# expect_printed_at COL TEXT: some line of LPT1 has the text starting at that column.
expect_printed_at() {
  LC_ALL=C awk -v col="$1" -v text="$2" 'substr($0, col, length(text)) == text { found = 1 }
    END { exit !found }' "$lpt" || e2e_fail "LPT1 has no \"$2\" at column $1"
}

# expect_posted_and_billed FILE COUNT: the transaction file holds COUNT records, every one posted
# and billed.
expect_posted_and_billed() {
  local file=$1 count=$2 n
  [ "$(record_count "$file" 117)" = "$count" ] || e2e_fail "$file does not hold $count records"
  for n in $(seq 1 "$count"); do
    [ "$(record_text "$file" 117 "$n" 114 3)" = "001" ] ||
      e2e_fail "record $n of $file is not posted and billed: $(record_text "$file" 117 "$n" 114 3)"
  done
}

# expect_categories_due_again: every automatic charge of TRANS.CAT in $data is pending again.
expect_categories_due_again() {
  local n
  for n in $(seq 1 "$(record_count "$data/TRANS.CAT" 201)"); do
    [ "$(record_text "$data/TRANS.CAT" 201 "$n" 76 1)" = 1 ] || e2e_fail "category $n is not pending again"
  done
}

# due LABEL AMOUNT: the amount line of a statement's summary, the amount behind ">> ".
due() { columns 10 "$1" 45 ">> \$ $(printf '%9.2f' "$2")  <<"; }

# expect_programs [FOLDER]: the programs every journey needs are in FOLDER ($E2E_BIN unless given).
expect_programs() {
  local folder=${1:-$E2E_BIN} program
  for program in DRAV DRAVARM3 DRAVTMU3 DRAVCMU3 dravctl; do
    [ -x "$folder/$program" ] || e2e_fail "no $program in $folder"
  done
}

# answer KEYS: the keys typed before ENTER; none takes the answer offered.
answer() {
  if [ -n "$1" ]; then e2e_keys "$1"; fi
  e2e_keys ENTER
}

# From the DRAV main menu to the add screen of account maintenance.
drav_to_add_screen() {
  e2e_keys "3" ENTER
  e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU"
  e2e_keys "1" ENTER
  e2e_wait_at 1 32 "ADD NEW CUSTOMER"
}

# From the add screen back to the DRAV main menu; the account file is sorted on the way.
add_screen_to_drav() {
  e2e_keys ESC
  e2e_wait_at 8 27 "CUSTOMER MAINTENANCE MENU" 15
  e2e_keys "0" ENTER
  e2e_wait_at 8 27 "DRAV MAIN MENU"
}

# From the DRAV main menu through the receivables menu to the transaction menu.
drav_to_transaction_menu() {
  e2e_keys "1" ENTER
  e2e_wait_for "RECEIVABLES MENU"
  e2e_keys "1" ENTER
  e2e_wait_for "TRANSACTION MENU"
}

# append_without_report OPTION FILE: a run of the transaction menu that appends to FILE, started
# without a control report.
append_without_report() {
  e2e_keys "$1" ENTER
  e2e_wait_for "Name of Transaction Data File"
  e2e_keys "$2" ENTER
  e2e_wait_for "(A=APPEND, C=CREATE, ESC=ABORT):"
  e2e_keys "A" ENTER
  e2e_wait_for "Print a Control Report (Y or N):"
  e2e_keys "N" ENTER
}

# automatic_charges FILE: the due automatic charges appended to FILE, without a control report or
# a comment, back to the transaction menu.
automatic_charges() {
  append_without_report 2 "$1"
  e2e_wait_for "Do you want to continue (Y or N):"
  e2e_keys ENTER
  e2e_wait_for "Do you wish to add a comment to the charges (Y or N):"
  e2e_keys ENTER
  e2e_wait_for "TRANSACTION MENU"
}

# late_charges FILE: late charges appended to FILE without a control report, up to the answer
# that starts them (the payments are posted first).
late_charges() {
  append_without_report 3 "$1"
  e2e_wait_for "Do you want to continue (Y or N):"
  e2e_keys "Y" ENTER
}

# bill_every_account FILE LABELS: billing of FILE from the receivables menu with the offered
# answers (all accounts, no message, to disk and to LPT1); LABELS answers the mailing label
# question. Back at the receivables menu.
bill_every_account() {
  e2e_keys "2" ENTER
  e2e_wait_for "Do you want to continue (Y or N):"
  e2e_keys "Y" ENTER
  e2e_wait_for "Name of Transaction Data File"
  e2e_keys "$1" ENTER
  e2e_wait_for "(A or S):"
  e2e_keys ENTER
  e2e_wait_for "zero balance (Y or N):"
  e2e_keys ENTER
  e2e_wait_for "Do you wish to include a message (Y or N):"
  e2e_keys "N" ENTER
  e2e_wait_for "Do you want billing to go to a disk file (Y or N):"
  e2e_keys ENTER
  e2e_wait_for "Do you want to print the bills (Y or N):"
  e2e_keys ENTER
  e2e_wait_for "mailing label file (Y or N):"
  answer "$2"
  e2e_wait_for "Align Forms In Printer And Hit Key When READY ..."
  e2e_keys ENTER
  e2e_wait_for "Do you want to print a test mask (Y or N):"
  e2e_keys ENTER
  e2e_wait_for "RECEIVABLES MENU" 15
}

# receivables_report OUTPUT: the receivables report from the receivables menu, OUTPUT answering
# "Output to Printer or Screen".
receivables_report() {
  e2e_keys "4" ENTER
  e2e_wait_for "Do you want to CONTINUE (Y or N):"
  e2e_keys "Y" ENTER
  e2e_wait_for "Output to Printer or Screen (P or S):"
  answer "$1"
}

# From the receivables menu: the end of the billing period, back at the receivables menu.
close_billing_period() {
  e2e_keys "3" ENTER
  e2e_wait_for "Do you want to proceed (Y or N):"
  e2e_keys "Y" ENTER
  e2e_wait_for "1 - End of Billing Period Processing"
  e2e_keys "1" ENTER
  e2e_wait_for "RECEIVABLES MENU" 15
}

# From the receivables menu through DRAV and out; DRAV ends with status 0.
leave_through_drav() {
  e2e_keys "0" ENTER
  e2e_wait_at 8 27 "DRAV MAIN MENU"
  e2e_keys "0" ENTER
  e2e_expect_end 0
}
