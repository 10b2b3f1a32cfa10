// The receivables program's batch runs on a full-size installation (32,767 accounts): end of
// year with deletion, a billing period close, and the accounts receivable report to LPT1, each
// driven through the program's menu with a key script.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/generate.h"
#include "common/data/account_file.h"
#include "common/platform/file_system.h"
#include "common/platform/test_platform.h"
#include "receivables/receivables.h"

namespace {

const drav::bench::ScratchInstallation& installation() {
  static const drav::bench::ScratchInstallation data(
      drav::bench::InstallationSize{32767, drav::bench::AccountOrder::Sorted, 60, 0, "BENCH.TRN"});
  return data;
}

// The printer as the file LPT1 in the current folder, appended to per job.
class Lpt1Printer : public drav::Printer {
 public:
  bool beginJob() override {
    out_.open("LPT1", std::ios::binary | std::ios::app);
    return out_.is_open();
  }
  void write(std::string_view bytes) override { out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); }
  void endJob() override { out_.close(); }

 private:
  std::ofstream out_;
};

// Runs the receivables program on `keys`, which end with ESC at the receivables menu.
void runReceivables(const std::string& keys, drav::Printer& printer, drav::FileSystem& fs) {
  drav::HeadlessTerminal terminal(keys);
  drav::RecordingStarter starter;
  drav::FixedClock clock;
  drav::Platform platform{terminal, printer, starter, clock, fs};
  drav::receivables::run(platform);
}

void restoreAccounts(drav::FileSystem& fs) {
  static const std::string accounts = drav::bench::accountFileBytes(
      installation().size().accounts, drav::bench::AccountOrder::Sorted);
  drav::replaceFile(fs, drav::kAccountFileName, accounts);
}

void closeBenchmark(benchmark::State& state, const std::string& keys) {
  installation();
  drav::PosixFileSystem fs;
  drav::MemoryPrinter printer;
  for (auto _ : state) {
    state.PauseTiming();
    restoreAccounts(fs);
    state.ResumeTiming();
    runReceivables(keys, printer, fs);
  }
  state.counters["accounts"] = drav::AccountFile(fs, drav::kAccountFileName).count();
}

// Menu 3, proceed, 2 (end of year), sure, delete inactive accounts with zero balances.
void BM_EndOfYearWithDeletion(benchmark::State& state) {
  closeBenchmark(state, "3\rY\r2\rY\rY\r\x1b");
}
BENCHMARK(BM_EndOfYearWithDeletion)->Unit(benchmark::kMillisecond);

// Menu 3, proceed, 1 (end of billing period).
void BM_EndOfBillingPeriod(benchmark::State& state) { closeBenchmark(state, "3\rY\r1\r\x1b"); }
BENCHMARK(BM_EndOfBillingPeriod)->Unit(benchmark::kMillisecond);

// Menu 4, continue, printer, paper aligned.
void BM_ReceivablesReportToLpt1(benchmark::State& state) {
  installation();
  drav::PosixFileSystem fs;
  restoreAccounts(fs);
  Lpt1Printer printer;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove("LPT1");
    state.ResumeTiming();
    runReceivables("4\rY\rP\r \x1b", printer, fs);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size("LPT1"));
}
BENCHMARK(BM_ReceivablesReportToLpt1)->Unit(benchmark::kMillisecond);

}  // namespace
