// Apply late charges without a screen: the table of records by the signs of the balance total
// and the carried balance, the rate text, and the records appended.
#include "transactions/late_charges.h"

#include <gtest/gtest.h>

#include "common/text/money.h"
#include "common/text/text.h"
#include "common/data/file_checks.h"
#include "tests/transactions/posting_fixture.h"

namespace drav::test {
namespace {

using transactions::AppendResult;
using transactions::AppendStop;
using transactions::LateChargeTexts;

// Checks late charges at two levels. The LateChargeRules tests call rateText and lateChargeFor on
// accounts held in memory. The LateCharges tests write account and transaction files, call
// appendLateCharges through append and compare the returned counts and the stored records. Both
// levels build their accounts with balances and share the notice texts and the fixed date, which
// comes back in the records as 960704.
constexpr const char* kFile = "JULY.TRN";
const Date kToday{1996, 7, 4};

// The first two figures add up to the carried balance, on which the charge is worked out; adding
// charges gives the balance total. For 100, 50 and 20 these are 150 and 170.
Account balances(double presentBalance, double pastDue, double charges, double rate,
                 const std::string& id = "AB12") {
  Account a = account(id, "TEST");
  a.presentBalance = presentBalance;
  a.pastDue = pastDue;
  a.charges = charges;
  a.monthlyFinanceCharge = rate;
  return a;
}

const LateChargeTexts kTexts{"Late payment notice           ", "Please pay promptly           "};

// At 0.01125 the last digit of 1.125 is dropped, not carried up to 1.13. At 0.0199 the text must
// still be 1.99%, so binary error in the product must not cost a unit.
TEST(LateChargeRules, RateTextIsCutNotRounded) {
  const struct {
    double rate;
    const char* text;
  } cases[] = {
      {0.015, "1.50%"}, {0.0125, "1.25%"}, {0.01125, "1.12%"},
      {0.02, "2.00%"},  {0.1, "10.00%"},   {0.0199, "1.99%"},
  };
  for (const auto& c : cases) EXPECT_EQ(transactions::rateText(c.rate), c.text) << c.rate;
}

// A carried balance and a total both above zero give a charge, 150 x 0.015 = 2.25, or the caller's
// notice with amount 0 when the rate is 0. A carried balance below zero gives a message chosen by
// the total: -30 + 50 = 20 is previous charges, -30 + 10 = -20 a credit balance. A total of 40 -
// 39.996 = 0.004 is under a cent and counts as zero, so there is no record.
TEST(LateChargeRules, TheSignsOfTheTwoBalancesChooseTheRecord) {
  const struct {
    const char* name;
    Account account;
    bool record;
    const char* description;
    const char* comment;
    double amount;
  } cases[] = {
      {"service charge", balances(100, 50, 20, 0.015), true, "Service Charge of 1.50%",
       "On Past Due Balance", 2.25},
      {"no rate", balances(100, 50, 20, 0), true, "Late payment notice", "Please pay promptly", 0},
      {"previous charges", balances(-30, 0, 50, 0.015), true, "You have previous charges", "", 0},
      {"credit balance", balances(-30, 0, 10, 0.015), true, "You have a credit balance", "", 0},
      {"carried but total a credit", balances(40, 0, -60, 0.015), false, "", "", 0},
      {"carried balance zero", balances(50, -50, 75, 0.015), false, "", "", 0},
      {"balance total zero", balances(40, 0, -40, 0.015), false, "", "", 0},
      {"total below a cent", balances(40, 0, -39.996, 0.015), false, "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Transaction> record = transactions::lateChargeFor(c.account, kTexts, kToday);
    ASSERT_EQ(record.has_value(), c.record);
    if (!record) continue;
    EXPECT_EQ(trim(record->description), c.description);
    EXPECT_EQ(trim(record->comment), c.comment);
    EXPECT_EQ(record->amount, c.amount);
  }
}

// The same figures as the service charge case, so the status alone holds the record back.
TEST(LateChargeRules, InactiveAccountGetsNothing) {
  Account a = balances(100, 50, 20, 0.015);
  a.status = "I";
  EXPECT_FALSE(transactions::lateChargeFor(a, kTexts, kToday));
}

TEST(LateChargeRules, LateChargeIsRoundedToCents) {
  // 133.33 x 0.015 = 1.99995
  std::optional<Transaction> record =
      transactions::lateChargeFor(balances(100, 33.33, 0, 0.015), kTexts, kToday);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->amount, 2.00);
}

class LateCharges : public ::testing::Test {
 protected:
  AppendResult append(int accountCount) {
    return transactions::appendLateCharges(fs, {kFile, "CUSTOMER.MAS"}, accountCount, kTexts,
                                           kToday);
  }
  // Members are built in this order: the fixture is given the file system, so it has to stay below
  // it, and the folder is destroyed last.
  TempFolder folder;
  PosixFileSystem fs;
  FixtureBuilder fixture{fs};
};

// AB12 is charged and GH78 has a credit balance (-30 + 10). The inactive CD34 and EF56, whose
// carried balance is 0, leave no gap in the numbering: one record is already there, so the new
// ones are 2 and 3.
TEST_F(LateCharges, OneRecordPerAccountInFileOrderWithItsStoredId) {
  Account inactive = balances(100, 50, 0, 0.015, "CD34");
  inactive.status = "I";
  fixture.accounts({balances(100, 50, 20, 0.015, "AB12"), inactive,
                    balances(0, 0, 75, 0.015, "EF56"), balances(-30, 0, 10, 0, "GH78")});
  fixture.transactions(kFile, {txn("AB12", 1, 10)});
  AppendResult result = append(4);
  EXPECT_EQ(result.stop, AppendStop::None);
  EXPECT_EQ(result.firstRecord, 2);
  EXPECT_EQ(result.lastWritten, 3);
  EXPECT_EQ(result.appended, 2);

  Transaction first;
  first.accountId = "AB12";
  first.date = "960704";
  first.description = "Service Charge of 1.50%";
  first.comment = "On Past Due Balance";
  first.amount = 2.25;
  first.summaryCategory = 22;
  first.quantity = 1;
  first.category = 0;
  Transaction second = first;
  second.accountId = "GH78";
  second.description = "You have a credit balance";
  second.comment = "  ";
  second.amount = 0;
  // Skips the record that was there before and compares all that follows, so an extra record would
  // fail too.
  EXPECT_EQ(fileBytes(kFile).substr(kTransactionRecordLength),
            encodeTransaction(first, 2) + encodeTransaction(second, 3));
  EXPECT_EQ(checkTransactionFile(fs, kFile), FileProblems{});
}

// Each account's charge names its own rate, whatever rate the account before it had.
TEST_F(LateCharges, EachServiceChargeNamesItsAccountsRate) {
  const double rates[] = {0.015, 0.02, 0.02, 0.015, 0.01125, 0.015};
  const char* named[] = {"1.50%", "2.00%", "2.00%", "1.50%", "1.12%", "1.50%"};
  std::vector<Account> accounts;
  for (std::size_t i = 0; i < std::size(rates); ++i)
    accounts.push_back(balances(100, 0, 0, rates[i], "AC" + std::to_string(10 + i)));
  fixture.accounts(accounts);
  ASSERT_EQ(append(static_cast<int>(accounts.size())).appended, 6);
  for (int n = 1; n <= 6; ++n) {
    const Transaction record = recordOf(fs, kFile, n);
    EXPECT_EQ(trim(record.description), std::string("Service Charge of ") + named[n - 1]) << n;
    EXPECT_EQ(record.amount, centsRounding(100 * rates[n - 1])) << n;
    EXPECT_EQ(record.recordNumber, n);
    EXPECT_EQ(record.date, "960704");
  }
}

TEST_F(LateCharges, AMissingTransactionFileIsCreatedByTheFirstRecord) {
  fixture.accounts({balances(100, 0, 0, 0.02)});
  AppendResult result = append(1);
  EXPECT_EQ(result.firstRecord, 1);
  EXPECT_EQ(recordOf(fs, kFile, 1).amount, 2);
  EXPECT_EQ(recordOf(fs, kFile, 1).recordNumber, 1);
}

// With 32766 records in place one number is left: AB12 takes 32767 and CD34 is refused. The size
// check shows that nothing of the refused record reached the file.
TEST_F(LateCharges, FullFileStopsAtRecord32767) {
  std::string bytes;
  for (int n = 1; n <= 32766; ++n) bytes += encodeTransaction(txn("AB12", 10, 1), n);
  fixture.raw(kFile, bytes);
  fixture.accounts({balances(100, 0, 0, 0.02, "AB12"), balances(100, 0, 0, 0.02, "CD34")});
  AppendResult result = append(2);
  EXPECT_EQ(result.stop, AppendStop::FileFull);
  EXPECT_EQ(result.appended, 1);
  EXPECT_EQ(fileBytes(kFile).size(), 32767u * kTransactionRecordLength);
  EXPECT_EQ(trim(recordOf(fs, kFile, 32767).accountId), "AB12");
  EXPECT_EQ(checkTransactionFile(fs, kFile), FileProblems{});
}

}  // namespace
}  // namespace drav::test
