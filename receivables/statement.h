#pragma once
// The statement printer: page heads with the company heading and the address blocks,
// transaction, memo and comment lines, page feet with the footer or the service-charge sentence,
// and the test mask. What is printed and when is the billing run's business.
#include <array>
#include <string>

#include "common/data/category_files.h"
#include "common/data/system_file.h"
#include "common/data/transaction_file.h"
#include "common/platform/clock.h"
#include "receivables/print_targets.h"
#include "receivables/statement_page.h"
#include "receivables/statement_setup.h"

namespace drav::receivables {

// Everything a statement is printed with that stays the same for a whole billing run.
struct StatementSetup {
  const Settings& settings;
  const CompanyHeadingOverride& headingOverride;
  const SummaryCategories& summary;
  std::string currency;  // both characters as stored
  bool taxInUse = false;
  std::string billingPeriod;  // all 12 characters as stored
  std::string todayText;
  Date today;
  FormLayout form;
  Footer footer;
  BillingOptions options;
};

// Five lines (index 1 to 5): name, two address lines and the city line, the ZIP code on a line of
// its own when it does not fit, then one pass that closes up empty lines.
using AddressLines = std::array<std::string, 6>;
AddressLines addressLines(std::string_view name, std::string_view address1,
                          std::string_view address2, std::string_view city, std::string_view state,
                          std::string_view zip);

// The company lines of the system file: the address lines, the centre of the heading and the
// telephone put on the first empty line of 1 to 4 (5 when none is empty and line 5 does not
// hold the ZIP code).
struct CompanyLines {
  AddressLines lines;
  int headingCentre = 6;
  int telephoneLine = 5;  // the remit-to block is the lines before it; 6: no telephone line
};
CompanyLines companyLines(const SystemRecord& record);

// "March 7, 1992" (date order "A") or "7 March, 1992".
std::string longDate(const Date& date, char dateOrder);

// round-half-even, as the layout's column arithmetic takes it; 0 for NaN, infinities and values
// beyond an int.
int roundHalfEven(double value);

class StatementPrinter {
 public:
  StatementPrinter(const StatementSetup& setup, PrintTargets& out, StatementPage& page,
                   std::string* labels)
      : setup_(setup), out_(out), page_(page), labels_(labels) {}

  void pageHead();
  void transactionLine(const Transaction& transaction);
  void memoLine(const Transaction& transaction);
  void commentLine(const Transaction& transaction);
  // One blank and 70 dashes: the rule before the summary of charges.
  void dashLine();
  void pageFoot();
  // A page head and foot for aligning the forms, with an address of X's; never on the disk.
  void testMask();

  const StatementSetup& setup() const { return setup_; }
  PrintTargets& out() { return out_; }
  StatementPage& page() { return page_; }

 private:
  char code() const { return setup_.form.code; }
  // The test mask too, when the last output left page number 1; it has neither a disk file nor
  // a label file to write to.
  bool firstPage() const { return page_.pageNumber == 1; }
  void headOfPage();
  void formHHead();
  void numberLines();
  void headingLines();
  void rule();
  void billingMessage();
  const std::string& headingLine(int k) const;
  int headingColumn(int k) const;
  std::string money(double value) const;

  const StatementSetup& setup_;
  PrintTargets& out_;
  StatementPage& page_;
  std::string* labels_;
  AddressLines address_{};
  CompanyLines company_{};
  // The company lines come from the system record, which a pass does not change: made once.
  bool companyMade_ = false;
};

}  // namespace drav::receivables
