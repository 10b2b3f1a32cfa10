/*
 * Turns CSV text into account records, noting what is wrong by row and column. The text is parsed
 * whole, then its rows go in order through AccountRows, which checks the header and the IDs and
 * has a RowReader convert the cells of each data row. All of them add to one problem list owned by
 * the caller. Accounts from sound rows are returned even when other rows failed, so the caller
 * must look at the problem list before using them. The checks on the file as a whole come in
 * finish(), after the last row.
 */
#include "tools/account_import.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <set>

#include "common/text/text.h"
#include "common/data/random_file.h"
#include "tools/csv.h"
#include "tools/exports.h"
#include "tools/text_encoding.h"

namespace drav::ctl {
namespace {

// A row beyond the limit is still refused; only its messages are dropped.
constexpr std::size_t kMostProblems = 50;

// The record field each text column is stored in (by the account record's table).
int widthOf(std::string_view column) {
  static const struct {
    std::string_view column, field;
  } kFields[] = {{"id", "account ID"},
                 {"name", "name"},
                 {"address1", "address 1"},
                 {"address2", "address 2"},
                 {"city", "city"},
                 {"state", "state"},
                 {"zip", "ZIP"},
                 {"telephone", "telephone"},
                 {"check_no", "check no"},
                 {"contact", "contact"},
                 {"reference", "reference"}};
  for (const auto& f : kFields)
    if (f.column == column)
      for (const FieldSpec& spec : accountRecordFields())
        if (spec.name == f.field) return spec.width;
  // 0 means no width to check, as for amounts, flags and dates, which have checks of their own.
  return 0;
}

// The same by column number, looked up once rather than for every field of every row.
int columnWidth(std::size_t column) {
  // Built on the first call in the order of accountColumns(), so the index is the column number.
  // The index isn't checked: callers must pass a column that exists.
  static const std::vector<int> kWidths = [] {
    std::vector<int> widths;
    for (std::string_view name : accountColumns()) widths.push_back(widthOf(name));
    return widths;
  }();
  return kWidths[column];
}

// Converts the cells of one row. A problem doesn't stop the reading: the method returns a filler
// or the value as read, and ok() stays false from then on, so one pass can report several bad
// cells. It keeps references, so the row and the problem list must outlive it.
class RowReader {
 public:
  RowReader(std::size_t row, const std::vector<std::string>& fields,
            std::vector<ImportProblem>& problems)
      : row_(row), fields_(fields), problems_(problems) {}

  bool ok() const { return ok_; }

  void problem(std::size_t column, const std::string& what) {
    // Set before the limit is looked at, so that a full list can't let a bad row through.
    ok_ = false;
    if (problems_.size() < kMostProblems) {
      problems_.push_back({row_, column + 1, std::string(accountColumns()[column]) + ": " + what});
    }
  }

  // The column's text as code page 437, cut to nothing more than its field holds.
  std::string text(std::size_t column) {
    std::string bytes;
    std::size_t bad = 0;
    if (!cp437FromUtf8(fields_[column], bytes, bad)) {
      problem(column, "character " + std::to_string(bad) +
                          " is not UTF-8 or has no place in code page 437");
      return "";
    }
    // The width is counted after conversion, since the record stores code page bytes: "é" is two
    // bytes in UTF-8 but one here.
    const int width = columnWidth(column);
    if (width > 0 && static_cast<int>(bytes.size()) > width)
      problem(column, quotedInput(fields_[column]) + " is " + std::to_string(bytes.size()) +
                          " characters; the field holds " + std::to_string(width));
    return bytes;
  }

  // An amount: digits with at most two decimals, a sign in front allowed; an empty cell is 0.
  double money(std::size_t column) {
    return fields_[column].empty() ? 0 : decimal(column, 2, false);
  }
  // Up to six decimals and no sign; unlike an amount, an empty cell is refused. The range is
  // tested only while the row has no problem, so an unreadable rate isn't reported twice.
  double rate(std::size_t column) {
    const double value = decimal(column, 6, true);
    if (ok_ && (value < 0 || value > 1)) problem(column, "a rate per month is from 0 to 1");
    return value;
  }

  // Takes exactly one of the allowed characters, in that case: "y" is refused for "YN". An empty
  // cell, where allowed, becomes one blank.
  std::string flag(std::size_t column, std::string_view allowed, bool blankAllowed) {
    const std::string& value = fields_[column];
    if ((value.empty() && blankAllowed) ||
        (value.size() == 1 && allowed.find(value[0]) != std::string_view::npos))
      return value.empty() ? " " : value;
    std::string list;
    for (std::size_t i = 0; i < allowed.size(); ++i)
      list += std::string(i == 0 ? "" : " or ") + allowed[i];
    problem(column, quotedInput(value) + " is not " + list + (blankAllowed ? " (or empty)" : ""));
    return " ";
  }

  // An ISO date, stored as the screens show it: MM/DD/YY ("A") or DD/MM/YY.
  std::string date(std::size_t column, char dateOrder) {
    const std::string& value = fields_[column];
    if (value.empty()) return "";
    int year = 0, month = 0, day = 0;
    // sscanf alone would take loose forms, so the date is rebuilt from its two-digit year and must
    // equal the input. That also keeps out other centuries: 1949-12-31 comes back as 2049-12-31
    // and is refused.
    if (value.size() != 10 || std::sscanf(value.c_str(), "%4d-%2d-%2d", &year, &month, &day) != 3 ||
        value[4] != '-' || value[7] != '-' ||
        isoDate(twoDigits(year % 100) + twoDigits(month) + twoDigits(day)) != value) {
      problem(column, quotedInput(value) + " is not a date YYYY-MM-DD of 1950 to 2049");
      return "";
    }
    // 2024-03-09 becomes 03/09/24 for 'A' and 09/03/24 otherwise.
    return dateOrder == 'A' ? twoDigits(month) + "/" + twoDigits(day) + "/" + twoDigits(year % 100)
                            : twoDigits(day) + "/" + twoDigits(month) + "/" + twoDigits(year % 100);
  }

 private:
  static std::string twoDigits(int n) {
    char text[4];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
  }

  // Checks the form by hand before converting. "-12.50" splits into 12 and 50 and gives -12.5;
  // ".5", "5.", "+5" and "1e5" are refused, as are more than nine digits before the point. A
  // rate's minus sign isn't removed, so it fails as a non-digit.
  double decimal(std::size_t column, int mostDecimals, bool rateColumn) {
    const std::string& value = fields_[column];
    std::string_view digits = value;
    if (!rateColumn && !digits.empty() && digits[0] == '-') digits.remove_prefix(1);
    const std::size_t point = digits.find('.');
    const std::string_view whole = digits.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    auto allDigits = [](std::string_view t) {
      for (char c : t)
        if (c < '0' || c > '9') return false;
      return true;
    };
    if (whole.empty() || !allDigits(whole) || !allDigits(fraction) ||
        (point != std::string_view::npos && fraction.empty()) ||
        static_cast<int>(fraction.size()) > mostDecimals || whole.size() > 9) {
      problem(column, quotedInput(value) + " is not " +
                          (rateColumn ? std::string("a rate (0.015)")
                                      : "an amount with at most two decimals (-12.50)"));
      return 0;
    }
    double number = 0;
    // The form is already checked, so the result code isn't needed. from_chars reads a point as
    // the decimal sign whatever the locale.
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
  }

  std::size_t row_;
  const std::vector<std::string>& fields_;
  std::vector<ImportProblem>& problems_;
  bool ok_ = true;
};

}  // namespace

AccountRows::AccountRows(std::vector<std::string> onFile, char dateOrder,
                         std::vector<ImportProblem>& problems)
    : onFile_(std::move(onFile)), dateOrder_(dateOrder), problems_(problems) {
  // Sorted for the binary search in row(), and each ID kept once so that finish() counts accounts
  // and not repeats.
  std::sort(onFile_.begin(), onFile_.end());
  onFile_.erase(std::unique(onFile_.begin(), onFile_.end()), onFile_.end());
}

std::optional<Account> AccountRows::row(std::vector<std::string>& fields) {
  // Counts the header and empty lines too, so that problems name the row as it stands in the file.
  const std::size_t rowNumber = ++rows_;
  const auto columns = accountColumns();
  if (rowNumber == 1) {
    // Only the first wrong or missing name is reported. Once the header is unsound the later rows
    // are skipped, because their cells can't be matched to columns.
    for (std::size_t c = 0; c < columns.size(); ++c)
      if (c >= fields.size() || fields[c] != columns[c]) {
        problems_.push_back({1, c + 1,
                             "the header must name the columns of dravctl export csv "
                             "accounts; column " +
                                 std::to_string(c + 1) + " is \"" + std::string(columns[c]) +
                                 "\""});
        headerUnsound_ = true;
        return std::nullopt;
      }
    if (fields.size() != columns.size()) {
      problems_.push_back({1, columns.size() + 1, "the header has more columns than the accounts"});
      headerUnsound_ = true;
    }
    return std::nullopt;
  }
  if (headerUnsound_) return std::nullopt;
  if (fields.size() == 1 && fields[0].empty()) return std::nullopt;  // an empty line
  if (fields.size() != columns.size()) {
    if (problems_.size() < kMostProblems)
      problems_.push_back({rowNumber, std::min(fields.size(), columns.size()) + 1,
                           std::to_string(fields.size()) + " columns; the header has " +
                               std::to_string(columns.size())});
    return std::nullopt;
  }
  RowReader read(rowNumber, fields, problems_);
  Account a;
  a.id = read.text(0);
  const std::string id = a.id;
  // At most one ID problem is reported per row. The ID is remembered in `seen_` even if a later
  // cell fails, so a second row with it is still called a repeat.
  if (read.ok()) {
    if (id.empty())
      read.problem(0, "an account needs an ID");
    else if (squeeze(id) != id || upperCaseId(id) != id)
      read.problem(0, quotedInput(fields[0]) + " is not an ID: upper case, no blanks");
    else if (std::binary_search(onFile_.begin(), onFile_.end(), id))
      read.problem(0, "\"" + id + "\" is on file already");
    else if (!seen_.insert(id).second)
      read.problem(0, "\"" + id + "\" comes twice in the file");
  }
  // The numbers are positions in accountColumns(); a change to the order there must be made here
  // too.
  a.name = read.text(1);
  a.address1 = read.text(2);
  a.address2 = read.text(3);
  a.city = read.text(4);
  a.state = read.text(5);
  a.zip = read.text(6);
  a.telephone = read.text(7);
  a.taxExempt = read.flag(8, "YN", true);
  a.charges = read.money(9);
  a.presentBalance = read.money(10);
  a.pastDue = read.money(11);
  a.ytd = read.money(12);
  a.paymentDate = read.date(13, dateOrder_);
  a.checkNo = read.text(14);
  a.lastPayment = read.money(15);
  a.monthlyFinanceCharge = read.rate(16);
  a.status = read.flag(17, "AI", false);
  a.contact = read.text(18);
  a.payments = read.money(19);
  a.reference = read.text(20);
  // Tested only after every column is read, so that one run shows the row's problems together.
  if (!read.ok()) return std::nullopt;
  ++added_;
  return a;
}

void AccountRows::finish() {
  if (rows_ == 0) {
    problems_.push_back({0, 0, "the file is empty; its first row names the columns"});
    return;
  }
  // The total is judged only when nothing else is wrong, since refused rows aren't in `added_`.
  // With 32,760 on file, seven more fit and an eighth doesn't.
  if (problems_.empty() && onFile_.size() + added_ > static_cast<std::size_t>(kMaxRecords))
    problems_.push_back({0, 0, "the account file would hold more than 32,767 accounts"});
}

std::vector<Account> readAccountsCsv(std::string_view csv, const std::vector<std::string>& onFile,
                                     char dateOrder, std::vector<ImportProblem>& problems) {
  // Spreadsheets may begin UTF-8 with its byte-order mark.
  if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
  std::vector<std::vector<std::string>> rows;
  CsvError error;
  // Text that can't be parsed gives this one problem, and no row is checked.
  if (!parseCsv(csv, rows, error)) {
    problems.push_back({error.row, error.column, error.what});
    return {};
  }
  AccountRows read(onFile, dateOrder, problems);
  std::vector<Account> accounts;
  for (std::vector<std::string>& fields : rows)
    if (std::optional<Account> a = read.row(fields)) accounts.push_back(std::move(*a));
  // Must follow the last row: only now are the row count and the number of added accounts final.
  read.finish();
  return accounts;
}

// A 0 leaves its part out. Row 3, column 1 gives "accounts.csv: row 3, column 1: id: an account
// needs an ID", the column's name being part of `what`.
std::string describeImportProblem(const std::string& file, const ImportProblem& problem) {
  std::string line = file + ": ";
  if (problem.row > 0) line += "row " + std::to_string(problem.row) + ", ";
  if (problem.column > 0) line += "column " + std::to_string(problem.column) + ": ";
  return line + problem.what;
}

}  // namespace drav::ctl
