// Every run that changes more than one record, tried the hard way on a small installation: killed
// at each of its writes, syncs, renames and removals and then recovered as the next start
// recovers, and failed by the disk at each of its writes, flushes and renames. Each time every
// file is whole and sound, and the files are all as they were before the run or all as the whole
// run leaves them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/data/account_file.h"
#include "common/data/file_checks.h"
#include "common/data/journal.h"
#include "common/data/journaled_file_system.h"
#include "common/data/random_file.h"
#include "common/data/transaction_file.h"
#include "common/platform/test_platform.h"
#include "maintenance/account_sort.h"
#include "receivables/receivables.h"
#include "tests/support/harness.h"
#include "tests/support/kill_points.h"
#include "tests/engine/power_cut.h"
#include "tests/engine/program_run.h"
#include "tests/transactions/posting_fixture.h"
#include "transactions/transactions.h"

namespace drav::test {
namespace {

// The installations the runs are tried on: a small one, and one large enough for every run's
// journal to span many writes of the journal and many reads of its recovery, with the engine's
// sizes made small so that every chunk, block and read edge comes up often.
struct TrialSize {
  const char* name;
  int accounts;
  int transactions;
  EngineSizes engine;
  int recoveryKills;  // runs points after which the recovery itself is killed at each point
};

EngineSizes smallEngine() {
  EngineSizes sizes;
  sizes.chunk = 24 * 1024;
  sizes.directWrite = 8 * 1024;
  sizes.journalReadBlock = 1500;  // no multiple of a page: entries straddle the reads
  return sizes;
}

const TrialSize kSizes[] = {
    {"60", 60, 100, EngineSizes{}, 2},
    {"1000", 1000, 1500, smallEngine(), 0},
};

int gAccounts = 60;  // of the installation being tried

std::string accountIdOf(int n) {
  char id[16];
  std::snprintf(id, sizeof id, "A%04d", n);
  return id;
}

Account numberedAccount(int n) {
  Account a = account(accountIdOf(n), "HOLDER " + std::to_string(n));
  a.presentBalance = n % 4 == 0 ? 0 : 10.0 * n;
  a.pastDue = n % 3 == 0 ? 5.0 * n : 0;
  a.charges = n % 5 == 0 ? 2.5 : 0;
  a.monthlyFinanceCharge = n % 2 == 0 ? 0.015 : 0;
  if (n == gAccounts) {  // inactive with nothing owed: the year end with deletion drops it
    a.status = "I";
    a.presentBalance = a.pastDue = a.charges = 0;
  }
  return a;
}

// An installation with records in every file a run changes: JUNE.TRN waits to be posted,
// MAY.TRN is posted and waits to be billed, two categories charge automatically.
void install(const TrialSize& size, bool accountsReversed = false) {
  gAccounts = size.accounts;
  PosixFileSystem fs;
  FixtureBuilder fixture(fs);
  fixture.systemFile([](SystemRecord& r) { r.lastStatementNumber = 500; });
  fixture.summary();
  TransactionCategory dues = category("DUES", 25, 10);
  dues.autoBilling = "Y";
  dues.autoAccountId = accountIdOf(3);
  dues.autoStatus = "A";
  dues.autoBillingDay = 1;
  TransactionCategory rent = category("RENT", 40, 11);
  rent.autoBilling = "Y";
  rent.autoAccountId = accountIdOf(7);
  rent.autoStatus = "A";
  fixture.categories({dues, rent, category("PAYMENT", 0, 1), category("SUPPLIES", 10, 7)});
  std::vector<Account> accounts;
  for (int n = 1; n <= size.accounts; ++n)
    accounts.push_back(numberedAccount(accountsReversed ? size.accounts + 1 - n : n));
  fixture.accounts(accounts);

  std::vector<Transaction> june, may;
  for (int k = 1; k <= size.transactions; ++k) {
    const std::string id = accountIdOf(1 + (k * 7) % (size.accounts - 1));
    june.push_back(k % 4 == 0 ? txn(id, 1, 5.0 + k % 40, 0, 3, 1, "Check No. " + std::to_string(k))
                              : txn(id, 10, 1.25 * (k % 40), 0, 1));
    Transaction billed = txn(id, k % 3 == 0 ? 1 : 10, 2.0 * (k % 40), 0, k % 3 == 0 ? 3 : 1);
    billed.posted = '0';
    char date[8];
    std::snprintf(date, sizeof date, "9605%02d", k % 28 + 1);
    billed.date = date;
    may.push_back(billed);
  }
  fixture.transactions("JUNE.TRN", june);
  fixture.transactions("MAY.TRN", may);
  // A posting of a few records patches the accounts in place; one of many writes the account
  // file anew.
  fixture.transactions("FEW.TRN", {june.begin(), june.begin() + 3});
}

// The soundness of every data file, "" when all are sound.
std::string soundness() {
  PosixFileSystem fs;
  std::string problems;
  auto add = [&](const FileProblems& found) {
    for (const std::string& problem : found) problems += problem + "\n";
  };
  add(checkAccountFile(fs, kAccountFileName));
  add(checkTransactionFile(fs, "JUNE.TRN"));
  add(checkTransactionFile(fs, "MAY.TRN"));
  add(checkSummaryFile(fs, kSummaryFileName));
  add(checkCategoryFile(fs, kCategoryFileName));
  add(checkSystemFile(fs, kSystemFileName));
  if (fileExists(kJournalFileName)) problems += "a journal is left\n";
  return problems;
}

struct TrialRun {
  const char* name;
  bool accountsReversed;
  Work work;
  std::vector<std::string> scratch = {};  // work files the run makes anew each time
};

std::vector<TrialRun> runs() {
  return {
      {"posting", false, programRun(transactions::run, "5" ENTER "JUNE" ENTER "N" ENTER)},
      {"posting a few", false, programRun(transactions::run, "5" ENTER "FEW" ENTER "N" ENTER)},
      {"automatic charges", false,
       programRun(transactions::run, "2" ENTER "JUNE" ENTER "A" ENTER "N" ENTER ENTER "N" ENTER)},
      {"late charges", false,
       programRun(transactions::run, "3" ENTER "JUNE" ENTER "A" ENTER "N" ENTER "Y" ENTER " ")},
      {"billing",
       false,
       programRun(receivables::run, "2" ENTER "Y" ENTER "MAY" ENTER ENTER ENTER
                                    "N" ENTER ENTER ENTER ENTER "x" ENTER),
       {"MAY.SR1"}},
      {"end of period", false, programRun(receivables::run, "3" ENTER "Y" ENTER "1" ENTER)},
      {"end of year", false,
       programRun(receivables::run, "3" ENTER "Y" ENTER "2" ENTER "Y" ENTER "Y" ENTER)},
      {"account sort", true,
       [](FileSystem& fs) {
         return !maintenance::sortAccountFile(fs, kAccountFileName, gAccounts);
       }},
  };
}

struct TrialCase {
  std::size_t run;
  std::size_t size;
};

std::vector<TrialCase> trialCases() {
  std::vector<TrialCase> cases;
  for (std::size_t size = 0; size < std::size(kSizes); ++size)
    for (std::size_t run = 0; run < runs().size(); ++run) cases.push_back({run, size});
  return cases;
}

class RunTrial : public ::testing::TestWithParam<TrialCase> {
 protected:
  TrialRun run = runs()[GetParam().run];
  const TrialSize& size = kSizes[GetParam().size];
  std::function<void()> setUp = [this] { install(size, run.accountsReversed); };
  TempFolder folder;
};

// The files are as sound as before the run (the account sort begins with a file out of order).
std::function<std::string()> asSoundAsBefore(const std::function<void()>& setUp) {
  setUp();
  const std::string before = soundness();
  return [before] {
    const std::string now = soundness();
    return now.empty() || now == before ? std::string() : now;
  };
}

TEST_P(RunTrial, AKillAtAnyPointLeavesTheFilesBeforeOrAfterTheRun) {
  KillPointTrial trial(
      setUp, [this](FileSystem& fs) { run.work(fs); }, asSoundAsBefore(setUp));
  trial.scratch = run.scratch;
  trial.sizes = size.engine;
  trial.recoveryKills = size.recoveryKills;
  EXPECT_EQ(trial.run(), "") << run.name;
}

TEST_P(RunTrial, AFailedWriteFlushOrRenameLeavesTheFilesAsTheyWere) {
  const auto sound = asSoundAsBefore(setUp);
  // The calls of a whole run, counted once.
  setUp();
  const FolderState before = folderState(run.scratch);
  FaultyFileSystem counting;
  {
    JournaledFileSystem engine(counting);
    engine.setSizes(size.engine);
    run.work(engine);
  }
  const FolderState after = folderState(run.scratch);
  ASSERT_NE(before, after) << run.name << " changed nothing";
  eachFailingCall(counting, [&](FaultyFileSystem& faulty, const std::string& what) {
    restoreFolderState(before);  // the scratch files go with everything else
    bool told = false;
    {
      JournaledFileSystem engine(faulty);
      engine.setSizes(size.engine);
      told = run.work(engine);
    }
    // The next start finishes what a failed tidying left, or undoes what a failed rollback left.
    PosixFileSystem disk;
    const RecoveryResult next = recoverFromJournal(disk);
    EXPECT_TRUE(next.outcome != Recovery::Failed && next.outcome != Recovery::Refused)
        << run.name << ": " << what << ": the next start cannot recover: " << next.problem;
    const FolderState state = folderState(run.scratch);
    if (state == before) {
      EXPECT_TRUE(told) << run.name << ": " << what << " failing said nothing";
    }
    EXPECT_TRUE(state == before || state == after)
        << run.name << ": " << what << " failing left neither state:\n"
        << describeDifference(before, state);
    EXPECT_EQ(sound(), "") << run.name << ": " << what;
  });
}

// The power goes at each point of the run (a sample of them on the larger installation) and the
// disk keeps only what was synced: the next start still finds the files before or after the run.
TEST_P(RunTrial, APowerCutAtAnyPointLeavesTheFilesBeforeOrAfterTheRun) {
  const auto sound = asSoundAsBefore(setUp);
  emptyFolder();
  setUp();
  const FolderState before = folderState(run.scratch);
  int points = 0;
  {
    PowerCutFileSystem files;
    JournaledFileSystem engine(files);
    engine.setSizes(size.engine);
    run.work(engine);
    points = files.points;
  }
  const FolderState after = folderState(run.scratch);
  ASSERT_NE(before, after) << run.name << " changed nothing";
  const int tries = size.accounts > 100 ? std::min(points, 60) : points;
  for (int k = 0; k < tries; ++k) {
    const int n = tries < 2 ? points : 1 + static_cast<int>(static_cast<long>(points - 1) * k / (tries - 1));
    const std::string where = run.name + std::string(": power cut at point ") + std::to_string(n) +
                              " of " + std::to_string(points);
    emptyFolder();
    setUp();
    ASSERT_TRUE(killedInChild([&] {
      PowerCutFileSystem files;
      files.killAt = n;
      JournaledFileSystem engine(files);
      engine.setSizes(size.engine);
      run.work(engine);
    })) << where;
    PosixFileSystem disk;
    const RecoveryResult next =
        recoverFromJournal(disk, kJournalFileName, {size.engine.journalReadBlock});
    ASSERT_TRUE(next.outcome != Recovery::Failed && next.outcome != Recovery::Refused)
        << where << ": the next start cannot recover: " << next.problem;
    const FolderState state = folderState(run.scratch);
    ASSERT_TRUE(state == before || state == after)
        << where << " left neither state:\n against before:\n"
        << describeDifference(before, state) << " against after:\n"
        << describeDifference(after, state);
    EXPECT_EQ(sound(), "") << where;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRun, RunTrial, ::testing::ValuesIn(trialCases()),
                         [](const auto& info) {
                           std::string name = runs()[info.param.run].name;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name + "_at_" + kSizes[info.param.size].name;
                         });

}  // namespace
}  // namespace drav::test

namespace drav::test {
namespace {

// The disk, noting the data files the engine opens to write, makes or renames (its journal and
// backups left out).
class WrittenFiles : public PosixFileSystem {
 public:
  std::unique_ptr<FileHandle> open(const std::string& path, OpenMode mode) override {
    if (mode != OpenMode::Read) note(path);
    return PosixFileSystem::open(path, mode);
  }
  bool renameUnsynced(const std::string& from, const std::string& to) override {
    note(to);
    return PosixFileSystem::renameUnsynced(from, to);
  }
  std::set<std::string> names;

 private:
  void note(const std::string& path) {
    const std::string name = resolve(path);
    const bool engines = name.rfind(kJournalFileName, 0) == 0 ||
                         name.find(kBackupSuffix) != std::string::npos;
    if (!engines) names.insert(name);
  }
};

// What the ordering needs a unit to sync: its journal once and the folder once for the journal's
// name, the files it wrote before the commit (one sync of the disk for several), the commit entry
// once, and the files written after it (again one sync of the disk for several). A file made and
// renamed over one that stood costs nothing more: the rename waits for the commit. A unit that
// only changes records where they are, or adds them, syncs its one journal, the folder and its
// files. So a run syncs at most 6 times (8 with the snapshot before it), whatever its size: on
// 60 accounts and on 1,000 (the engine's own sizes, so the larger fills many chunks). Billing
// makes all its files as its one unit begins and writes its sort work file as scratch beneath
// the engine; the year end on a small installation writes a shorter account file, which is moved
// aside.
struct SyncBound {
  const char* run;
  int small, large;  // at most, on 60 and on 1,000 accounts
};
constexpr SyncBound kSyncBounds[] = {
    {"posting", 6, 6},       {"posting a few", 6, 6},     {"automatic charges", 6, 6},
    {"late charges", 6, 6},
    {"billing", 6, 6},       {"end of period", 6, 6},     {"end of year", 8, 6},
    {"account sort", 6, 6},
};

TEST(RunSyncs, ARunSyncsNoMoreThanItsOrderingNeedsAtAnySize) {
  for (const TrialRun& run : runs()) {
    const auto bound = std::find_if(std::begin(kSyncBounds), std::end(kSyncBounds),
                                    [&](const SyncBound& b) { return run.name == std::string(b.run); });
    ASSERT_NE(bound, std::end(kSyncBounds)) << run.name;
    for (int size = 0; size < 2; ++size) {
      TempFolder folder;
      install(kSizes[size], run.accountsReversed);
      WrittenFiles disk;
      JournaledFileSystem engine(disk);
      run.work(engine);
      const int syncs = engine.ioCounts().syncs();
      const int files = static_cast<int>(disk.names.size());
      EXPECT_GT(files, 0) << run.name;
      EXPECT_LE(syncs, 4 + 3 * files)
          << run.name << " at " << kSizes[size].name << ": " << files << " files changed";
      EXPECT_LE(syncs, size == 0 ? bound->small : bound->large)
          << run.name << " at " << kSizes[size].name;
    }
  }
}

// A save: one unit rewriting records where they are and adding one, in two files. It syncs the
// journal and the folder once, then the two files together by one sync of the disk.
TEST(RunSyncs, ASaveSyncsItsJournalTheFolderAndItsFilesTogetherOnce) {
  struct Save {
    const char* name;
    bool appends;
  };
  for (const Save save : {Save{"records rewritten", false}, Save{"a record added", true}}) {
    TempFolder folder;
    install(kSizes[0]);
    PosixFileSystem disk;
    JournaledFileSystem engine(disk);
    {
      WorkUnit unit(engine, "a save");
      auto accounts = RandomFile::open(engine, kAccountFileName, kAccountRecordLength);
      auto june = RandomFile::open(engine, "JUNE.TRN", kTransactionRecordLength);
      ASSERT_TRUE(accounts && june);
      const std::string record = accounts->read(5);
      ASSERT_TRUE(accounts->write(5, record) && accounts->write(40, accounts->read(41)));
      ASSERT_TRUE(june->write(save.appends ? june->count() + 1 : 3, june->read(2)));
      ASSERT_TRUE(unit.commit());
    }
    EXPECT_EQ(engine.ioCounts().fileSyncs, 1) << save.name;
    EXPECT_EQ(engine.ioCounts().folderSyncs, 1) << save.name;
    EXPECT_EQ(engine.ioCounts().diskSyncs, 1) << save.name;
    EXPECT_FALSE(fileExists(kJournalFileName)) << save.name;
  }
}

// A unit that makes three files and changes one in place, all within one chunk: its journal is
// written whole at its commit, with the bytes of the files it makes, and synced once (a file
// sync, and a folder sync for its name); then the files are made and written and, with their
// names, last by one sync of the disk.
TEST(RunSyncs, TheFilesAUnitMakesCostNoSyncOfTheirOwn) {
  TempFolder folder;
  install(kSizes[0]);
  PosixFileSystem disk;
  JournaledFileSystem engine(disk);
  {
    WorkUnit unit(engine, "three files made");
    for (const char* name : {"ONE.TXT", "TWO.TXT", "THREE.TXT"})
      ASSERT_TRUE(appendToFile(engine, name, std::string(5000, 'n')));
    auto accounts = RandomFile::open(engine, kAccountFileName, kAccountRecordLength);
    ASSERT_TRUE(accounts && accounts->write(5, accounts->read(6)));
    EXPECT_FALSE(fileExists("ONE.TXT")) << "made before the journal naming it was synced";
    ASSERT_TRUE(unit.commit());
  }
  EXPECT_EQ(fileBytes("TWO.TXT"), std::string(5000, 'n'));
  EXPECT_EQ(fileBytes("ONE.TXT"), std::string(5000, 'n'));
  EXPECT_EQ(engine.ioCounts().fileSyncs, 1);
  EXPECT_EQ(engine.ioCounts().folderSyncs, 1);
  EXPECT_EQ(engine.ioCounts().diskSyncs, 1);
}

}  // namespace
}  // namespace drav::test
