// Apply automatic charges without a screen: which categories are due, the records appended, the
// pending flag and billing day written back, the stops.
#include "transactions/automatic_charges.h"

#include <gtest/gtest.h>

#include "common/data/file_checks.h"
#include "tests/transactions/posting_fixture.h"

namespace drav::test {
namespace {

using transactions::AppendResult;
using transactions::AppendStop;

// Calls appendAutomaticCharges directly on files in a temporary folder and checks its result
// together with the bytes it leaves behind. Each test writes the category file it needs, runs
// apply() for a day in July 1996, and then looks at the appended records and at the pending flag
// of the categories. The two files have to agree: a category with a billing day is marked "0" once
// its charge is in the transaction file, and stays "1" while the charge is still to be made.
// Several tests also run the file checkers, so a stop must leave well-formed files.
constexpr const char* kFile = "JULY.TRN";

TransactionCategory automatic(const std::string& description, double price, int summaryCategory,
                              const std::string& accountId, int billingDay) {
  TransactionCategory c = category(description, price, summaryCategory);
  c.autoBilling = "Y";
  c.autoAccountId = accountId;
  c.autoBillingDay = billingDay;
  return c;
}

// Holds three accounts that differ in one respect each: AB12 is ordinary, EX01 is exempt from tax
// and IN01 is inactive. The category file is left to the tests, because the charges differ from
// one to the next.
class AutomaticCharges : public ::testing::Test {
 protected:
  void SetUp() override {
    Account exempt = account("EX01", "EXEMPT");
    exempt.taxExempt = "Y";
    Account inactive = account("IN01", "INACTIVE");
    inactive.status = "I";
    fixture.accounts({account("AB12", "ANN"), exempt, inactive});
  }

  // Fixes year and month so that only the day decides what is due. The default rate of 0 gives no
  // sales tax, and the default prompt is an empty function, so no comment is asked for.
  AppendResult apply(int day, double rate = 0, const transactions::CommentPrompt& prompt = {}) {
    return transactions::appendAutomaticCharges(fs, {kFile, "CUSTOMER.MAS", "TRANS.CAT"},
                                                Date{1996, 7, day}, rate, prompt);
  }
  int records() { return TransactionFile(fs, kFile).count(); }
  TransactionCategory categoryOnFile(int n) {
    TransactionCategory c;
    CategoryFile(fs, "TRANS.CAT").read(n, c);
    return c;
  }
  // Records are numbered from 1, so record 1 starts at byte 0. Comparing raw bytes also catches a
  // change in a field that categoryOnFile() callers do not look at.
  std::string categoryRecordBytes(int n) {
    return fileBytes("TRANS.CAT").substr((n - 1) * kCategoryRecordLength, kCategoryRecordLength);
  }

  // The folder comes first so that it exists before the other members are built and outlives them.
  // The fixture is built from fs and has to follow it.
  TempFolder folder;
  PosixFileSystem fs;
  FixtureBuilder fixture{fs};
};

TEST_F(AutomaticCharges, DueFromTheBillingDayOnAndOncePerPeriod) {
  // With billing day 15, the 14th is too early, while the 15th and any later day, such as the
  // 16th, are due.
  const struct {
    int day;
    int appended;
  } cases[] = {{14, 0}, {15, 1}, {16, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    // Writing the category again puts its pending flag back to "1"; otherwise the charge made on
    // the 15th would keep the 16th from appending.
    fixture.categories({automatic("RENT", 400, 10, "AB12", 15)});
    fs.remove(kFile);
    AppendResult result = apply(c.day);
    EXPECT_EQ(result.stop, AppendStop::None);
    EXPECT_EQ(result.appended, c.appended);
    EXPECT_EQ(records(), c.appended);
    EXPECT_EQ(categoryOnFile(1).pendingFlag, c.appended ? "0" : "1");
    // A second run in the same period appends nothing more.
    EXPECT_EQ(apply(c.day).appended, 0);
    EXPECT_EQ(records(), c.appended);
  }
}

TEST_F(AutomaticCharges, AppendedRecordHoldsTheCategoryChargeForToday) {
  // DUES is not set up for automatic billing and is passed over, but it still takes up position 1.
  // RENT is therefore category 2, the number expected in the record below.
  fixture.categories({category("DUES", 25, 10), automatic("RENT", 400, 7, "  AB12   ", 1)});
  fixture.transactions(kFile, {txn("AB12", 10, 25), txn("AB12", 10, 25)});
  AppendResult result = apply(4);
  // Two records are in the file already, so the run starts at record 3, and with one charge it
  // ends there too.
  EXPECT_EQ(result.firstRecord, 3);
  EXPECT_EQ(result.lastWritten, 3);
  EXPECT_EQ(result.appended, 1);

  Transaction expected;
  expected.accountId = "AB12";  // trimmed
  expected.date = "960704";
  expected.description = "RENT";
  expected.amount = 400;
  expected.summaryCategory = 7;
  expected.quantity = 1;
  expected.category = 2;
  // Takes everything from the third record to the end of the file, so the comparison also fails if
  // anything was written after the new record.
  EXPECT_EQ(fileBytes(kFile).substr(2 * kTransactionRecordLength), encodeTransaction(expected, 3));
  EXPECT_EQ(checkTransactionFile(fs, kFile), FileProblems{});
  EXPECT_EQ(checkCategoryFile(fs, "TRANS.CAT"), FileProblems{});
}

TEST_F(AutomaticCharges, BillingDayOutsideTheMonthIsDayOneAndWrittenBackSo) {
  // A billing day of 30 is treated as day 1. The charge is therefore due on the 1st already, and
  // the category is rewritten with 1 in place of 30.
  fixture.categories({automatic("RENT", 400, 10, "AB12", 30)});
  EXPECT_EQ(apply(1).appended, 1);
  TransactionCategory expected = automatic("RENT", 400, 10, "AB12", 1);
  expected.pendingFlag = "0";
  // The whole record is compared, so the billing day and the pending flag are the only fields
  // allowed to change.
  EXPECT_EQ(categoryRecordBytes(1), categoryBytes(expected));
}

TEST_F(AutomaticCharges, BillingDayZeroIsChargedOnEveryRunAndNeverMarked) {
  // Day 0 has no period to close. The flag is left alone, so two runs on the same day append two
  // records and the category file stays the same byte for byte.
  fixture.categories({automatic("PARKING", 5, 10, "AB12", 0)});
  const std::string before = fileBytes("TRANS.CAT");
  EXPECT_EQ(apply(1).appended, 1);
  EXPECT_EQ(apply(1).appended, 1);
  EXPECT_EQ(records(), 2);
  EXPECT_EQ(fileBytes("TRANS.CAT"), before);
}

TEST_F(AutomaticCharges, SalesTaxIsRoundedToCentsForTaxableCategoryAndAccount) {
  TransactionCategory taxable = automatic("SERVICE", 10, 7, "AB12", 1);
  taxable.taxable = "Y";
  // A copy, so that the account's exemption is the only difference from the first category. The
  // third category tests the other condition, a category that is not taxable.
  TransactionCategory forExempt = taxable;
  forExempt.autoAccountId = "EX01";
  TransactionCategory untaxed = automatic("SERVICE", 10, 7, "AB12", 1);
  fixture.categories({taxable, forExempt, untaxed});
  // 10.00 at 0.0725 is 0.725, half a cent short of a whole one, which is stored as 0.73.
  apply(1, 0.0725);
  ASSERT_EQ(records(), 3);
  EXPECT_EQ(recordOf(fs, kFile, 1).salesTax, 0.73);  // 0.725 rounded to cents
  EXPECT_EQ(recordOf(fs, kFile, 2).salesTax, 0);
  EXPECT_EQ(recordOf(fs, kFile, 2).summaryCategory, 7);  // no change to 8 for these charges
  EXPECT_EQ(recordOf(fs, kFile, 3).salesTax, 0);
}

TEST_F(AutomaticCharges, CategoriesNotDueOrNotInForceArePassedOver) {
  // Each of the four categories fails for one reason only: not automatic, not in force, charged
  // already, or billed to an inactive account. By the 20th all of them are past their billing day,
  // so the day is not what holds them back.
  TransactionCategory notAutomatic = automatic("A", 1, 10, "AB12", 1);
  notAutomatic.autoBilling = "N";
  TransactionCategory notInForce = automatic("B", 1, 10, "AB12", 1);
  notInForce.autoStatus = "I";
  TransactionCategory applied = automatic("C", 1, 10, "AB12", 1);
  applied.pendingFlag = "0";
  TransactionCategory inactiveAccount = automatic("D", 1, 10, "IN01", 1);
  fixture.categories({notAutomatic, notInForce, applied, inactiveAccount});
  const std::string before = fileBytes("TRANS.CAT");
  AppendResult result = apply(20);
  EXPECT_EQ(result.stop, AppendStop::None);
  EXPECT_EQ(result.appended, 0);
  // The transaction file is not even created when there is nothing to append.
  EXPECT_FALSE(fileExists(kFile));
  EXPECT_EQ(fileBytes("TRANS.CAT"), before);  // the inactive account's charge stays pending
}

TEST_F(AutomaticCharges, AccountNotOnFileStopsTheRunKeepingWhatWasAppended) {
  // The third category, with billing day 2, would be due on the 5th. Its flag staying at "1"
  // proves that the run ended at ZZ99 rather than skipping it.
  fixture.categories({automatic("RENT", 400, 10, "AB12", 1), automatic("RENT", 400, 10, "ZZ99", 1),
                      automatic("RENT", 400, 10, "AB12", 2)});
  AppendResult result = apply(5);
  EXPECT_EQ(result.stop, AppendStop::AccountNotOnFile);
  EXPECT_EQ(result.accountId, "ZZ99");
  EXPECT_EQ(result.appended, 1);
  EXPECT_EQ(records(), 1);
  EXPECT_EQ(categoryOnFile(1).pendingFlag, "0");
  EXPECT_EQ(categoryOnFile(3).pendingFlag, "1");
  EXPECT_EQ(checkTransactionFile(fs, kFile), FileProblems{});
}

TEST_F(AutomaticCharges, BillingAccountWithAnInnerBlankIsFoundByItsSqueezedId) {
  // The lookup ignores blanks and letter case, so " ab 12 " finds AB12. The record keeps the ID as
  // the category has it: outer blanks trimmed, the inner one kept, then padded to 12 characters.
  fixture.categories({automatic("RENT", 400, 10, " ab 12 ", 1)});
  AppendResult result = apply(5);
  EXPECT_EQ(result.stop, AppendStop::None);
  EXPECT_EQ(result.appended, 1);
  Transaction t;
  ASSERT_TRUE(TransactionFile(fs, kFile).read(1, t));
  EXPECT_EQ(t.accountId, "ab 12       ");
}

TEST_F(AutomaticCharges, CommentIsAskedWithTheAccountIdAndStored) {
  fixture.categories({automatic("RENT", 400, 10, "AB12", 1)});
  std::vector<std::string> asked;
  // Stands in for the operator: it notes the ID it was given and returns a fixed comment, so both
  // directions of the call can be checked.
  apply(5, 0, [&](const std::string& id) {
    asked.push_back(id);
    return std::string("JULY RENT");
  });
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "AB12        ");  // the automatic billing account ID as stored
  // Nine characters of text and 21 blanks fill the comment field of 30.
  EXPECT_EQ(recordOf(fs, kFile, 1).comment, "JULY RENT" + std::string(21, ' '));
}

TEST_F(AutomaticCharges, FullFileStopsAtRecord32767WithEverythingAppendedWhole) {
  std::string bytes;
  bytes.reserve(std::size_t{kTransactionRecordLength} * 32766);
  // Each record gets its own number, since the file checker is run on the result at the end. With
  // 32,766 records there is room for exactly one more.
  for (int n = 1; n <= 32766; ++n) bytes += encodeTransaction(txn("AB12", 10, 1), n);
  fixture.raw(kFile, bytes);
  // Two charges are due and one fits: RENT becomes record 32767 and FEE meets the full file.
  fixture.categories({automatic("RENT", 400, 10, "AB12", 1), automatic("FEE", 5, 10, "AB12", 1)});

  AppendResult result = apply(5);
  EXPECT_EQ(result.stop, AppendStop::FileFull);
  EXPECT_EQ(result.appended, 1);
  EXPECT_EQ(result.lastWritten, 32767);
  EXPECT_EQ(fileBytes(kFile).size(), 32767u * kTransactionRecordLength);
  Transaction last = recordOf(fs, kFile, 32767);
  EXPECT_EQ(last.recordNumber, 32767);
  EXPECT_EQ(last.amount, 400);
  EXPECT_EQ(categoryOnFile(1).pendingFlag, "0");
  EXPECT_EQ(categoryOnFile(2).pendingFlag, "1");  // not charged: still to be made

  // On the second run RENT is already marked, and FEE is tried again and meets the limit at once,
  // so nothing is appended and the size stays the same.
  result = apply(5);
  EXPECT_EQ(result.stop, AppendStop::FileFull);
  EXPECT_EQ(result.appended, 0);
  EXPECT_EQ(fileBytes(kFile).size(), 32767u * kTransactionRecordLength);
  EXPECT_EQ(checkTransactionFile(fs, kFile), FileProblems{});
  EXPECT_EQ(checkCategoryFile(fs, "TRANS.CAT"), FileProblems{});
}

TEST(AutomaticChargeRules, TransactionDateIsTodayAsYymmdd) {
  EXPECT_EQ(transactions::transactionDate({1996, 7, 4}), "960704");
  // Only the last two digits of the year are kept, so 2001 becomes "01".
  EXPECT_EQ(transactions::transactionDate({2001, 12, 31}), "011231");
}

}  // namespace
}  // namespace drav::test
