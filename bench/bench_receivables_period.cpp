// The receivables program's runs over a full file of 32,767 accounts: end of year with deletion,
// a billing period close (each with its snapshot), and the accounts receivable report to LPT1;
// each driven through the program's menu with a key script and timed from the key that starts it
// to the next key wait.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/generate.h"
#include "bench/measure.h"
#include "bench/program_run.h"
#include "common/data/account_file.h"
#include "common/data/system_file.h"
#include "common/platform/file_system.h"
#include "common/platform/real/file_printer.h"
#include "receivables/receivables.h"

namespace {

const drav::bench::ScratchInstallation& installation() {
  static const drav::bench::ScratchInstallation data(
      drav::bench::InstallationSize{32767, drav::bench::AccountOrder::Sorted, 60, 0, "BENCH.TRN"});
  return data;
}

// The files as a run found them (untimed).
void resetFiles(drav::FileSystem& disk) {
  static const std::string accounts = drav::bench::accountFileBytes(
      installation().size().accounts, drav::bench::AccountOrder::Sorted);
  static const std::string system = drav::bench::systemFileBytes();
  drav::replaceFile(disk, drav::kAccountFileName, accounts);
  drav::replaceFile(disk, drav::kSystemFileName, system);
  disk.remove("LPT1");
}

// `upToTheRun` ends with the key that starts the run, `during` the keys it waits for on its way;
// ESC then leaves the menu.
void receivablesBenchmark(benchmark::State& state, const std::string& upToTheRun,
                          const std::string& during = "") {
  installation();
  drav::bench::RealFiles real;
  drav::bench::RunMeter meter(state, &real);
  for (auto _ : state) {
    resetFiles(real.disk);
    drav::FilePrinter printer;  // LPT1 in the current folder
    drav::bench::TimedTerminal terminal(upToTheRun, during, "\x1b");
    meter.watch(terminal);
    if (!drav::bench::runProgram(state, drav::receivables::run, terminal, printer, real.files))
      return;
    meter.addOther(terminal.otherSeconds());
  }
  meter.report();
  state.counters["accounts"] = drav::AccountFile(real.disk, drav::kAccountFileName).count();
}

// Menu 3, proceed, 2 (end of year), sure, delete inactive accounts with zero balances.
void BM_EndOfYearWithDeletion(benchmark::State& state) {
  receivablesBenchmark(state, "3\rY\r2\rY\rY\r");
}
BENCHMARK(BM_EndOfYearWithDeletion)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// Menu 3, proceed, 1 (end of billing period).
void BM_EndOfBillingPeriod(benchmark::State& state) {
  receivablesBenchmark(state, "3\rY\r1\r");
}
BENCHMARK(BM_EndOfBillingPeriod)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// Menu 4, continue, printer (the run starts: the printer job is opened), paper aligned.
void BM_ReceivablesReportToLpt1(benchmark::State& state) {
  receivablesBenchmark(state, "4\rY\rP\r", " ");
}
BENCHMARK(BM_ReceivablesReportToLpt1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

}  // namespace
