// The receivables program over a damaged installation (NaN and infinite amounts, records cut
// short, a transaction of random bytes, a category file of one and a half records): the report,
// billing and end of period get through it without fault and leave whole records.
#include <gtest/gtest.h>

#include "common/text/text.h"
#include "receivables/billing_files.h"
#include "receivables/receivables.h"
#include "receivables/statement.h"
#include "tests/receivables/end_of_period_fixture.h"
#include "tests/receivables/receivables_report_fixture.h"
#include "tests/support/damaged_installation.h"
#include "tests/support/random_keys.h"

namespace drav::test {
namespace {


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

// CD34 (record 2) holds NaN charges: the report, which totals every account, is refused before
// a line of it is shown or printed, naming the record and the field.
TEST_F(DamagedInstallation, ReportIsRefusedAtTheAccountWhoseAmountsAreNoNumbers) {
  for (const bool paper : {false, true}) {
    SCOPED_TRACE(paper ? "paper" : "screen");
    ProgramHarness local;
    install(local);
    // On paper the refusal comes before the paper is aligned.
    if (paper)
      local.type("4" ENTER "Y" ENTER "P" ENTER);
    else
      local.type(REPORT_ON_SCREEN);
    ASSERT_TRUE(local.waitsForKey(receivables::run));
    EXPECT_EQ(trim(local.text(7, 1, 80)), "CUSTOMER.MAS Record 2, Customer CD34:") << local.picture();
    EXPECT_EQ(trim(local.text(8, 1, 80)), "charges is no number (NaN) ... Key to CONTINUE");
    EXPECT_TRUE(local.printer.jobs.empty());
    EXPECT_EQ(fileBytes(kAccountFileName), accounts);
  }
}

// MAY.TRN ends in a torn record: billing, which marks its records billed, is refused at the file
// name; nothing is printed and no file changes.
TEST_F(DamagedInstallation, BillingIsRefusedForATornTransactionFile) {
  h.type("2" ENTER "Y" ENTER "MAY" ENTER);
  ASSERT_TRUE(waited());
  EXPECT_NE(h.picture().find("MAY.TRN is not a whole number of records."), std::string::npos)
      << h.picture();
  EXPECT_NE(h.picture().find("Repair it with: dravctl check --repair ... Key to Continue"),
            std::string::npos);
  EXPECT_EQ(h.printer.bytes, "");
  EXPECT_EQ(fileBytes("MAY.TRN"), transactions);
  EXPECT_FALSE(fileExists("MAY.SR1"));
}

TEST_F(DamagedInstallation, EndOfPeriodIsRefusedForATornAccountFile) {
  h.type(BILLING_CLOSE);
  ASSERT_TRUE(waited());
  EXPECT_EQ(h.text(11, 10, 46), "CUSTOMER.MAS is not a whole number of records.");
  EXPECT_EQ(fileBytes(kAccountFileName), accounts);
  EXPECT_EQ(fileBytes(kCategoryFileName), categories);
}

TEST_F(DamagedInstallation, YearEndIsRefusedAtTheAccountWhoseTotalIsNotANumber) {
  Account closed = account("GH78", "GONE");
  closed.status = "I";
  const std::string withClosed = accounts.substr(0, 2 * 302) + encodeAccount(account("EF56")) +
                                 encodeAccount(closed);
  h.fixture.raw(kAccountFileName, withClosed);
  h.fixture.raw(kCategoryFileName, categories.substr(0, 201));
  const std::string summary = fileBytes(kSummaryFileName);
  h.type(YEAR_END_DELETE);
  ASSERT_TRUE(waited());
  EXPECT_EQ(h.text(11, 10, 37), "CUSTOMER.MAS Record 2, Customer CD34:") << h.picture();
  EXPECT_EQ(h.text(12, 10, 27), "charges is no number (NaN).");
  EXPECT_EQ(h.text(13, 10, 43), "The customer records have NOT been changed.");
  EXPECT_EQ(fileBytes(kAccountFileName), withClosed);
  EXPECT_EQ(fileBytes(kCategoryFileName), categories.substr(0, 201));
  EXPECT_EQ(fileBytes(kSummaryFileName), summary);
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
    const CategoryTotals totals = decodeCategoryTotals(bytes);
    EXPECT_EQ(encodeCategoryTotals(totals).size(), 184u);
  }
}

}  // namespace
}  // namespace drav::test
