#pragma once
// What the receivables program keeps for its whole run, handed to every screen and run.
#include <array>
#include <string>
#include <string_view>

#include "common/console/console.h"
#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/system_file.h"
#include "common/platform/platform.h"
#include "receivables/statement_page.h"

namespace drav::receivables {

// Month names 1..12 (index 0 unused), for the long date of form "F".
inline constexpr std::array<std::string_view, 13> kMonthNames = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};

// The picture of every money column of a statement.
inline constexpr std::string_view kMoneyPicture = "######.##";

struct ReceivablesState {
  explicit ReceivablesState(Platform& p) : platform(p), console(p.terminal) {}

  Platform& platform;
  Console console;
  Settings settings;  // settings.record.lastStatementNumber is kept in step with DRAV.SYS

  // Taken at start-up.
  SummaryCategories summary;               // the 23 summary categories
  CompanyHeadingOverride headingOverride;  // DRAV.CNM, printed in place of the company heading
  std::string currency = "$";              // the system file's two characters, as stored
  bool taxInUse = false;                   // the sales tax rate is not zero
  std::string billingPeriod;               // the billing period name, all 12 characters
  int accountCount = 0;                    // records of CUSTOMER.MAS
  Date today;                              // the system date
  std::string todayText;                   // MM/DD/YY (date order "A") or DD/MM/YY

  // Set by the billing run from DRAV.FTR; cleared at start-up.
  bool footerInUse = false;
  // The sort work file of the last billing run (empty when none ran); deleted on leaving.
  std::string sortWorkFileName;

  // The statement printer's values; what the last output left behind is what the test mask uses.
  StatementPage statement;

  AccountFile accounts() {
    return AccountFile(platform.files, settings.dataFile(kAccountFileName));
  }
  CategoryFile categories() {
    return CategoryFile(platform.files, settings.dataFile(kCategoryFileName));
  }
  std::string summaryFileName() const { return settings.dataFile(kSummaryFileName); }
  char dateOrder() const { return settings.dateOrder(); }
};

}  // namespace drav::receivables
