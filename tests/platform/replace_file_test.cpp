// A file replaced whole is replaced only when its new name is on the disk to stay.
#include <gtest/gtest.h>

#include "common/data/journaled_file_system.h"
#include "common/platform/file_system.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

// The disk, whose folders cannot be synced (a disk full or gone).
class UnsyncedFolders : public PosixFileSystem {
 public:
  bool syncFolder(const std::string&) override { return false; }
};

TEST(ReplaceFile, AFolderThatCannotBeSyncedAfterTheRenameIsAFailure) {
  test::TempFolder temp;
  UnsyncedFolders disk;
  ASSERT_TRUE(appendToFile(disk, "DRAV.CFG", "snapshots=3\r\n"));
  EXPECT_FALSE(replaceFile(disk, "DRAV.CFG", "snapshots=4\r\n"));
  EXPECT_FALSE(disk.exists("DRAV.CFG.new"));
  // Through the file engine the unit is undone: the old file stands.
  JournaledFileSystem engine(disk);
  EXPECT_FALSE(replaceFile(engine, "SUMMARY.CAT", "NEW"));
  ASSERT_TRUE(appendToFile(disk, "OLD.CAT", "OLD"));
  EXPECT_FALSE(replaceFile(engine, "OLD.CAT", "NEW"));
  EXPECT_EQ(test::fileBytes("OLD.CAT"), "OLD");
  // A folder that syncs: replaced.
  PosixFileSystem plain;
  EXPECT_TRUE(replaceFile(plain, "OLD.CAT", "NEW"));
  EXPECT_EQ(test::fileBytes("OLD.CAT"), "NEW");
}

}  // namespace
}  // namespace drav
