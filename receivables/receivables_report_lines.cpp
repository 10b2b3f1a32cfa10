// The receivables report's lines, its page control and its paper output.
#include <optional>

#include "common/text/money.h"
#include "common/text/text.h"
#include "common/data/random_file.h"
#include "common/data/record_codec.h"
#include "receivables/receivables_report.h"
#include "receivables/receivables_state.h"

namespace drav::receivables {
namespace {

// Must equal the number of texts reportHeader returns, because the page control adds this figure
// instead of counting them.
constexpr int kHeaderLines = 5;

// Puts `text` at print column `col`; a text already past that column (a "%" overflow) pushes
// the rest to the right.
void placeAt(std::string& line, int col, std::string_view text) {
  // The length needed before the text: for column 10 the line is padded to 9 characters. A col of
  // 0 would become a huge length here, so columns must start at 1.
  const auto start = static_cast<std::size_t>(col - 1);
  if (line.size() < start) line.resize(start, ' ');
  line += text;
}

// The picture is 9 characters wide and the money columns start 10 apart, so amounts that fit stay
// one blank apart.
std::string money(double amount) {
  return picture(amount, kMoneyPicture);
}

// The fields of an account the report shows, taken from the record without the rest.
Account reportFieldsOf(std::string_view record) {
  static const FieldSpec& id = accountField("account ID");
  static const FieldSpec& charges = accountField("charges");
  static const FieldSpec& presentBalance = accountField("present balance");
  static const FieldSpec& pastDue = accountField("past due");
  // The other fields keep their defaults, so the result suits only code that reads these four.
  Account account;
  account.id = getText(record, id.offset, id.width);
  account.charges = getDouble(record, charges.offset);
  account.presentBalance = getDouble(record, presentBalance.offset);
  account.pastDue = getDouble(record, pastDue.offset);
  return account;
}

}  // namespace

void PrinterReport::line(std::string_view text) {
  pending_ += text;
  pending_ += "\r\n";
}

void PrinterReport::nextPage() {
  pending_ += '\f';
  send();
}

void PrinterReport::finish() {
  line("");
  pending_ += '\f';
  send();
}

// Clearing the text makes the destructor's send do nothing once finish has run. If the report
// stops early, the destructor still writes the partial page, so the object must be gone before the
// print job ends.
void PrinterReport::send() {
  if (pending_.empty()) return;
  printer_.write(pending_);
  pending_.clear();
}

// A present balance of -30 gives credit 30 and current 0, and 30 gives credit 0 and current 30, so
// current less credit is the signed balance.
double accountCredit(const Account& account) {
  return account.presentBalance < 0 ? -account.presentBalance : 0;
}

double accountCurrent(const Account& account) {
  return account.presentBalance >= 0 ? account.presentBalance : 0;
}

// A negative past due alone does not list an account, and an account not listed is left out of the
// totals too.
bool listedInReport(const Account& account) {
  return centsRounding(account.pastDue) > 0 || centsRounding(account.charges) != 0 ||
         centsRounding(account.presentBalance) != 0;
}

std::vector<std::string> reportHeader(const ReportHeading& heading, int page) {
  constexpr std::string_view title = "ACCOUNTS RECEIVABLES REPORT";
  std::string first, second, columns;
  placeAt(first, centreColumn(title), title);
  placeAt(second, 5, heading.date);
  placeAt(second, 69, "Page " + picture(page, "##"));
  placeAt(columns, 10, heading.abbreviation + " ID");
  placeAt(columns, 26, "PAST DUE");
  placeAt(columns, 37, "CREDITS");
  placeAt(columns, 46, "CURR BAL");
  placeAt(columns, 57, "CHARGES");
  placeAt(columns, 66, "ACCT TOT");
  return {first, second, "", columns, ""};
}

std::string reportAccountLine(const Account& account) {
  std::string line;
  line.reserve(96);  // the whole line in one allocation
  placeAt(line, 10, fitWidth(account.id, 12));
  placeAt(line, 25, money(account.pastDue));
  placeAt(line, 35, money(accountCredit(account)));
  placeAt(line, 45, money(accountCurrent(account)));
  placeAt(line, 55, money(account.charges));
  // Takes the signed balance: past due 100, balance -30 and charges 20 give 90, the same as
  // receivables() in the totals, (100 + 0) + (20 - 30).
  placeAt(line, 65, money(account.pastDue + account.presentBalance + account.charges));
  return line;
}

std::vector<std::string> reportTotalsBlock(const ReportTotals& totals, std::string_view currency) {
  std::string dashes, sums, receivables;
  for (int col : {25, 35, 45, 55, 65}) placeAt(dashes, col, "---------");
  placeAt(sums, 10, "TOTALS:");
  placeAt(sums, 25, money(totals.pastDue));
  placeAt(sums, 35, money(totals.credit));
  placeAt(sums, 45, money(totals.current));
  placeAt(sums, 55, money(totals.charges));
  placeAt(sums, 65, money(totals.receivables()));
  placeAt(receivables, 10, "Total Accounts Receivables: ");
  receivables += currency;
  receivables += money(totals.receivables());
  return {dashes, sums, "", receivables};
}

void addToTotals(ReportTotals& totals, const Account& account) {
  totals.pastDue += account.pastDue;
  totals.credit += accountCredit(account);
  totals.current += accountCurrent(account);
  totals.charges += account.charges;
}

ReportTotals writeReceivablesReport(FileSystem& fs, const std::string& accountPath, int count,
                                    const ReportHeading& heading, ReportOutput& out) {
  ReportTotals totals;
  auto file = RandomFile::open(fs, accountPath, kAccountRecordLength, OpenMode::Read);
  // Without the file the loop is skipped, so the empty records is not dereferenced; the totals
  // block still goes out, with zeros and no heading.
  if (!file) count = 0;
  int lineCount = 0;
  int page = 1;
  std::optional<SequentialRecords> records;
  if (file) records.emplace(*file);
  for (int n = 1; n <= count; ++n) {
    const Account account = reportFieldsOf(records->record(n));
    // Every record passes the page control, listed or not.
    if (lineCount >= out.pageLines()) {
      // Reached before the record is tested for listing, so an unlisted one after a full page
      // still starts a new page with its heading. Paper holds 47 accounts a page (52 - 5), the
      // screen 15 (20 - 5).
      out.nextPage();
      lineCount = 0;
      ++page;
    }
    if (lineCount == 0) {
      for (const std::string& line : reportHeader(heading, page)) out.line(line);
      lineCount = kHeaderLines;
    }
    if (!listedInReport(account)) continue;
    out.line(reportAccountLine(account));
    addToTotals(totals, account);
    ++lineCount;
  }
  // The totals get no page check: a full screen of 20 lines plus these 4 ends on row 24, just
  // above the key prompt on row 25.
  for (const std::string& line : reportTotalsBlock(totals, heading.currency)) out.line(line);
  out.finish();
  return totals;
}

}  // namespace drav::receivables
