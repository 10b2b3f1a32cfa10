// The billing run on a full-size transaction file: 32,767 posted transactions over 5,000
// accounts, sorted into the work file, billed to the bill disk file (and to LPT1), every
// transaction marked billed; driven through the receivables menu with a key script. The sort alone
// is timed too.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/generate.h"
#include "bench/measure.h"
#include "bench/receivables_run.h"
#include "common/data/transaction_file.h"
#include "common/platform/file_system.h"
#include "common/platform/real/file_printer.h"
#include "receivables/sort_work_file.h"

namespace {

constexpr int kAccounts = 5000;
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

// A fresh, unbilled transaction file and no output of earlier runs.
void resetFiles(drav::FileSystem& fs) {
  drav::replaceFile(fs, "BENCH.TRN", postedTransactions());
  for (const char* name : {"BENCH.SR1", "BENCH.BLL", "BENCH.REG", "BENCH.BSM", "BENCH.LBL", "LPT1"})
    fs.remove(name);
}

void billingBenchmark(benchmark::State& state, const std::string& keys) {
  installation();
  drav::bench::RealFiles real;
  drav::FileSystem& fs = real.files;
  drav::FilePrinter printer;  // LPT1 in the current folder
  for (auto _ : state) {
    state.PauseTiming();
    resetFiles(fs);
    state.ResumeTiming();
    drav::bench::PeakMemory peak(state);
    drav::bench::runReceivables(keys, printer, fs);
  }
  std::string reg;
  drav::readWholeFile(fs, "BENCH.REG", reg);
  state.counters["statements"] = static_cast<double>(reg.size()) / 77;
}

// Menu 2, continue, BENCH, all accounts, zero balances too, no message, to disk, not printed,
// no labels; then ESC at the menu.
void BM_BillingToDisk(benchmark::State& state) {
  billingBenchmark(state, "2\rY\rBENCH\r\r\rN\r\rN\r\r\x1b");
}
BENCHMARK(BM_BillingToDisk)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same to disk and LPT1, with labels; align the forms, no test mask.
void BM_BillingToDiskAndPrinter(benchmark::State& state) {
  billingBenchmark(state, "2\rY\rBENCH\r\r\rN\r\r\rY\rx\r\x1b");
}
BENCHMARK(BM_BillingToDiskAndPrinter)->Unit(benchmark::kMillisecond)->Iterations(3);

// The sort of the work file alone.
void BM_SortWorkFile(benchmark::State& state) {
  installation();
  drav::bench::RealFiles real;
  drav::FileSystem& fs = real.files;
  for (auto _ : state) {
    state.PauseTiming();
    resetFiles(fs);
    state.ResumeTiming();
    drav::bench::PeakMemory peak(state);
    drav::receivables::sortIntoWorkFile(fs, "BENCH.TRN", "BENCH.SR1", kTransactions, {});
  }
}
BENCHMARK(BM_SortWorkFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
