// dravctl's runs at full size, through the tool's own entry (runDravctl, what the binary's main
// calls): the accounting journal of a full transaction file, a restore of a snapshot, an import
// of 32,000 accounts, and the split of a full billing's bill disk file into one PDF per
// statement. The installation is made once: 32,767 accounts, 32,767 posted transactions, billed
// to BENCH.BLL by the receivables program.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/generate.h"
#include "bench/measure.h"
#include "bench/program_run.h"
#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/snapshots.h"
#include "common/data/system_file.h"
#include "common/data/transaction_file.h"
#include "common/platform/file_system.h"
#include "common/platform/test_platform.h"
#include "receivables/receivables.h"
#include "tools/dravctl.h"

namespace {

namespace fs = std::filesystem;

const std::string& postedTransactions() {
  static const std::string bytes = [] {
    std::string all = drav::bench::transactionFileBytes(32767, 32767, 60);
    for (std::size_t at = 0; at + drav::kTransactionRecordLength <= all.size();
         at += drav::kTransactionRecordLength)
      all[at + 114] = '0';
    return all;
  }();
  return bytes;
}

// The exit status; what the command said on stderr goes to `said`.
int dravctl(const std::vector<std::string>& args, std::string* said = nullptr) {
  std::ostringstream out, err;
  const int status = drav::ctl::runDravctl(args, out, err, {1996, 7, 4});
  if (said) *said = err.str();
  return status;
}

// The installation, with BENCH.BLL made by a billing run of the receivables program.
const drav::bench::ScratchInstallation& installation() {
  static const drav::bench::ScratchInstallation data({.transactions = 0});
  static const bool billed = [] {
    drav::PosixFileSystem disk;
    drav::replaceFile(disk, "BENCH.TRN", postedTransactions());
    drav::HeadlessTerminal terminal("2\rY\rBENCH\r\r\rN\r\rN\r\r\x1b");
    drav::MemoryPrinter printer;
    drav::RecordingStarter starter;
    drav::FixedClock clock;
    drav::Platform platform{terminal, printer, starter, clock, disk};
    drav::receivables::run(platform);
    fs::remove_all(drav::kSnapshotFolderName);
    return fs::exists("BENCH.BLL");
  }();
  (void)billed;
  return data;
}

// One dravctl command line a round, `reset` (untimed) before each; `read`: the files it reads.
template <typename Reset>
void dravctlBenchmark(benchmark::State& state, Reset reset, const std::vector<std::string>& args,
                      const std::vector<std::string>& read, bool keepSnapshots = false) {
  if (!fs::exists(installation().path() / "BENCH.BLL")) {
    state.SkipWithError("the billing run made no BENCH.BLL");
    return;
  }
  drav::bench::RunMeter meter(state);
  if (keepSnapshots) meter.keepSnapshots();
  int status = 0;
  std::string said;
  for (auto _ : state) {
    reset();
    meter.begin();
    const double seconds = drav::bench::secondsOf([&] { status = dravctl(args, &said); });
    meter.end(seconds, read);
    if (status != 0) {
      static std::string message;  // outlives the benchmark's report
      message = "dravctl failed: " + said;
      state.SkipWithError(message.c_str());
      return;
    }
  }
  meter.report();
}

void BM_DravctlExportJournal(benchmark::State& state) {
  dravctlBenchmark(
      state, [] { fs::remove("OUT.JNL"); },
      {"export", "journal", "BENCH.TRN", "--output", "OUT.JNL"},
      {drav::kSystemFileName, drav::kAccountFileName, drav::kSummaryFileName, "BENCH.TRN"});
}
BENCHMARK(BM_DravctlExportJournal)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The snapshot holds the installation as made; the account file and the transaction file have
// changed since (reversed, unposted): the restore puts them back, after a snapshot of its own.
void BM_DravctlRestore(benchmark::State& state) {
  installation();
  static const std::string reversed =
      drav::bench::accountFileBytes(32767, drav::bench::AccountOrder::Reversed);
  static const std::string unposted = drav::bench::transactionFileBytes(32767, 32767, 60);
  drav::PosixFileSystem disk;
  fs::remove_all(drav::kSnapshotFolderName);
  dravctl({"snapshot"});
  const auto snapshots = drav::listSnapshots(disk, "");
  if (snapshots.size() != 1) {
    state.SkipWithError("no snapshot to restore");
    return;
  }
  const std::string id = snapshots.front().id;
  std::vector<std::string> read;
  for (const auto& entry : fs::directory_iterator(fs::path(drav::kSnapshotFolderName) / id))
    read.push_back(entry.path().generic_string());
  auto reset = [&] {
    for (const auto& s : drav::listSnapshots(disk, ""))
      if (s.id != id) fs::remove_all(fs::path(drav::kSnapshotFolderName) / s.id);
    drav::replaceFile(disk, drav::kAccountFileName, reversed);
    drav::replaceFile(disk, "BENCH.TRN", unposted);
  };
  dravctlBenchmark(state, reset, {"restore", id}, read, true);
  fs::remove_all(drav::kSnapshotFolderName);
}
BENCHMARK(BM_DravctlRestore)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// 32,000 accounts in the columns of the accounts export (made by dravctl's own export) added to a
// file of the other 767.
void BM_DravctlImport32000(benchmark::State& state) {
  installation();
  static const bool made = [] {
    drav::PosixFileSystem disk;
    drav::replaceFile(disk, drav::kAccountFileName,
                      drav::bench::accountFileBytes(32000, drav::bench::AccountOrder::Sorted));
    return dravctl({"export", "csv", "accounts", "-o", "IMPORT.CSV"}) == 0;
  }();
  const std::string others =
      drav::bench::accountFileBytes(32767, drav::bench::AccountOrder::Sorted)
          .substr(static_cast<std::size_t>(32000) * drav::kAccountRecordLength);
  if (!made) {
    state.SkipWithError("the accounts export failed");
    return;
  }
  dravctlBenchmark(state,
                   [&] {
                     drav::PosixFileSystem disk;
                     drav::replaceFile(disk, drav::kAccountFileName, others);
                   },
                   {"import", "accounts", "IMPORT.CSV"},
                   {drav::kSystemFileName, drav::kAccountFileName, "IMPORT.CSV"});
  drav::PosixFileSystem disk;
  state.counters["accounts"] = drav::AccountFile(disk, drav::kAccountFileName).count();
  drav::replaceFile(disk, drav::kAccountFileName,
                    drav::bench::accountFileBytes(32767, drav::bench::AccountOrder::Sorted));
}
BENCHMARK(BM_DravctlImport32000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_DravctlPdfSplit(benchmark::State& state) {
  dravctlBenchmark(state, [] { fs::remove_all("SPLIT"); }, {"pdf", "BENCH.BLL", "--split", "SPLIT"},
                   {"BENCH.BLL"});
  std::size_t statements = 0;
  if (!fs::exists("SPLIT")) return;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("SPLIT")) ++statements;
  state.counters["statements"] = static_cast<double>(statements);
  state.counters["statements/s"] =
      benchmark::Counter(static_cast<double>(statements) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  fs::remove_all("SPLIT");
}
BENCHMARK(BM_DravctlPdfSplit)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
