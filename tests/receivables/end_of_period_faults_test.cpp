// A failing write, flush or rename anywhere in a year end leaves the account master file whole:
// byte for byte as it was, or fully the new file, never torn and never gone.
#include <gtest/gtest.h>

#include "common/data/file_checks.h"
#include "receivables/billing_files.h"
#include "tests/receivables/end_of_period_fixture.h"

namespace drav::test {
namespace {

enum class Fault { Write, Flush, Rename };

struct Installation {
  std::string accountsBefore, accountsAfter, summaryBefore, billingSummaryBefore;
};

// Three accounts, of which the year end with deletion drops the inactive zero one.
Installation install(ProgramHarness& h) {
  h.fixture.systemFile();
  SummaryCategories tables = summaryCategories();
  tables.amounts[9] = 75;
  tables.updateFlags[9] = "U";
  h.fixture.summary(tables);
  TransactionCategory dues = category("DUES", 25, 9);
  dues.pendingFlag = "0";
  dues.postedAmount = 75;
  h.fixture.categories({dues, category("PAYMENT", 0, 1)});
  CategoryTotals totals{};
  totals[9] = 75;
  h.fixture.raw("DRAV.SUM", encodeCategoryTotals(totals));

  Account a = amounts(account("A100", "ANN"), 40, 100, 25);
  a.ytd = 50;
  const Account b = inactive(amounts(account("B200", "BOB"), 10, -10, 0));
  const Account c = amounts(account("C300", "CID"), 0, -30, 0);
  h.fixture.accounts({a, b, c});

  // The closed file: A100 aged to present balance 40 and past due 125, YTD 0; B200 gone.
  Account aClosed = amounts(a, 0, 40, 125);
  aClosed.ytd = 0;
  const Account cClosed = amounts(c, 0, -30, 0);
  Installation files;
  files.accountsBefore = fileBytes(kAccountFileName);
  files.accountsAfter = encodeAccount(aClosed) + encodeAccount(cClosed);
  files.summaryBefore = fileBytes(kSummaryFileName);
  files.billingSummaryBefore = fileBytes("DRAV.SUM");
  return files;
}

void arm(FaultyFileSystem& fs, Fault fault, int n) {
  fs.writes = fs.flushes = fs.renames = 0;
  fs.failWriteAt = fault == Fault::Write ? n : 0;
  fs.failFlushAt = fault == Fault::Flush ? n : 0;
  fs.failRenameAt = fault == Fault::Rename ? n : 0;
}

bool reached(const FaultyFileSystem& fs, Fault fault, int n) {
  switch (fault) {
    case Fault::Write: return fs.writes >= n;
    case Fault::Flush: return fs.flushes >= n;
    case Fault::Rename: return fs.renames >= n;
  }
  return false;
}

class FaultTrial : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultTrial, AccountFileIsTheOldOrTheNewNeverTorn) {
  const Fault fault = GetParam();
  int oldSeen = 0, newSeen = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("failure at " + std::to_string(n));
    ProgramHarness h;
    const Installation files = install(h);
    arm(h.files, fault, n);
    h.type(YEAR_END_DELETE);
    Platform platform = h.platform();
    EXPECT_THROW(receivables::run(platform), KeyScriptExhausted);
    const bool failed = reached(h.files, fault, n);

    const std::string accounts = fileBytes(kAccountFileName);
    EXPECT_FALSE(fileExists("CUSTOMER.TMP"));
    EXPECT_EQ(checkAccountFile(h.files, kAccountFileName), FileProblems{});
    EXPECT_EQ(checkCategoryFile(h.files, kCategoryFileName), FileProblems{});
    EXPECT_EQ(checkSummaryFile(h.files, kSummaryFileName), FileProblems{});
    if (accounts == files.accountsBefore) {
      ++oldSeen;
      EXPECT_TRUE(failed);
      // The operator is told, and nothing after the accounts is touched.
      EXPECT_EQ(h.text(12, 10, 43), "The customer records have NOT been changed.") << h.picture();
      EXPECT_EQ(fileBytes(kSummaryFileName), files.summaryBefore);
      EXPECT_EQ(fileBytes("DRAV.SUM"), files.billingSummaryBefore);
    } else {
      ++newSeen;
      EXPECT_EQ(accounts, files.accountsAfter);
      EXPECT_EQ(h.text(6, 32, 16), "RECEIVABLES MENU") << h.picture();
    }
    if (!failed) break;  // the run finished without meeting the failure: every point is tried
    ASSERT_LT(n, 100);
  }
  EXPECT_GT(oldSeen, 0);
  EXPECT_GT(newSeen, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryPoint, FaultTrial,
                         ::testing::Values(Fault::Write, Fault::Flush, Fault::Rename),
                         [](const auto& info) {
                           switch (info.param) {
                             case Fault::Write: return "Write";
                             case Fault::Flush: return "Flush";
                             default: return "Rename";
                           }
                         });

TEST(FailedClose, CanSimplyBeRunAgain) {
  ProgramHarness h;
  const Installation files = install(h);
  // TRANS.CAT takes the first two writes; the third is the first account of CUSTOMER.TMP.
  arm(h.files, Fault::Write, 3);
  h.type(YEAR_END_DELETE "x");
  h.type(YEAR_END_DELETE ESC);
  Platform platform = h.platform();
  EXPECT_EQ(receivables::run(platform), 0);
  EXPECT_EQ(h.terminal.bells, 1);
  EXPECT_EQ(fileBytes(kAccountFileName), files.accountsAfter);
  EXPECT_EQ(checkCategoryFile(h.files, kCategoryFileName), FileProblems{});
  TransactionCategory dues;
  ASSERT_TRUE(CategoryFile(h.files, kCategoryFileName).read(1, dues));
  EXPECT_EQ(dues.pendingFlag, "1");
  EXPECT_EQ(dues.postedAmount, 0);
  SummaryCategories cleared;
  ASSERT_TRUE(loadSummaryCategories(h.files, kSummaryFileName, cleared));
  EXPECT_EQ(cleared.amounts[9], 0);
  EXPECT_EQ(cleared.updateFlags[9], "N");
}

}  // namespace
}  // namespace drav::test
