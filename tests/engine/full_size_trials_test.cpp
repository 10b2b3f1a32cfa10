// The runs that write the most, killed and failed on a full-size installation (32,767 accounts,
// 32,767 transactions) with the engine's own sizes: a sample of the points, since each try
// writes the whole installation anew. The trials at small sizes try every point.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "bench/generate.h"
#include "common/data/account_file.h"
#include "common/data/journal.h"
#include "common/data/journaled_file_system.h"
#include "common/platform/test_platform.h"
#include "receivables/receivables.h"
#include "tests/support/harness.h"
#include "tests/engine/program_run.h"
#include "tests/support/kill_points.h"
#include "transactions/transactions.h"

namespace drav::test {
namespace {

// The generated installation with every account active, so that the runs carry every record.
void installFullSize() {
  bench::generateInstallation(".", bench::InstallationSize{});
  PosixFileSystem fs;
  std::string accounts;
  readWholeFile(fs, kAccountFileName, accounts);
  for (std::size_t at = 224; at < accounts.size(); at += kAccountRecordLength) accounts[at] = 'A';
  replaceFile(fs, kAccountFileName, accounts);
}

struct FullSizeRun {
  const char* name;
  Work work;
};

class FullSizeTrial : public ::testing::TestWithParam<int> {
 public:
  static std::vector<FullSizeRun> runs() {
    return {
        {"posting", programRun(transactions::run, "5" ENTER "BENCH" ENTER "N" ENTER)},
        {"late_charges",
         programRun(transactions::run, "3" ENTER "BENCH" ENTER "A" ENTER "N" ENTER "Y" ENTER " ")},
        {"end_of_period", programRun(receivables::run, "3" ENTER "Y" ENTER "1" ENTER)},
    };
  }
 protected:
  FullSizeRun run = runs()[static_cast<std::size_t>(GetParam())];
  TempFolder folder;
};

TEST_P(FullSizeTrial, AKillAtSampledPointsLeavesTheFilesBeforeOrAfterTheRun) {
  KillPointTrial trial(installFullSize, [this](FileSystem& fs) { run.work(fs); });
  trial.samplePoints = 10;
  trial.recoveryKills = 1;
  EXPECT_EQ(trial.run(), "") << run.name;
}

TEST_P(FullSizeTrial, AFailedCallAtSampledPointsLeavesTheFilesBeforeOrAfterTheRun) {
  installFullSize();
  const FolderState before = folderState();
  FaultyFileSystem counting;
  {
    JournaledFileSystem engine(counting);
    run.work(engine);
  }
  const FolderState after = folderState();
  ASSERT_NE(before, after) << run.name << " changed nothing";
  // About a dozen calls of each kind, spread over the run: each try writes the whole
  // installation anew.
  const std::map<std::string, int> calls = {
      {"write", counting.writes},   {"flush", counting.flushes},
      {"cut", counting.truncates},  {"rename", counting.renames},
      {"removal", counting.removes}, {"folder sync", counting.folderSyncs}};
  eachFailingCall(counting, [&](FaultyFileSystem& faulty, const std::string& what) {
    const std::size_t space = what.rfind(' ');
    const int n = std::stoi(what.substr(space + 1));
    const int stride = std::max(1, calls.at(what.substr(0, space)) / 12);
    if ((n - 1) % stride != 0) return;
    emptyFolder();
    installFullSize();
    {
      JournaledFileSystem engine(faulty);
      run.work(engine);
    }
    PosixFileSystem disk;
    const RecoveryResult next = recoverFromJournal(disk);
    EXPECT_TRUE(next.outcome != Recovery::Failed && next.outcome != Recovery::Refused)
        << run.name << ": " << what;
    const FolderState state = folderState();
    EXPECT_TRUE(state == before || state == after)
        << run.name << ": " << what << " failing left neither state:\n"
        << describeDifference(before, state);
  });
}

INSTANTIATE_TEST_SUITE_P(FullSize, FullSizeTrial, ::testing::Range(0, 3),
                         [](const auto& info) {
                           return std::string(FullSizeTrial::runs()[info.param].name);
                         });

}  // namespace
}  // namespace drav::test
