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

// Every file of the installation ends in a torn record: each run and save that would write to
// one is refused before it changes anything, naming the file; no byte of any file changes.
TEST_F(DamagedInstallation, EveryWriteIsRefusedWhileTheFilesAreTorn) {
  const struct {
    const char* operation;
    const char* keys;
    const char* shown;
  } runs[] = {
      {"posting", "5" ENTER "JUNE" ENTER "Y" ENTER " ", "JUNE.TRN is not a whole number of records."},
      {"automatic charges", "2" ENTER "JUNE" ENTER "A" ENTER "N" ENTER ENTER "N" ENTER,
       "JUNE.TRN is not a whole number of records."},
      // The payments are posted first: the account file refuses them (none to post: no
      // snapshot, and no notice of its unsound files before).
      {"late charges", "3" ENTER "JULY" ENTER "N" ENTER "Y" ENTER,
       "CUSTOMER.MAS is not a whole number of records."},
      {"delete", "4" ENTER "JUNE" ENTER "N" ENTER "8" ENTER "Y" ENTER,
       "JUNE.TRN is not whole: run dravctl check --repair"},
      {"edit", "8" ENTER "JUNE" ENTER "2" ENTER "0" ENTER,
       "JUNE.TRN is not whole: run dravctl check --repair"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.operation);
    ProgramHarness local;
    install(local);
    local.typeText(run.keys);
    ASSERT_TRUE(local.waitsForKey(transactions::run));
    EXPECT_NE(local.picture().find(run.shown), std::string::npos) << local.picture();
    EXPECT_EQ(fileBytes(kAccountFileName), accounts);
    EXPECT_EQ(fileBytes(kCategoryFileName), categories);
    EXPECT_EQ(fileBytes("JUNE.TRN"), transactions);
    EXPECT_FALSE(fileExists("JULY.TRN"));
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
