// The receivables program over a damaged installation (NaN and infinite amounts, records cut
// short, a transaction of random bytes, a category file of one and a half records): the report,
// billing and end of period get through it without fault and leave whole records.
#include <gtest/gtest.h>

#include "receivables/billing_files.h"
#include "receivables/receivables.h"
#include "receivables/statement.h"
#include "tests/receivables/end_of_period_fixture.h"
#include "tests/receivables/receivables_report_fixture.h"
#include "tests/support/damaged_installation.h"
#include "tests/support/random_keys.h"

namespace drav::test {
namespace {

#define BILL_MAY "2" ENTER "Y" ENTER "MAY" ENTER ENTER ENTER "N" ENTER ENTER ENTER ENTER "x" ENTER

class DamagedInstallation : public ::testing::Test {
 protected:
  void SetUp() override { install(h); }
  void install(ProgramHarness& harness) {
    harness.fixture.systemFile();
    harness.fixture.summary();
    harness.fixture.raw(kAccountFileName, accounts);
    harness.fixture.raw(kCategoryFileName, categories);
    harness.fixture.raw("MAY.TRN", transactions);
  }

  // Runs the script; true when the program waited for a key the script does not hold.
  bool waited() { return h.waitsForKey(receivables::run); }

  void expectWholeRecords() {
    EXPECT_TRUE(noPartialRecordAdded(kAccountFileName, accounts, kAccountRecordLength));
    EXPECT_TRUE(noPartialRecordAdded(kCategoryFileName, categories, kCategoryRecordLength));
    EXPECT_TRUE(noPartialRecordAdded("MAY.TRN", transactions, kTransactionRecordLength));
    EXPECT_EQ(fileBytes(kSummaryFileName).size(), 23u * 29u);
    for (const char* sums : {"DRAV.SUM", "MAY.BSM"})
      if (fileExists(sums)) {
        EXPECT_EQ(fileBytes(sums).size(), 184u) << sums;
      }
  }

  ProgramHarness h;
  const std::string accounts = damagedAccountBytes();
  const std::string categories = damagedCategoryBytes();
  const std::string transactions = damagedTransactionBytes('0');
};

TEST_F(DamagedInstallation, ReportOnTheScreenListsEveryAccount) {
  h.type(REPORT_ON_SCREEN);
  ASSERT_TRUE(waited());
  EXPECT_EQ(h.text(25, 1, 19), "Key to CONTINUE ...");
  EXPECT_EQ(h.text(6, 10, 4), "AB12");
  EXPECT_EQ(h.text(7, 10, 4), "CD34");
  EXPECT_EQ(h.text(8, 10, 4), "EF56");

  ProgramHarness again;
  again.fixture.systemFile();
  again.fixture.summary();
  again.fixture.raw(kAccountFileName, accounts);
  again.type(REPORT_ON_SCREEN " " ESC);
  Platform platform = again.platform();
  EXPECT_EQ(receivables::run(platform), 0);
  EXPECT_EQ(fileBytes(kAccountFileName), accounts);
}

TEST_F(DamagedInstallation, ReportOnPaperEndsItsPage) {
  h.type(REPORT_ON_PAPER ESC);
  EXPECT_FALSE(waited()) << h.picture();
  ASSERT_EQ(h.printer.jobs.size(), 1u);
  EXPECT_NE(h.printer.jobs[0].find("EF56"), std::string::npos);
  EXPECT_EQ(h.printer.jobs[0].back(), '\f');
  EXPECT_EQ(fileBytes(kAccountFileName), accounts);
}

TEST_F(DamagedInstallation, BillingPrintsTheKnownAccountsAndStopsAtTheUnknownOne) {
  h.type(BILL_MAY);
  ASSERT_TRUE(waited());
  EXPECT_EQ(h.text(8, 23, 34), "cannot proceed ... Key to Continue");
  EXPECT_NE(h.printer.bytes.find("CUSTOMER: AB12"), std::string::npos);
  EXPECT_NE(h.printer.bytes.find("CUSTOMER: EF56"), std::string::npos);
  expectWholeRecords();
  // Only billed flags change: the file keeps its length, partial last record and all.
  EXPECT_EQ(fileBytes("MAY.TRN").size(), transactions.size());
  EXPECT_EQ(fileBytes("MAY.TRN")[115], '0');
  receivables::CategoryTotals run{};
  EXPECT_TRUE(receivables::readCategoryTotals(h.files, "MAY.BSM", run));
}

TEST_F(DamagedInstallation, EndOfPeriodMakesTheShortRecordsWhole) {
  h.type(BILLING_CLOSE ESC);
  EXPECT_FALSE(waited()) << h.picture();
  EXPECT_EQ(idsIn(kAccountFileName), (std::vector<std::string>{"AB12", "CD34", "EF56"}));
  EXPECT_EQ(fileBytes(kAccountFileName).size(), 3u * 302u);
  // Aged: the balance carried in the short record becomes its past due.
  EXPECT_EQ(accountsIn(kAccountFileName)[2].pastDue, 12.5);
  expectWholeRecords();
}

TEST_F(DamagedInstallation, YearEndKeepsAccountsWhoseTotalIsNotANumber) {
  Account closed = account("GH78", "GONE");
  closed.status = "I";
  const std::string withClosed = accounts.substr(0, 2 * 302) + encodeAccount(account("EF56")) +
                                 encodeAccount(closed);
  h.fixture.raw(kAccountFileName, withClosed);
  h.type(YEAR_END_DELETE ESC);
  EXPECT_FALSE(waited()) << h.picture();
  // The inactive account with a zero total goes; CD34's NaN total is no zero.
  EXPECT_EQ(idsIn(kAccountFileName), (std::vector<std::string>{"AB12", "CD34", "EF56"}));
  EXPECT_TRUE(noPartialRecordAdded(kCategoryFileName, categories, kCategoryRecordLength));
  EXPECT_EQ(fileBytes(kSummaryFileName).size(), 23u * 29u);
}

// Random keys through every operation: whatever is typed, no fault and no record cut short.
TEST_F(DamagedInstallation, RandomKeysLeaveWholeRecords) {
  const MenuShape menu{"RECEIVABLES MENU", "Option: ", 4, {"Y" ENTER "MAY", "Y" ENTER "JUNE", "Y"}};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    ProgramHarness local;
    install(local);
    RandomKeyTerminal terminal(seed, menu, 400);
    Platform platform{terminal, local.printer, local.starter, local.clock, local.files};
    try {
      receivables::run(platform);
    } catch (const KeyScriptExhausted&) {
    }
    expectWholeRecords();
  }
}

// A summary category read from a damaged record may be NaN or far beyond any int: it names no
// category rather than some arbitrary number.
TEST(DamagedSummaryCategory, RoundsToNoCategoryWhenNoIntHoldsIt) {
  const struct {
    double value;
    int expected;
  } cases[] = {{2.5, 2},           {3.5, 4},          {-0.5, 0},      {22.0, 22},
               {kNaN, 0},          {-kNaN, 0},        {kInfinity, 0}, {-kInfinity, 0},
               {3e38, 0},          {-3e38, 0},        {2147483648.0, 0}, {-2147483649.0, 0},
               {2147483646.0, 2147483646}};
  for (const auto& c : cases) EXPECT_EQ(receivables::roundHalfEven(c.value), c.expected) << c.value;
}

TEST(DamagedSummaryFiles, CategoryTotalsOfAnyBytesWriteBackWhole) {
  std::mt19937 engine(51);
  for (int trial = 0; trial < 200; ++trial) {
    std::string bytes(std::uniform_int_distribution<std::size_t>(0, 200)(engine), '\0');
    for (char& c : bytes) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(engine));
    const receivables::CategoryTotals totals = receivables::decodeCategoryTotals(bytes);
    EXPECT_EQ(receivables::encodeCategoryTotals(totals).size(), 184u);
  }
}

}  // namespace
}  // namespace drav::test
