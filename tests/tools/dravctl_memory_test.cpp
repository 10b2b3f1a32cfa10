// dravctl's commands in bounded memory: each run in a child process on a generated installation
// (posted transactions, a billing run's bill disk file), its peak resident set measured above
// what the child held before it, and the same bound asserted at 5,000 accounts and at 32,767:
// the exports, the check, the pdf split, a snapshot, a restore and the import.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/generate.h"
#include "common/data/account_file.h"
#include "common/data/snapshots.h"
#include "common/data/transaction_file.h"
#include "common/platform/test_platform.h"
#include "receivables/receivables.h"
#include "tests/support/harness.h"
#include "tests/tools/billed_installation.h"
#include "tools/dravctl.h"

namespace drav::ctl {
namespace {

namespace fsys = std::filesystem;

// What a command may add to the process, whatever the size of the data.
constexpr long kBoundKb = 16 * 1024;

long statusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

// The command's peak memory above the child's own before it, in KB; -1 when it failed.
long peakKb(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    {
      std::ofstream reset("/proc/self/clear_refs");
      reset << "5";  // the high-water mark starts again from the resident set now
    }
    const long before = statusKb("VmRSS");
    std::ostringstream out, err;
    const int status = runDravctl(args, out, err, {1996, 7, 4});
    const long peak = status == 0 ? statusKb("VmHWM") - before : -1;
    const std::string text = std::to_string(peak);
    (void)!::write(pipeFds[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  char buffer[32] = {};
  const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer - 1);
  ::close(pipeFds[0]);
  int ignored = 0;
  ::waitpid(child, &ignored, 0);
  return got > 0 ? std::stol(std::string(buffer, static_cast<std::size_t>(got))) : -1;
}

// A generated installation of `accounts` accounts and as many posted transactions, billed to
// BENCH.BLL by the receivables program; IMPORT.CSV holds all but the last 100 accounts in the
// export's columns, and CUSTOMER.MAS the last 100 (what the import adds to).
void install(int accounts) {
  test::billGeneratedInstallation(accounts);
  PosixFileSystem disk;
  fsys::remove_all(kSnapshotFolderName);
  ASSERT_TRUE(fsys::exists("BENCH.BLL"));
  std::string all;
  ASSERT_TRUE(readWholeFile(disk, kAccountFileName, all));
  const std::size_t kept = all.size() - std::size_t{100} * kAccountRecordLength;
  replaceFile(disk, kAccountFileName, all.substr(0, kept));
  // In a child, as every command here: dravctl holds the installation for its process's life.
  ASSERT_GE(peakKb({"export", "csv", "accounts", "-o", "IMPORT.CSV"}), 0);
  replaceFile(disk, kAccountFileName, all);
}

class DravctlMemory : public ::testing::TestWithParam<int> {};

TEST_P(DravctlMemory, EveryCommandStaysWithinTheSameBound) {
  if (!fsys::exists("/proc/self/clear_refs")) GTEST_SKIP() << "no /proc/self/clear_refs";
  test::TempFolder temp;
  install(GetParam());
  const std::vector<std::vector<std::string>> commands = {
      {"export", "journal", "-o", "OUT.JNL"},
      {"export", "journal", "--from", "1950-01-01", "--to", "2049-12-31", "-o", "OUT.JNL"},
      {"export", "csv", "accounts", "-o", "OUT.CSV"},
      {"export", "csv", "transactions", "BENCH", "-o", "OUT.CSV"},
      {"export", "csv", "aged", "-o", "OUT.CSV"},
      {"export", "csv", "aged", "--json", "-o", "OUT.JSON"},
      {"check"},
      {"pdf", "BENCH.BLL", "--split", "SPLIT"},
      {"pdf", "BENCH.BLL", "-o", "WHOLE.pdf"},
  };
  for (const auto& args : commands) {
    const long peak = peakKb(args);
    std::string shown;
    for (const std::string& word : args) shown += " " + word;
    EXPECT_GE(peak, 0) << shown << " failed";
    EXPECT_LE(peak, kBoundKb) << shown << " at " << GetParam() << " accounts";
  }
  // A snapshot of every file, then a restore of it over an account file changed whole (the
  // restore keeps what stands in a snapshot of its own first).
  PosixFileSystem disk;
  fsys::remove_all(kSnapshotFolderName);
  const long snapshotPeak = peakKb({"snapshot"});
  EXPECT_GE(snapshotPeak, 0) << "snapshot failed";
  EXPECT_LE(snapshotPeak, kBoundKb) << "snapshot at " << GetParam() << " accounts";
  const std::vector<SnapshotInfo> taken = listSnapshots(disk, "");
  ASSERT_EQ(taken.size(), 1u);
  std::string kept;
  ASSERT_TRUE(readWholeFile(disk, kAccountFileName, kept));
  std::string changed = kept;
  std::reverse(changed.begin(), changed.end());
  replaceFile(disk, kAccountFileName, changed);
  const long restorePeak = peakKb({"restore", taken[0].id});
  EXPECT_GE(restorePeak, 0) << "restore failed";
  EXPECT_LE(restorePeak, kBoundKb) << "restore at " << GetParam() << " accounts";
  EXPECT_EQ(test::fileBytes(kAccountFileName), kept);
  fsys::remove_all(kSnapshotFolderName);

  // The import adds all but the last 100 accounts to a file of those 100.
  std::string accounts;
  ASSERT_TRUE(readWholeFile(disk, kAccountFileName, accounts));
  replaceFile(disk, kAccountFileName,
              accounts.substr(accounts.size() - std::size_t{100} * kAccountRecordLength));
  const long peak = peakKb({"import", "accounts", "IMPORT.CSV"});
  EXPECT_GE(peak, 0) << "import failed";
  EXPECT_LE(peak, kBoundKb) << "import at " << GetParam() << " accounts";
  EXPECT_EQ(AccountFile(disk, kAccountFileName).count(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sizes, DravctlMemory, ::testing::Values(5000, 32767));

}  // namespace
}  // namespace drav::ctl
