// The receivables program's batch runs on a full-size installation (32,767 accounts): end of
// year with deletion, a billing period close, and the accounts receivable report to LPT1, each
// driven through the program's menu with a key script.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/generate.h"
#include "bench/measure.h"
#include "bench/receivables_run.h"
#include "common/data/account_file.h"
#include "common/platform/file_system.h"
#include "common/platform/real/file_printer.h"
#include "common/platform/test_platform.h"

namespace {

const drav::bench::ScratchInstallation& installation() {
  static const drav::bench::ScratchInstallation data(
      drav::bench::InstallationSize{32767, drav::bench::AccountOrder::Sorted, 60, 0, "BENCH.TRN"});
  return data;
}

void restoreAccounts(drav::FileSystem& fs) {
  static const std::string accounts = drav::bench::accountFileBytes(
      installation().size().accounts, drav::bench::AccountOrder::Sorted);
  drav::replaceFile(fs, drav::kAccountFileName, accounts);
}

void closeBenchmark(benchmark::State& state, const std::string& keys) {
  installation();
  drav::bench::RealFiles real;
  drav::FileSystem& fs = real.files;
  drav::MemoryPrinter printer;
  for (auto _ : state) {
    state.PauseTiming();
    restoreAccounts(fs);
    state.ResumeTiming();
    drav::bench::PeakMemory peak(state);
    drav::bench::runReceivables(keys, printer, fs);
  }
  state.counters["accounts"] = drav::AccountFile(fs, drav::kAccountFileName).count();
}

// Menu 3, proceed, 2 (end of year), sure, delete inactive accounts with zero balances.
void BM_EndOfYearWithDeletion(benchmark::State& state) {
  closeBenchmark(state, "3\rY\r2\rY\rY\r\x1b");
}
BENCHMARK(BM_EndOfYearWithDeletion)->Unit(benchmark::kMillisecond);

// Menu 3, proceed, 1 (end of billing period).
void BM_EndOfBillingPeriod(benchmark::State& state) {
  closeBenchmark(state, "3\rY\r1\r\x1b");
}
BENCHMARK(BM_EndOfBillingPeriod)->Unit(benchmark::kMillisecond);

// Menu 4, continue, printer, paper aligned.
void BM_ReceivablesReportToLpt1(benchmark::State& state) {
  installation();
  drav::bench::RealFiles real;
  drav::FileSystem& fs = real.files;
  restoreAccounts(fs);
  drav::FilePrinter printer;  // LPT1 in the current folder
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove("LPT1");
    state.ResumeTiming();
    drav::bench::PeakMemory peak(state);
    drav::bench::runReceivables("4\rY\rP\r \x1b", printer, fs);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size("LPT1"));
}
BENCHMARK(BM_ReceivablesReportToLpt1)->Unit(benchmark::kMillisecond);

}  // namespace
