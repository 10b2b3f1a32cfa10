// The shared checks every run makes before it computes or writes: numbers no run may compute
// with (not finite, or outside what their field holds), and files that end in a torn record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/data/account_file.h"
#include "common/data/random_file.h"
#include "common/data/system_file.h"
#include "common/data/transaction_file.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(UnsoundNumbers, AccountAmountsAndRate) {
  const struct {
    const char* field;
    double Account::*member;
    double value;
    bool sound;
  } cases[] = {
      {"present balance", &Account::presentBalance, kNaN, false},
      {"present balance", &Account::presentBalance, kInf, false},
      {"present balance", &Account::presentBalance, -kInf, false},
      {"present balance", &Account::presentBalance, 1e11, true},
      {"present balance", &Account::presentBalance, -1e11, true},
      {"present balance", &Account::presentBalance, 1.5e11, false},
      {"past due", &Account::pastDue, std::numeric_limits<double>::max(), false},
      {"payments", &Account::payments, -12345678.9, true},
      {"monthly finance charge", &Account::monthlyFinanceCharge, 0.015, true},
      {"monthly finance charge", &Account::monthlyFinanceCharge, 99.999999, true},
      {"monthly finance charge", &Account::monthlyFinanceCharge, 100, false},
      {"monthly finance charge", &Account::monthlyFinanceCharge, -0.01, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
    Account account = test::account("AB12");
    account.*c.member = c.value;
    const auto fault = unsoundNumber(account);
    EXPECT_EQ(!fault, c.sound);
    if (fault) {
      EXPECT_EQ(fault->field, c.field);
    }
  }
}

TEST(UnsoundNumbers, TransactionsAndTheSystemRates) {
  Transaction t;
  t.summaryCategory = 9;
  EXPECT_FALSE(unsoundNumber(t));
  t.summaryCategory = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(unsoundNumber(t)->field, "summary category");
  t.summaryCategory = 3e38f;  // no single holds it as a whole number
  EXPECT_EQ(unsoundNumber(t)->field, "summary category");
  t.summaryCategory = 9;
  t.salesTax = kInf;
  EXPECT_EQ(unsoundNumber(t)->field, "sales tax");

  SystemRecord r = test::defaultSystemRecord();
  EXPECT_FALSE(unsoundNumber(r));
  r.reserved21 = kNaN;  // reserved: no run reads it
  EXPECT_FALSE(unsoundNumber(r));
  r.salesTaxRate = kInf;
  EXPECT_EQ(unsoundNumber(r)->field, "sales tax rate");
  r.salesTaxRate = 1.5;  // the settings take a fraction from 0 to 1
  EXPECT_EQ(unsoundNumber(r)->field, "sales tax rate");
}

TEST(UnsoundNumbers, MessagesNameTheRecordAndTheField) {
  const RecordFault nan = recordFault("DATA/CUSTOMER.MAS", 2, "CD34", {"present balance", kNaN});
  EXPECT_EQ(faultPlace(nan, "Customer"), "CUSTOMER.MAS Record 2, Customer CD34:");
  EXPECT_EQ(describeNumberFault(nan.number), "present balance is no number (NaN)");
  const RecordFault rate = recordFault("DRAV.SYS", 0, "", {"sales tax rate", kInf});
  EXPECT_EQ(faultPlace(rate, "Customer"), "DRAV.SYS:");
  EXPECT_EQ(describeNumberFault(rate.number), "sales tax rate inf is out of range");
}

// The first account that holds an unsound number, found by the pass the runs make.
TEST(UnsoundNumbers, FirstUnsoundAccountOfAFile) {
  test::TempFolder folder;
  PosixFileSystem fs;
  Account bad = test::account("CD34");
  bad.charges = kNaN;
  test::FixtureBuilder(fs).accounts({test::account("AB12"), bad, test::account("EF56")});
  const auto fault = firstUnsoundAccount(fs, kAccountFileName);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->record, 2);
  EXPECT_EQ(fault->id, "CD34");
  EXPECT_EQ(fault->number.field, "charges");
  test::FixtureBuilder(fs).accounts({test::account("AB12")});
  EXPECT_FALSE(firstUnsoundAccount(fs, kAccountFileName));
}

// Nothing writes to a file that ends in a torn record: the write would complete it into a
// record of blanks and zeros. Reading stays as it was.
TEST(TornFiles, AreReadButNeverWritten) {
  test::TempFolder folder;
  PosixFileSystem fs;
  for (const std::size_t tail : {1u, 151u, 301u}) {
    SCOPED_TRACE(tail);
    const std::string torn =
        encodeAccount(test::account("AB12")) + encodeAccount(test::account("CD34")).substr(0, tail);
    test::FixtureBuilder(fs).raw(kAccountFileName, torn);
    AccountFile accounts(fs, kAccountFileName);
    EXPECT_FALSE(accounts.whole());
    EXPECT_FALSE(wholeRecords(fs, kAccountFileName, kAccountRecordLength));
    Account read;
    EXPECT_TRUE(accounts.read(1, read));
    EXPECT_EQ(read.squeezedId(), "AB12");
    EXPECT_FALSE(accounts.write(1, read));
    EXPECT_FALSE(accounts.append(test::account("EF56")));
    auto file = RandomFile::open(fs, kAccountFileName, kAccountRecordLength);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->writeByte(1, 224, 'I'));
    EXPECT_EQ(test::fileBytes(kAccountFileName), torn);
  }
  EXPECT_TRUE(wholeRecords(fs, "MISSING.TRN", kTransactionRecordLength));
  EXPECT_EQ(tornFileText("DATA/CUSTOMER.MAS"), "CUSTOMER.MAS is not a whole number of records.");
  EXPECT_LE(tornFileLine("ABCDEFGH.TRN").size() + std::string(" ... Key to CONTINUE").size(), 80u);
}

}  // namespace
}  // namespace drav
