/*
 * Runs PosixFileSystem against real files in a temporary folder, then FaultyFileSystem, which does
 * the same work but fails a chosen write, flush or rename. Tests set files up and look at the
 * results mostly with the standard library or test::fileBytes, and go through the file system only
 * for the step being checked, so a wrong name lookup cannot hide itself. Names are relative, so
 * each test needs its TempFolder before it touches a file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/platform/file_system.h"
#include "common/platform/test_platform.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

namespace fs = std::filesystem;

// Takes the path exactly as spelled. The stream is a temporary that closes at the end of the
// statement, so the next line of a test can already read the bytes.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The buffer is cut to the count readAt returns, so a short read gives a shorter string and no
// trailing zero bytes.
std::string readAll(FileHandle& file) {
  std::string bytes(static_cast<std::size_t>(file.size()), '\0');
  bytes.resize(file.readAt(0, std::span<char>(bytes.data(), bytes.size())));
  return bytes;
}

// For listings of more than one file, so that no test depends on the order list() returns.
std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

class PosixFileSystemTest : public ::testing::Test {
 protected:
  // Declared before the file system so that it is made first and removed last.
  test::TempFolder folder;
  PosixFileSystem files;
};

TEST_F(PosixFileSystemTest, ANameIsFoundIgnoringCase) {
  writeFile("CUSTOMER.MAS", "RECORD");
  EXPECT_TRUE(files.exists("customer.mas"));
  auto file = files.open("customer.mas", OpenMode::Read);
  ASSERT_TRUE(file);
  EXPECT_EQ(readAll(*file), "RECORD");
  // Writing through another spelling changes the one file, it makes no second one.
  {
    // Six bytes over six replace the whole content; the block closes the handle before the folder
    // is looked at.
    auto rw = files.open("Customer.Mas", OpenMode::ReadWrite);
    ASSERT_TRUE(rw);
    ASSERT_TRUE(rw->writeAt(0, std::span<const char>("record", 6)));
  }
  EXPECT_EQ(files.list(""), std::vector<std::string>{"CUSTOMER.MAS"});
  EXPECT_EQ(test::fileBytes("CUSTOMER.MAS"), "record");
}

TEST_F(PosixFileSystemTest, BackslashesSeparateFoldersAndFoldersAreFoundIgnoringCase) {
  fs::create_directory("DATA");
  writeFile("DATA/TRANS.CAT", "CATS");
  for (const char* path :
       {"DATA\\TRANS.CAT", "data\\trans.cat", "Data/Trans.Cat", "./data\\TRANS.cat"}) {
    auto file = files.open(path, OpenMode::Read);
    ASSERT_TRUE(file) << path;
    EXPECT_EQ(readAll(*file), "CATS") << path;
  }
  // A new file goes into the folder that exists, not into a new one of another spelling.
  ASSERT_TRUE(files.open("data\\JULY.TRN", OpenMode::Append));
  EXPECT_TRUE(fs::exists("DATA/JULY.TRN"));
  // Needs a disk that tells case apart: where case is ignored, "data" would be found as DATA.
  EXPECT_FALSE(fs::exists("data"));
  // Both parts come back as they are spelled on disk, the file's from the open just above.
  EXPECT_EQ(PosixFileSystem::resolve("data\\july.trn"), "DATA/JULY.TRN");
}

TEST_F(PosixFileSystemTest, MakeFoldersMakesEachMissingFolderOnce) {
  // An empty path asks for no folder and counts as success.
  EXPECT_TRUE(files.makeFolders(""));
  EXPECT_TRUE(files.makeFolders("DATA/"));
  EXPECT_TRUE(fs::is_directory("DATA"));
  EXPECT_TRUE(files.makeFolders("data\\2024\\JULY"));  // below the folder there, any spelling
  EXPECT_TRUE(fs::is_directory("DATA/2024/JULY"));
  EXPECT_FALSE(fs::exists("data"));
  EXPECT_TRUE(files.makeFolders("DATA"));  // already there
  writeFile("PLAIN", "x");
  EXPECT_FALSE(files.makeFolders("PLAIN/SUB"));  // a file stands in the way
}

TEST_F(PosixFileSystemTest, AMissingFileIsNoFileToRead) {
  EXPECT_FALSE(files.open("NOSUCH.TRN", OpenMode::Read));
  EXPECT_FALSE(files.exists("NOSUCH.TRN"));
  EXPECT_FALSE(files.remove("NOSUCH.TRN"));
  fs::create_directory("FOLDER");
  // POSIX lets a folder be opened for reading, so success of the system call alone does not make
  // it a file.
  EXPECT_FALSE(files.open("FOLDER", OpenMode::Read));
  EXPECT_FALSE(files.open("folder", OpenMode::ReadWrite));
  EXPECT_FALSE(files.exists("FOLDER"));
}

TEST_F(PosixFileSystemTest, RecordsAreReadAndWrittenAtTheirOffsets) {
  auto file = files.open("RECS.DAT", OpenMode::ReadWrite);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size(), 0);
  ASSERT_TRUE(file->writeAt(0, std::span<const char>("AAAA", 4)));
  // Starts 4 bytes past the end, leaving a gap at 4 to 7. The size becomes 8 + 4 = 12, and the
  // next write fills the gap without changing it.
  ASSERT_TRUE(file->writeAt(8, std::span<const char>("CCCC", 4)));
  EXPECT_EQ(file->size(), 12);
  ASSERT_TRUE(file->writeAt(4, std::span<const char>("BBBB", 4)));
  // Goes to the end at 12, not behind the last write, which ended at 8.
  ASSERT_TRUE(file->append("DD"));
  char buffer[6];
  // The file has 14 bytes, so from 10 only 14 - 10 = 4 of the 6 asked for are left.
  EXPECT_EQ(file->readAt(10, buffer), 4u);  // fewer at the end
  EXPECT_EQ(std::string(buffer, 4), "CCDD");
  EXPECT_EQ(file->readAt(20, buffer), 0u);
  EXPECT_TRUE(file->flush());
  EXPECT_EQ(test::fileBytes("RECS.DAT"), "AAAABBBBCCCCDD");
}

TEST_F(PosixFileSystemTest, OpenModesCreateKeepOrEmpty) {
  writeFile("KEEP", "old");
  writeFile("EMPTY", "old");
  { ASSERT_TRUE(files.open("KEEP", OpenMode::ReadWrite)); }
  { ASSERT_TRUE(files.open("empty", OpenMode::Truncate)); }
  {
    auto file = files.open("NEW.LBL", OpenMode::Append);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->append("one"));
  }
  {
    // Finds NEW.LBL under another spelling and adds to it, which gives "onetwo" in one file.
    auto file = files.open("new.lbl", OpenMode::Append);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->append("two"));
  }
  EXPECT_EQ(test::fileBytes("KEEP"), "old");
  EXPECT_EQ(test::fileBytes("EMPTY"), "");
  EXPECT_EQ(test::fileBytes("NEW.LBL"), "onetwo");
}

TEST_F(PosixFileSystemTest, ListNamesThePlainFilesOfAFolder) {
  writeFile("DRAV.SYS", "s");
  writeFile("JULY.TRN", "t");
  fs::create_directory("SUB");
  writeFile("SUB/AUG.TRN", "a");
  writeFile("SUB/SEP.TRN", "b");
  fs::create_directory("SUB/INNER");
  // SUB is left out here, and INNER below; names come without their folder.
  EXPECT_EQ(sorted(files.list("")), (std::vector<std::string>{"DRAV.SYS", "JULY.TRN"}));
  for (const char* path : {"SUB", "SUB/", "sub\\", "Sub"})
    EXPECT_EQ(sorted(files.list(path)), (std::vector<std::string>{"AUG.TRN", "SEP.TRN"})) << path;
  // A missing folder lists as empty, the same as one without files.
  EXPECT_TRUE(files.list("NOWHERE").empty());
}

TEST_F(PosixFileSystemTest, RenameReplacesTheTargetAndRemoveDeletes) {
  writeFile("CUSTOMER.TMP", "new");
  writeFile("CUSTOMER.MAS", "old");
  EXPECT_TRUE(files.rename("customer.tmp", "customer.mas"));
  // The replaced file's spelling stays, though the call named it in lower case.
  EXPECT_EQ(sorted(files.list("")), std::vector<std::string>{"CUSTOMER.MAS"});
  EXPECT_EQ(test::fileBytes("CUSTOMER.MAS"), "new");
  EXPECT_FALSE(files.rename("NOSUCH", "CUSTOMER.MAS"));
  EXPECT_EQ(test::fileBytes("CUSTOMER.MAS"), "new");
  EXPECT_TRUE(files.remove("Customer.Mas"));
  EXPECT_TRUE(files.list("").empty());
}

TEST_F(PosixFileSystemTest, RenameIntoAFolder) {
  fs::create_directory("DATA");
  writeFile("DATA/A.TRN", "a");
  // The source and the folder are found in any case; B.TRN does not exist yet, so it is spelled as
  // given.
  EXPECT_TRUE(files.rename("data\\a.trn", "data\\B.TRN"));
  EXPECT_EQ(test::fileBytes("DATA/B.TRN"), "a");
}

TEST_F(PosixFileSystemTest, ReplaceFileLeavesTheNewContentAndNoTemporaryFile) {
  writeFile("SUMMARY.CAT", "old content");
  EXPECT_TRUE(replaceFile(files, "SUMMARY.CAT", "new"));
  EXPECT_EQ(test::fileBytes("SUMMARY.CAT"), "new");
  // A leftover temporary file would show up as a second name.
  EXPECT_EQ(files.list(""), std::vector<std::string>{"SUMMARY.CAT"});
  EXPECT_TRUE(replaceFile(files, "FRESH.SUM", "made"));
  EXPECT_EQ(test::fileBytes("FRESH.SUM"), "made");
}

TEST_F(PosixFileSystemTest, TextLinesEndWithCrLfOrLf) {
  // Has one ending of each kind, and a last line with none that must still be returned.
  writeFile("DRAV.CNM", "ONE\r\nTWO\nTHREE");
  std::vector<std::string> lines;
  ASSERT_TRUE(readTextLines(files, "drav.cnm", lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"ONE", "TWO", "THREE"}));
  EXPECT_FALSE(readTextLines(files, "NOSUCH", lines));
  // The three lines of the earlier read must be gone after a failed one.
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(appendToFile(files, "OUT.REG", "a\r\n"));
  EXPECT_TRUE(appendToFile(files, "out.reg", "b\r\n"));
  EXPECT_EQ(test::fileBytes("OUT.REG"), "a\r\nb\r\n");
}

// A failing write, flush or rename while a file is replaced leaves the old file whole.
TEST(FaultyFileSystem, ReplaceFileLeavesTheOldFileWhenAnyStepFails) {
  struct Trial {
    const char* what;
    // A pointer to member, so that one loop can set a different fault on each turn.
    int FaultyFileSystem::*failAt;
  };
  const Trial trials[] = {{"write", &FaultyFileSystem::failWriteAt},
                          {"flush", &FaultyFileSystem::failFlushAt},
                          {"rename", &FaultyFileSystem::failRenameAt}};
  for (const Trial& trial : trials) {
    // A new folder and file system for each trial keep files and call counts from carrying over.
    test::TempFolder folder;
    writeFile("CUSTOMER.MAS", "old records");
    FaultyFileSystem files;
    // Counting starts at 1, so the first call of that kind fails.
    files.*trial.failAt = 1;
    EXPECT_FALSE(replaceFile(files, "CUSTOMER.MAS", "new records")) << trial.what;
    EXPECT_EQ(test::fileBytes("CUSTOMER.MAS"), "old records") << trial.what;
    // The temporary file must be gone after a failure too.
    EXPECT_EQ(files.list(""), std::vector<std::string>{"CUSTOMER.MAS"}) << trial.what;
  }
}

TEST(FaultyFileSystem, OnlyTheNthWriteFailsCountedOverAllFiles) {
  test::TempFolder folder;
  FaultyFileSystem files;
  // Writes and appends share one count: A takes 1 and 3, B takes 2 and 4, so the second write to A
  // fails.
  files.failWriteAt = 3;
  auto first = files.open("A", OpenMode::ReadWrite);
  auto second = files.open("B", OpenMode::Append);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->writeAt(0, std::span<const char>("1", 1)));
  EXPECT_TRUE(second->append("2"));
  EXPECT_FALSE(first->writeAt(1, std::span<const char>("3", 1)));
  EXPECT_TRUE(second->append("4"));
  // The failed write is counted as well.
  EXPECT_EQ(files.writes, 4);
  EXPECT_EQ(test::fileBytes("A"), "1");  // the failed write left nothing behind
  EXPECT_EQ(test::fileBytes("B"), "24");
}

TEST(FaultyFileSystem, WithoutFaultsItBehavesAsPosixFiles) {
  test::TempFolder folder;
  FaultyFileSystem files;
  writeFile("TRANS.CAT", "x");
  EXPECT_TRUE(replaceFile(files, "trans.cat", "replaced"));
  EXPECT_EQ(test::fileBytes("TRANS.CAT"), "replaced");
  // One replacement costs one write, one flush and one rename, so a fault set at 1 strikes the
  // only call of its kind.
  EXPECT_EQ(files.writes, 1);
  EXPECT_EQ(files.flushes, 1);
  EXPECT_EQ(files.renames, 1);
  EXPECT_FALSE(files.open("NOSUCH", OpenMode::Read));
}

}  // namespace
}  // namespace drav
