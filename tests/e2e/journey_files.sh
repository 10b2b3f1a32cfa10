# Readers of the data files and the printed output for the journeys (sourced after lib.sh).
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
