// Why a change failed reaches the message: the real file system records the error of its last
// failed change, the file engine passes it on, and the message names the file and says why.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "common/data/journaled_file_system.h"
#include "common/platform/test_platform.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

TEST(FileErrors, TheSystemsErrorNumbersAreKindsTheOperatorCanActOn) {
  const struct {
    int number;
    FileError kind;
  } cases[] = {{ENOSPC, FileError::DiskFull}, {EDQUOT, FileError::DiskFull},
               {EROFS, FileError::ReadOnly},  {EACCES, FileError::ReadOnly},
               {EPERM, FileError::ReadOnly},  {EIO, FileError::Other},
               {EISDIR, FileError::Other}};
  for (const auto& c : cases) EXPECT_EQ(fileErrorOf(c.number), c.kind) << c.number;
}

TEST(FileErrors, ANameThatIsNotThereIsNoFailureToReport) {
  test::TempFolder folder;
  PosixFileSystem disk;
  EXPECT_FALSE(disk.open("MISSING.DAT", OpenMode::Update));
  EXPECT_FALSE(disk.remove("MISSING.DAT"));
  EXPECT_FALSE(disk.rename("MISSING.DAT", "OTHER.DAT"));
  EXPECT_EQ(disk.lastError().kind, FileError::None);
  // A folder where a file is asked for is a failure, of no kind the operator can act on.
  std::filesystem::create_directory("FOLDER");
  std::filesystem::create_directory("FOLDER/INSIDE");
  EXPECT_FALSE(disk.rename("FOLDER", "FOLDER/INSIDE/FOLDER"));
  EXPECT_EQ(disk.lastError().kind, FileError::Other);
  EXPECT_EQ(disk.lastError().path, "FOLDER/INSIDE/FOLDER");
}

TEST(FileErrors, AReadOnlyFolderIsRecordedWhereThePermissionsHold) {
  test::TempFolder folder;
  std::filesystem::create_directory("LOCKED");
  std::filesystem::permissions("LOCKED", std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
  PosixFileSystem disk;
  const bool refused = !disk.open("LOCKED/NEW.DAT", OpenMode::Truncate);
  std::filesystem::permissions("LOCKED", std::filesystem::perms::owner_all);
  // Root writes wherever it likes: the test twin stands in for the folder below.
  if (!refused) GTEST_SKIP() << "permissions do not hold for this user";
  EXPECT_EQ(disk.lastError().kind, FileError::ReadOnly);
  EXPECT_EQ(disk.lastError().path, "LOCKED/NEW.DAT");
}

TEST(FileErrors, TheEnginePassesOnTheFailureOfTheFilesBelowIt) {
  test::TempFolder folder;
  const struct {
    FileError kind;
    bool readOnly;
    FileError seen;
  } cases[] = {
      {FileError::DiskFull, false, FileError::DiskFull},
      {FileError::Other, false, FileError::Other},
      {FileError::Other, true, FileError::ReadOnly},
  };
  for (const auto& c : cases) {
    FaultyFileSystem faulty;
    faulty.failKind = c.kind;
    faulty.readOnly = c.readOnly;
    faulty.failWriteAt = 1;
    JournaledFileSystem engine(faulty);
    EXPECT_FALSE(replaceFile(engine, "DRAV.SYS", "new bytes"));
    EXPECT_EQ(engine.lastError().kind, c.seen);
    EXPECT_FALSE(engine.lastError().path.empty());
    EXPECT_FALSE(std::filesystem::exists("DRAV.SYS"));
  }
}

TEST(FileErrors, TheMessageNamesTheFileAndSaysWhy) {
  const struct {
    FileFailure failure;
    const char* name;
    const char* message;
  } cases[] = {
      {{FileError::DiskFull, "DRAV.JNL"}, "DATA/CUSTOMER.MAS",
       "the disk is full: DATA/CUSTOMER.MAS cannot be written"},
      {{FileError::ReadOnly, "DRAV.SYS.new"}, "DRAV.SYS", "DRAV.SYS cannot be written (read-only)"},
      {{FileError::Other, "X"}, "TRANS.CAT", "TRANS.CAT cannot be written"},
      {{FileError::None, ""}, "TRANS.CAT", "TRANS.CAT cannot be written"},
      // No name given: the file that failed.
      {{FileError::DiskFull, "DATA/DRAV.JNL"}, "", "the disk is full: DATA/DRAV.JNL cannot be written"},
  };
  for (const auto& c : cases) EXPECT_EQ(notWrittenMessage(c.name, c.failure), c.message);
}

}  // namespace
}  // namespace drav
