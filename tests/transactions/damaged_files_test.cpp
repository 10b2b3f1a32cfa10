// The transactions program over a damaged installation (NaN and infinite amounts, records cut
// short, a transaction of random bytes, a category file of one and a half records with odd
// billing-day bytes): posting, the appending runs, delete and edit get through it without fault
// and leave whole records.
#include <gtest/gtest.h>

#include "tests/support/damaged_installation.h"
#include "tests/support/random_keys.h"
#include "tests/transactions/posting_fixture.h"
#include "transactions/transactions.h"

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
    harness.fixture.raw("JUNE.TRN", transactions);
  }

  // Runs the script; true when the program waited for a key the script does not hold.
  bool waited() { return h.waitsForKey(transactions::run); }

  void expectWholeRecords(const std::string& transactionFile = "JUNE.TRN") {
    EXPECT_TRUE(noPartialRecordAdded(kAccountFileName, accounts, kAccountRecordLength));
    EXPECT_TRUE(noPartialRecordAdded(kCategoryFileName, categories, kCategoryRecordLength));
    EXPECT_TRUE(noPartialRecordAdded(transactionFile,
                                     transactionFile == "JUNE.TRN" ? transactions : "",
                                     kTransactionRecordLength));
    EXPECT_EQ(fileBytes(kSummaryFileName).size(), 23u * 29u);
  }

  int records(const std::string& name) { return TransactionFile(h.files, name).count(); }

  ProgramHarness h;
  const std::string accounts = damagedAccountBytes();
  const std::string categories = damagedCategoryBytes();
  const std::string transactions = damagedTransactionBytes('1');
};

TEST_F(DamagedInstallation, PostingStopsAtTheShortAccountRecordWhoseStatusWasCutOff) {
  h.type("5" ENTER "JUNE" ENTER "Y" ENTER);
  ASSERT_TRUE(waited());
  // EF56's status lay past the end of its short record: it reads blank, so not active.
  EXPECT_EQ(h.text(7, 10, 43), "Customer EF56 is not ACTIVE.  Transactions ");
  expectWholeRecords();
  EXPECT_EQ(fileBytes(kAccountFileName).size(), accounts.size());
  // The short category record was posted to by CD34's charge: now whole.
  EXPECT_EQ(fileBytes(kCategoryFileName).size(), 2u * 201u);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(recordOf(h.files, "JUNE.TRN", n).posted, '0') << n;
  EXPECT_EQ(recordOf(h.files, "JUNE.TRN", 6).posted, '1');
  EXPECT_NE(h.printer.bytes.find("    2 07/04/96 CD34"), std::string::npos);
}

TEST_F(DamagedInstallation, PostingGoesBackToTheMenuAfterTheStop) {
  h.type("5" ENTER "JUNE" ENTER "Y" ENTER " " "0" ENTER);
  EXPECT_FALSE(waited()) << h.picture();
  EXPECT_EQ(h.starter.attempts, std::vector<std::string>{"DRAVARM3"});
  ASSERT_EQ(h.printer.jobs.size(), 1u);
  EXPECT_EQ(h.printer.jobs[0].back(), '\f');
  expectWholeRecords();
}

TEST_F(DamagedInstallation, AutomaticChargesAppendAfterAShortLastRecord) {
  h.type("2" ENTER "JUNE" ENTER "A" ENTER "N" ENTER ENTER "N" ENTER " " "0" ENTER);
  EXPECT_FALSE(waited()) << h.picture();
  expectWholeRecords();
  // The short ninth record counted, so the charge is the tenth; the file is whole again.
  ASSERT_EQ(fileBytes("JUNE.TRN").size(), 10u * 117u);
  const Transaction charge = recordOf(h.files, "JUNE.TRN", 10);
  EXPECT_EQ(charge.accountId, "AB12        ");
  EXPECT_EQ(charge.recordNumber, 10);
  EXPECT_EQ(charge.amount, 25);
  // The billing day bytes that read -1 were taken as day 1.
  TransactionCategory dues;
  ASSERT_TRUE(CategoryFile(h.files, kCategoryFileName).read(1, dues));
  EXPECT_EQ(dues.autoBillingDay, 1);
}

TEST_F(DamagedInstallation, LateChargesOverBalancesThatAreNoNumbers) {
  h.type("3" ENTER "JULY" ENTER "N" ENTER "Y" ENTER " " "0" ENTER);
  EXPECT_FALSE(waited()) << h.picture();
  expectWholeRecords("JULY.TRN");
  // AB12 and EF56 carry a balance; whatever CD34's infinities give, every record is whole.
  EXPECT_GE(records("JULY.TRN"), 2);
  EXPECT_EQ(fileBytes("JULY.TRN").size() % 117u, 0u);
}

TEST_F(DamagedInstallation, DeletingTheRecordOfRandomBytesKeepsItsBytes) {
  h.type("4" ENTER "JUNE" ENTER "N" ENTER "8" ENTER "Y" ENTER ESC "0" ENTER);
  EXPECT_FALSE(waited()) << h.picture();
  const std::string after = fileBytes("JUNE.TRN");
  ASSERT_EQ(after.size(), transactions.size());
  // The record goes back with its deleted flag set and its record number field made its own.
  const std::size_t start = 7u * 117u;
  std::string expected = transactions;
  expected[start + 116] = '0';
  expected[start + 20] = 8;
  expected[start + 21] = 0;
  EXPECT_EQ(after, expected);
}

TEST_F(DamagedInstallation, EditingShowsTheOddRecordsAndSavesWholeOnes) {
  for (const char* record : {"2", "4", "5", "8", "9"}) {
    SCOPED_TRACE(record);
    for (bool save : {false, true}) {
      ProgramHarness local;
      install(local);
      local.typeText(std::string("8" ENTER "JUNE" ENTER) + record + ENTER + (save ? "0" ENTER : ""));
      Platform platform = local.platform();
      EXPECT_THROW(transactions::run(platform), KeyScriptExhausted);
      if (!save) {
        EXPECT_EQ(local.text(5, 48, 14), std::string("Record No:   ") + record);
        continue;
      }
      EXPECT_TRUE(noPartialRecordAdded("JUNE.TRN", transactions, kTransactionRecordLength));
      // The short last record, saved, is whole.
      if (std::string(record) == "9") {
        EXPECT_EQ(fileBytes("JUNE.TRN").size(), 9u * 117u);
      }
    }
  }
}

// Random keys through every operation: whatever is typed, no fault and no record cut short.
TEST_F(DamagedInstallation, RandomKeysLeaveWholeRecords) {
  const MenuShape menu{"TRANSACTION MENU", "Command: ", 8, {"JUNE", "JULY"}};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    ProgramHarness local;
    install(local);
    RandomKeyTerminal terminal(seed, menu, 400);
    Platform platform{terminal, local.printer, local.starter, local.clock, local.files};
    try {
      transactions::run(platform);
    } catch (const KeyScriptExhausted&) {
    }
    expectWholeRecords();
    EXPECT_TRUE(noPartialRecordAdded("JULY.TRN", "", kTransactionRecordLength));
  }
}

}  // namespace
}  // namespace drav::test
