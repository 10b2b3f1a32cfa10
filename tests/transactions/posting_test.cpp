// Posting without a screen: the effects of each kind of record on the account, SUMMARY.CAT and
// TRANS.CAT, the selection by kind, and the stops that leave the rest of the file unposted.
#include "transactions/posting.h"

#include <gtest/gtest.h>

#include "common/data/file_checks.h"
#include "common/data/history.h"
#include "common/data/journaled_file_system.h"
#include "common/platform/test_platform.h"
#include "tests/support/kill_points.h"
#include "tests/transactions/posting_fixture.h"

namespace drav::test {
namespace {

using transactions::kPostAll;
using transactions::kPostCharges;
using transactions::kPostPayments;
using transactions::PostingFiles;
using transactions::PostingResult;
using transactions::PostingSelection;
using transactions::PostingStop;

constexpr const char* kFile = "JUNE.TRN";

// A test writes its accounts and records through the fixture, calls post() and compares the files
// with expected records it encodes itself. SetUp has already put the summary table and three
// transaction categories on file. Record numbers count from 1 in the helpers, so category 2 of a
// record is SUPPLIES.
class Posting : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture.summary(summary);
    fixture.categories(
        {category("DUES", 25, 10), category("SUPPLIES", 10, 7), category("REFUND", 5, 23)});
  }

  // Writes the transaction file and keeps its length in last, which post() hands on as the last
  // record number. It has to run before post(): until then last is 0.
  void records(const std::vector<Transaction>& list) {
    fixture.transactions(kFile, list);
    last = static_cast<int>(list.size());
  }

  // Posts with date order 'A' and hands over the summary member, which the run updates in memory
  // as well as in SUMMARY.CAT. A test that posts in a loop and checks exact summary amounts
  // therefore resets both the member and the file before each round.
  PostingResult post(PostingSelection selection) {
    return transactions::postTransactions(fs, files, last, selection, 'A', summary);
  }

  Account accountOnFile(int n) {
    Account a;
    AccountFile(fs, "CUSTOMER.MAS").read(n, a);
    return a;
  }
  // Gives the raw bytes of one record, so a comparison with an encoded Account also catches a
  // change to a field the test does not name. Record n starts at (n - 1) * kAccountRecordLength.
  std::string accountRecordBytes(int n) {
    return fileBytes("CUSTOMER.MAS").substr((n - 1) * kAccountRecordLength, kAccountRecordLength);
  }
  std::string categoryRecordBytes(int n) {
    return fileBytes("TRANS.CAT").substr((n - 1) * kCategoryRecordLength, kCategoryRecordLength);
  }
  // The flag reads '0' once a record is posted and '1' while it still waits.
  char postedFlag(int n) { return recordOf(fs, kFile, n).posted; }
  // Every file posting writes is whole, in order and carries valid flags.
  void expectSoundFiles() {
    EXPECT_EQ(checkTransactionFile(fs, kFile), FileProblems{});
    EXPECT_EQ(checkAccountFile(fs, "CUSTOMER.MAS"), FileProblems{});
    EXPECT_EQ(checkCategoryFile(fs, "TRANS.CAT"), FileProblems{});
    EXPECT_EQ(checkSummaryFile(fs, "SUMMARY.CAT"), FileProblems{});
  }

  TempFolder folder;
  PosixFileSystem fs;
  // Members are built in the order they are declared, so fs has to stay above this line.
  FixtureBuilder fixture{fs};
  SummaryCategories summary = summaryCategories();
  PostingFiles files{kFile, "CUSTOMER.MAS", "TRANS.CAT", "SUMMARY.CAT"};
  int last = 0;
};

Account withBalances(const std::string& id, double pastDue, double presentBalance,
                     double charges = 0) {
  Account a = account(id, "TEST " + id);
  a.pastDue = pastDue;
  a.presentBalance = presentBalance;
  a.charges = charges;
  return a;
}

TEST_F(Posting, PaymentsComeOffThePastDueFirstThenThePresentBalance) {
  const struct {
    double payment, pastDue, presentBalance;
    double newPastDue, newPresentBalance;
  } cases[] = {
      {30, 20, 100, 0, 90},    // the excess over the past due lowers the present balance
      {10, 25, 100, 15, 100},  // a part payment of the past due leaves the balance alone
      {20, 20, 100, 0, 100},   // exactly the past due
      {50, 0, -10, 0, -60},    // nothing due: the whole payment makes a larger credit
      {-5, 10, 100, 15, 100},  // a returned payment raises a past due that is still owed
      {-5, 0, 100, 0, 100},    // ... but not one that is paid up
  };
  // The two balances do not tell the whole effect. In the last case a payment of -5 on a paid-up
  // account moves neither, yet payments go from 40 to 35, the year to date from 200 to 195, and
  // the last payment becomes -5.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payment);
    Account before = withBalances("AB12", c.pastDue, c.presentBalance);
    before.payments = 40;
    before.ytd = 200;
    fixture.accounts({before});
    records({txn("AB12", 1, c.payment, 0, 0, 1, "Check No. 1234")});
    PostingResult result = post(kPostPayments);
    ASSERT_FALSE(result.aborted());

    Account expected = before;
    expected.pastDue = c.newPastDue;
    expected.presentBalance = c.newPresentBalance;
    expected.payments = 40 + c.payment;
    expected.ytd = 200 + c.payment;
    expected.lastPayment = c.payment;
    expected.paymentDate = "07/04/96";
    expected.checkNo = "1234";
    EXPECT_EQ(accountRecordBytes(1), accountBytes(expected));
    EXPECT_EQ(result.totals.income, c.payment);
    EXPECT_EQ(postedFlag(1), '0');
  }
}

TEST_F(Posting, PaymentDateFollowsTheDateOrder) {
  fixture.accounts({withBalances("AB12", 0, 0)});
  records({txn("AB12", 2, 10)});
  // Called directly because post() always passes 'A'. The same record date that is stored as
  // 07/04/96 under 'A' comes out day first under 'E'.
  transactions::postTransactions(fs, files, last, kPostAll, 'E', summary);
  EXPECT_EQ(accountOnFile(1).paymentDate, "04/07/96");
  // The check number is read back padded to the seven characters of its field, so "0" comes with
  // six blanks.
  EXPECT_EQ(accountOnFile(1).checkNo, "0      ");  // no check number in the comment
}

TEST_F(Posting, ChargeWithTaxGoesToTheAccountItsSummaryCategoryAndTheSalesTaxSlot) {
  Account before = withBalances("AB12", 0, 0, 20);
  before.ytd = 70;
  fixture.accounts({before});
  records({txn("AB12", 7, 100, 5, 2, 4)});
  PostingResult result = post(kPostCharges);
  ASSERT_FALSE(result.aborted());

  Account expected = before;
  expected.charges = 125;  // 20 + 100 + 5; the year to date moves at the end of the period
  EXPECT_EQ(accountRecordBytes(1), accountBytes(expected));

  SummaryCategories tables = summaryCategories();
  // The summary category takes the amount without its tax. The tax of 5 goes to slot 21 on its
  // own, and that slot gets no update flag, unlike a record that is itself stored under category
  // 21.
  tables.amounts[7] = 100;
  tables.updateFlags[7] = "U";
  tables.amounts[21] = 5;
  EXPECT_EQ(fileBytes("SUMMARY.CAT"), summaryBytes(fs, tables));

  TransactionCategory supplies = category("SUPPLIES", 10, 7);
  supplies.postedCount = 1;
  // The category statistics leave the tax out too, while the charges total of the run below counts
  // it: 100 against 105.
  supplies.postedAmount = 100;
  supplies.postedQuantity = 4;
  EXPECT_EQ(categoryRecordBytes(2), categoryBytes(supplies));
  EXPECT_EQ(categoryRecordBytes(1), categoryBytes(category("DUES", 25, 10)));
  EXPECT_EQ(result.totals.charges, 105);
  EXPECT_EQ(result.totals.posted, 1);
  expectSoundFiles();
}

TEST_F(Posting, CreditLowersChargesAndYearToDateAndMovesOutOfSummaryCategoryOne) {
  Account before = withBalances("AB12", 0, 0, 50);
  before.ytd = 200;
  fixture.accounts({before});
  records({txn("AB12", 23, 15, 0, 3, 1)});
  PostingResult result = post(kPostPayments);  // credits post in every mode
  ASSERT_FALSE(result.aborted());

  Account expected = before;
  // The credit of 15 comes off both figures: charges 50 - 15 = 35 and year to date 200 - 15 = 185.
  // A charge, by contrast, leaves the year to date alone.
  expected.charges = 35;
  expected.ytd = 185;
  EXPECT_EQ(accountRecordBytes(1), accountBytes(expected));

  SummaryCategories tables = summaryCategories();
  tables.amounts[23] = 15;
  tables.updateFlags[23] = "U";
  // The credit is added to its own slot 23 and taken out of slot 1, which may go below zero. Only
  // slot 23 is flagged as updated.
  tables.amounts[1] = -15;
  EXPECT_EQ(fileBytes("SUMMARY.CAT"), summaryBytes(fs, tables));

  TransactionCategory refund = category("REFUND", 5, 23);
  refund.postedCount = 1;
  refund.postedAmount = 15;
  refund.postedQuantity = 1;
  EXPECT_EQ(categoryRecordBytes(3), categoryBytes(refund));
  EXPECT_EQ(result.totals.credits, 15);
  expectSoundFiles();
}

TEST_F(Posting, NegativeCreditIsTakenAtItsSize) {
  Account before = withBalances("AB12", 0, 0, 50);
  before.ytd = 200;
  fixture.accounts({before});
  // The account treats -15 like 15, so charges still fall from 50 to 35; with the sign kept they
  // would rise to 65. The category statistics do keep the sign.
  records({txn("AB12", 23, -15, 0, 3, 1)});
  post(kPostAll);
  EXPECT_EQ(accountOnFile(1).charges, 35);
  EXPECT_EQ(accountOnFile(1).ytd, 185);
  TransactionCategory refund;
  CategoryFile(fs, "TRANS.CAT").read(3, refund);
  EXPECT_EQ(refund.postedCount, -1);  // a negative amount counts -1
  EXPECT_EQ(refund.postedAmount, -15);
}

TEST_F(Posting, StatisticsAreSkippedForSalesTaxServiceChargesAndCategoriesNotOnFile) {
  fixture.accounts({withBalances("AB12", 0, 0)});
  const std::string categoriesBefore = fileBytes("TRANS.CAT");
  // Each record is skipped for a different reason, but all four still reach the account and the
  // summary table. The second names category 1, which is on file, so its summary category 21 alone
  // keeps it out of the statistics.
  records({
      txn("AB12", 22, 2.25, 0, 0),  // a late charge: transaction category 0
      txn("AB12", 21, 3, 0, 1),     // stored under the sales tax slot
      txn("AB12", 10, 7, 0, 9),     // category 9 is not in TRANS.CAT
      txn("AB12", 10, 7, 0, 0),
  });
  PostingResult result = post(kPostCharges);
  ASSERT_FALSE(result.aborted());
  EXPECT_EQ(result.totals.posted, 4);
  EXPECT_EQ(fileBytes("TRANS.CAT"), categoriesBefore);
  // The sum is 19.25. These amounts are exact in binary, so the doubles can be compared for
  // equality.
  EXPECT_EQ(accountOnFile(1).charges, 2.25 + 3 + 7 + 7);
  SummaryCategories tables = summaryCategories();
  tables.amounts[22] = 2.25;
  tables.updateFlags[22] = "U";
  tables.amounts[21] = 3;
  tables.updateFlags[21] = "U";
  tables.amounts[10] = 14;
  tables.updateFlags[10] = "U";
  EXPECT_EQ(fileBytes("SUMMARY.CAT"), summaryBytes(fs, tables));
}

TEST_F(Posting, EachModeSelectsItsKindsAndCredits) {
  const struct {
    const char* name;
    PostingSelection selection;
    char payment, credit, charge;
  } cases[] = {
      {"all", kPostAll, '0', '0', '0'},
      {"payments", kPostPayments, '0', '0', '1'},
      {"charges", kPostCharges, '1', '0', '0'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are written anew for each mode, so the three records start unposted again and no
    // flag carries over from the mode before.
    fixture.accounts({withBalances("AB12", 0, 100)});
    records({txn("AB12", 3, 10), txn("AB12", 23, 5), txn("AB12", 12, 40)});
    post(c.selection);
    EXPECT_EQ(postedFlag(1), c.payment);
    EXPECT_EQ(postedFlag(2), c.credit);
    EXPECT_EQ(postedFlag(3), c.charge);
    expectSoundFiles();
  }
}

TEST_F(Posting, PaymentsThenChargesPostsEveryRecordOnce) {
  Account before = withBalances("AB12", 0, 100, 0);
  fixture.accounts({before});
  records({txn("AB12", 3, 10), txn("AB12", 23, 5), txn("AB12", 12, 40)});

  PostingResult payments = post(kPostPayments);
  EXPECT_EQ(payments.totals.posted, 2);
  EXPECT_EQ(postedFlag(3), '1');
  PostingResult charges = post(kPostCharges);
  EXPECT_EQ(charges.totals.posted, 1);
  EXPECT_EQ(charges.totals.charges, 40);
  // This run must also leave the files alone, since the account and the summary table are compared
  // only after it.
  EXPECT_EQ(post(kPostAll).totals.posted, 0);  // nothing is left to post

  Account expected = before;
  expected.presentBalance = 90;
  expected.payments = 10;
  // The payment adds 10 and the credit takes 5 off; the charge of 40 does not count here. Charges
  // go to -5 with the first run and to 35 with the second.
  expected.ytd = 10 - 5;
  expected.lastPayment = 10;
  expected.paymentDate = "07/04/96";
  expected.checkNo = "0";
  expected.charges = -5 + 40;
  EXPECT_EQ(accountRecordBytes(1), accountBytes(expected));
  SummaryCategories tables = summaryCategories();
  tables.amounts[3] = 10;
  tables.updateFlags[3] = "U";
  tables.amounts[23] = 5;
  tables.updateFlags[23] = "U";
  // Payments go to the slot of their own summary category, here 3, so slot 1 holds nothing but the
  // credit taken out of it.
  tables.amounts[1] = -5;
  tables.amounts[12] = 40;
  tables.updateFlags[12] = "U";
  EXPECT_EQ(fileBytes("SUMMARY.CAT"), summaryBytes(fs, tables));
  expectSoundFiles();
}

TEST_F(Posting, DeletedBilledAndPostedRecordsArePassedOverInEveryMode) {
  for (PostingSelection selection : {kPostAll, kPostPayments, kPostCharges}) {
    Account before = withBalances("AB12", 0, 0);
    fixture.accounts({before});
    fixture.summary(summaryCategories());
    summary = summaryCategories();
    std::vector<Transaction> list;
    // One summary category of each kind: 1 is a payment, 10 a charge and 23 a credit. With three
    // copies of each, the file holds nine records, and each mode meets all three marks on the
    // kinds it would otherwise post.
    for (int sc : {1, 10, 23}) {
      Transaction deleted = txn("AB12", sc, 10), billed = deleted, posted = deleted;
      // As with the posted flag, '0' means that the mark is set.
      deleted.deleted = '0';
      billed.billed = '0';
      posted.posted = '0';
      list.insert(list.end(), {deleted, billed, posted});
    }
    records(list);
    const std::string file = fileBytes(kFile);
    PostingResult result = post(selection);
    EXPECT_EQ(result.totals.posted, 0);
    EXPECT_EQ(fileBytes(kFile), file);
    EXPECT_EQ(accountRecordBytes(1), accountBytes(before));
    EXPECT_EQ(fileBytes("SUMMARY.CAT"), summaryBytes(fs, summaryCategories()));
  }
}

TEST_F(Posting, AccountIdWithInnerSpacesIsFoundUnderTheSqueezedId) {
  fixture.accounts({withBalances("AB12", 0, 0), withBalances("CD34", 0, 0)});
  // Without its blanks the ID is CD34, the second account on file. The first account is checked as
  // well, to show that the charge did not land there.
  records({txn(" C D34", 10, 12)});
  PostingResult result = post(kPostCharges);
  ASSERT_FALSE(result.aborted());
  EXPECT_EQ(accountOnFile(2).charges, 12);
  EXPECT_EQ(accountOnFile(1).charges, 0);
}

TEST_F(Posting, ReservedBytesOfTheAccountAreWrittenAsBlanks) {
  std::string bytes = accountBytes(withBalances("AB12", 0, 0));
  // Bytes 278 to 301 are the end of the account record. They are filled with X and written raw, so
  // blanks found there afterwards can only come from posting.
  bytes.replace(278, 24, std::string(24, 'X'));
  fixture.raw("CUSTOMER.MAS", bytes);
  records({txn("AB12", 10, 12)});
  post(kPostCharges);
  Account expected = withBalances("AB12", 0, 0, 12);
  EXPECT_EQ(accountRecordBytes(1), accountBytes(expected));
  EXPECT_EQ(accountRecordBytes(1).substr(278), std::string(24, ' '));
}

TEST_F(Posting, StopsAtAnInactiveOrMissingAccountLeavingItAndLaterRecordsUnposted) {
  const struct {
    const char* id;
    PostingStop stop;
  } cases[] = {{"CD34", PostingStop::AccountInactive}, {"ZZ99", PostingStop::AccountNotFound}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Account inactive = withBalances("CD34", 0, 0);
    inactive.status = "I";
    fixture.accounts({withBalances("AB12", 0, 0), inactive});
    fixture.summary(summaryCategories());
    summary = summaryCategories();
    records({txn("AB12", 10, 12), txn(c.id, 10, 30), txn("AB12", 10, 7)});
    // Kept to show that the run does not touch the third record at all. It belongs to the active
    // account and would have posted if the run had gone on.
    const std::string third = fileBytes(kFile).substr(2 * kTransactionRecordLength);
    PostingResult result = post(kPostAll);

    EXPECT_TRUE(result.aborted());
    EXPECT_EQ(result.stop, c.stop);
    EXPECT_EQ(result.squeezedId, c.id);
    EXPECT_EQ(result.stoppedAt, 2);
    // This kind of stop keeps the work done before it: the first record stays posted and its
    // account holds 12, not 12 + 7. A file failure, in contrast, undoes the whole run.
    EXPECT_EQ(postedFlag(1), '0');
    EXPECT_EQ(postedFlag(2), '1');
    EXPECT_EQ(fileBytes(kFile).substr(2 * kTransactionRecordLength), third);
    EXPECT_EQ(accountOnFile(1).charges, 12);
    EXPECT_EQ(accountRecordBytes(2), accountBytes(inactive));
    // The summary table is written back with what was posted before the stop.
    SummaryCategories tables = summaryCategories();
    tables.amounts[10] = 12;
    tables.updateFlags[10] = "U";
    EXPECT_EQ(fileBytes("SUMMARY.CAT"), summaryBytes(fs, tables));
    expectSoundFiles();
  }
}

TEST_F(Posting, AFileThatFailsAnywhereUndoesTheWholeRunAndALaterRunPostsEachRecordOnce) {
  fixture.accounts({withBalances("AB12", 0, 0), withBalances("CD34", 0, 0)});
  records({txn("AB12", 10, 12), txn("CD34", 10, 30, 0, 1), txn("AB12", 1, 5)});
  const FolderState before = folderState();
  const SummaryCategories tablesBefore = summary;
  for (const bool flushFails : {false, true}) {
    // Round n makes the nth write, or the nth flush, fail. There is no upper bound: the loop ends
    // with the first n that the run no longer reaches, so each write and flush of the run gets its
    // turn.
    for (int n = 1;; ++n) {
      restoreFolderState(before);
      FaultyFileSystem faulty;
      (flushFails ? faulty.failFlushAt : faulty.failWriteAt) = n;
      JournaledFileSystem engine(faulty);
      // A fresh copy for each round, because a failed run has to leave the table in memory
      // unchanged as well as the files.
      SummaryCategories tables = tablesBefore;
      const PostingResult result =
          transactions::postTransactions(engine, files, last, kPostAll, 'A', tables);
      if (!result.aborted()) break;  // the fault came after the run's last write
      EXPECT_EQ(result.stop, PostingStop::FileFailed) << n;
      EXPECT_EQ(describeDifference(before, folderState()), "")
          << (flushFails ? "flush " : "write ") << n;
      EXPECT_EQ(tables.amounts, tablesBefore.amounts) << n;
    }
  }
  // The last round of the loop succeeded and left its records posted, so the folder goes back once
  // more. The summary member was not used in the loop and still matches it.
  restoreFolderState(before);
  const PostingResult result = post(kPostAll);
  EXPECT_EQ(result.totals.posted, 3);
  EXPECT_EQ(accountOnFile(1).charges, 12);
  EXPECT_EQ(accountOnFile(2).charges, 30);
  EXPECT_EQ(summary.amounts[10], 42);
  EXPECT_EQ(post(kPostAll).totals.posted, 0);
  expectSoundFiles();
}

TEST_F(Posting, SummaryCategoryOutsideTheTableDoesNotBreakTheRun) {
  fixture.accounts({withBalances("AB12", 0, 0)});
  // Categories 0 and 99 have no slot in the table, yet both records post as charges: 12 + 1 + 30 =
  // 43. The tax of the first still reaches slot 21.
  records({txn("AB12", 0, 12, 1), txn("AB12", 99, 30)});
  PostingResult result = post(kPostCharges);
  EXPECT_FALSE(result.aborted());
  EXPECT_EQ(result.totals.posted, 2);
  EXPECT_EQ(accountOnFile(1).charges, 43);
  EXPECT_EQ(summary.amounts[21], 1);
}

// An empty file posts nothing and keeps no history, but a store the history cannot use still
// refuses the run, as for any other posting.
TEST_F(Posting, AnEmptyFileKeepsNoHistoryAndAnUnusableStoreStillRefusesIt) {
  fixture.accounts({withBalances("AB12", 0, 0)});
  records({});
  const PostingResult clean = post(kPostPayments);
  EXPECT_FALSE(clean.aborted());
  EXPECT_EQ(clean.totals.posted, 0);
  EXPECT_FALSE(fs.exists(kHistoryFileName));

  const std::string damaged(5000, 'z');
  // The history file now exists but cannot be read as a store. The run is refused although it has
  // no record to post, and the damaged file stays as it was.
  fixture.raw(kHistoryFileName, damaged);
  const FolderState before = folderState();
  const PostingResult refused = post(kPostPayments);
  EXPECT_EQ(refused.stop, PostingStop::FileFailed);
  EXPECT_NE(refused.historyProblem.find("is damaged"), std::string::npos)
      << refused.historyProblem;
  EXPECT_EQ(describeDifference(before, folderState()), "");
}

TEST(PostingRules, CheckNumberIsReadBackOutOfAPaymentComment) {
  // The prefix must match in case, while the blank after it may be missing. The digits are taken
  // as a number, so leading zeros drop out, and at most seven are kept. A comment without a number
  // gives "0".
  const struct {
    const char* comment;
    const char* checkNo;
  } cases[] = {
      {"Check No. 1234", "1234"},
      {"Check No.1234", "1234"},
      {"Check No. 12345678", "1234567"},
      {"ABC", "0"},
      {"", "0"},
      {"check no. 5", "0"},
      {"Check No. ABC", "0"},
      {"Check No. 0012", "12"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(transactions::checkNumberOf(c.comment), c.checkNo) << c.comment;
}

TEST(PostingRules, SignedAmountShownForEachKind) {
  Account a = account("AB12");
  // The calls share one account, but each result is the signed amount of its record alone, not a
  // running balance: a charge counts with its tax, credits and payments are negative.
  EXPECT_EQ(transactions::applyToAccount(txn("AB12", 10, 100, 5), a, 'A'), 105);
  EXPECT_EQ(transactions::applyToAccount(txn("AB12", 23, 15), a, 'A'), -15);
  EXPECT_EQ(transactions::applyToAccount(txn("AB12", 4, 30), a, 'A'), -30);
}

// A run posts to the balances of each record alone: every kind of record, a payment over and
// under the past due, a returned check, changes each balance as on the whole account.
TEST(PostingRules, BalancesChangeAsTheWholeAccountDoes) {
  struct Start {
    double charges, presentBalance, pastDue;
  };
  const Start starts[] = {{0, 0, 0}, {100, 50, 25}, {0, 0, -10}, {99999999999.99, -5, 0.004}};
  const Transaction records[] = {
      txn("AB12", 10, 100, 5),  txn("AB12", 23, 15),   txn("AB12", 23, -15),
      txn("AB12", 4, 30, 0, 0, 1, "Check No. 4711"),   txn("AB12", 4, 10),
      txn("AB12", 4, -20),      txn("AB12", 4, 99999999999.99, 0, 0, 1, "Check No.12345678"),
      txn("AB12", 10, -0.01, -0.001)};
  // Each of the four starts meets each of the eight records. One effect is applied twice, to the
  // whole account and to balances read from its encoded bytes, and both ways have to agree.
  for (const Start& start : starts)
    for (const Transaction& record : records) {
      Account whole = account("AB12");
      whole.charges = start.charges;
      whole.presentBalance = start.presentBalance;
      whole.pastDue = start.pastDue;
      const std::string before = encodeAccount(whole);
      AccountBalances balances = readBalances(before);
      const transactions::AccountEffect effect = transactions::effectOf(record, 'A');
      EXPECT_EQ(transactions::applyEffect(effect, balances),
                transactions::applyEffect(effect, whole));
      // The balances are stored into the bytes encoded before the effect. To equal the newly
      // encoded account they must carry everything an effect changes, including the payment date
      // and check number.
      std::string patched = before;
      storeBalances(patched, balances);
      EXPECT_EQ(patched, encodeAccount(whole)) << record.summaryCategory << " " << record.amount;
      EXPECT_EQ(balances.totalAccount(), whole.totalAccount());
    }
}

}  // namespace
}  // namespace drav::test
