// Numbers no run may compute with refuse billing and the close with the record named, and no
// file changes; a billing pass undone after its statements were printed tells the operator to
// discard them, so that billing again does not print them twice unnoticed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/text/text.h"
#include "receivables/receivables.h"
#include "tests/receivables/billing_fixture.h"
#include "tests/receivables/end_of_period_fixture.h"
#include "tests/support/folder_bytes.h"

namespace drav::test {
namespace {

#define BILL_ALL_DEFAULTS \
  "2" ENTER "Y" ENTER "MAY" ENTER ENTER ENTER "N" ENTER ENTER ENTER ENTER "x" ENTER

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class DamagedBilling : public BillingFixture {
 protected:
  std::string centred(int row, const std::string& text) const {
    return h.text(row, centreColumn(text), static_cast<int>(text.size()));
  }
  // The data files a refused run must leave as they were; the sort work file the dialogue made
  // before the run is no data file.
  std::map<std::string, std::string> dataFiles() {
    auto files = folderBytes();
    files.erase("./MAY.SR1");
    return files;
  }
};

TEST_F(DamagedBilling, AnAccountToBillWithANaNOrInfBalanceStopsThePass) {
  for (const double balance : {kNaN, kInf}) {
    SCOPED_TRACE(balance);
    h.terminal = HeadlessTerminal();
    h.printer = MemoryPrinter();
    Account carl = account("CD34", "CARL DAVIS");
    carl.presentBalance = balance;
    accounts = {ann(), carl};
    transactions = {posted("AB12", "960701", "HARDWARE", 25, 9),
                    posted("CD34", "960701", "PARTS", 3, 9)};
    writeFiles();
    h.type(BILL_ALL_DEFAULTS " ");  // past the notice of the snapshot of unsound files
    ASSERT_TRUE(h.waitsForKey(receivables::run));
    EXPECT_EQ(centred(7, "CUSTOMER.MAS Record 2, Customer CD34:"),
              "CUSTOMER.MAS Record 2, Customer CD34:")
        << h.picture();
    const std::string problem = std::isnan(balance) ? "present balance is no number (NaN)"
                                                    : "present balance inf is out of range";
    EXPECT_EQ(centred(8, problem + ": cannot proceed ... Key to Continue"),
              problem + ": cannot proceed ... Key to Continue");
    // Ann's statement came before it and is kept, as before an account not on file; Carl's
    // record is not billed and his balance reached no total.
    EXPECT_NE(h.printer.bytes.find("CUSTOMER: AB12"), std::string::npos);
    EXPECT_EQ(h.printer.bytes.find("CUSTOMER: CD34"), std::string::npos);
    EXPECT_EQ(fileBytes("MAY.TRN")[115], '0');
    EXPECT_EQ(fileBytes("MAY.TRN")[117 + 115], '1');
    CategoryTotals totals{};
    ASSERT_TRUE(readCategoryTotals(h.files, "DRAV.SUM", totals));
    for (int k = 1; k <= 23; ++k) EXPECT_TRUE(std::isfinite(totals[k])) << k;
  }
}

TEST_F(DamagedBilling, AnInfTaxRateRefusesTheRunBeforeAnythingChanges) {
  system.salesTaxRate = kInf;
  accounts = {ann()};
  transactions = {posted("AB12", "960701", "HARDWARE", 25, 9)};
  writeFiles();
  h.type(BILL_ALL_DEFAULTS);
  const auto before = dataFiles();
  ASSERT_TRUE(h.waitsForKey(receivables::run));
  EXPECT_EQ(centred(7, "DRAV.SYS: sales tax rate inf is out of range."),
            "DRAV.SYS: sales tax rate inf is out of range.")
      << h.picture();
  EXPECT_EQ(h.printer.bytes, "");
  EXPECT_EQ(dataFiles(), before);
}

// A pass undone after it printed: the printer cannot take its statements back, so the screen
// says how many went out and that they must be discarded before billing again. Each write of the
// run is failed in turn until one fails after both statements were printed.
TEST(BillingUndone, AfterPrintingSaysToDiscardTheStatements) {
  bool told = false;
  for (int n = 1; n <= 400 && !told; ++n) {
    ProgramHarness local;
    local.fixture.systemFile();
    local.fixture.summary();
    local.fixture.accounts({account("AB12", "ANN BROWN"), account("CD34", "CARL DAVIS")});
    local.fixture.transactions("MAY.TRN", {posted("AB12", "960701", "HARDWARE", 25, 9),
                                           posted("CD34", "960701", "PARTS", 3, 9)});
    local.files.failWriteAt = local.files.writes + n;
    local.type(BILL_ALL_DEFAULTS);
    if (!local.waitsForKey(receivables::run)) continue;
    const std::string shown = local.picture();
    if (shown.find("Nothing of this run is billed.") == std::string::npos) continue;
    if (local.printer.bytes.find("CUSTOMER: CD34") == std::string::npos) continue;
    const std::string told2 = "2 statements were printed: discard them before billing again.";
    EXPECT_EQ(local.text(10, centreColumn(told2), static_cast<int>(told2.size())), told2) << shown;
    EXPECT_EQ(fileBytes("MAY.TRN")[115], '1');  // undone: nothing is billed
    told = true;
  }
  EXPECT_TRUE(told) << "no write of the run failed after both statements were printed";
}

}  // namespace
}  // namespace drav::test
