// The snapshot a run takes before it changes the files, and a restore, tried the hard way: killed
// at each change on the disk (the snapshot's copies, its list, its renaming, the engine's own
// changes) and recovered as the next start recovers, and failed by the disk at each write,
// flush, rename, removal and folder sync. Every snapshot folder that is named ends whole, with
// the files as they stood before the run; a half-made one is cleared by the next listing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/data/history.h"
#include "common/data/journaled_file_system.h"
#include "common/data/local_settings.h"
#include "common/data/snapshots.h"
#include "common/platform/test_platform.h"
#include "receivables/receivables.h"
#include "tests/support/harness.h"
#include "tests/support/kill_points.h"
#include "tests/transactions/posting_fixture.h"

namespace drav::test {
namespace {

// An installation in its own folder (the data path is empty), ready for an end of period.
void install() {
  PosixFileSystem fs;
  FixtureBuilder fixture(fs);
  fixture.systemFile();
  fixture.summary();
  fixture.categories({category("DUES", 25, 10), category("PAYMENT", 0, 1)});
  std::vector<Account> accounts;
  for (int n = 1; n <= 12; ++n) {
    Account a = account("A" + std::to_string(100 + n), "HOLDER " + std::to_string(n));
    a.presentBalance = 10.0 * n;
    a.pastDue = n % 3 == 0 ? 5.0 * n : 0;
    accounts.push_back(a);
  }
  fixture.accounts(accounts);
  fixture.transactions("JUNE.TRN", {txn("A101", 10, 12.5, 0, 1), txn("A105", 1, 20, 0, 2)});
}

// A snapshot's files as a folder state: DRAV.SYS and the data files by name.
bool snapshotState(const std::string& id, FolderState& state, std::string& problem) {
  PosixFileSystem disk;
  std::vector<SnapshotFile> files;
  if (!readSnapshot(disk, "", id, files, problem)) return false;
  state.clear();
  for (const SnapshotFile& file : files) state[file.name] = file.bytes;
  return true;
}

// The files of `state` a snapshot keeps: DRAV.SYS and the data files but the history.
FolderState keptPart(const FolderState& state) {
  FolderState kept;
  for (const auto& [name, bytes] : state)
    if (name != kLocalSettingsFileName && name != kHistoryFileName &&
        name.find('/') == std::string::npos)
      kept[name] = bytes;
  return kept;
}

// "" when every named snapshot is whole and holds the files `expected(id)` gives, and no
// half-made one is left once the snapshots are listed again; otherwise what is wrong.
std::string snapshotsWhole(const std::function<const FolderState&(const std::string&)>& expected) {
  PosixFileSystem disk;
  const std::string folder = kSnapshotFolderName;
  for (const std::string& id : disk.listFolders(folder)) {
    if (id[0] == '.') continue;
    FolderState state;
    std::string problem;
    if (!snapshotState(id, state, problem)) return "snapshot " + id + " is named but " + problem;
    if (state != keptPart(expected(id)))
      return "snapshot " + id + " holds other files:\n" +
             describeDifference(keptPart(expected(id)), state);
  }
  listSnapshots(disk, "");
  for (const std::string& name : disk.listFolders(folder))
    if (name[0] == '.' && name.ends_with(".part"))
      return "the half-made " + name + " is left after the snapshots are listed";
  return "";
}

// Whether a screen said that no snapshot was made.
class WatchingTerminal : public HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  void present(const ScreenBuffer& screen) override {
    HeadlessTerminal::present(screen);
    const std::string picture = screenPicture(screen);
    toldNoSnapshot = toldNoSnapshot || picture.find("No snapshot before") != std::string::npos;
  }
  bool toldNoSnapshot = false;
};

// The end of period, run headless on the engine with the snapshot on `disk`; whether it said that
// no snapshot was made.
bool endOfPeriod(FileSystem& engine, FileSystem& disk) {
  WatchingTerminal terminal("3" ENTER "Y" ENTER "1" ENTER);
  MemoryPrinter printer;
  RecordingStarter starter;
  FixedClock clock;
  Platform platform{terminal, printer, starter, clock, engine, &disk};
  try {
    receivables::run(platform);
  } catch (const KeyScriptExhausted&) {
  }
  return terminal.toldNoSnapshot;
}

TEST(SnapshotBeforeARun, AKillAtAnyPointLeavesTheFilesAndAWholeSnapshotOrNone) {
  TempFolder folder;
  KillPointTrial trial(install, [](FileSystem& engine, FileSystem& disk) { endOfPeriod(engine, disk); });
  trial.check = [&trial] {
    return snapshotsWhole([&trial](const std::string&) -> const FolderState& { return trial.before; });
  };
  EXPECT_EQ(trial.run(), "");
  // The whole run made its snapshot: the points of its copies were among those tried.
  emptyFolder();
  install();
  {
    PosixFileSystem disk;
    JournaledFileSystem engine(disk);
    endOfPeriod(engine, disk);
  }
  PosixFileSystem disk;
  EXPECT_EQ(listSnapshots(disk, "").size(), 1u);
}

TEST(SnapshotBeforeARun, AFailedCallLeavesAWholeSnapshotOrNoneAndSaysSo) {
  TempFolder folder;
  install();
  const FolderState before = folderState();
  FaultyFileSystem counting;
  {
    JournaledFileSystem engine(counting);
    endOfPeriod(engine, counting);
  }
  const FolderState after = folderState();
  ASSERT_NE(before, after);
  eachFailingCall(counting, [&](FaultyFileSystem& faulty, const std::string& what) {
    restoreFolderState(before);
    bool toldNoSnapshot = false;
    {
      JournaledFileSystem engine(faulty);
      toldNoSnapshot = endOfPeriod(engine, faulty);
    }
    PosixFileSystem disk;
    recoverFromJournal(disk);
    const FolderState state = folderState();
    EXPECT_TRUE(state == before || state == after) << what << ":\n"
                                                    << describeDifference(before, state);
    EXPECT_EQ(snapshotsWhole([&](const std::string&) -> const FolderState& { return before; }), "")
        << what;
    if (listSnapshots(disk, "").empty()) {
      EXPECT_TRUE(toldNoSnapshot) << what << ": no snapshot, and nothing said";
    }
  });
}

// A snapshot taken of the installation, then files changed, a file removed and one made.
constexpr const char* kKeptId = "19960704-093000";

// A run that keeps one transaction of `file` in the history.
void keepOne(FileSystem& disk, const std::string& file, const std::string& account) {
  JournaledFileSystem engine(disk);
  WorkUnit unit(engine, "posting");
  HistoryRun history(engine, "", "posting", {file});
  history.transaction(file, 1, (account + std::string(12, ' ')).substr(0, 12) + std::string(105, '0'));
  ASSERT_TRUE(history.finish() && unit.commit()) << history.problem();
}

// The history keeps a run before the snapshot and one after it, which the restore undoes.
void installAndChange() {
  install();
  PosixFileSystem disk;
  FixedClock clock;
  keepOne(disk, "JUNE.TRN", "A101");
  ASSERT_TRUE(takeSnapshot(disk, clock, "", "posting").taken);
  FixtureBuilder fixture(disk);
  fixture.accounts({account("Z900", "ONLY ONE LEFT")});
  fixture.transactions("JULY.TRN", {txn("Z900", 10, 1, 0, 1)});
  ASSERT_TRUE(disk.remove("JUNE.TRN"));
  keepOne(disk, "JULY.TRN", "Z900");
}

void restoreKept(FileSystem& engine, FileSystem& disk) {
  FixedClock clock;
  restoreSnapshot(engine, disk, clock, "", kKeptId);
}

// The same in blocks smaller than every file, so that each file is put back in several writes.
void restoreKeptInSmallBlocks(FileSystem& engine, FileSystem& disk) {
  FixedClock clock;
  restoreSnapshot(engine, disk, clock, "", kKeptId, {50});
}

TEST(Restore, AKillAtAnyPointLeavesTheFilesBeforeOrRestoredAndTheSnapshotsWhole) {
  TempFolder folder;
  KillPointTrial trial(installAndChange, restoreKept);
  trial.check = [&trial] {
    return snapshotsWhole([&trial](const std::string& id) -> const FolderState& {
      return id == kKeptId ? trial.after : trial.before;
    });
  };
  EXPECT_EQ(trial.run(), "");
  EXPECT_EQ(keptPart(trial.after).count("JUNE.TRN"), 1u);
  EXPECT_EQ(keptPart(trial.after).count("JULY.TRN"), 0u);
}

TEST(Restore, AKillAtAnyPointOfARestoreInSmallBlocksLeavesTheFilesBeforeOrRestored) {
  TempFolder folder;
  KillPointTrial trial(installAndChange, restoreKeptInSmallBlocks);
  trial.sizes.chunk = 128;  // the engine writes out within the files too
  trial.check = [&trial] {
    return snapshotsWhole([&trial](const std::string& id) -> const FolderState& {
      return id == kKeptId ? trial.after : trial.before;
    });
  };
  EXPECT_EQ(trial.run(), "");
  // The files left alone (the categories, the summary) and those put back are both among them.
  EXPECT_EQ(keptPart(trial.after).at("TRANS.CAT"), keptPart(trial.before).at("TRANS.CAT"));
  EXPECT_NE(keptPart(trial.after).at(kAccountFileName), keptPart(trial.before).at(kAccountFileName));
  EXPECT_EQ(keptPart(trial.after).count("JULY.TRN"), 0u);
}

TEST(Restore, AFailedCallLeavesTheFilesBeforeOrRestoredAndSaysWhichOne) {
  TempFolder folder;
  installAndChange();
  const FolderState before = folderState();
  FaultyFileSystem counting;
  {
    JournaledFileSystem engine(counting);
    restoreKept(engine, counting);
  }
  const FolderState after = folderState();
  ASSERT_NE(before, after);
  {
    // Restored, the history holds the run before the snapshot alone, and says so.
    PosixFileSystem disk;
    HistoryReader reader(disk, "");
    ASSERT_EQ(reader.transactions("").size(), 1u);
    EXPECT_EQ(reader.transactions("")[0].file, "JUNE.TRN");
    ASSERT_EQ(reader.audit().size(), 3u);
    EXPECT_EQ(reader.audit()[2].run, std::string("restore ") + kKeptId);
  }
  eachFailingCall(counting, [&](FaultyFileSystem& faulty, const std::string& what) {
    emptyFolder();
    installAndChange();
    PosixFileSystem disk;
    RestoreResult result;
    {
      JournaledFileSystem engine(faulty);
      FixedClock later;
      result = restoreSnapshot(engine, faulty, later, "", kKeptId);
    }
    recoverFromJournal(disk);
    const FolderState state = folderState();
    EXPECT_EQ(state, result.restored ? after : before)
        << what << (result.restored ? " said restored" : " said " + result.problem) << ":\n"
        << describeDifference(result.restored ? after : before, state);
    EXPECT_EQ(snapshotsWhole([&](const std::string& id) -> const FolderState& {
                return id == kKeptId ? after : before;
              }),
              "")
        << what;
  });
}

}  // namespace
}  // namespace drav::test
