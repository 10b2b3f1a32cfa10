// Closing a billing period and a year: what happens to the accounts, the categories and the
// summary data.
#include <gtest/gtest.h>

#include "common/text/text.h"
#include "common/data/file_checks.h"
#include "receivables/billing_files.h"
#include "tests/receivables/end_of_period_fixture.h"

namespace drav::test {
namespace {

using Close = EndOfPeriodTest;

// Offsets from 0 into an encoded account record, each the start of an 8-byte amount.
constexpr int kChargesAt = 161, kPresentAt = 169, kPastDueAt = 177, kYtdAt = 185, kPaymentsAt = 240;
// Must stay 24 bytes long: it is put over the same number of bytes at offset 278, so another
// length would change the size of the record.
const std::string kReserved = "RESERVED-BYTES-KEPT-HERE";  // 24 bytes

// The bytes of a record with the five amounts a close changes blanked out, to compare the rest.
std::string withoutClosedAmounts(std::string record) {
  // Both sides of a comparison get the same filler, so the amounts drop out and a difference in
  // any other byte still shows. The record must be whole, since replace throws when an offset lies
  // past the end.
  for (int at : {kChargesAt, kPresentAt, kPastDueAt, kYtdAt, kPaymentsAt}) record.replace(at, 8, 8, '#');
  return record;
}

// The charges become the present balance, and the old present balance moves into past due. A past
// due below zero is not kept as such but taken into the present balance.
TEST_F(Close, BillingPeriodAgesEveryAccountAsTheTableShows) {
  struct Row {
    const char* id;
    double charges, present, pastDue;  // before
    double presentAfter, pastDueAfter;
  };
  // A100 ages to 40 present and 100 + 25 = 125 past due. For B200 the past due would be -60 + 10 =
  // -50, so that credit is set against the 40 of charges, leaving -10 present and 0 past due. C300
  // and D400 cover a credit without charges and charges without a balance.
  const Row rows[] = {
      {"A100", 40.00, 100.00, 25.00, 40.00, 125.00},
      {"B200", 40.00, -60.00, 10.00, -10.00, 0},
      {"C300", 0, -30.00, 0, -30.00, 0},
      {"D400", 15.00, 0, 0, 15.00, 0},
  };
  std::string before;
  for (const Row& r : rows) {
    Account a = amounts(account(r.id, "NAME OF " + std::string(r.id)), r.charges, r.present, r.pastDue);
    a.ytd = 321.50;
    a.payments = 12.00;
    std::string record = encodeAccount(a);
    // Put straight into the encoded bytes, so the check below shows whether the close carries over
    // what it does not interpret.
    record.replace(278, 24, kReserved);  // another tool's bytes in the reserved field
    before += record;
  }
  h.fixture.raw(kAccountFileName, before);

  runToMenu(BILLING_CLOSE);

  const std::string after = fileBytes(kAccountFileName);
  ASSERT_EQ(after.size(), before.size());
  const std::vector<Account> closed = accountsIn(kAccountFileName);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].id);
    const Account& a = closed[i];
    EXPECT_EQ(a.presentBalance, rows[i].presentAfter);
    EXPECT_EQ(a.pastDue, rows[i].pastDueAfter);
    EXPECT_EQ(a.charges, 0);
    EXPECT_EQ(a.payments, 0);
    EXPECT_EQ(a.ytd, 321.50);  // kept by a billing period close
    // Aging only moves money between the three amounts, so their sum must not change: A100 has 40
    // + 100 + 25 = 165 before and 0 + 40 + 125 = 165 after.
    EXPECT_EQ(a.totalAccount(), rows[i].charges + rows[i].present + rows[i].pastDue);
    // Every other byte, the reserved field included, is copied as it stood.
    const auto at = i * kAccountRecordLength;
    EXPECT_EQ(withoutClosedAmounts(after.substr(at, kAccountRecordLength)),
              withoutClosedAmounts(before.substr(at, kAccountRecordLength)));
  }
  // The work file must be gone once the close has finished.
  EXPECT_FALSE(fileExists("CUSTOMER.TMP"));
  EXPECT_EQ(checkAccountFile(h.files, kAccountFileName), FileProblems{});
}

// An account goes only if it is inactive and its charges, present balance and past due add up to
// exactly zero. Amounts that cancel, such as 10.00 and -10.00, count as zero, while one cent or a
// credit keeps the account. The test also covers deletion of the last but one record and of
// neighbours.
TEST_F(Close, YearEndDeletesOnlyInactiveAccountsWhoseTotalIsExactlyZero) {
  h.fixture.accounts({
      amounts(account("A100"), 0, 0, 0),                   // active, zero: stays
      inactive(amounts(account("B200"), 10.00, -10.00, 0)),  // inactive, total exactly 0: goes
      inactive(amounts(account("C300"), 0, 0.01, 0)),      // inactive, total 0.01: stays
      amounts(account("D400"), 5.00, 20.00, 0),
      inactive(account("E500")),                          // inactive, all zero: goes
      inactive(amounts(account("F600"), 0, 30.00, -30.00)),  // inactive, total 0: goes
      inactive(amounts(account("G700"), 0, -7.00, 0)),     // inactive credit: stays
  });

  runToMenu(YEAR_END_DELETE);

  EXPECT_EQ(idsIn(kAccountFileName), (std::vector<std::string>{"A100", "C300", "D400", "G700"}));
  EXPECT_EQ(fileBytes(kAccountFileName).size(), 4u * kAccountRecordLength);
  // The accounts that stay are aged in the same pass. C300 has its 0.01 moved from present to past
  // due, and D400 ends with its 5.00 of charges as present balance and 20.00 past due.
  const std::vector<Account> kept = accountsIn(kAccountFileName);
  EXPECT_EQ(kept[1].status, "I");
  EXPECT_EQ(kept[1].presentBalance, 0);
  EXPECT_EQ(kept[1].pastDue, 0.01);
  EXPECT_EQ(kept[2].presentBalance, 5.00);
  EXPECT_EQ(kept[2].pastDue, 20.00);
  EXPECT_EQ(checkAccountFile(h.files, kAccountFileName), FileProblems{});
}

// B200 is inactive with nothing owing, so the deleting year end would drop it; here the answer
// given in the dialogue keeps it.
TEST_F(Close, YearEndWithoutDeletionKeepsEveryAccount) {
  h.fixture.accounts({account("A100"), inactive(account("B200")), account("C300")});
  runToMenu(YEAR_END_KEEP);
  EXPECT_EQ(idsIn(kAccountFileName), (std::vector<std::string>{"A100", "B200", "C300"}));
}

TEST_F(Close, BillingPeriodCloseNeverDeletes) {
  h.fixture.accounts({account("A100"), inactive(account("B200")), account("C300")});
  // The deletion question left with ESC, then a billing period close in the same run.
  runToMenu(TO_PERIOD_MENU "2" ENTER "Y" ENTER ESC "1" ENTER);
  // B200 would qualify for deletion, so finding it here shows that nothing chosen in the abandoned
  // year-end dialogue carries over into the period close.
  EXPECT_EQ(idsIn(kAccountFileName), (std::vector<std::string>{"A100", "B200", "C300"}));
}

TEST_F(Close, YearEndClearsYearToDateStatisticsSummaryAndBillingSummary) {
  // Everything the year end clears is first given a value other than zero, some of them negative
  // or fractional, so a field that was skipped would show up below.
  Account a = amounts(account("A100"), 10, 20, 30);
  a.ytd = 500;
  Account b = account("B200");
  b.ytd = -12.5;
  h.fixture.accounts({a, b});
  TransactionCategory dues = category("DUES", 25, 9);
  dues.postedCount = 14;
  dues.postedAmount = 350;
  dues.postedQuantity = 14;
  dues.pendingFlag = "0";
  TransactionCategory refund = category("REFUND", 0, 23);
  refund.postedCount = -2;
  refund.postedAmount = -40;
  refund.postedQuantity = 2.5;
  h.fixture.categories({dues, refund});
  SummaryCategories tables = summaryCategories();
  for (int n = 1; n <= kSummaryCategories; ++n) {
    tables.amounts[n] = n * 1.25;
    tables.updateFlags[n] = "U";
  }
  h.fixture.summary(tables);
  CategoryTotals totals{};
  // Gives the totals 101 to 123, so no category is zero before the close.
  for (int k = 1; k <= 23; ++k) totals[k] = 100.0 + k;
  h.fixture.raw("DRAV.SUM", encodeCategoryTotals(totals));

  runToMenu(YEAR_END_KEEP);

  // A negative year-to-date amount, as B200 has, is cleared like a positive one.
  for (const Account& closed : accountsIn(kAccountFileName)) EXPECT_EQ(closed.ytd, 0);
  for (int n = 1; n <= 2; ++n) {
    TransactionCategory c;
    ASSERT_TRUE(CategoryFile(h.files, kCategoryFileName).read(n, c));
    EXPECT_EQ(c.postedCount, 0) << n;
    EXPECT_EQ(c.postedAmount, 0) << n;
    EXPECT_EQ(c.postedQuantity, 0) << n;
    // The statistics go to zero but the pending flag goes to "1", which makes an automatic charge
    // due again.
    EXPECT_EQ(c.pendingFlag, "1") << n;
  }
  SummaryCategories cleared;
  ASSERT_TRUE(loadSummaryCategories(h.files, kSummaryFileName, cleared));
  EXPECT_EQ(fileBytes(kSummaryFileName).size(), 23u * kSummaryRecordLength);
  for (int n = 1; n <= kSummaryCategories; ++n) {
    // Names survive the clearing. They come back from a field of fixed width, so the expected name
    // is fitted to 20 characters before it is compared.
    EXPECT_EQ(cleared.names[n], fitWidth(tables.names[n], 20)) << n;
    EXPECT_EQ(cleared.amounts[n], 0) << n;
    EXPECT_EQ(cleared.updateFlags[n], "N") << n;
  }
  EXPECT_EQ(fileBytes("DRAV.SUM"), std::string(184, '\0'));  // 23 doubles of 0
  EXPECT_EQ(checkAccountFile(h.files, kAccountFileName), FileProblems{});
  EXPECT_EQ(checkCategoryFile(h.files, kCategoryFileName), FileProblems{});
  EXPECT_EQ(checkSummaryFile(h.files, kSummaryFileName), FileProblems{});
}

// The counterpart of the year-end test: the same kinds of figures are filled in, and a period
// close must leave them alone. The summary and DRAV.SUM are compared as whole files, so even a
// rewrite with different padding would fail.
TEST_F(Close, BillingPeriodCloseKeepsStatisticsSummaryAndBillingSummary) {
  Account a = account("A100");
  a.ytd = 500;
  h.fixture.accounts({a});
  TransactionCategory dues = category("DUES", 25, 9);
  dues.postedCount = 14;
  dues.postedAmount = 350;
  dues.postedQuantity = 14;
  h.fixture.categories({dues});
  SummaryCategories tables = summaryCategories();
  tables.amounts[9] = 350;
  tables.updateFlags[9] = "U";
  h.fixture.summary(tables);
  // Read back from disk after the fixture wrote it, as the reference for the comparison after the
  // close.
  const std::string summaryBefore = fileBytes(kSummaryFileName);
  CategoryTotals totals{};
  totals[9] = 350;
  const std::string billingSummary = encodeCategoryTotals(totals);
  h.fixture.raw("DRAV.SUM", billingSummary);

  runToMenu(BILLING_CLOSE);

  EXPECT_EQ(accountsIn(kAccountFileName)[0].ytd, 500);
  TransactionCategory c;
  ASSERT_TRUE(CategoryFile(h.files, kCategoryFileName).read(1, c));
  EXPECT_EQ(c.postedCount, 14);
  EXPECT_EQ(c.postedAmount, 350);
  EXPECT_EQ(c.postedQuantity, 14);
  EXPECT_EQ(fileBytes(kSummaryFileName), summaryBefore);
  EXPECT_EQ(fileBytes("DRAV.SUM"), billingSummary);
}

// Either close makes every automatic charge due again and writes each category back with its
// bytes from offset 77 on exactly as they were read.
class PendingFlags : public EndOfPeriodTest, public ::testing::WithParamInterface<bool> {};

// Runs once for each kind of close. Both must set the pending flag, but the year end alone clears
// the posted statistics, so the expected values below depend on the parameter.
TEST_P(PendingFlags, AreSetAgainAndTheUnmappedBytesKept) {
  const bool yearEnd = GetParam();
  h.fixture.accounts({account("A100")});
  std::string file;
  for (int n = 1; n <= 3; ++n) {
    TransactionCategory c = category("CHARGE " + std::to_string(n), 10.0 * n, 6 + n);
    c.autoBilling = "Y";
    c.autoAccountId = "A100";
    // Mixes flags already set with flags cleared by billing; all three records must end at '1'.
    c.pendingFlag = n == 2 ? "1" : "0";
    c.postedCount = 3;
    c.postedAmount = 30.0 * n;
    c.postedQuantity = 3;
    std::string record = encodeCategory(c, CategoryWriter::Transactions);
    // A billing day of 28 (read as 1 by the transactions program) and reserved bytes that are
    // not blanks: the receivables program leaves both exactly as they stand.
    putInt16(record, 77, 28);
    // Fills offsets 79 to 200, the rest of the 201-byte record, with a different letter for each
    // record (b, c, d), so bytes carried into the wrong record would be noticed.
    record.replace(79, 122, std::string(122, static_cast<char>('a' + n)));
    file += record;
  }
  h.fixture.raw(kCategoryFileName, file);

  // " ": past the notice of the snapshot of files the check finds unsound (the billing day).
  if (yearEnd)
    runToMenu(YEAR_END_KEEP " ");
  else
    runToMenu(BILLING_CLOSE " ");

  const std::string after = fileBytes(kCategoryFileName);
  ASSERT_EQ(after.size(), file.size());
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    // Records are numbered from 1 in the loop but the bytes from 0, hence n - 1.
    const std::string record = after.substr((n - 1) * kCategoryRecordLength, kCategoryRecordLength);
    const std::string original = file.substr((n - 1) * kCategoryRecordLength, kCategoryRecordLength);
    EXPECT_EQ(record[76], '1');
    EXPECT_EQ(record.substr(77), original.substr(77));
    EXPECT_EQ(record.substr(0, 55), original.substr(0, 55));  // description to summary number
    EXPECT_EQ(record[75], original[75]);
    // The count is a 4-byte single at 55, followed by the amount and the quantity as 8-byte
    // doubles at 59 and 67. With the byte at 75 and the flag at 76, these checks cover the record
    // without a gap. For n = 2 a period close keeps 3, 60.00 and 3.
    EXPECT_EQ(getSingle(record, 55), yearEnd ? 0.0f : 3.0f);
    EXPECT_EQ(getDouble(record, 59), yearEnd ? 0.0 : 30.0 * n);
    EXPECT_EQ(getDouble(record, 67), yearEnd ? 0.0 : 3.0);
  }
}

// Bool() supplies false and true, and the function turns them into readable test names.
INSTANTIATE_TEST_SUITE_P(EitherClose, PendingFlags, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "YearEnd" : "BillingPeriod"; });

// A torn last record would be closed into a record of blanks and zeros: the close is refused
// and nothing changes until the file is repaired.
TEST_F(Close, AccountFileWithATornRecordIsNotClosed) {
  h.fixture.accounts({amounts(account("A100"), 5, 0, 0), amounts(account("B200"), 7, 0, 0),
                      amounts(account("C300"), 9, 0, 0)});
  // Two whole records and 200 bytes of the third.
  const std::string torn = fileBytes(kAccountFileName).substr(0, 2 * kAccountRecordLength + 200);
  h.fixture.raw(kAccountFileName, torn);
  const std::string categories = fileBytes(kCategoryFileName);

  // The refusal waits for a key, so the run is followed to that point and not back to the menu.
  runUntilWaiting(BILLING_CLOSE);

  EXPECT_EQ(h.text(11, 10, 46), "CUSTOMER.MAS is not a whole number of records.");
  EXPECT_EQ(h.text(12, 10, 39), "Repair it with: dravctl check --repair.");
  EXPECT_EQ(fileBytes(kAccountFileName), torn);
  // The categories must be untouched too: a close that had already set their flags before refusing
  // the accounts would leave the data half closed.
  EXPECT_EQ(fileBytes(kCategoryFileName), categories);
  EXPECT_FALSE(fileExists("CUSTOMER.TMP"));
}

// With no records to copy, the close must still leave a file of zero bytes in place and not lose
// it along with the work file.
TEST_F(Close, EmptyAccountFileStaysEmpty) {
  h.fixture.accounts({});
  runToMenu(YEAR_END_DELETE);
  EXPECT_TRUE(fileExists(kAccountFileName));
  EXPECT_EQ(fileBytes(kAccountFileName), "");
  EXPECT_FALSE(fileExists("CUSTOMER.TMP"));
}

TEST_F(Close, EveryFileIsTakenFromTheDataPath) {
  std::filesystem::create_directory("DATA");
  // The blanks around the path and the backslash at its end are deliberate: the program has to
  // reach the DATA folder from the field as it stands in the system record.
  h.fixture.systemFile([](SystemRecord& r) { r.dataPathField = " DATA\\ "; });
  h.fixture.summary();
  h.fixture.categories({category("DUES", 25, 9)});
  h.fixture.accounts({amounts(account("A100"), 40, 100, 25), inactive(account("B200"))});
  // Starts with bytes other than zero, so the zeros expected afterwards can only come from the
  // close.
  h.fixture.raw("DATA/DRAV.SUM", std::string(184, '\x01'));

  runToMenu(YEAR_END_DELETE);

  // B200 is inactive with a zero total, so its absence shows that the deletion also worked on the
  // file in the data folder.
  EXPECT_EQ(idsIn("DATA/CUSTOMER.MAS"), std::vector<std::string>{"A100"});
  EXPECT_EQ(fileBytes("DATA/DRAV.SUM"), std::string(184, '\0'));
  EXPECT_FALSE(fileExists("DATA/CUSTOMER.TMP"));
  // Had any step ignored the data path, its file would turn up in the working folder.
  EXPECT_FALSE(fileExists("CUSTOMER.TMP"));
  EXPECT_FALSE(fileExists("CUSTOMER.MAS"));
  EXPECT_FALSE(fileExists("DRAV.SUM"));
}

}  // namespace
}  // namespace drav::test
