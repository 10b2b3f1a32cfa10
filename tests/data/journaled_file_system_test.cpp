// The file engine: a unit of work reaches the files all together or not at all, whether it is
// committed, rolled back, failed by the disk or killed at any point.
#include "common/data/journaled_file_system.h"

#include <gtest/gtest.h>

#include "common/data/journal.h"
#include "common/data/random_file.h"
#include "common/platform/test_platform.h"
#include "tests/support/engine_files.h"
#include "tests/support/harness.h"
#include "tests/support/kill_points.h"

namespace drav {
namespace {

using test::fileBytes;
using test::fileExists;
using test::FolderState;
using test::folderState;
using test::put;
using test::writeAt;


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

TEST(FileEngine, AFailedCallAnywhereLeavesTheFilesAsTheyWereOrTheUnitWhole) {
  FaultyFileSystem counting;
  FolderState after;
  {
    test::TempFolder folder;
    everyKindOfFile();
    ASSERT_TRUE(unitCommits(counting));
    after = folderState();
  }
  test::eachFailingCall(counting, [&](FaultyFileSystem& faulty, const std::string& what) {
    test::TempFolder folder;
    everyKindOfFile();
    const FolderState before = folderState();
    // A fault before the commit point leaves nothing of the unit; one after it (tidying away
    // what was moved aside, removing the journal) leaves the whole unit, and a journal that
    // stays is finished by the next start.
    const bool committed = unitCommits(faulty);
    PosixFileSystem disk;
    const Recovery next = recoverFromJournal(disk).outcome;
    EXPECT_TRUE(next == Recovery::Clean || next == Recovery::Completed ||
                (!committed && next == Recovery::RolledBack))
        << what;
    EXPECT_EQ(test::describeDifference(committed ? after : before, folderState()), "") << what;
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

// A unit that saves a few hundred pages of a file and replaces another by a shorter one (moved
// aside, so the journal is synced after the pages): its journal spans many read blocks and
// several writes of the journal.
constexpr int kBigPages = 300;
void bigFiles() {
  put("BIG.DAT", std::string(kBigPages * kJournalPageSize + 123, 'b'));
  put("WHOLE.CAT", "the old contents");
}
void bigChange(FileSystem& fs) {
  if (auto* engine = dynamic_cast<JournaledFileSystem*>(&fs)) {
    EngineSizes sizes;
    sizes.chunk = 40 * 1024;
    sizes.journalReadBlock = 1000;
    engine->setSizes(sizes);
  }
  WorkUnit unit(fs, "the trial");
  for (int page = 0; page < kBigPages; ++page)
    writeAt(fs, "BIG.DAT", page * kJournalPageSize + 7 + page % 50, "CHANGED");
  replaceFile(fs, "WHOLE.CAT", "the new");
  writeAt(fs, "BIG.DAT", 3, "LAST");
  unit.commit();
}

// Whether the journal left is one of a unit cut short before its commit, ending at its seal.
bool journalCutShortAtASeal() {
  PosixFileSystem posix;
  auto file = posix.open(kJournalFileName, OpenMode::Read);
  if (!file) return false;
  JournalReader reader(*file);
  JournalEntry entry;
  while (reader.next(entry))
    if (entry.type == JournalEntryType::Commit) return false;
  return reader.sealedLength() == file->size();
}

// Leaves the journal of the big unit killed late, before its commit: files half changed.
void leaveBigJournal() {
  bigFiles();
  test::KillPointTrial counting(bigFiles, bigChange);
  const int points = counting.countPoints();
  ASSERT_GT(points, 10);
  for (int back = 1; back < points; ++back) {
    test::emptyFolder();
    bigFiles();
    ASSERT_TRUE(test::killRunAt(bigChange, points - back));
    if (journalCutShortAtASeal()) break;
  }
  ASSERT_TRUE(fileExists(kJournalFileName));
  ASSERT_GT(fileBytes(kJournalFileName).size(), 4u * 64 * 1024) << "the journal spans blocks";
}

struct ReadEntry {
  JournalEntryType type;
  std::uint16_t file;
  std::uint64_t value;
  std::string bytes;
  bool operator==(const ReadEntry&) const = default;
};

std::vector<ReadEntry> readEntries(std::size_t block, std::int64_t& position,
                                   std::int64_t& sealed) {
  PosixFileSystem posix;
  auto file = posix.open(kJournalFileName, OpenMode::Read);
  JournalReader reader(*file, block);
  std::vector<ReadEntry> entries;
  JournalEntry entry;
  while (reader.next(entry)) entries.push_back({entry.type, entry.file, entry.value, entry.bytes});
  position = reader.position();
  sealed = reader.sealedLength();
  return entries;
}

TEST(Journal, EveryEntryReadsTheSameWhereverTheReadBlocksEnd) {
  test::TempFolder folder;
  leaveBigJournal();
  std::int64_t position = 0, sealed = 0;
  const std::vector<ReadEntry> expected = readEntries(1 << 20, position, sealed);
  ASSERT_EQ(position, sealed);
  ASSERT_GT(expected.size(), static_cast<std::size_t>(kBigPages / 2));
  // Entries straddle the edges of small and odd blocks: each must read whole and the same.
  for (std::size_t block : {1ul, 7ul, 1000ul, 4096ul + 17, 64ul * 1024}) {
    EXPECT_EQ(readEntries(block, position, sealed), expected) << block;
    EXPECT_EQ(position, sealed) << block;
  }
  int pages = 0;
  for (const ReadEntry& entry : expected)
    if (entry.type == JournalEntryType::Page) {
      ++pages;
      // Each page as the unit leaves it: the file's bytes with the unit's change laid over them.
      ASSERT_EQ(entry.value % kJournalPageSize, 0u);
      const auto page = static_cast<int>(entry.value / kJournalPageSize);
      std::string leftBy(kJournalPageSize, 'b');
      leftBy.replace(static_cast<std::size_t>(7 + page % 50), 7, "CHANGED");
      if (page == 0 && entry.bytes.substr(3, 4) == "LAST") leftBy.replace(3, 4, "LAST");
      EXPECT_TRUE(entry.bytes == leftBy) << "page " << page;
    }
  EXPECT_GT(pages, kBigPages / 2);
}

TEST(Journal, AJournalThatCannotBeTrustedIsKeptAsideAndStopsEveryRun) {
  test::TempFolder folder;
  leaveBigJournal();
  const std::string journal = fileBytes(kJournalFileName);
  FolderState killed = folderState();
  killed.erase(kJournalFileName);

  auto changed = [&](std::size_t at, std::size_t count) {
    std::string bytes = journal;
    for (std::size_t i = 0; i < count; ++i) bytes[at + i] = static_cast<char>(bytes[at + i] ^ 0x5a);
    return bytes;
  };
  std::string random(journal.size(), '\0');
  for (std::size_t i = 0; i < random.size(); ++i)
    random[i] = static_cast<char>((i * 2654435761u) >> 13);
  struct Case {
    const char* what;
    std::string journal;
  };
  const std::size_t middle = journal.size() / 2;
  for (const Case& c : {Case{"cut to half", journal.substr(0, middle)},
                        Case{"cut by one byte", journal.substr(0, journal.size() - 1)},
                        Case{"5 bytes changed", changed(middle, 5)},
                        Case{"50 bytes changed", changed(journal.size() - 200, 50)},
                        Case{"its header changed", changed(70, 1)},
                        Case{"its newest seal changed", changed(16, 24)},
                        Case{"its other seal changed", changed(40, 2)},
                        Case{"1 byte left", journal.substr(0, 1)},
                        Case{"empty", ""},
                        Case{"random bytes", random}}) {
    std::remove((std::string(kJournalFileName) + kKeptJournalSuffix).c_str());
    put(kJournalFileName, c.journal);
    PosixFileSystem posix;
    const RecoveryResult result = recoverFromJournal(posix);
    EXPECT_EQ(result.outcome, Recovery::Refused) << c.what;
    EXPECT_FALSE(result.problem.empty()) << c.what;
    FolderState now = folderState();
    EXPECT_TRUE(now[std::string(kJournalFileName) + kKeptJournalSuffix] == c.journal) << c.what;
    now.erase(std::string(kJournalFileName) + kKeptJournalSuffix);
    ASSERT_EQ(test::describeDifference(killed, now), "") << c.what << ": nothing may be applied";
    // Kept aside, it stops every unit, and says so again at every start.
    JournaledFileSystem engine(posix);
    EXPECT_FALSE(engine.beginUnit("another run")) << c.what;
    EXPECT_EQ(recoverFromJournal(posix).outcome, Recovery::Refused) << c.what;
    EXPECT_EQ(inspectJournal(posix).state, JournalState::Refused) << c.what;
  }
  // Set aside, it lets runs go on; the files stay as they are.
  PosixFileSystem posix;
  EXPECT_TRUE(setJournalAside(posix, "SET-ASIDE.JNL"));
  EXPECT_EQ(inspectJournal(posix).state, JournalState::None);
  JournaledFileSystem engine(posix);
  EXPECT_TRUE(engine.beginUnit("another run"));
  engine.rollbackUnit();
}

TEST(Journal, AJournalFromAnotherInstallationIsNeverApplied) {
  auto other = std::make_unique<test::TempFolder>();
  leaveBigJournal();
  const std::string foreign = fileBytes(kJournalFileName);
  // A clean installation beside it, with the same names and the files as they were before.
  test::TempFolder folder;
  bigFiles();
  const FolderState clean = folderState();
  put(kJournalFileName, foreign);
  PosixFileSystem posix;
  const JournalFinding finding = inspectJournal(posix);
  EXPECT_EQ(finding.state, JournalState::Refused);
  EXPECT_EQ(finding.runName, "the trial");
  const RecoveryResult result = recoverFromJournal(posix);
  EXPECT_EQ(result.outcome, Recovery::Refused);
  FolderState now = folderState();
  now.erase(std::string(kJournalFileName) + kKeptJournalSuffix);
  EXPECT_EQ(test::describeDifference(clean, now), "");
  EXPECT_FALSE(setJournalAside(posix, "BIG.DAT")) << "never over another file";
  EXPECT_TRUE(setJournalAside(posix, "FOREIGN.JNL"));
  EXPECT_EQ(recoverFromJournal(posix).outcome, Recovery::Clean);
}

TEST(Journal, ASoundJournalIsFoundWaitingAndPutsTheFilesBack) {
  test::TempFolder folder;
  bigFiles();
  const FolderState before = folderState();
  leaveBigJournal();
  PosixFileSystem posix;
  const JournalFinding finding = inspectJournal(posix);
  EXPECT_EQ(finding.state, JournalState::Waiting);
  EXPECT_EQ(finding.problem, "");
  EXPECT_FALSE(setJournalAside(posix, "SET-ASIDE.JNL")) << "a sound journal is never set aside";
  EXPECT_EQ(recoverFromJournal(posix, kJournalFileName, {513}).outcome, Recovery::RolledBack);
  EXPECT_EQ(test::describeDifference(before, folderState()), "");
}

TEST(Journal, AKillDuringTheBigUnitOrItsRecoveryLeavesTheFilesBeforeOrAfter) {
  test::TempFolder folder;
  test::KillPointTrial trial(bigFiles, bigChange);
  trial.sizes.journalReadBlock = 1000;
  trial.recoveryKills = 3;
  EXPECT_EQ(trial.run(), "");
}

TEST(Journal, AJournalStillBeingMadeMeansNothingChanged) {
  test::TempFolder folder;
  put("ONE.DAT", "before");
  put(std::string(kJournalFileName) + kNewJournalSuffix, "DRAVJ");
  PosixFileSystem posix;
  EXPECT_EQ(recoverFromJournal(posix).outcome, Recovery::Clean);
  EXPECT_EQ(folderState(), (FolderState{{"ONE.DAT", "before"}}));
}

}  // namespace
}  // namespace drav
