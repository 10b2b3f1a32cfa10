#include "tools/exports.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "common/text/text.h"
#include "common/data/account_file.h"
#include "common/data/ageing.h"
#include "common/data/category_files.h"
#include "common/data/history.h"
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

// ---- Numbers: only those a field can hold are exported ----

std::string shownNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// False, with the finding, when `value` is no number or beyond what the export takes.
bool judgeNumber(const std::string& file, long record, std::string_view field, double value,
                 std::vector<Finding>& leftOut) {
  if (std::isfinite(value) && std::fabs(value) <= kLargestExported) return true;
  const std::string why =
      std::isfinite(value) ? " is beyond what the field holds (999999999.99)" : " is no number";
  leftOut.push_back(
      {file, record, std::string(field), shownNumber(value) + why + "; the record is left out"});
  return false;
}

// Every double and single of a record judged by its layout; false when one is unsound.
bool judgeNumbers(std::span<const FieldSpec> fields, std::string_view bytes,
                  const std::string& file, long record, std::vector<Finding>& leftOut) {
  bool sound = true;
  for (const FieldSpec& field : fields) {
    if (field.encoding == Encoding::Double)
      sound &= judgeNumber(file, record, field.name, getDouble(bytes, field.offset), leftOut);
    else if (field.encoding == Encoding::Single)
      sound &= judgeNumber(file, record, field.name, getSingle(bytes, field.offset), leftOut);
  }
  return sound;
}

// The shortest text that reads back as the same number (rates, quantities).
std::string plainNumber(double value) {
  return typedNumber(value);
}

long long cents(double amount) {
  return std::isfinite(amount) ? std::llround(amount * 100) : 0;
}
std::string centsText(long long c) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", c < 0 ? "-" : "", std::llabs(c) / 100,
                std::llabs(c) % 100);
  return buffer;
}

int wholeNumber(float value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::clamp(std::nearbyint(value), -32768.0f, 32767.0f));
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

// A record of a file with its 1-based position.
struct Record {
  long number;
  std::string bytes;
};

// The whole records of a file; a torn last record is left out with a finding.
Outcome readRecords(FileSystem& fs, const std::string& path, int length,
                    std::vector<Record>& records, std::vector<Finding>& leftOut) {
  std::string bytes;
  if (!readWholeFile(fs, path, bytes)) return Outcome::failed("cannot read " + path);
  const auto size = static_cast<std::size_t>(length);
  long n = 1;
  for (std::size_t at = 0; at + size <= bytes.size(); at += size)
    records.push_back({n++, bytes.substr(at, size)});
  if (const std::size_t torn = bytes.size() % size; torn != 0)
    leftOut.push_back({path, n, "",
                       "torn: " + std::to_string(torn) + " of its " + std::to_string(length) +
                           " bytes; the record is left out"});
  return Outcome::done();
}

// The accounts whose numbers can be exported.
Outcome readAccounts(FileSystem& fs, const Settings& settings, std::vector<Account>& accounts,
                     std::vector<Finding>& leftOut) {
  const std::string path = settings.dataFile(kAccountFileName);
  std::vector<Record> records;
  Outcome read = readRecords(fs, path, kAccountRecordLength, records, leftOut);
  for (const Record& r : records)
    if (judgeNumbers(accountRecordFields(), r.bytes, path, r.number, leftOut))
      accounts.push_back(decodeAccount(r.bytes));
  return read;
}

// A posted transaction and the file it stands in.
struct Posted {
  Transaction record;
  std::string file;
  long long effect = 0;  // on the account's total, in cents
  std::string date;      // ISO 8601; "" when the stored date is no date
  long number = 0;       // its record number in the file
  std::string bytes;     // the whole record
};

// The stored amount signed as it moves the account's total: charges as they are, payments and
// credits taken off (a credit whatever its stored sign).
long long signedAmount(const Transaction& t) {
  switch (kindOf(wholeNumber(t.summaryCategory))) {
    case TransactionKind::Charge:
      return cents(t.amount);
    case TransactionKind::Credit:
      return -std::llabs(cents(t.amount));
    case TransactionKind::Payment:
      return -cents(t.amount);
  }
  return 0;
}

// What posting did to the account's total: the signed amount, and the sales tax of a charge.
long long chargedTax(const Transaction& t) {
  return kindOf(wholeNumber(t.summaryCategory)) == TransactionKind::Charge ? cents(t.salesTax) : 0;
}
long long effectOnTotal(const Transaction& t) {
  return signedAmount(t) + chargedTax(t);
}

Outcome readPosted(FileSystem& fs, const Settings& settings, const std::vector<std::string>& files,
                   std::vector<Posted>& posted, std::vector<Finding>& leftOut) {
  for (const std::string& name : files) {
    const std::string path = settings.dataFile(name);
    std::vector<Record> records;
    if (Outcome read = readRecords(fs, path, kTransactionRecordLength, records, leftOut);
        !read.ok())
      return read;
    for (const Record& r : records) {
      const Transaction t = decodeTransaction(r.bytes);
      if (t.posted != '0' || t.deleted == '0') continue;
      if (judgeNumbers(transactionRecordFields(), r.bytes, path, r.number, leftOut))
        posted.push_back({t, name, effectOnTotal(t), isoDate(t.date), r.number, r.bytes});
    }
  }
  return Outcome::done();
}

// NAME or NAME.TRN as the file's name in the data folder.
std::string transactionFileName(std::string name) {
  if (upperCase(name).size() < 4 || upperCase(name).substr(name.size() - 4) != ".TRN")
    name += ".TRN";
  return name;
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

// An account's total in CUSTOMER.MAS, in cents, by its account in the journal.
struct Balance {
  std::string squeezedId;
  long long total = 0;
};

// The accounts, payees and amounts of the journal, and the entries written so far. Every
// account and payee is declared at the top, so that hledger check --strict finds them.
class JournalWriter {
 public:
  JournalWriter(const Settings& settings, const SummaryCategories& summary)
      : summary_(summary), symbol_(commoditySymbol(settings.record.currency)) {}

  void name(const std::string& squeezedId, std::string_view storedName) {
    std::string shown = journalWords(storedName);
    std::replace(shown.begin(), shown.end(), '|', '/');  // "|" ends hledger's payee
    names_[squeezedId] = shown;
  }

  void opening(const std::string& date, const std::string& squeezedId, long long amount) {
    entry(date + " " + payee(squeezedId, "opening balance"));
    post(receivable(squeezedId), amount);
    post("equity:opening balances", -amount);
    entries_ += "\n";
  }

  void transaction(const std::string& date, const Posted& p) {
    const Transaction& t = p.record;
    const std::string id = squeeze(t.accountId);
    std::string head = date + " * " + payee(id, t.description) + "  ; " + p.file + " record " +
                       std::to_string(t.recordNumber);
    if (!trim(t.comment).empty()) head += ": " + journalWords(t.comment);
    if (p.date.empty()) head += " (stored date \"" + journalWords(t.date) + "\" is no date)";
    entry(head);
    const long long tax = chargedTax(t);
    post(receivable(id), p.effect);
    post(counterAccount(t), -(p.effect - tax));
    if (tax != 0) post("liabilities:sales tax", -tax);
    entries_ += "\n";
  }

  void assertions(const std::string& date, const std::vector<Balance>& balances) {
    const std::string title = "totals of CUSTOMER.MAS";
    payees_.insert(title);
    entry(date + " " + title);
    for (const Balance& b : balances) post(receivable(b.squeezedId), 0, amount(b.total));
  }

  // The declarations, then the entries.
  std::string text(const std::string& heading) const {
    std::string out = heading;
    if (symbol_.empty())
      out += "commodity 1000.00\n\n";
    else
      out += "commodity " + symbol_ + "\n    format " + symbol_ + "1000.00\n\n";
    for (const std::string& account : accounts_) out += "account " + account + "\n";
    out += "\n";
    for (const std::string& payee : payees_) out += "payee " + payee + "\n";
    return out + "\n" + entries_;
  }

 private:
  std::string amount(long long c) const { return symbol_ + centsText(c); }

  // "NAME | DESCRIPTION": the account's name (its ID when it has none or is not on file).
  std::string payee(const std::string& squeezedId, std::string_view description) {
    auto found = names_.find(squeezedId);
    std::string who = found == names_.end() || found->second.empty()
                          ? accountPart(squeezedId, "blank ID")
                          : found->second;
    payees_.insert(who);
    const std::string what = journalWords(description);
    return what.empty() ? who : who + " | " + what;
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

  void entry(const std::string& head) { entries_ += head + "\n"; }

  void post(const std::string& account, long long c, const std::string& assertion = "") {
    accounts_.insert(account);
    constexpr std::size_t kAmountEnd = 56;  // amounts end in one column
    std::string line = "    " + account;
    const std::string shown = amount(c);
    const std::size_t used = line.size() + shown.size();
    line += std::string(used + 2 <= kAmountEnd ? kAmountEnd - used : 2, ' ') + shown;
    if (!assertion.empty()) line += " = " + assertion;
    entries_ += line + "\n";
  }

  const SummaryCategories& summary_;
  const std::string symbol_;
  std::map<std::string, std::string> names_;  // by squeezed ID
  std::set<std::string> accounts_, payees_;
  std::string entries_;
};

}  // namespace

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

std::vector<std::string> transactionFiles(FileSystem& fs, const Settings& settings) {
  std::vector<std::string> names;
  for (const std::string& name : fs.list(settings.dataPath)) {
    const std::string upper = upperCase(name);
    if (upper.size() > 4 && upper.substr(upper.size() - 4) == ".TRN") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

Outcome accountsCsv(FileSystem& fs, const Settings& settings, ExportText& csv) {
  std::vector<Account> accounts;
  if (Outcome read = readAccounts(fs, settings, accounts, csv.leftOut); !read.ok()) return read;
  csv.text = csvRow({kAccountColumns.begin(), kAccountColumns.end()});
  for (const Account& a : accounts)
    csv.text += csvRow({text(a.id),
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
                        text(a.reference)});
  return Outcome::done();
}

Outcome categoriesCsv(FileSystem& fs, const Settings& settings, ExportText& csv) {
  const std::string path = settings.dataFile(kCategoryFileName);
  std::vector<Record> records;
  if (Outcome read = readRecords(fs, path, kCategoryRecordLength, records, csv.leftOut); !read.ok())
    return read;
  csv.text = csvRow({"number", "description", "unit_price", "taxable", "automatic_billing",
                     "automatic_account_id", "summary_category", "posted_count", "posted_amount",
                     "posted_quantity", "automatic_status", "pending", "billing_day"});
  for (const Record& r : records) {
    if (!judgeNumbers(categoryRecordFields(), r.bytes, path, r.number, csv.leftOut)) continue;
    const TransactionCategory c = decodeCategory(r.bytes);
    // The summary category is stored as text; a number read from it is judged too.
    if (!judgeNumber(path, r.number, "summary category number", c.summaryCategory, csv.leftOut))
      continue;
    csv.text += csvRow({std::to_string(r.number), text(c.description), plainNumber(c.unitPrice),
                        text(c.taxable), text(c.autoBilling), text(c.autoAccountId),
                        plainNumber(c.summaryCategory), plainNumber(c.postedCount),
                        moneyText(c.postedAmount), plainNumber(c.postedQuantity),
                        text(c.autoStatus), text(c.pendingFlag), std::to_string(c.autoBillingDay)});
  }
  return Outcome::done();
}

Outcome summaryCsv(FileSystem& fs, const Settings& settings, ExportText& csv) {
  const std::string path = settings.dataFile(kSummaryFileName);
  SummaryCategories tables;
  if (!loadSummaryCategories(fs, path, tables)) return Outcome::failed("cannot read " + path);
  csv.text = csvRow({"number", "name", "amount", "update_flag"});
  for (int n = 1; n <= kSummaryCategories; ++n) {
    if (!judgeNumber(path, n, "summary amount", tables.amounts[n], csv.leftOut)) continue;
    csv.text += csvRow({std::to_string(n), text(tables.names[n]), moneyText(tables.amounts[n]),
                        text(tables.updateFlags[n])});
  }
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
  std::vector<Record> records;
  if (Outcome read = readRecords(fs, path, kTransactionRecordLength, records, csv.leftOut);
      !read.ok())
    return read;
  // The flags are stored inverted ("0" = done); the CSV says Y for done.
  auto done = [](char flag) { return std::string(flag == '0' ? "Y" : "N"); };
  csv.text =
      csvRow({"record", "account_id", "date", "description", "comment", "amount", "sales_tax",
              "summary_category", "quantity", "category", "posted", "billed", "deleted"});
  for (const Record& r : records) {
    if (!judgeNumbers(transactionRecordFields(), r.bytes, path, r.number, csv.leftOut)) continue;
    const Transaction t = decodeTransaction(r.bytes);
    csv.text +=
        csvRow({std::to_string(r.number), text(t.accountId), isoDate(t.date), text(t.description),
                text(t.comment), centsText(signedAmount(t)), moneyText(t.salesTax),
                plainNumber(t.summaryCategory), plainNumber(t.quantity), plainNumber(t.category),
                done(t.posted), done(t.billed), done(t.deleted)});
  }
  return Outcome::done();
}

// The posted transactions of every account, as moves for the ageing: those kept in the history,
// and those of the .TRN files that the history does not hold yet.
Outcome readAgeingMoves(FileSystem& fs, const Settings& settings,
                        std::map<std::string, std::vector<AgeingMove>>& moves,
                        std::vector<Finding>& leftOut) {
  // A record is the same whether billing has marked it billed or not.
  auto key = [](const std::string& file, int number, std::string record) {
    if (record.size() > static_cast<std::size_t>(kBilledFlagOffset)) record[kBilledFlagOffset] = '0';
    return file + "#" + std::to_string(number) + "#" + record;
  };
  auto add = [&](const Transaction& t) {
    AgeingMove move;
    move.dated = storedDay(t.date, move.day);
    move.cents = effectOnTotal(t);
    moves[squeeze(t.accountId)].push_back(move);
  };
  std::set<std::string> held;
  HistoryReader history(fs, settings.dataPath);
  if (!history.ready()) return Outcome::failed(history.problem());
  const std::string historyPath = historyFileIn(settings.dataPath);
  for (const HistoryTransaction& h : history.transactions("")) {
    if (h.record.size() != static_cast<std::size_t>(kTransactionRecordLength)) continue;
    if (!judgeNumbers(transactionRecordFields(), h.record, historyPath, h.id, leftOut)) continue;
    held.insert(key(h.file, h.recordNumber, h.record));
    add(decodeTransaction(h.record));
  }
  std::vector<Posted> posted;
  if (Outcome read = readPosted(fs, settings, transactionFiles(fs, settings), posted, leftOut);
      !read.ok())
    return read;
  for (const Posted& p : posted) {
    if (!held.contains(key(settings.dataFile(p.file), static_cast<int>(p.number), p.bytes)))
      add(p.record);
  }
  return Outcome::done();
}

Outcome agedCsv(FileSystem& fs, const Settings& settings, Date today, ExportText& csv) {
  std::vector<Account> accounts;
  if (Outcome read = readAccounts(fs, settings, accounts, csv.leftOut); !read.ok()) return read;
  std::map<std::string, std::vector<AgeingMove>> moves;
  if (Outcome read = readAgeingMoves(fs, settings, moves, csv.leftOut); !read.ok()) return read;
  const long asOf = civilDay(today.year, today.month, today.day);

  csv.text = csvRow({"id", "name", "status", "total", "current", "days_1_30", "days_31_60",
                     "days_61_90", "days_over_90", "undated"});
  for (const Account& a : accounts) {
    const long long total = cents(a.totalAccount());
    const auto columns = ageBalance(moves[a.squeezedId()], total, asOf);
    std::vector<std::string> row = {text(a.id), text(a.name), text(a.status), centsText(total)};
    for (long long c : columns) row.push_back(centsText(c));
    csv.text += csvRow(row);
  }
  return Outcome::done();
}

Outcome journalText(FileSystem& fs, const Settings& settings, std::vector<std::string> files,
                    Date today, ExportText& journal) {
  std::vector<Account> accounts;
  if (Outcome read = readAccounts(fs, settings, accounts, journal.leftOut); !read.ok()) return read;
  SummaryCategories summary;
  loadSummaryCategories(fs, settings.dataFile(kSummaryFileName), summary);
  if (files.empty()) files = transactionFiles(fs, settings);
  for (std::string& name : files) {
    name = transactionFileName(name);
    if (!fs.exists(settings.dataFile(name)))
      return Outcome::failed("no transaction file " + settings.dataFile(name));
  }
  std::vector<Posted> posted;
  if (Outcome read = readPosted(fs, settings, files, posted, journal.leftOut); !read.ok())
    return read;

  // The books' own dates: the first and last of the posted transactions; today when none is.
  std::string first, last;
  std::map<std::string, long long> effects;  // by the journal's account
  for (const Posted& p : posted) {
    effects[receivable(squeeze(p.record.accountId))] += p.effect;
    if (p.date.empty()) continue;
    first = first.empty() ? p.date : std::min(first, p.date);
    last = std::max(last, p.date);
  }
  const std::string todayIso = iso(today.year, today.month, today.day);
  if (first.empty()) first = last = todayIso;

  // One balance per account of the journal: the totals of an ID on file twice (or of IDs that
  // read alike there) are added up, so that one assertion holds for them.
  std::vector<Balance> balances;
  std::map<std::string, std::size_t> byAccount;
  for (const Account& a : accounts) {
    const auto [at, added] = byAccount.try_emplace(receivable(a.squeezedId()), balances.size());
    if (added) balances.push_back({a.squeezedId()});
    balances[at->second].total += cents(a.totalAccount());
  }

  JournalWriter writer(settings, summary);
  for (const Account& a : accounts) writer.name(a.squeezedId(), a.name);
  // The opening balance is what the account held before the transactions on file.
  for (const Balance& b : balances)
    if (const long long opening = b.total - effects[receivable(b.squeezedId)]; opening != 0)
      writer.opening(first, b.squeezedId, opening);
  std::stable_sort(posted.begin(), posted.end(), [&](const Posted& x, const Posted& y) {
    return (x.date.empty() ? first : x.date) < (y.date.empty() ? first : y.date);
  });
  for (const Posted& p : posted)
    if (p.effect != 0) writer.transaction(p.date.empty() ? first : p.date, p);
  writer.assertions(last, balances);

  std::string heading = "; DRAV accounts receivable: " + journalWords(settings.record.companyName) +
                        "\n; exported " + todayIso + " from";
  for (const std::string& name : files) heading += " " + name;
  heading +=
      ": each account's opening balance on the first day of\n"
      "; the posted transactions, every posted transaction, and each account's total in\n"
      "; CUSTOMER.MAS asserted on the day of the last.\n\n";
  journal.text = writer.text(heading);
  return Outcome::done();
}

}  // namespace drav::ctl
