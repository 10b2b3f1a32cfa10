# Statements by e-mail as the operator's guide shows: the demo's statements billed to disk, the
# first account's address added on the utility's option 8 and the others from CSV, the sender set
# on the option's Mail Settings and the rest of the way out with dravctl set to a mail server on
# the loopback address (started here), a dry run, the sending (one message per account with its
# PDF, each logged with its time), and a second send that sends nothing.
. "$(dirname "$0")/lib.sh" "$1"
e2e_require_faketime
. "$(dirname "$0")/journey_files.sh"
expect_programs
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c "import aiosmtpd" 2>/dev/null ||
  { echo "SKIP: python3-aiosmtpd is not installed"; exit 0; }
command -v pdftotext >/dev/null 2>&1 || { echo "SKIP: pdftotext is not installed"; exit 0; }
server_script="$(cd "$(dirname "$0")/.." && pwd)/support/mail_server.py"

cd "$E2E_TMP"
e2e_at_date "$E2E_BIN/dravctl" init --demo shop >/dev/null || e2e_fail "dravctl init --demo failed"
data="$E2E_TMP/shop/DATA"

PATH=/usr/bin:/bin e2e_start "$E2E_TMP/shop" "$E2E_BIN/DRAV"
e2e_wait_at 8 27 "DRAV MAIN MENU"
drav_to_transaction_menu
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
bill_every_account DEMO ""
leave_through_drav

ids=$(cut -c21-34 "$data/DEMO.REG" | tr -d ' ')
[ -n "$ids" ] || e2e_fail "billing made no statement"
first=$(echo "$ids" | head -1)
e2e_log "statements for" $ids

e2e_log "the first account's address on the utility's page Customer E-mail Addresses"
PATH=/usr/bin:/bin e2e_start "$E2E_TMP/shop" "$E2E_BIN/DRAVUMU3"
e2e_wait_for "UTILITY MENU"
e2e_keys "8" ENTER
e2e_wait_for "E-MAIL STATEMENTS"
e2e_keys "1" ENTER
e2e_wait_for "CUSTOMER E-MAIL ADDRESSES"
e2e_keys "$first" ENTER
e2e_wait_for "Statements by (E=E-MAIL, P=PAPER, B=BOTH):"
e2e_keys "E" ENTER
e2e_wait_for "Address 1:"
e2e_keys "$(echo "$first" | tr 'A-Z' 'a-z')@example.com" ENTER ENTER ENTER
e2e_wait_for "S to SAVE, A to ABORT:"
e2e_keys "S" ENTER
e2e_wait_for "Account ID:"
e2e_keys ESC
e2e_wait_for "E-MAIL STATEMENTS"
e2e_log "the sender on the utility's page Mail Settings"
e2e_keys "2" ENTER
e2e_wait_for "MAIL SETTINGS"
e2e_wait_for "Item to Change (0 = DONE):"
e2e_keys "10" ENTER "accounts@example.com" ENTER "0" ENTER
e2e_wait_for "S to SAVE, A to ABORT:"
e2e_keys "S" ENTER
e2e_wait_for "E-MAIL STATEMENTS"
e2e_keys "0" ENTER
e2e_wait_for "UTILITY MENU"
e2e_keys "0" ENTER
e2e_wait_at 8 27 "DRAV MAIN MENU"
e2e_keys "0" ENTER
e2e_expect_end 0

e2e_log "the other accounts' addresses from CSV, in the columns of the export"
"$E2E_BIN/dravctl" -C shop mail addresses export >book.csv || e2e_fail "export failed"
for id in $ids; do
  [ "$id" = "$first" ] || echo "$id,email,$(echo "$id" | tr 'A-Z' 'a-z')@example.com" >>book.csv
done
"$E2E_BIN/dravctl" -C shop mail addresses import book.csv || e2e_fail "the address import failed"

e2e_log "a mail server on the loopback address, and the guide's settings"
mkdir server
/usr/bin/python3 "$server_script" server &
server_pid=$!
trap 'kill $server_pid 2>/dev/null; e2e_cleanup' EXIT
for _ in $(seq 1 150); do [ -f server/port ] && break; sleep 0.1; done
[ -f server/port ] || e2e_fail "the test mail server did not start"
"$E2E_BIN/dravctl" -C shop set mail-server=127.0.0.1 mail-port="$(cat server/port)" \
  mail-security=none >/dev/null || e2e_fail "dravctl set failed"
"$E2E_BIN/dravctl" -C shop show | grep -q '^  mail-from  *"accounts@example.com"$' ||
  e2e_fail "dravctl does not read the sender set on the page"

e2e_log "dry run, then send"
"$E2E_BIN/dravctl" -C shop mail send shop/DATA/DEMO.BLL --dry-run >dry.out || e2e_fail "the dry run failed"
grep -q "^would send $(echo "$ids" | wc -l) messages" dry.out || { cat dry.out; e2e_fail "the dry run plans otherwise"; }
[ -z "$(ls server/*.eml 2>/dev/null)" ] || e2e_fail "the dry run sent mail"
"$E2E_BIN/dravctl" -C shop mail send shop/DATA/DEMO.BLL >send.out || { cat send.out; e2e_fail "sending failed"; }
grep -q "^sent $(echo "$ids" | wc -l), failed 0" send.out || { cat send.out; e2e_fail "not every statement was sent"; }
"$E2E_BIN/dravctl" -C shop mail log | head -1 | grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}  ' ||
  e2e_fail "the sending log does not keep the time of day"

e2e_log "one message per account, with its own statement as PDF"
n=0
for id in $ids; do
  n=$((n + 1))
  lines=$(/usr/bin/python3 "$server_script" --read "server/$n.eml" got.pdf)
  [ "$(sed -n 1p <<<"$lines")" = "$(echo "$id" | tr 'A-Z' 'a-z')@example.com" ] ||
    e2e_fail "message $n does not go to $id: $lines"
  [[ "$(sed -n 5p <<<"$lines")" == "$id-"*.pdf ]] || e2e_fail "message $n holds no PDF of $id"
  pdftotext -layout got.pdf - | grep -q "CUSTOMER: $id" || e2e_fail "message $n's PDF is not $id's statement"
done
[ ! -f "server/$((n + 1)).eml" ] || e2e_fail "more messages than accounts"

e2e_log "a second send sends nothing"
"$E2E_BIN/dravctl" -C shop mail send shop/DATA/DEMO.BLL >again.out || e2e_fail "the second send failed"
grep -q "^sending 0 messages" again.out || { cat again.out; e2e_fail "the second send sent again"; }
[ ! -f "server/$((n + 1)).eml" ] || e2e_fail "the second send sent mail"
echo "PASS"
