/*
 * Prints billing statements, choosing columns, blank lines and texts by the one-letter form code.
 * pageHead prepares the address and company lines, prints the head and then raises the page
 * number; the line methods fill the page, and pageFoot pads it down to the foot and on to the next
 * form. They share the StatementPage and the line counter of the print targets, so a page needs
 * its head before its lines and its foot last.
 */
#include "receivables/statement.h"

#include <algorithm>
#include <cmath>

#include "common/text/money.h"
#include "common/text/text.h"
#include "common/data/label_file.h"
#include "common/data/summary_categories.h"
#include "receivables/receivables_state.h"

namespace drav::receivables {

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range test comes first because
// converting a value outside int is undefined; written as a negation, it catches NaN too.
int roundHalfEven(double value) {
  // A damaged record may hold NaN or a number no int can hold: it names no category.
  if (!(std::fabs(value) < 2147483647.0)) return 0;
  return static_cast<int>(std::nearbyint(value));
}

AddressLines addressLines(std::string_view name, std::string_view address1,
                          std::string_view address2, std::string_view city, std::string_view state,
                          std::string_view zip) {
  AddressLines lines{};
  lines[1] = trim(name);
  lines[2] = trim(address1);
  lines[3] = trim(address2);
  lines[4] = trim(city) + "  " + trim(state);
  const std::string zipCode = trim(zip);
  if (lines[4].size() + zipCode.size() < 30)
    lines[4] += "  " + zipCode;
  else
    lines[5] = std::string(10, ' ') + zipCode;
  // One pass: each of lines 2, 3 and 4 is looked at once, so two empty neighbours leave one
  // empty line inside the block.
  for (int k = 2; k <= 4; ++k) {
    if (!lines[k].empty()) continue;
    for (int m = k; m <= 5; ++m) lines[m] = m + 1 <= 5 ? lines[m + 1] : std::string();
  }
  return lines;
}

CompanyLines companyLines(const SystemRecord& record) {
  CompanyLines company;
  company.lines = addressLines(record.companyName, record.address1, record.address2, record.city,
                               record.state, record.zip);
  std::size_t longest = 0;
  for (int k = 1; k <= 5; ++k) longest = std::max(longest, company.lines[k].size());
  // This makes the longest line start at column 6: 21 characters give 16.5, so centre 16, and
  // headingColumn turns 16 - 10.5 into 6. The telephone is not in yet and so does not count.
  company.headingCentre = roundHalfEven(static_cast<double>(longest) / 2 + 6);
  company.telephoneLine = 5;
  for (int k = 1; k <= 4; ++k) {
    if (company.lines[k].empty()) {
      company.telephoneLine = k;
      break;
    }
  }
  // A ZIP code of its own on line 5 below four full lines keeps its place: the telephone then
  // has no line, and the remit-to block is the whole address.
  if (company.telephoneLine == 5 && !company.lines[5].empty()) {
    company.telephoneLine = 6;
    return company;
  }
  company.lines[company.telephoneLine] = trim(record.telephone);
  return company;
}

std::string longDate(const Date& date, char dateOrder) {
  // The clamp keeps a damaged month inside the table: 0 takes the name of month 1.
  const std::string month(kMonthNames[std::clamp(date.month, 1, 12)]);
  const std::string day = std::to_string(date.day);
  const std::string dayAndMonth = dateOrder == 'A' ? month + " " + day : day + " " + month;
  return dayAndMonth + ", " + std::to_string(date.year);
}

std::string StatementPrinter::money(double value) const {
  // Turns a negative zero, which transactionLine makes by negating an amount of 0, into a plain
  // one, so that no sign can be printed for it.
  return picture(value == 0 ? 0.0 : value, kMoneyPicture);
}

const std::string& StatementPrinter::headingLine(int k) const {
  return setup_.headingOverride.active ? setup_.headingOverride.slots[k] : company_.lines[k];
}

// Override lines start at column 6; company lines are centred about the heading centre; on
// form "F" every heading line is centred on the page.
int StatementPrinter::headingColumn(int k) const {
  const int length = static_cast<int>(headingLine(k).size());
  if (code() == 'F') return centreColumn(length);
  if (setup_.headingOverride.active) return 6;
  return roundHalfEven(company_.headingCentre - static_cast<double>(length) / 2);
}

// Must come first in a page head: it clears the line counter and makes the address and company
// lines that the other head methods print. The address is made anew for each page from the working
// account.
void StatementPrinter::headOfPage() {
  page_.footDone = false;
  page_.amountNowDue = 0;
  out_.lineCounter = 0;
  const Account& a = page_.account;
  address_ = addressLines(a.name, a.address1, a.address2, a.city, a.state, a.zip);
  if (!companyMade_) {
    company_ = companyLines(setup_.settings.record);
    companyMade_ = true;
  }
  if (!firstPage()) return;
  out_.diskSeparator();
  if (labels_ && setup_.options.labels)
    addLabel(*labels_, {address_[1], address_[2], address_[3], address_[4]});
}

void StatementPrinter::numberLines() {
  const std::string number = picture(page_.statementNumber, "######");
  if (code() == 'F') {
    out_.at(centreColumn(setup_.billingPeriod), setup_.billingPeriod);
    out_.plainLineEnd();
    const std::string date = longDate(setup_.today, setup_.settings.dateOrder());
    out_.at(centreColumn(date), date);
    out_.plainLineEnd();
    return;
  }
  if (code() == 'G') {
    out_.at(54, setup_.todayText);
    out_.at(69, number);
  } else {
    if (code() != 'I') out_.at(43, setup_.billingPeriod);
    out_.at(60, setup_.todayText);
    out_.at(69, code() == 'A' ? "    " : "No. ");
    out_.text(number);
  }
  out_.lineEnd();
  out_.lineEnd();
}

void StatementPrinter::headingLines() {
  if (code() == 'F') {
    for (int k = 1; k <= 5; ++k) {
      out_.at(headingColumn(k), headingLine(k));
      out_.lineEnd();
    }
    out_.lineEnd();
    out_.lineEnd();
    return;
  }
  const bool omit = setup_.settings.record.omitHeading == "Y";
  const std::string id = page_.accountId;
  const std::string labelledId = setup_.settings.NOUN + ": " + id;
  for (int k = 1; k <= 5; ++k) {
    // Omitting the heading drops only its text: the five lines are still ended, and the page
    // number and ID keep their places on them.
    if (!omit) out_.at(headingColumn(k), headingLine(k));
    if (k == 1 && code() == 'G') out_.at(66, picture(page_.pageNumber, "##"));
    if (k == 1 && code() != 'G') {
      out_.at(61, "Page ");
      out_.text(picture(page_.pageNumber, "##"));
    }
    if (code() == 'G' && k == 2) out_.at(53, id);
    if (code() != 'G' && k == 3) {
      if (code() == 'I')
        out_.at(53, labelledId);
      else if (code() != 'X')
        out_.at(43, labelledId);
    }
    out_.lineEnd();
  }
}

// The dash rule of the forms that sort after "B" (but "G"); an empty line on the others.
void StatementPrinter::rule() {
  if (code() > 'B' && code() != 'G') out_.text(" " + std::string(70, '-'));
  out_.lineEnd();
}

void StatementPrinter::billingMessage() {
  const BillingOptions& options = setup_.options;
  // An empty message prints nothing, even when reference substitution is on and the account has a
  // reference.
  if (!firstPage() || options.message.empty()) return;
  std::string text = options.message;
  const std::string reference = trim(page_.account.reference);
  if (options.referenceSubstitution && !reference.empty()) text = reference;
  out_.at(centreColumn(text), text);
  out_.lineEnd();
}

void StatementPrinter::pageHead() {
  headOfPage();
  if (code() == 'H') {
    formHHead();
    return;
  }
  // Form "E" starts 12 lines down, and pageFoot lowers its foot by the same 12.
  const int leading = code() == 'E'   ? 12
                      : code() == 'I' ? 7
                      : code() == 'F' ? 3
                      : code() == 'G' ? 2
                                      : 0;
  for (int i = 0; i < leading; ++i) out_.lineEnd();
  numberLines();
  headingLines();
  if (code() != 'G') {
    if (code() == 'J')
      for (int i = 0; i < 5; ++i) out_.lineEnd();
    out_.at(8, "TO:");
    out_.at(48, "REMIT TO:");
    out_.lineEnd();
  }
  out_.lineEnd();
  for (int k = 1; k <= 5; ++k) {
    out_.at(13, address_[k]);
    out_.at(48, k < company_.telephoneLine ? company_.lines[k] : std::string());
    out_.lineEnd();
  }
  out_.lineEnd();
  rule();
  if (code() == 'B' || code() == 'G') {
    out_.lineEnd();
    out_.lineEnd();
  }
  if (code() != 'G') {
    if (code() != 'F') out_.text(" NO.");
    out_.at(9, "DATE");
    out_.at(29, "DESCRIPTION");
    if (setup_.taxInUse) out_.at(54, "TAXABLE");
    out_.at(64, "AMOUNT");
    out_.lineEnd();
  }
  rule();
  billingMessage();
  // Raised last, because firstPage() must still hold when billingMessage() asks for it.
  ++page_.pageNumber;
}

// Form "H": no company heading and no remit-to block.
void StatementPrinter::formHHead() {
  for (int i = 0; i < 7; ++i) out_.lineEnd();
  out_.at(69, "No. ");
  out_.text(picture(page_.statementNumber, "######"));
  out_.lineEnd();
  for (int i = 0; i < 5; ++i) out_.lineEnd();
  out_.at(63, page_.accountId.substr(0, 8));
  out_.at(73, setup_.todayText);
  out_.lineEnd();
  out_.at(10, "TO:");
  out_.lineEnd();
  for (int k = 1; k <= 5; ++k) {
    out_.at(15, address_[k]);
    out_.lineEnd();
  }
  out_.lineEnd();
  out_.at(70, "Page ");
  out_.text(picture(page_.pageNumber, "##"));
  out_.lineEnd();
  for (int i = 0; i < 3; ++i) out_.lineEnd();
  // The message is tested here as well, so that the blank line after it is printed only with a
  // message.
  if (firstPage() && !setup_.options.message.empty()) {
    billingMessage();
    out_.lineEnd();
  }
  ++page_.pageNumber;
}

void StatementPrinter::transactionLine(const Transaction& t) {
  const char dateOrder = setup_.settings.dateOrder();
  // Without a description the number and date are left out too, but the tax mark and the amount
  // are still printed.
  if (!trim(t.description).empty()) {
    if (code() != 'F' && code() != 'H') out_.text(" " + picture(page_.lineNumber, "##"));
    const std::string date = showDate(t.date, dateOrder);
    if (code() == 'H') {
      const std::string note = (trim(t.comment) + "     ").substr(0, 5);
      out_.at(2, date);
      out_.at(12, note + "    " + fitWidth(t.description, 30));
    } else {
      out_.at(7, date);
      out_.at(18, fitWidth(t.description, 30));
    }
  }
  if (t.salesTax > 0 && setup_.taxInUse) out_.at(57, "T");
  const int category = roundHalfEven(t.summaryCategory);
  if (!(category == kServiceChargeSummary && t.amount == 0)) {
    // Payments and credits are stored as positive figures.
    const bool reduces = category < 7 || category == kCreditSummary;
    // A payment stored as 25.00 prints as -25.00.
    out_.at(62, money(reduces ? -t.amount : t.amount));
  }
  out_.lineEnd();
}

void StatementPrinter::memoLine(const Transaction& t) {
  if (code() != 'H') out_.at(18, fitWidth(t.comment, 30));
  out_.lineEnd();
}

void StatementPrinter::commentLine(const Transaction& t) {
  out_.at(18, trim(t.comment));
  out_.lineEnd();
}

void StatementPrinter::dashLine() {
  out_.text(" " + std::string(70, '-'));
  out_.lineEnd();
}

void StatementPrinter::pageFoot() {
  const FormLayout& form = setup_.form;
  // Form "A" has limit 34, so blank lines run until the counter is 38. A footer of three lines
  // lowers the limit by 2 and starts two lines higher, so the foot ends on the same line as with
  // the one-line sentence.
  const int footLine = form.lineLimit + 3 + (code() == 'E' ? 12 : 0) + (code() == 'F' ? 6 : 0);
  while (out_.lineCounter <= footLine) out_.lineEnd();
  if (code() == 'H') {
    if (page_.amountNowDue > 0) out_.at(67, setup_.currency + money(page_.amountNowDue));
    // One line end only: with a blank line more the message line would be line 43 of a
    // 42-line form and every later page would slip by a line.
    out_.lineEnd();
  }
  const Footer& footer = setup_.footer;
  if (footer.inUse) {
    for (const std::string& line : footer.lines) {
      out_.at(footer.column, line);
      out_.lineEnd();
    }
  } else {
    const SystemRecord& r = setup_.settings.record;
    out_.at(5, "");
    if (page_.account.monthlyFinanceCharge != 0 && page_.carriedBalance > 0) {
      // A leading % in the second message asks for the computed sentence: a rate of 0.015 reads
      // 1.50% per month and 18.00% APR.
      if (!r.serviceMessage2.empty() && r.serviceMessage2[0] == '%') {
        const double rate = page_.account.monthlyFinanceCharge;
        out_.text("Service Charge is " + picture(rate * 100, "#.##") + "% per Month (" +
                  picture(12 * rate * 100, "##.##") + "% APR) on Past Due Balance");
      } else {
        out_.at(25, fitWidth(r.serviceMessage2, 30));
      }
    } else {
      out_.at(25, fitWidth(r.serviceMessage1, 30));
    }
    out_.lineEnd();
  }
  // These two forms reach the next page by line ends up to the form length, the others by a form
  // feed.
  if (code() == 'A' || code() == 'H') {
    while (out_.lineCounter < form.formLength) out_.lineEnd();
  } else {
    out_.formFeed();
  }
  page_.footDone = true;
}

void StatementPrinter::testMask() {
  page_.carriedBalance = 0;
  page_.statementNumber = 99999;
  const std::string xs(15, 'X');
  Account& a = page_.account;
  a.name = a.address1 = a.address2 = a.city = xs;
  a.state = "XX";
  a.zip = "99999";
  // The disk output is taken away for the mask and put back after it; the account, statement
  // number and carried balance stay overwritten in the shared page.
  std::string* disk = out_.disk();
  out_.setDisk(nullptr);
  pageHead();
  pageFoot();
  page_.footDone = false;
  out_.setDisk(disk);
}

}  // namespace drav::receivables
