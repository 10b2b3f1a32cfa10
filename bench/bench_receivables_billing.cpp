// The billing run at full size: 32,767 accounts, 32,767 posted transactions over 60 categories,
// every account billed (31,638 statements: the inactive ones get none), sorted into the work file,
// billed to the bill disk file (and to LPT1, with labels), every transaction marked billed; driven
// through the receivables menu with a key script and timed from the key that starts the run to
// the program's next key wait. The sort alone is timed too.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/generate.h"
#include "bench/measure.h"
#include "bench/program_run.h"
#include "common/data/account_file.h"
#include "common/data/system_file.h"
#include "common/data/transaction_file.h"
#include "common/platform/file_system.h"
#include "common/platform/real/file_printer.h"
#include "receivables/receivables.h"
#include "receivables/sort_work_file.h"

namespace {

constexpr int kAccounts = 32767;
constexpr int kTransactions = 32767;

const drav::bench::ScratchInstallation& installation() {
  static const drav::bench::ScratchInstallation data(drav::bench::InstallationSize{
      kAccounts, drav::bench::AccountOrder::Sorted, 60, 0, "BENCH.TRN"});
  return data;
}

// The generated records, every one of them posted.
const std::string& postedTransactions() {
  static const std::string bytes = [] {
    std::string all = drav::bench::transactionFileBytes(kTransactions, kAccounts, 60);
    for (std::size_t at = 0; at + drav::kTransactionRecordLength <= all.size();
         at += drav::kTransactionRecordLength)
      all[at + 114] = '0';
    return all;
  }();
  return bytes;
}

// The files as a run found them (untimed): an unbilled transaction file, the accounts and the
// system file as generated, no output of earlier runs.
void resetFiles(drav::FileSystem& disk) {
  static const std::string accounts =
      drav::bench::accountFileBytes(kAccounts, drav::bench::AccountOrder::Sorted);
  static const std::string system = drav::bench::systemFileBytes();
  drav::replaceFile(disk, "BENCH.TRN", postedTransactions());
  drav::replaceFile(disk, drav::kAccountFileName, accounts);
  drav::replaceFile(disk, drav::kSystemFileName, system);
  for (const char* name : {"BENCH.SR1", "BENCH.BLL", "BENCH.REG", "BENCH.BSM", "BENCH.LBL", "LPT1"})
    disk.remove(name);
}

// The file name starts the run (the transactions are sorted into the work file at once); the
// run then asks its questions (`during`) and bills; ESC leaves the menu.
void billingBenchmark(benchmark::State& state, const std::string& during) {
  installation();
  drav::bench::RealFiles real;
  drav::bench::RunMeter meter(state, &real);
  for (auto _ : state) {
    resetFiles(real.disk);
    drav::FilePrinter printer;  // LPT1 in the current folder
    drav::bench::TimedTerminal terminal("2\rY\rBENCH\r", during, "\x1b");
    meter.watch(terminal);
    if (!drav::bench::runProgram(state, drav::receivables::run, terminal, printer, real.files))
      return;
    meter.addOther(terminal.otherSeconds());
  }
  meter.report();
  std::string reg;
  drav::readWholeFile(real.disk, "BENCH.REG", reg);
  state.counters["statements"] = static_cast<double>(reg.size()) / 77;
}

// Menu 2, continue, BENCH, all accounts, zero balances too, no message, to disk, not printed,
// no labels.
void BM_BillingToDisk(benchmark::State& state) {
  billingBenchmark(state, "\r\rN\r\rN\r\r");
}
BENCHMARK(BM_BillingToDisk)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The same to disk and LPT1, with labels; align the forms, no test mask.
void BM_BillingToDiskAndPrinter(benchmark::State& state) {
  billingBenchmark(state, "\r\rN\r\r\rY\rx\r");
}
BENCHMARK(BM_BillingToDiskAndPrinter)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

// The sort of the work file alone, as the billing run sorts it: the transaction file read through
// the engine, the work file written beneath it.
void BM_SortWorkFile(benchmark::State& state) {
  installation();
  drav::bench::RealFiles real;
  drav::bench::RunMeter meter(state, &real);
  for (auto _ : state) {
    resetFiles(real.disk);
    meter.begin();
    const double seconds = drav::bench::secondsOf([&] {
      drav::receivables::sortIntoWorkFile(real.files, "BENCH.TRN", "BENCH.SR1", kTransactions, {},
                                              &real.disk);
    });
    meter.end(seconds);
  }
  meter.report();
}
BENCHMARK(BM_SortWorkFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
