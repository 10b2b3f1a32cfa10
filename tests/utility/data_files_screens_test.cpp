// Options 4 and 5 of the utility menu: the data check on screen, and the snapshots taken and put
// back from the backups screen.
#include <filesystem>

#include "common/data/snapshots.h"
#include "tests/utility/utility_fixture.h"

namespace drav::test {
namespace {

using DataFilesScreens = UtilityTest;

TEST_F(DataFilesScreens, TheCheckListsEachFindingAndASummary) {
  h.fixture.accounts({account("BB"), account("AA")});
  h.fixture.categories({category("CHARGE", 1, 9)});
  h.type("4" ENTER);
  ASSERT_TRUE(waits());
  EXPECT_EQ(h.text(2, 32, 16), "CHECK DATA FILES");
  // A finding longer than the row goes on in the next.
  const std::string finding =
      "CUSTOMER.MAS: record 2: account ID: \"AA\" comes before \"BB\" of the record";
  EXPECT_EQ(h.text(4, 2, 79), finding + std::string(79 - finding.size(), ' '));
  EXPECT_EQ(h.text(5, 2, 35), "    before: the file is not sorted ");
  EXPECT_EQ(h.text(23, 2, 45), "checked 4 files, 27 records: 1 finding in 1 f");
  EXPECT_EQ(h.text(25, 1, 19), "Key to CONTINUE ...");
}

TEST_F(DataFilesScreens, TheCheckGoesBackToTheMenu) {
  h.fixture.accounts({account("AA")});
  h.fixture.categories({category("CHARGE", 1, 9)});
  h.type("4" ENTER ENTER);
  ASSERT_TRUE(waits());
  EXPECT_EQ(h.text(8, 27, 12), "UTILITY MENU");
}

TEST_F(DataFilesScreens, TheBackupsScreenListsTheSnapshots) {
  h.type("5" ENTER);
  ASSERT_TRUE(waits());
  EXPECT_EQ(h.text(2, 36, 7), "BACKUPS");
  EXPECT_EQ(h.text(6, 6, 8), "none yet");
  EXPECT_EQ(h.text(21, 2, 23), "1 - Take a Snapshot Now");
}

TEST_F(DataFilesScreens, ASnapshotIsTakenAndPutBack) {
  h.fixture.accounts({account("AA")});
  h.fixture.categories({category("CHARGE", 1, 9)});
  const std::string accounts = fileBytes("CUSTOMER.MAS");
  h.type("5" ENTER "1" ENTER);
  ASSERT_TRUE(waits());
  const auto taken = listSnapshots(h.files, "");
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(h.text(6, 2, 26), "  1  " + taken[0].when + "  ");
  EXPECT_EQ(h.text(6, 35, 7), "utility");

  // A change after the snapshot, then the snapshot put back.
  h.fixture.accounts({account("AA"), account("ZZ")});
  // Each run starts the program anew: from the menu to the backups screen first.
  h.terminal = HeadlessTerminal();
  h.type("5" ENTER "2" ENTER "1" ENTER "Y" ENTER);
  ASSERT_TRUE(waits());
  EXPECT_EQ(message().rfind("Restored; what stood before is kept as snapshot ", 0), 0u)
      << message();
  EXPECT_EQ(fileBytes("CUSTOMER.MAS"), accounts);
  EXPECT_EQ(listSnapshots(h.files, "").size(), 2u);
  EXPECT_EQ(listSnapshots(h.files, "")[1].run, "restore");
}

TEST_F(DataFilesScreens, ANumberThatNamesNoSnapshotIsRefused) {
  ASSERT_TRUE(takeSnapshot(h.files, h.clock, "", "posting").taken);
  h.type("5" ENTER "2" ENTER "7" ENTER);
  ASSERT_TRUE(waits());
  EXPECT_EQ(message(), "There is no snapshot 7 ... Key to CONTINUE");
  h.terminal = HeadlessTerminal();
  h.type("5" ENTER "2" ENTER "1" ENTER "N" ENTER "0" ENTER);
  ASSERT_TRUE(waits());
  EXPECT_EQ(h.text(8, 27, 12), "UTILITY MENU");
  EXPECT_EQ(listSnapshots(h.files, "").size(), 1u);  // nothing put back
}

}  // namespace
}  // namespace drav::test
