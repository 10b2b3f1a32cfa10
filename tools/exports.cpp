#include "tools/exports.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "common/console/text.h"
#include "common/data/account_file.h"
#include "common/data/category_files.h"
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

// The shortest text that reads back as the same number (rates, quantities); none for NaN.
std::string plainNumber(double value) {
  return std::isfinite(value) ? typedNumber(value) : std::string();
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

// Days since 1970-01-01 of an ISO date (the civil calendar's count).
long dayNumber(std::string_view isoText) {
  const int y0 = std::stoi(std::string(isoText.substr(0, 4)));
  const int m = std::stoi(std::string(isoText.substr(5, 2)));
  const int d = std::stoi(std::string(isoText.substr(8, 2)));
  const int y = y0 - (m <= 2);
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Outcome readRecords(FileSystem& fs, const std::string& path, int length,
                    std::vector<std::string>& records) {
  std::string bytes;
  if (!readWholeFile(fs, path, bytes)) return Outcome::failed("cannot read " + path);
  for (std::size_t at = 0; at + static_cast<std::size_t>(length) <= bytes.size(); at += length)
    records.push_back(bytes.substr(at, static_cast<std::size_t>(length)));
  return Outcome::done();
}

Outcome readAccounts(FileSystem& fs, const Settings& settings, std::vector<Account>& accounts) {
  std::vector<std::string> records;
  Outcome read =
      readRecords(fs, settings.dataFile(kAccountFileName), kAccountRecordLength, records);
  for (const std::string& r : records) accounts.push_back(decodeAccount(r));
  return read;
}

// A posted transaction and the file it stands in.
struct Posted {
  Transaction record;
  std::string file;
  long long effect = 0;  // on the account's total, in cents
  std::string date;      // ISO 8601; "" when the stored date is no date
};

// What posting did to the account's total.
long long effectOnTotal(const Transaction& t) {
  switch (kindOf(wholeNumber(t.summaryCategory))) {
    case TransactionKind::Charge:
      return cents(t.amount + t.salesTax);
    case TransactionKind::Credit:
      return -std::llabs(cents(t.amount));
    case TransactionKind::Payment:
      return -cents(t.amount);
  }
  return 0;
}

Outcome readPosted(FileSystem& fs, const Settings& settings, const std::vector<std::string>& files,
                   std::vector<Posted>& posted) {
  for (const std::string& name : files) {
    std::vector<std::string> records;
    if (Outcome read = readRecords(fs, settings.dataFile(name), kTransactionRecordLength, records);
        !read.ok())
      return read;
    for (const std::string& r : records) {
      const Transaction t = decodeTransaction(r);
      if (t.posted == '0' && t.deleted != '0')
        posted.push_back({t, name, effectOnTotal(t), isoDate(t.date)});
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

// hledger reads two blanks or a ";" as the end of a description or an account name.
std::string journalWords(std::string words) {
  for (char& c : words)
    if (c == ';' || c == '\t') c = ',';
  std::string out;
  for (char c : words)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  return trim(out);
}

std::string receivable(const std::string& squeezedId) {
  return "receivable:" + journalWords(text(squeezedId));
}

std::string counterAccount(const Transaction& t, const SummaryCategories& summary, bool tax) {
  if (tax) return "liabilities:sales tax";
  const int n = wholeNumber(t.summaryCategory);
  std::string name = n >= 1 && n <= kSummaryCategories ? journalWords(text(summary.names[n])) : "";
  if (name.empty()) name = "summary category " + std::to_string(n);
  switch (kindOf(n)) {
    case TransactionKind::Payment:
      return "assets:" + name;
    case TransactionKind::Credit:
    case TransactionKind::Charge:
      break;
  }
  return "revenue:" + name;
}

std::string posting(const std::string& account, long long amount,
                    const std::string& assertion = "") {
  std::string line = "    " + account;
  const std::string shown = centsText(amount);
  line += std::string(std::max<std::size_t>(2, 44 - line.size() - shown.size()), ' ') + shown;
  if (!assertion.empty()) line += " = " + assertion;
  return line + "\n";
}

}  // namespace

std::span<const std::string_view> accountColumns() {
  return kAccountColumns;
}

std::string moneyText(double amount) {
  return centsText(cents(amount));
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

Outcome accountsCsv(FileSystem& fs, const Settings& settings, std::string& csv) {
  std::vector<Account> accounts;
  if (Outcome read = readAccounts(fs, settings, accounts); !read.ok()) return read;
  csv = csvRow({kAccountColumns.begin(), kAccountColumns.end()});
  for (const Account& a : accounts)
    csv += csvRow({text(a.id),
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

Outcome categoriesCsv(FileSystem& fs, const Settings& settings, std::string& csv) {
  std::vector<std::string> records;
  if (Outcome read =
          readRecords(fs, settings.dataFile(kCategoryFileName), kCategoryRecordLength, records);
      !read.ok())
    return read;
  csv = csvRow({"number", "description", "unit_price", "taxable", "automatic_billing",
                "automatic_account_id", "summary_category", "posted_count", "posted_amount",
                "posted_quantity", "automatic_status", "pending", "billing_day"});
  for (std::size_t i = 0; i < records.size(); ++i) {
    const TransactionCategory c = decodeCategory(records[i]);
    csv += csvRow({std::to_string(i + 1), text(c.description), plainNumber(c.unitPrice),
                   text(c.taxable), text(c.autoBilling), text(c.autoAccountId),
                   plainNumber(c.summaryCategory), plainNumber(c.postedCount),
                   moneyText(c.postedAmount), plainNumber(c.postedQuantity), text(c.autoStatus),
                   text(c.pendingFlag), std::to_string(c.autoBillingDay)});
  }
  return Outcome::done();
}

Outcome summaryCsv(FileSystem& fs, const Settings& settings, std::string& csv) {
  SummaryCategories tables;
  if (!loadSummaryCategories(fs, settings.dataFile(kSummaryFileName), tables))
    return Outcome::failed("cannot read " + settings.dataFile(kSummaryFileName));
  csv = csvRow({"number", "name", "amount", "update_flag"});
  for (int n = 1; n <= kSummaryCategories; ++n)
    csv += csvRow({std::to_string(n), text(tables.names[n]), moneyText(tables.amounts[n]),
                   text(tables.updateFlags[n])});
  return Outcome::done();
}

Outcome transactionsCsv(FileSystem& fs, const Settings& settings, const std::string& name,
                        std::string& csv) {
  const std::string file = transactionFileName(name);
  if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos)
    return Outcome::usage("\"" + name +
                          "\" names a folder; give a transaction file of the data folder");
  std::vector<std::string> records;
  if (!fs.exists(settings.dataFile(file)))
    return Outcome::failed("no transaction file " + settings.dataFile(file));
  if (Outcome read = readRecords(fs, settings.dataFile(file), kTransactionRecordLength, records);
      !read.ok())
    return read;
  // The flags are stored inverted ("0" = done); the CSV says Y for done.
  auto done = [](char flag) { return std::string(flag == '0' ? "Y" : "N"); };
  csv = csvRow({"record", "account_id", "date", "description", "comment", "amount", "sales_tax",
                "summary_category", "quantity", "category", "posted", "billed", "deleted"});
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Transaction t = decodeTransaction(records[i]);
    csv += csvRow({std::to_string(i + 1), text(t.accountId), isoDate(t.date), text(t.description),
                   text(t.comment), moneyText(t.amount), moneyText(t.salesTax),
                   plainNumber(t.summaryCategory), plainNumber(t.quantity), plainNumber(t.category),
                   done(t.posted), done(t.billed), done(t.deleted)});
  }
  return Outcome::done();
}

Outcome agedCsv(FileSystem& fs, const Settings& settings, Date today, std::string& csv) {
  std::vector<Account> accounts;
  if (Outcome read = readAccounts(fs, settings, accounts); !read.ok()) return read;
  std::vector<Posted> posted;
  if (Outcome read = readPosted(fs, settings, transactionFiles(fs, settings), posted); !read.ok())
    return read;
  std::map<std::string, std::vector<const Posted*>> charges;
  for (const Posted& p : posted)
    if (p.effect > 0 && !p.date.empty()) charges[squeeze(p.record.accountId)].push_back(&p);
  const long asOf = dayNumber(iso(today.year, today.month, today.day));

  csv = csvRow({"id", "name", "status", "total", "current", "past_due", "days_0_30", "days_31_60",
                "days_61_90", "days_over_90", "undated"});
  for (const Account& a : accounts) {
    const long long total = cents(a.totalAccount());
    // The newest charges are the ones still owed; what they do not explain is undated.
    std::array<long long, 5> buckets{};
    long long owed = std::max(0LL, total);
    auto& list = charges[a.squeezedId()];
    // By the date with its century: a stored 99 is older than a stored 00.
    std::sort(list.begin(), list.end(),
              [](const Posted* x, const Posted* y) { return x->date > y->date; });
    for (const Posted* p : list) {
      if (owed == 0) break;
      const long age = asOf - dayNumber(p->date);
      const int bucket = age <= 30 ? 0 : age <= 60 ? 1 : age <= 90 ? 2 : 3;
      const long long part = std::min(owed, p->effect);
      buckets[static_cast<std::size_t>(bucket)] += part;
      owed -= part;
    }
    buckets[4] = owed;
    csv += csvRow({text(a.id), text(a.name), text(a.status), centsText(total),
                   moneyText(a.charges + a.presentBalance), moneyText(a.pastDue),
                   centsText(buckets[0]), centsText(buckets[1]), centsText(buckets[2]),
                   centsText(buckets[3]), centsText(buckets[4])});
  }
  return Outcome::done();
}

Outcome journalText(FileSystem& fs, const Settings& settings, std::vector<std::string> files,
                    Date today, std::string& journal) {
  std::vector<Account> accounts;
  if (Outcome read = readAccounts(fs, settings, accounts); !read.ok()) return read;
  SummaryCategories summary;
  loadSummaryCategories(fs, settings.dataFile(kSummaryFileName), summary);
  if (files.empty()) files = transactionFiles(fs, settings);
  for (std::string& name : files) {
    name = transactionFileName(name);
    if (!fs.exists(settings.dataFile(name)))
      return Outcome::failed("no transaction file " + settings.dataFile(name));
  }
  std::vector<Posted> posted;
  if (Outcome read = readPosted(fs, settings, files, posted); !read.ok()) return read;

  const std::string todayIso = iso(today.year, today.month, today.day);
  std::string first = todayIso, last = todayIso;
  std::map<std::string, long long> effects;
  for (const Posted& p : posted) {
    effects[squeeze(p.record.accountId)] += p.effect;
    if (!p.date.empty()) first = std::min(first, p.date), last = std::max(last, p.date);
  }

  journal = "; DRAV accounts receivable: " + journalWords(text(settings.record.companyName)) +
            "\n; exported " + todayIso + ": opening balances, the posted transactions of";
  for (const std::string& name : files) journal += " " + name;
  journal += ",\n; and each account's total in CUSTOMER.MAS asserted at the end.\n\n";
  // The opening balance is what the account held before the transactions on file.
  for (const Account& a : accounts) {
    const long long opening = cents(a.totalAccount()) - effects[a.squeezedId()];
    if (opening == 0) continue;
    journal += first + " opening balance " + journalWords(text(a.squeezedId())) + "\n" +
               posting(receivable(a.squeezedId()), opening) +
               posting("equity:opening balances", -opening) + "\n";
  }
  std::stable_sort(posted.begin(), posted.end(), [&](const Posted& x, const Posted& y) {
    return (x.date.empty() ? first : x.date) < (y.date.empty() ? first : y.date);
  });
  for (const Posted& p : posted) {
    const Transaction& t = p.record;
    if (p.effect == 0) continue;
    const std::string& date = p.date;
    const std::string account = receivable(squeeze(t.accountId));
    journal += (date.empty() ? first : date) + " * " + journalWords(text(squeeze(t.accountId))) +
               " " + journalWords(text(t.description)) + "  ; " + p.file + " record " +
               std::to_string(t.recordNumber);
    if (!trim(t.comment).empty()) journal += ": " + journalWords(text(t.comment));
    if (date.empty()) journal += " (stored date \"" + journalWords(text(t.date)) + "\" is no date)";
    journal += "\n" + posting(account, p.effect);
    const long long tax =
        kindOf(wholeNumber(t.summaryCategory)) == TransactionKind::Charge ? cents(t.salesTax) : 0;
    journal += posting(counterAccount(t, summary, false), -(p.effect - tax));
    if (tax != 0) journal += posting(counterAccount(t, summary, true), -tax);
    journal += "\n";
  }
  journal += last + " totals of CUSTOMER.MAS\n";
  for (const Account& a : accounts)
    journal += posting(receivable(a.squeezedId()), 0, centsText(cents(a.totalAccount())));
  return Outcome::done();
}

}  // namespace drav::ctl
