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

// The file ends in a torn record (EF56): every save is refused with the file named and the way
// to repair it, and the file keeps its bytes, so the torn record never becomes one of blanks and
// zeros.
TEST_F(DamagedAccounts, EverySaveIsRefusedWhileTheFileIsTorn) {
  const struct {
    const char* operation;
    std::string keys;
  } saves[] = {
      {"change", "3" ENTER "CD34" ENTER "0" ENTER "S" ENTER},
      {"inactivate", "4" ENTER "EF56" ENTER ENTER},
      {"add", "1" ENTER + typedAccount("BB").keys() + "S" ENTER},
  };
  for (const auto& save : saves) {
    SCOPED_TRACE(save.operation);
    ProgramHarness local;
    local.fixture.systemFile();
    local.fixture.raw(kAccountFileName, accounts);
    local.typeText(save.keys);
    ASSERT_TRUE(local.waitsForKey(maintenance::run));
    EXPECT_EQ(local.text(6, 22, 46), "CUSTOMER.MAS is not a whole number of records.")
        << local.picture();
    EXPECT_EQ(local.text(7, 22, 39), "Repair it with: dravctl check --repair.");
    EXPECT_EQ(fileBytes(kAccountFileName), accounts);
  }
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
