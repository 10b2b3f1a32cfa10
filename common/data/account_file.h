#pragma once
// The account master file CUSTOMER.MAS: 302-byte records in ascending account-ID order.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/data/record_codec.h"
#include "common/platform/file_system.h"

namespace drav {

constexpr int kAccountRecordLength = 302;
inline constexpr const char* kAccountFileName = "CUSTOMER.MAS";

struct Account {
  std::string id, name, address1, address2, city, state, zip, telephone;
  std::string taxExempt;  // "Y": no sales tax
  double charges = 0;
  double presentBalance = 0;
  double pastDue = 0;
  double ytd = 0;
  std::string paymentDate, checkNo;
  double lastPayment = 0;
  double monthlyFinanceCharge = 0;
  std::string status;  // "A" active, "I" inactive
  std::string contact;
  double payments = 0;
  std::string reference;

  std::string squeezedId() const;                    // every blank removed
  bool taxable() const { return taxExempt != "Y"; }  // the taxable flag
  double totalAccount() const { return charges + presentBalance + pastDue; }
  bool active() const { return status == "A"; }
};

// Texts are read as stored (blank-padded to their widths).
Account decodeAccount(std::string_view bytes);
// Texts cut or padded to their widths; the reserved field always 24 blanks.
std::string encodeAccount(const Account& account);
// The first amount or rate of the record no run may compute with (see NumberRange).
std::optional<NumberFault> unsoundNumber(const Account& account);
// The fields a posting reads and changes: the balances and the last payment. Read from a
// record's bytes and patched back into them, the rest of the record untouched but for what an
// encode of the decoded record would make of it (see storeBalances).
struct AccountBalances {
  double charges = 0;
  double presentBalance = 0;
  double pastDue = 0;
  double ytd = 0;
  std::string paymentDate, checkNo;
  double lastPayment = 0;
  double payments = 0;

  double totalAccount() const { return charges + presentBalance + pastDue; }
};
// The balances of a record's bytes, as decodeAccount reads them.
AccountBalances readBalances(std::string_view bytes);
// Makes the 302 bytes of a record what encodeAccount gives for decodeAccount of them with the
// balances changed: the balances patched in (texts cut or padded to their widths), zero bytes of
// the other texts blanks, the reserved field blanks.
void storeBalances(std::span<char> bytes, const AccountBalances& balances);

// The first account of the file, read front to back in blocks, that holds a number no run may
// compute with; for the runs that compute with every account. None when the file is sound or
// cannot be read.
std::optional<RecordFault> firstUnsoundAccount(FileSystem& fs, const std::string& path);
// The layout of the record, field by field (22 rows, the last the reserved field).
std::span<const FieldSpec> accountRecordFields();
// One field of the layout by its name ("past due"); a name not in the layout is a programming
// error.
const FieldSpec& accountField(std::string_view name);

struct AccountSearch {
  bool found = false;       // the found flag
  int recordNumber = 0;     // the position of the last record read
  Account account;          // the working account: the match, or the last record read
  std::vector<int> probes;  // the record numbers read, in order (kept for checks)
};

// The bisection of the account search over `count` records. `order(n)` compares record n's
// squeezed ID with the key: -1 before it, 0 equal, 1 after it. Returns the last record probed
// and whether it matched; with no records, nothing is probed.
struct Bisection {
  bool found = false;
  int recordNumber = 0;
};
Bisection bisectAccounts(int count, const std::function<int(int n)>& order);
// The same bisection with the comparison inlined, for the searches of a batch run.
template <class Order>
Bisection bisectAccountsBy(int count, const Order& order) {
  Bisection result;
  // An empty file holds nothing to match; a record beyond the end is never a match.
  if (count <= 0) return result;
  auto probe = [&](int n) {
    result.recordNumber = n;
    return order(n);
  };
  int found = probe(1);
  if (found < 0) {
    found = probe(count);
    if (found > 0) {
      int high = count;
      int low = 1;
      do {
        // The midpoint rounds to nearest, halves to even: low 1, high 4 probe 2; low 2, high 5
        // probe 4.
        const int sum = low + high;
        const int middle = sum / 2 + ((sum & 1) != 0 && ((sum / 2) & 1) != 0 ? 1 : 0);
        found = probe(middle);
        if (found > 0) high = middle - 1;
        if (found < 0) low = middle + 1;
      } while (found != 0 && high >= low);
    }
  }
  result.found = found == 0;
  return result;
}

class AccountFile {
 public:
  AccountFile(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  bool exists();
  // False when the file ends in a torn record: nothing may write to it until it is repaired.
  bool whole();
  // The account count; opening for appending creates an empty file when none exists.
  int count();
  // Reads record n; false when the file cannot be opened.
  bool read(int n, Account& account);
  bool write(int n, const Account& account);
  // Writes the account as record count + 1; refused (false) past 32,767 records.
  bool append(const Account& account);
  // The bisection search by a squeezed, upper-case key.
  AccountSearch search(const std::string& key);

 private:
  FileSystem& fs_;
  std::string path_;
};

}  // namespace drav
