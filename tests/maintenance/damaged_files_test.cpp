// The maintenance program over an account file whose amounts are NaN and infinities and whose
// last record is cut short: viewing, changing, activation and the sort on leaving the add screen
// get through it without fault and leave whole records.
#include <gtest/gtest.h>

#include "maintenance/maintenance.h"
#include "tests/support/damaged_installation.h"
#include "tests/support/maintenance_files.h"
#include "tests/support/random_keys.h"

namespace drav::test {
namespace {

class DamagedAccounts : public ::testing::Test {
 protected:
  void SetUp() override {
    h.fixture.systemFile();
    h.fixture.raw(kAccountFileName, accounts);
  }
  // Runs the script; true when the program waited for a key the script does not hold.
  bool waited() { return h.waitsForKey(maintenance::run); }

  ProgramHarness h;
  const std::string accounts = damagedAccountBytes();
};

TEST_F(DamagedAccounts, ViewShowsTheAccountWhoseAmountsAreNoNumbers) {
  h.type("2" ENTER "cd34" ENTER);
  ASSERT_TRUE(waited());
  EXPECT_EQ(h.text(5, 19, 10), "CARL DAVIS");
  EXPECT_EQ(fileBytes(kAccountFileName), accounts);
}

TEST_F(DamagedAccounts, ChangingAndSavingKeepsTheAmountsAsStored) {
  h.type("3" ENTER "CD34" ENTER "0" ENTER "S" ENTER ESC ENTER);
  EXPECT_FALSE(waited()) << h.picture();
  EXPECT_EQ(fileBytes(kAccountFileName).substr(0, 2 * 302), accounts.substr(0, 2 * 302));
  EXPECT_TRUE(noPartialRecordAdded(kAccountFileName, accounts, kAccountRecordLength));
}

TEST_F(DamagedAccounts, MakingTheShortRecordInactiveWritesItWhole) {
  h.type("4" ENTER "EF56" ENTER ENTER ESC ENTER);
  EXPECT_FALSE(waited()) << h.picture();
  ASSERT_EQ(fileBytes(kAccountFileName).size(), 3u * 302u);
  EXPECT_EQ(accountsOnFile()[2].status, "I");
  EXPECT_EQ(accountsOnFile()[2].presentBalance, 12.5);
}

TEST_F(DamagedAccounts, TheSortOnLeavingTheAddScreenKeepsEveryAccountWhole) {
  h.typeText("1" ENTER + typedAccount("BB").keys() + "S" ENTER ESC ENTER);
  EXPECT_FALSE(waited()) << h.picture();
  EXPECT_EQ(idsOnFile(), (std::vector<std::string>{"AB12", "BB", "CD34", "EF56"}));
  EXPECT_EQ(fileBytes(kAccountFileName).size() % 302u, 0u);
  EXPECT_TRUE(std::isnan(accountsOnFile()[2].charges));
  EXPECT_EQ(accountsOnFile()[3].presentBalance, 12.5);
}

// Random keys through every operation: whatever is typed, no fault and no record cut short, and
// a file that was sorted on leaving the add screen holds every account it held.
TEST_F(DamagedAccounts, RandomKeysLeaveWholeRecords) {
  const MenuShape menu{"MAINTENANCE MENU", "Option: ", 5, {"AB12", "CD34", "EF56", "ZZ"}};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    ProgramHarness local;
    local.fixture.systemFile();
    local.fixture.raw(kAccountFileName, accounts);
    RandomKeyTerminal terminal(seed, menu, 400);
    Platform platform{terminal, local.printer, local.starter, local.clock, local.files};
    try {
      maintenance::run(platform);
    } catch (const KeyScriptExhausted&) {
    }
    EXPECT_TRUE(noPartialRecordAdded(kAccountFileName, accounts, kAccountRecordLength));
    EXPECT_GE(fileBytes(kAccountFileName).size(), accounts.size());
  }
}

}  // namespace
}  // namespace drav::test
