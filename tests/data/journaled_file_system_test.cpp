// The file engine: a unit of work reaches the files all together or not at all, whether it is
// committed, rolled back, failed by the disk or killed at any point.
#include "common/data/journaled_file_system.h"

#include <gtest/gtest.h>

#include "common/data/journal.h"
#include "common/data/random_file.h"
#include "common/platform/test_platform.h"
#include "tests/support/harness.h"
#include "tests/support/kill_points.h"

namespace drav {
namespace {

using test::fileBytes;
using test::fileExists;
using test::FolderState;
using test::folderState;

void put(const std::string& path, const std::string& bytes) {
  PosixFileSystem posix;
  auto file = posix.open(path, OpenMode::Truncate);
  ASSERT_TRUE(file && file->writeAt(0, std::span<const char>(bytes.data(), bytes.size())));
}

bool writeAt(FileSystem& fs, const std::string& path, std::int64_t offset, std::string_view bytes) {
  auto file = fs.open(path, OpenMode::ReadWrite);
  return file && file->writeAt(offset, std::span<const char>(bytes.data(), bytes.size()));
}

std::string readAll(FileSystem& fs, const std::string& path) {
  std::string bytes;
  readWholeFile(fs, path, bytes);
  return bytes;
}

// A unit that touches files in every way a run does: a change in place, an append, a new file,
// a file replaced through a temporary copy, a file emptied and written anew, a file removed.
void everyKindOfChange(FileSystem& fs) {
  writeAt(fs, "PAGES.DAT", 5000, "CHANGED");
  writeAt(fs, "PAGES.DAT", 20, "AND HERE");
  appendToFile(fs, "LOG.TXT", "a line\r\n");
  appendToFile(fs, "NEW.TXT", "made in the run\r\n");
  replaceFile(fs, "WHOLE.CAT", "the new contents");
  if (auto emptied = fs.open("WORK.SR1", OpenMode::Truncate))
    emptied->writeAt(0, std::span<const char>("sorted", 6));
  fs.remove("GONE.TMP");
}

void everyKindOfFile() {
  put("PAGES.DAT", std::string(9000, 'p'));
  put("LOG.TXT", "first line\r\n");
  put("WHOLE.CAT", "the old contents, longer than the new");
  put("WORK.SR1", std::string(300, 'w'));
  put("GONE.TMP", "removed by the run");
}

TEST(FileEngine, ACommittedUnitLeavesEveryChangeAndNoJournal) {
  test::TempFolder folder;
  everyKindOfFile();
  PosixFileSystem posix;
  JournaledFileSystem fs(posix);
  ASSERT_TRUE(fs.beginUnit("the trial"));
  everyKindOfChange(fs);
  ASSERT_TRUE(fs.commitUnit());

  std::string pages(9000, 'p');
  pages.replace(5000, 7, "CHANGED");
  pages.replace(20, 8, "AND HERE");
  EXPECT_EQ(fileBytes("PAGES.DAT"), pages);
  EXPECT_EQ(fileBytes("LOG.TXT"), "first line\r\na line\r\n");
  EXPECT_EQ(fileBytes("NEW.TXT"), "made in the run\r\n");
  EXPECT_EQ(fileBytes("WHOLE.CAT"), "the new contents");
  EXPECT_EQ(fileBytes("WORK.SR1"), "sorted");
  EXPECT_FALSE(fileExists("GONE.TMP"));
  for (const auto& [name, bytes] : folderState()) {
    EXPECT_EQ(name.find(kBackupSuffix), std::string::npos) << name;
    EXPECT_NE(name, kJournalFileName);
  }
}

TEST(FileEngine, ARolledBackUnitLeavesEveryFileAsItWas) {
  test::TempFolder folder;
  everyKindOfFile();
  const FolderState before = folderState();
  PosixFileSystem posix;
  JournaledFileSystem fs(posix);
  fs.setChunkBytes(100);  // written out at once, so the rollback has something to undo
  {
    WorkUnit unit(fs, "the trial");
    everyKindOfChange(fs);
  }  // left without a commit
  EXPECT_EQ(test::describeDifference(before, folderState()), "");
}

TEST(FileEngine, ReadsSeeTheUnitsOwnChangesBeforeTheyAreWritten) {
  test::TempFolder folder;
  put("RECORDS.DAT", std::string(100, '.'));
  PosixFileSystem posix;
  JournaledFileSystem fs(posix);
  WorkUnit unit(fs, "the trial");
  auto file = RandomFile::open(fs, "RECORDS.DAT", 10);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->write(3, "0123456789"));
  ASSERT_TRUE(file->write(11, "appended!!"));
  ASSERT_TRUE(file->write(12, "and again!"));
  EXPECT_EQ(file->count(), 12);
  EXPECT_EQ(file->read(3), "0123456789");
  EXPECT_EQ(file->read(12), "and again!");
  EXPECT_EQ(file->read(2), "..........");
  // Nothing reached the disk yet; another reader of the disk sees the old file.
  EXPECT_EQ(fileBytes("RECORDS.DAT"), std::string(100, '.'));
  ASSERT_TRUE(unit.commit());
  EXPECT_EQ(fileBytes("RECORDS.DAT").size(), 120u);
}

TEST(FileEngine, AChangeOutsideAUnitIsOnDiskWhenTheCallReturns) {
  test::TempFolder folder;
  put("ONE.DAT", "aaaaaaaaaa");
  PosixFileSystem posix;
  JournaledFileSystem fs(posix);
  ASSERT_TRUE(writeAt(fs, "ONE.DAT", 2, "XY"));
  EXPECT_EQ(fileBytes("ONE.DAT"), "aaXYaaaaaa");
  EXPECT_FALSE(fileExists(kJournalFileName));
}

// A file system counting syncs, to show that a large unit syncs a few times, not per record.
class CountingSyncs : public FaultyFileSystem {
 public:
  bool syncFolder(const std::string& folder) override {
    ++folderSyncs;
    return FaultyFileSystem::syncFolder(folder);
  }
  int folderSyncs = 0;
};

TEST(FileEngine, AUnitOfManyRecordsIsWrittenInChunksWithFewSyncs) {
  test::TempFolder folder;
  constexpr int kRecords = 20000;
  put("BIG.DAT", std::string(static_cast<std::size_t>(kRecords) * 100, 'o'));
  CountingSyncs counting;
  JournaledFileSystem fs(counting);
  fs.setChunkBytes(256 * 1024);
  WorkUnit unit(fs, "the trial");
  auto file = RandomFile::open(fs, "BIG.DAT", 100);
  for (int n = 1; n <= kRecords; n += 2) ASSERT_TRUE(file->write(n, std::string(100, 'N')));
  for (int n = 1; n <= 1000; ++n) ASSERT_TRUE(file->write(kRecords + n, std::string(100, 'A')));
  ASSERT_TRUE(unit.commit());
  EXPECT_LT(counting.flushes + counting.folderSyncs, 60);
  EXPECT_LT(counting.writes, 200);
  const std::string bytes = fileBytes("BIG.DAT");
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kRecords + 1000) * 100);
  EXPECT_EQ(bytes.substr(0, 200), std::string(100, 'N') + std::string(100, 'o'));
  EXPECT_EQ(bytes.substr(bytes.size() - 100), std::string(100, 'A'));
}

// Runs the unit of every kind of change on a faulty file system; true when it committed.
bool unitCommits(FaultyFileSystem& faulty) {
  JournaledFileSystem fs(faulty);
  fs.setChunkBytes(100);
  WorkUnit unit(fs, "the trial");
  everyKindOfChange(fs);
  return unit.commit();
}

TEST(FileEngine, AFailedWriteFlushOrRenameAnywhereLeavesTheFilesAsTheyWere) {
  FaultyFileSystem counting;
  {
    test::TempFolder folder;
    everyKindOfFile();
    ASSERT_TRUE(unitCommits(counting));
  }
  test::eachFailingCall(counting, [](FaultyFileSystem& faulty, const std::string& what) {
    test::TempFolder folder;
    everyKindOfFile();
    const FolderState before = folderState();
    // A fault before the commit point leaves nothing of the unit; one after it (tidying away
    // what was moved aside) leaves the whole unit.
    if (!unitCommits(faulty)) {
      EXPECT_EQ(test::describeDifference(before, folderState()), "") << what;
    }
    EXPECT_FALSE(fileExists(kJournalFileName)) << what;
  });
}

TEST(FileEngine, AKillAtAnyPointLeavesTheFilesBeforeOrAfterTheUnit) {
  test::TempFolder folder;
  test::KillPointTrial trial(everyKindOfFile, [](FileSystem& fs) {
    auto* engine = dynamic_cast<JournaledFileSystem*>(&fs);
    engine->setChunkBytes(100);
    WorkUnit unit(fs, "the trial");
    everyKindOfChange(fs);
    unit.commit();
  });
  EXPECT_EQ(trial.run(), "");
}

// ---- the journal itself ----

TEST(Journal, EntriesReadBackAndACutOrChangedEntryEndsTheReading) {
  test::TempFolder folder;
  const std::uint64_t nonce = 0x1234567890abcdefULL;
  std::string bytes = encodeJournalHeader(nonce, "posting");
  bytes += encodeJournalEntry(nonce, {JournalEntryType::File, 1, 900, true, "CUSTOMER.MAS"});
  bytes += encodeJournalEntry(nonce, {JournalEntryType::Page, 1, 4096, false, "page bytes"});
  const std::string third = encodeJournalEntry(nonce, {JournalEntryType::Moved, 1, 0, false, "X"});

  struct Case {
    const char* what;
    std::string tail;
    int entries;
  };
  std::string changed = third;
  changed[20] ^= 1;
  const std::string otherNonce =
      encodeJournalEntry(nonce + 1, {JournalEntryType::Moved, 1, 0, false, "X"});
  for (const Case& c :
       {Case{"whole", third, 3}, Case{"cut short", third.substr(0, 10), 2},
        Case{"a byte changed", changed, 2}, Case{"from another journal", otherNonce, 2}}) {
    put(kJournalFileName, bytes + c.tail);
    PosixFileSystem posix;
    auto file = posix.open(kJournalFileName, OpenMode::Read);
    JournalReader reader(*file);
    ASSERT_TRUE(reader.headerValid());
    EXPECT_EQ(reader.runName(), "posting");
    JournalEntry entry;
    int count = 0;
    while (reader.next(entry)) ++count;
    EXPECT_EQ(count, c.entries) << c.what;
  }
}

TEST(Journal, AJournalCutShortOrDamagedLeavesTheFilesAsTheyAre) {
  const std::uint64_t nonce = 7;
  const std::string header = encodeJournalHeader(nonce, "billing");
  std::string damagedHeader = header;
  damagedHeader[9] ^= 0x40;
  struct Case {
    const char* what;
    std::string journal;
    Recovery outcome;
  };
  for (const Case& c : {Case{"cut inside its header", header.substr(0, 5), Recovery::Clean},
                        Case{"a damaged header", damagedHeader + "more bytes", Recovery::Damaged},
                        Case{"random bytes", std::string(64, '\xa5'), Recovery::Damaged}}) {
    test::TempFolder folder;
    put("CUSTOMER.MAS", "accounts");
    put(kJournalFileName, c.journal);
    PosixFileSystem posix;
    const RecoveryResult result = recoverFromJournal(posix);
    EXPECT_EQ(result.outcome, c.outcome) << c.what;
    EXPECT_EQ(fileBytes("CUSTOMER.MAS"), "accounts") << c.what;
    EXPECT_FALSE(fileExists(kJournalFileName)) << c.what;
    if (c.outcome == Recovery::Damaged) {
      EXPECT_EQ(fileBytes(result.keptAs), c.journal) << c.what;
      EXPECT_NE(describeRecovery(result), "") << c.what;
    }
  }
}

TEST(Journal, AJournalLeftByACutShortRunIsUndoneBeforeTheNextUnitBegins) {
  test::TempFolder folder;
  put("ONE.DAT", "before");
  const std::uint64_t nonce = 99;
  std::string journal = encodeJournalHeader(nonce, "posting");
  journal += encodeJournalEntry(nonce, {JournalEntryType::File, 1, 6, true, "ONE.DAT"});
  journal += encodeJournalEntry(nonce, {JournalEntryType::Page, 1, 0, false, "before"});
  put(kJournalFileName, journal);
  put("ONE.DAT", "AFTER!, longer");  // the run's change, made after the journal was synced
  PosixFileSystem posix;
  JournaledFileSystem fs(posix);
  ASSERT_TRUE(fs.beginUnit("the trial"));
  EXPECT_EQ(readAll(fs, "ONE.DAT"), "before");
  fs.rollbackUnit();
  EXPECT_FALSE(fileExists(kJournalFileName));
}

}  // namespace
}  // namespace drav
