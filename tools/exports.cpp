#include "tools/exports.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>
#include <set>

#include "common/text/text.h"
#include "common/data/account_file.h"
#include "common/data/aged_list.h"
#include "common/data/category_files.h"
#include "common/data/history.h"
#include "common/data/random_file.h"
#include "common/data/system_fields.h"
#include "common/data/transaction_file.h"
#include "tools/csv.h"
#include "tools/text_encoding.h"

namespace drav::ctl {
namespace {

constexpr std::array<std::string_view, 21> kAccountColumns = {"id",
                                                              "name",
                                                              "address1",
                                                              "address2",
                                                              "city",
                                                              "state",
                                                              "zip",
                                                              "telephone",
                                                              "tax_exempt",
                                                              "charges",
                                                              "present_balance",
                                                              "past_due",
                                                              "ytd",
                                                              "payment_date",
                                                              "check_no",
                                                              "last_payment",
                                                              "monthly_finance_charge",
                                                              "status",
                                                              "contact",
                                                              "payments",
                                                              "reference"};

// A stored text as UTF-8, without its trailing blanks.
std::string text(std::string_view stored) {
  std::string t = utf8FromCp437(stored);
  const std::size_t end = t.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : t.substr(0, end + 1);
}

// ---- Numbers: only those a field can hold are exported (common/data/sound_records.h) ----

// The shortest text that reads back as the same number (rates, quantities).
std::string plainNumber(double value) {
  return typedNumber(value);
}

std::string centsText(long long c) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", c < 0 ? "-" : "", std::llabs(c) / 100,
                std::llabs(c) % 100);
  return buffer;
}

// ---- Dates ----

bool twoDigits(std::string_view t, int& value) {
  if (t.size() != 2 || t[0] < '0' || t[0] > '9' || t[1] < '0' || t[1] > '9') return false;
  value = (t[0] - '0') * 10 + (t[1] - '0');
  return true;
}

bool realDate(int year, int month, int day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= (month == 2 && leap ? 29 : kDays[month - 1]);
}

std::string iso(int year, int month, int day) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
  return buffer;
}

// The account's payment date, stored as shown (MM/DD/YY or DD/MM/YY), as ISO 8601.
std::string paymentIsoDate(std::string_view stored, char dateOrder) {
  int a = 0, b = 0, yy = 0;
  if (stored.size() < 8 || stored[2] != '/' || stored[5] != '/' ||
      !twoDigits(stored.substr(0, 2), a) || !twoDigits(stored.substr(3, 2), b) ||
      !twoDigits(stored.substr(6, 2), yy))
    return "";
  const int year = yy < 50 ? 2000 + yy : 1900 + yy;
  const int month = dateOrder == 'A' ? a : b, day = dateOrder == 'A' ? b : a;
  return realDate(year, month, day) ? iso(year, month, day) : "";
}

// ---- Reading the files, leaving out what cannot be exported ----

// A posted transaction and the file it stands in.
struct Posted {
  Transaction record;
  const std::string& file;
  long long effect = 0;  // on the account's total, in cents
  std::string date;      // ISO 8601; "" when the stored date is no date
};

// Every posted transaction of `files`, in file order, each file a block at a time.
Outcome eachPosted(FileSystem& fs, const Settings& settings, const std::vector<std::string>& files,
                   std::vector<Finding>& leftOut,
                   const std::function<void(std::size_t file, long number, const Posted&)>& take) {
  for (std::size_t f = 0; f < files.size(); ++f) {
    const std::string path = settings.dataFile(files[f]);
    Outcome read = eachRecord(fs, path, kTransactionRecordLength, leftOut,
                              [&](long number, std::string_view bytes) {
                                if (auto t = postedRecord(bytes, path, number, leftOut))
                                  take(f, number, {*t, files[f], effectOnTotal(*t), isoDate(t->date)});
                              });
    if (!read.ok()) return read;
  }
  return Outcome::done();
}

// NAME or NAME.TRN as the file's name in the data folder.
std::string transactionFileName(std::string name) {
  if (upperCase(name).size() < 4 || upperCase(name).substr(name.size() - 4) != ".TRN")
    name += ".TRN";
  return name;
}

// An ISO date as one number that sorts as the date does (19960704); 0 for "".
int dateKey(std::string_view isoText) {
  if (isoText.size() != 10) return 0;
  return std::stoi(std::string(isoText.substr(0, 4))) * 10000 +
         std::stoi(std::string(isoText.substr(5, 2))) * 100 +
         std::stoi(std::string(isoText.substr(8, 2)));
}

// ---- The journal ----

// A stored text in the journal: the code page's no-break space as a plain one (hledger takes it
// for a blank), one blank where there were more, and no ";" (a comment begins there).
std::string journalWords(std::string_view stored) {
  std::string bytes(stored);
  std::replace(bytes.begin(), bytes.end(), '\xFF', ' ');
  std::string words = utf8FromCp437(bytes);
  std::replace(words.begin(), words.end(), ';', ',');
  std::string out;
  for (char c : words)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  return trim(out);
}

// One part of an account name: no ":" (it would begin another part); `fallback` when empty.
std::string accountPart(std::string_view stored, const std::string& fallback) {
  std::string part = journalWords(stored);
  std::replace(part.begin(), part.end(), ':', '-');
  return part.empty() ? fallback : part;
}

// hledger takes a symbol bare when it holds no digit, blank or sign; anything else is quoted.
std::string commoditySymbol(std::string_view stored) {
  std::string symbol = journalWords(stored);
  const bool bare = std::all_of(symbol.begin(), symbol.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '$';
  });
  if (bare) return symbol;
  std::replace(symbol.begin(), symbol.end(), '"', '\'');
  return "\"" + symbol + "\"";
}

// What an account owes, in the journal's terms.
std::string receivable(const std::string& squeezedId) {
  return "assets:receivable:" + accountPart(squeezedId, "blank ID");
}


// An account of the journal's receivables: the totals in CUSTOMER.MAS of the IDs that read as
// it, in cents, and what the posted transactions on file did to it.
struct Balance {
  std::string squeezedId;  // the first ID on file that reads as it
  long long total = 0;
  long long effects = 0;
  long long later = 0;  // of the transactions dated after the journal's last day
  // What it held on the journal's last day: its total less what was posted after.
  long long closing() const { return total - later; }
};

// What the journal keeps of the files while it writes: per account its balance and payee name,
// and the accounts and payees it declares. Every account and payee is declared at the top, so
// that hledger check --strict finds them; the entries are written after, as they are made.
class JournalWriter {
 public:
  JournalWriter(const Settings& settings, const SummaryCategories& summary)
      : summary_(summary), symbol_(commoditySymbol(settings.record.currency)) {}

  // An account of CUSTOMER.MAS, in the order of the file. The totals of an ID on file twice (or
  // of IDs that read alike there) are added up, so that one assertion holds for them.
  void account(const Account& a) {
    const std::string squeezedId = a.squeezedId();
    const auto [at, added] = byPart_.try_emplace(accountPart(squeezedId, "blank ID"),
                                                 static_cast<std::uint32_t>(balances_.size()));
    if (added) balances_.push_back({squeezedId});
    balances_[at->second].total += cents(a.totalAccount());
    std::string shown = journalWords(a.name);
    std::replace(shown.begin(), shown.end(), '|', '/');  // "|" ends hledger's payee
    names_.push_back({squeezedId, std::move(shown)});
  }
  // After the last account: the name of an ID on file twice is its last one's.
  void accountsDone() {
    std::stable_sort(names_.begin(), names_.end(),
                     [](const Name& x, const Name& y) { return x.squeezedId < y.squeezedId; });
    std::vector<Name> last;
    for (std::size_t i = 0; i < names_.size(); ++i)
      if (i + 1 == names_.size() || names_[i + 1].squeezedId != names_[i].squeezedId)
        last.push_back(std::move(names_[i]));
    names_ = std::move(last);
  }

  // A posted transaction as it is read: its effect on the balance, and what its entry declares
  // when it has one (an effect).
  void posted(const Posted& p) {
    const std::string id = squeeze(p.record.accountId);
    Balance* balance = balanceOf(id);
    if (balance != nullptr) balance->effects += p.effect;
    if (p.effect == 0) return;
    payeeOf(id);
    if (balance == nullptr) otherAccounts_.insert(receivable(id));
    otherAccounts_.insert(counterAccount(p.record));
    if (chargedTax(p.record) != 0) otherAccounts_.insert("liabilities:sales tax");
  }
  // A posted transaction dated after the journal's last day: its total asserted is less it.
  void later(const Posted& p) {
    if (Balance* balance = balanceOf(squeeze(p.record.accountId)); balance != nullptr)
      balance->later += p.effect;
  }
  // The opening balance is what the account held before the transactions on file.
  void openingsDone() {
    for (const Balance& b : balances_)
      if (b.closing() != b.effects) {
        payeeOf(b.squeezedId);
        otherAccounts_.insert("equity:opening balances");
      }
  }

  // The heading, the declarations and the opening balances.
  void head(const std::string& heading, const std::string& date, ExportText& out) {
    out.put(heading);
    if (symbol_.empty())
      out.put("commodity 1000.00\n\n");
    else
      out.put("commodity " + symbol_ + "\n    format " + symbol_ + "1000.00\n\n");
    // The receivables (in the order of their IDs as shown) merged with the other accounts, and
    // the payees sorted by pointer: no copy of every name is made.
    auto other = otherAccounts_.begin();
    std::string line;
    for (const auto& [part, index] : byPart_) {
      const std::string account = "assets:receivable:" + part;
      for (; other != otherAccounts_.end() && *other <= account; ++other)
        if (*other != account) line += "account " + *other + "\n";
      line += "account " + account + "\n";
      flushed(line, out);
    }
    for (; other != otherAccounts_.end(); ++other) line += "account " + *other + "\n";
    out.put(line + "\n");
    line.clear();
    std::vector<const std::string*> payees;
    for (const std::string& payee : otherPayees_) payees.push_back(&payee);
    const std::string title = kAssertionsTitle;
    payees.push_back(&title);
    for (const Name& n : names_)
      if (n.payee) payees.push_back(&n.shown);
    std::sort(payees.begin(), payees.end(),
              [](const std::string* x, const std::string* y) { return *x < *y; });
    for (std::size_t i = 0; i < payees.size(); ++i) {
      if (i > 0 && *payees[i] == *payees[i - 1]) continue;
      line += "payee " + *payees[i] + "\n";
      flushed(line, out);
    }
    out.put(line + "\n");
    for (const Balance& b : balances_)
      if (b.closing() != b.effects) {
        std::string entry = date + " " + payee(b.squeezedId, "opening balance") + "\n";
        post(entry, receivable(b.squeezedId), b.closing() - b.effects);
        post(entry, "equity:opening balances", -(b.closing() - b.effects));
        out.put(entry + "\n");
      }
  }

  std::string transaction(const std::string& date, const Posted& p) const {
    const Transaction& t = p.record;
    const std::string id = squeeze(t.accountId);
    std::string entry = date + " * " + payee(id, t.description) + "  ; " + p.file + " record " +
                        std::to_string(t.recordNumber);
    if (!trim(t.comment).empty()) entry += ": " + journalWords(t.comment);
    if (p.date.empty()) entry += " (stored date \"" + journalWords(t.date) + "\" is no date)";
    entry += "\n";
    const long long tax = chargedTax(t);
    post(entry, receivable(id), p.effect);
    post(entry, counterAccount(t), -(p.effect - tax));
    if (tax != 0) post(entry, "liabilities:sales tax", -tax);
    return entry + "\n";
  }

  void assertions(const std::string& date, ExportText& out) const {
    std::string entry = date + " " + kAssertionsTitle + "\n";
    for (const Balance& b : balances_) {
      post(entry, receivable(b.squeezedId), 0, amount(b.closing()));
      if (entry.size() >= kPiece) {
        out.put(entry);
        entry.clear();
      }
    }
    out.put(entry);
  }

 private:
  static constexpr const char* kAssertionsTitle = "totals of CUSTOMER.MAS";
  static constexpr std::size_t kPiece = 1 << 16;

  struct Name {
    std::string squeezedId;
    std::string shown;
    bool payee = false;  // declared: an entry names it
  };

  // Hands on the lines collected once they make a piece.
  static void flushed(std::string& lines, ExportText& out) {
    if (lines.size() < kPiece) return;
    out.put(lines);
    lines.clear();
  }

  Balance* balanceOf(const std::string& squeezedId) {
    const auto found = byPart_.find(accountPart(squeezedId, "blank ID"));
    return found == byPart_.end() ? nullptr : &balances_[found->second];
  }
  const Name* nameOf(const std::string& squeezedId) const {
    const auto found = std::lower_bound(
        names_.begin(), names_.end(), squeezedId,
        [](const Name& n, const std::string& id) { return n.squeezedId < id; });
    return found == names_.end() || found->squeezedId != squeezedId ? nullptr : &*found;
  }

  // The account's name (its ID when it has none or is not on file).
  std::string who(const std::string& squeezedId) const {
    const Name* name = nameOf(squeezedId);
    return name == nullptr || name->shown.empty() ? accountPart(squeezedId, "blank ID")
                                                  : name->shown;
  }
  // Declares the payee an entry of the account names.
  void payeeOf(const std::string& squeezedId) {
    const Name* name = nameOf(squeezedId);
    if (name == nullptr || name->shown.empty())
      otherPayees_.insert(accountPart(squeezedId, "blank ID"));
    else
      const_cast<Name*>(name)->payee = true;
  }

  std::string amount(long long c) const { return symbol_ + centsText(c); }

  // "NAME | DESCRIPTION".
  std::string payee(const std::string& squeezedId, std::string_view description) const {
    const std::string name = who(squeezedId);
    const std::string what = journalWords(description);
    return what.empty() ? name : name + " | " + what;
  }

  // Charges and credits go to revenue, payments to the payments not yet in the bank, each by
  // the name of its summary category.
  std::string counterAccount(const Transaction& t) const {
    const int n = wholeNumber(t.summaryCategory);
    const std::string fallback = "summary category " + std::to_string(n);
    const std::string name =
        n >= 1 && n <= kSummaryCategories ? accountPart(summary_.names[n], fallback) : fallback;
    return kindOf(n) == TransactionKind::Payment ? "assets:undeposited payments:" + name
                                                 : "revenue:" + name;
  }

  void post(std::string& entry, const std::string& account, long long c,
            const std::string& assertion = "") const {
    constexpr std::size_t kAmountEnd = 56;  // amounts end in one column
    const std::size_t begun = entry.size();
    entry += "    " + account;
    const std::string shown = amount(c);
    const std::size_t used = entry.size() - begun + shown.size();
    entry += std::string(used + 2 <= kAmountEnd ? kAmountEnd - used : 2, ' ') + shown;
    if (!assertion.empty()) entry += " = " + assertion;
    entry += "\n";
  }

  const SummaryCategories& summary_;
  const std::string symbol_;
  std::vector<Balance> balances_;                     // in the order of CUSTOMER.MAS
  std::map<std::string, std::uint32_t> byPart_;       // balance by the ID as the journal shows it
  std::vector<Name> names_;                           // by ID
  std::set<std::string> otherPayees_, otherAccounts_;  // besides the accounts' own
};

// Where an entry of the journal stands: dated entries by date, the undated with the first day,
// each day's in the order of the files.
struct EntryPlace {
  int date = 0;  // dateKey; 0 until the undated are given the first day
  std::uint32_t file = 0;
  std::int32_t record = 0;
  bool operator<(const EntryPlace& o) const {
    return std::tie(date, file, record) < std::tie(o.date, o.file, o.record);
  }
};

// Writes the transactions' entries in their places, a batch at a time: each batch's records are
// gathered file by file in ascending order, then written in the batch's order.
Outcome writeEntries(FileSystem& fs, const Settings& settings,
                     const std::vector<std::string>& files, const std::vector<EntryPlace>& places,
                     const std::string& first, const JournalWriter& writer, ExportText& journal) {
  constexpr std::size_t kBatch = 4096;
  std::vector<std::optional<RandomFile>> opened(files.size());
  std::vector<std::string> entries;
  std::vector<std::pair<EntryPlace, std::size_t>> wanted;  // by file and record, with the slot
  std::vector<std::int64_t> numbers;
  std::vector<Finding> told;  // every finding was told on the first reading
  for (std::size_t from = 0; from < places.size(); from += kBatch) {
    const std::size_t count = std::min(kBatch, places.size() - from);
    entries.assign(count, std::string());
    wanted.clear();
    for (std::size_t i = 0; i < count; ++i) wanted.push_back({places[from + i], i});
    std::sort(wanted.begin(), wanted.end(), [](const auto& x, const auto& y) {
      return std::tie(x.first.file, x.first.record) < std::tie(y.first.file, y.first.record);
    });
    for (std::size_t at = 0; at < wanted.size();) {
      const std::uint32_t f = wanted[at].first.file;
      const std::string path = settings.dataFile(files[f]);
      if (!opened[f]) opened[f] = RandomFile::open(fs, path, kTransactionRecordLength, OpenMode::Read);
      if (!opened[f]) return Outcome::failed("cannot read " + path);
      const std::size_t begin = at;
      numbers.clear();
      for (; at < wanted.size() && wanted[at].first.file == f; ++at)
        numbers.push_back(wanted[at].first.record);
      std::size_t next = begin;
      gatherRecords(*opened[f], numbers, [&](std::int64_t number, std::string_view bytes) {
        const std::size_t slot = wanted[next++].second;
        const auto t = postedRecord(bytes, path, static_cast<long>(number), told);
        if (!t) return;  // changed since the first reading: never, under the lock
        const Posted p{*t, files[f], effectOnTotal(*t), isoDate(t->date)};
        entries[slot] = writer.transaction(p.date.empty() ? first : p.date, p);
      });
    }
    for (const std::string& entry : entries) journal.put(entry);
  }
  return Outcome::done();
}

}  // namespace

void ExportText::put(std::string_view piece) {
  text.append(piece);
  if (out && text.size() >= (std::size_t{1} << 16)) flush();
}

void ExportText::flush() {
  if (!out) return;
  if (!outFailed && !text.empty() && !out(text)) outFailed = true;
  text.clear();
}

std::span<const std::string_view> accountColumns() {
  return kAccountColumns;
}

std::string moneyText(double amount) {
  return centsText(cents(amount));
}

long long effectInCents(const Transaction& transaction) {
  return effectOnTotal(transaction);
}

std::string centsMoney(long long c) {
  return centsText(c);
}

std::string isoDate(std::string_view yymmdd) {
  int yy = 0, mm = 0, dd = 0;
  if (yymmdd.size() < 6 || !twoDigits(yymmdd.substr(0, 2), yy) ||
      !twoDigits(yymmdd.substr(2, 2), mm) || !twoDigits(yymmdd.substr(4, 2), dd))
    return "";
  const int year = yy < 50 ? 2000 + yy : 1900 + yy;
  return realDate(year, mm, dd) ? iso(year, mm, dd) : "";
}

Outcome accountsCsv(FileSystem& fs, const Settings& settings, ExportText& csv) {
  csv.put(csvRow({kAccountColumns.begin(), kAccountColumns.end()}));
  Outcome read = eachAccount(fs, settings, &csv.leftOut, [&](const Account& a) {
    csv.put(csvRow({text(a.id),
                    text(a.name),
                    text(a.address1),
                    text(a.address2),
                    text(a.city),
                    text(a.state),
                    text(a.zip),
                    text(a.telephone),
                    text(a.taxExempt),
                    moneyText(a.charges),
                    moneyText(a.presentBalance),
                    moneyText(a.pastDue),
                    moneyText(a.ytd),
                    paymentIsoDate(a.paymentDate, settings.dateOrder()),
                    text(a.checkNo),
                    moneyText(a.lastPayment),
                    plainNumber(a.monthlyFinanceCharge),
                    text(a.status),
                    text(a.contact),
                    moneyText(a.payments),
                    text(a.reference)}));
  });
  csv.flush();
  return read;
}

Outcome categoriesCsv(FileSystem& fs, const Settings& settings, ExportText& csv) {
  const std::string path = settings.dataFile(kCategoryFileName);
  if (!fs.exists(path)) return Outcome::failed("cannot read " + path);
  csv.put(csvRow({"number", "description", "unit_price", "taxable", "automatic_billing",
                  "automatic_account_id", "summary_category", "posted_count", "posted_amount",
                  "posted_quantity", "automatic_status", "pending", "billing_day"}));
  Outcome read = eachRecord(
      fs, path, kCategoryRecordLength, csv.leftOut, [&](long number, std::string_view bytes) {
        if (!judgeNumbers(categoryRecordFields(), bytes, path, number, csv.leftOut)) return;
        const TransactionCategory c = decodeCategory(bytes);
        // The summary category is stored as text; a number read from it is judged too.
        if (!judgeNumber(path, number, "summary category number", c.summaryCategory, csv.leftOut))
          return;
        csv.put(csvRow({std::to_string(number), text(c.description), plainNumber(c.unitPrice),
                        text(c.taxable), text(c.autoBilling), text(c.autoAccountId),
                        plainNumber(c.summaryCategory), plainNumber(c.postedCount),
                        moneyText(c.postedAmount), plainNumber(c.postedQuantity),
                        text(c.autoStatus), text(c.pendingFlag), std::to_string(c.autoBillingDay)}));
      });
  csv.flush();
  return read;
}

Outcome summaryCsv(FileSystem& fs, const Settings& settings, ExportText& csv) {
  const std::string path = settings.dataFile(kSummaryFileName);
  SummaryCategories tables;
  if (!loadSummaryCategories(fs, path, tables)) return Outcome::failed("cannot read " + path);
  csv.put(csvRow({"number", "name", "amount", "update_flag"}));
  for (int n = 1; n <= kSummaryCategories; ++n) {
    if (!judgeNumber(path, n, "summary amount", tables.amounts[n], csv.leftOut)) continue;
    csv.put(csvRow({std::to_string(n), text(tables.names[n]), moneyText(tables.amounts[n]),
                    text(tables.updateFlags[n])}));
  }
  csv.flush();
  return Outcome::done();
}

Outcome transactionsCsv(FileSystem& fs, const Settings& settings, const std::string& name,
                        ExportText& csv) {
  const std::string file = transactionFileName(name);
  if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos)
    return Outcome::usage("\"" + name +
                          "\" names a folder; give a transaction file of the data folder");
  const std::string path = settings.dataFile(file);
  if (!fs.exists(path)) return Outcome::failed("no transaction file " + path);
  // The flags are stored inverted ("0" = done); the CSV says Y for done.
  auto done = [](char flag) { return std::string(flag == '0' ? "Y" : "N"); };
  csv.put(csvRow({"record", "account_id", "date", "description", "comment", "amount", "sales_tax",
                  "summary_category", "quantity", "category", "posted", "billed", "deleted"}));
  Outcome read = eachRecord(
      fs, path, kTransactionRecordLength, csv.leftOut, [&](long number, std::string_view bytes) {
        if (!judgeNumbers(transactionRecordFields(), bytes, path, number, csv.leftOut)) return;
        const Transaction t = decodeTransaction(bytes);
        csv.put(csvRow({std::to_string(number), text(t.accountId), isoDate(t.date),
                        text(t.description), text(t.comment), centsText(signedAmount(t)),
                        moneyText(t.salesTax), plainNumber(t.summaryCategory),
                        plainNumber(t.quantity), plainNumber(t.category), done(t.posted),
                        done(t.billed), done(t.deleted)}));
      });
  csv.flush();
  return read;
}

Outcome agedCsv(FileSystem& fs, const Settings& settings, Date today, ExportText& csv) {
  csv.put(csvRow({"id", "name", "status", "total", "current", "days_1_30", "days_31_60",
                  "days_61_90", "days_over_90", "undated"}));
  Outcome read = eachAgedRow(fs, settings, today, csv.leftOut, [&](const AgedRow& a) {
    std::vector<std::string> row = {text(a.id), text(a.name), text(a.status), centsText(a.total)};
    for (long long c : a.columns) row.push_back(centsText(c));
    csv.put(csvRow(row));
  });
  csv.flush();
  return read;
}

namespace {

// Every account's opening entry, the accounts whose records cannot be read left out.
Outcome journalAccounts(FileSystem& fs, const Settings& settings, JournalWriter& writer,
                        ExportText& journal) {
  if (Outcome read = eachAccount(fs, settings, &journal.leftOut,
                                 [&](const Account& a) { writer.account(a); });
      !read.ok())
    return read;
  writer.accountsDone();
  return Outcome::done();
}

}  // namespace

Outcome journalText(FileSystem& fs, const Settings& settings, std::vector<std::string> files,
                    Date today, ExportText& journal) {
  SummaryCategories summary;
  loadSummaryCategories(fs, settings.dataFile(kSummaryFileName), summary);
  JournalWriter writer(settings, summary);
  if (Outcome read = journalAccounts(fs, settings, writer, journal); !read.ok()) return read;
  if (files.empty()) files = transactionFiles(fs, settings);
  for (std::string& name : files) {
    name = transactionFileName(name);
    if (!fs.exists(settings.dataFile(name)))
      return Outcome::failed("no transaction file " + settings.dataFile(name));
  }

  // The books' own dates: the first and last of the posted transactions; today when none is.
  // What is kept of each transaction is where its entry goes; it is read again to write it.
  std::string first, last;
  std::vector<EntryPlace> places;
  Outcome posted = eachPosted(fs, settings, files, journal.leftOut,
                              [&](std::size_t file, long number, const Posted& p) {
                                writer.posted(p);
                                if (p.effect != 0)
                                  places.push_back({dateKey(p.date),
                                                    static_cast<std::uint32_t>(file),
                                                    static_cast<std::int32_t>(number)});
                                if (p.date.empty()) return;
                                first = first.empty() ? p.date : std::min(first, p.date);
                                last = std::max(last, p.date);
                              });
  if (!posted.ok()) return posted;
  const std::string todayIso = iso(today.year, today.month, today.day);
  if (first.empty()) first = last = todayIso;
  writer.openingsDone();
  for (EntryPlace& place : places)
    if (place.date == 0) place.date = dateKey(first);
  std::sort(places.begin(), places.end());

  std::string heading = "; DRAV accounts receivable: " + journalWords(settings.record.companyName) +
                        "\n; exported " + todayIso + " from";
  for (const std::string& name : files) heading += " " + name;
  heading +=
      ": each account's opening balance on the first day of\n"
      "; the posted transactions, every posted transaction, and each account's total in\n"
      "; CUSTOMER.MAS asserted on the day of the last.\n\n";
  writer.head(heading, first, journal);
  if (Outcome written = writeEntries(fs, settings, files, places, first, writer, journal);
      !written.ok())
    return written;
  writer.assertions(last, journal);
  journal.flush();
  return Outcome::done();
}

// ---- The journal across the history ----

namespace {

// Where an entry of the journal across the history stands: by date, then the history's in the
// order they were kept, then the .TRN files' in file order.
struct RangePlace {
  int date = 0;              // dateKey
  std::uint32_t source = 0;  // 0 the history, f + 1 the .TRN file f
  std::int64_t record = 0;   // the history's id of it, or its number in the file
  bool operator<(const RangePlace& o) const {
    return std::tie(date, source, record) < std::tie(o.date, o.source, o.record);
  }
};

std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A posted record of a .TRN file that the history holds already: posting kept it before billing
// marked it billed, so either flag is the same record.
bool heldInHistory(HistoryReader& history, const std::string& path, long number,
                   std::string_view bytes) {
  if (history.keeps(path, static_cast<int>(number), bytes)) return true;
  if (bytes.size() <= static_cast<std::size_t>(kBilledFlagOffset)) return false;
  std::string other(bytes);
  other[kBilledFlagOffset] = other[kBilledFlagOffset] == '0' ? '1' : '0';
  return history.keeps(path, static_cast<int>(number), other);
}

// The transactions of the journal across the history, read once for what the journal declares
// and where each entry goes, and again, entry by entry, as they are written.
class RangeEntries {
 public:
  RangeEntries(FileSystem& fs, const Settings& settings, HistoryReader& history,
               std::string from, std::string to)
      : fs_(fs),
        settings_(settings),
        history_(history),
        historyPath_(historyFileIn(settings.dataPath)),
        from_(std::move(from)),
        to_(std::move(to)),
        files_(transactionFiles(fs, settings)) {}

  // The first reading: every kept transaction, then every posted one of the .TRN files that
  // the history does not hold.
  Outcome gather(JournalWriter& writer, std::vector<Finding>& leftOut) {
    const bool whole = history_.eachTransaction(from_, [&](const HistoryTransaction& h) {
      if (h.record.size() != static_cast<std::size_t>(kTransactionRecordLength)) return;
      if (auto t = postedRecord(h.record, historyPath_, static_cast<long>(h.id), leftOut))
        take(writer, *t, fileNameOf(h.file), 0, h.id);
    });
    if (!whole) return Outcome::failed(history_.problem());
    for (std::size_t f = 0; f < files_.size(); ++f) {
      const std::string path = settings_.dataFile(files_[f]);
      Outcome read = eachRecord(fs_, path, kTransactionRecordLength, leftOut,
                                [&](long number, std::string_view bytes) {
                                  auto t = postedRecord(bytes, path, number, leftOut);
                                  if (t && !heldInHistory(history_, path, number, bytes))
                                    take(writer, *t, files_[f], static_cast<std::uint32_t>(f + 1),
                                         number);
                                });
      if (!read.ok()) return read;
    }
    std::sort(places_.begin(), places_.end());
    return Outcome::done();
  }

  // The first and last day of the transactions in the dates; "" when none is.
  const std::string& first() const { return first_; }
  const std::string& last() const { return last_; }

  // The entries in their places, each record read again.
  Outcome write(const JournalWriter& writer, ExportText& journal) {
    std::vector<std::optional<RandomFile>> opened(files_.size());
    std::vector<Finding> told;  // every finding was told on the first reading
    for (const RangePlace& place : places_) {
      std::optional<Transaction> t;
      std::string file;
      if (place.source == 0) {
        const std::optional<HistoryTransaction> kept = history_.transactionKept(place.record);
        if (!kept) return Outcome::failed(historyPath_ + " could not be read again");
        t = postedRecord(kept->record, historyPath_, static_cast<long>(place.record), told);
        file = fileNameOf(kept->file);
      } else {
        const std::size_t f = place.source - 1;
        const std::string path = settings_.dataFile(files_[f]);
        if (!opened[f])
          opened[f] = RandomFile::open(fs_, path, kTransactionRecordLength, OpenMode::Read);
        if (!opened[f]) return Outcome::failed("cannot read " + path);
        t = postedRecord(opened[f]->readBlock(place.record, 1), path,
                         static_cast<long>(place.record), told);
        file = files_[f];
      }
      if (!t) continue;  // changed since the first reading: never, under the lock
      const Posted p{*t, file, effectOnTotal(*t), isoDate(t->date)};
      journal.put(writer.transaction(p.date, p));
    }
    return Outcome::done();
  }

 private:
  // A posted transaction by its date: before the first day it is none of the journal's (nor is
  // one undated), after the last it is taken off the totals asserted.
  void take(JournalWriter& writer, const Transaction& t, const std::string& file,
            std::uint32_t source, std::int64_t record) {
    const Posted p{t, file, effectOnTotal(t), isoDate(t.date)};
    if (p.date.empty() || p.date < from_) return;
    if (!to_.empty() && p.date > to_) {
      writer.later(p);
      return;
    }
    writer.posted(p);
    if (p.effect != 0) places_.push_back({dateKey(p.date), source, record});
    first_ = first_.empty() ? p.date : std::min(first_, p.date);
    last_ = std::max(last_, p.date);
  }

  FileSystem& fs_;
  const Settings& settings_;
  HistoryReader& history_;
  const std::string historyPath_;
  const std::string from_, to_;
  const std::vector<std::string> files_;
  std::vector<RangePlace> places_;
  std::string first_, last_;
};

}  // namespace

Outcome journalTextBetween(FileSystem& fs, const Settings& settings, const std::string& from,
                           const std::string& to, Date today, ExportText& journal) {
  SummaryCategories summary;
  loadSummaryCategories(fs, settings.dataFile(kSummaryFileName), summary);
  JournalWriter writer(settings, summary);
  if (Outcome read = journalAccounts(fs, settings, writer, journal); !read.ok()) return read;
  HistoryReader history(fs, settings.dataPath);
  if (!history.ready()) return Outcome::failed(history.problem());
  RangeEntries entries(fs, settings, history, from, to);
  if (Outcome read = entries.gather(writer, journal.leftOut); !read.ok()) return read;

  // The books open on --from and close on --to; an end left open is the first or last day of
  // the transactions found (the other end, or today, when none is).
  const std::string todayIso = iso(today.year, today.month, today.day);
  std::string opens = !from.empty() ? from : !entries.first().empty() ? entries.first() : to;
  if (opens.empty()) opens = todayIso;
  std::string closes = !to.empty() ? to : !entries.last().empty() ? entries.last() : opens;
  writer.openingsDone();
  const std::string heading =
      "; DRAV accounts receivable: " + journalWords(settings.record.companyName) +
      "\n; exported " + todayIso + " from " + kHistoryFileName +
      " and the .TRN files: each account's opening balance\n; on " + opens +
      ", every transaction posted from " + opens + " to " + closes +
      " (each once), and each\n; account's total in CUSTOMER.MAS, less what was posted after, "
      "asserted on " +
      closes + ".\n\n";
  writer.head(heading, opens, journal);
  if (Outcome written = entries.write(writer, journal); !written.ok()) return written;
  writer.assertions(closes, journal);
  journal.flush();
  return Outcome::done();
}

}  // namespace drav::ctl
