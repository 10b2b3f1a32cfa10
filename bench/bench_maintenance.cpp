// The maintenance program at full size: an account saved on the add screen of a file of 32,766
// accounts, and the sort of the file when the add screen is left (the new account sorts first,
// so every record moves); and the sort call alone on a full reversed or sorted file of 32,767.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/generate.h"
#include "bench/measure.h"
#include "bench/program_run.h"
#include "common/data/account_file.h"
#include "common/data/system_file.h"
#include "common/platform/file_system.h"
#include "common/platform/test_platform.h"
#include "maintenance/account_sort.h"
#include "maintenance/maintenance.h"

namespace {

constexpr int kAccounts = 32767;

const drav::bench::ScratchInstallation& sortInstallation() {
  static const drav::bench::ScratchInstallation data([] {
    drav::bench::InstallationSize size;
    size.accounts = 1;
    size.transactions = 0;
    return size;
  }());
  return data;
}

// Menu 1 (add), the ID A00001 and every other item left blank.
std::string keysToTheSaveQuestion() {
  std::string keys = "1\rA00001\r";
  for (int item = 1; item < 21; ++item) keys += "\r";
  return keys;
}

// One visit of the add screen: `upToTheRun` ends with the key timed; `after` leaves the program.
void addScreenBenchmark(benchmark::State& state, const std::string& upToTheRun,
                        const std::string& after) {
  sortInstallation();
  static const std::string accounts =
      drav::bench::accountFileBytes(kAccounts - 1, drav::bench::AccountOrder::Sorted);
  drav::bench::RealFiles real;
  drav::bench::RunMeter meter(state, &real);
  for (auto _ : state) {
    drav::replaceFile(real.disk, drav::kAccountFileName, accounts);
    drav::MemoryPrinter printer;
    drav::bench::TimedTerminal terminal(upToTheRun, "", after);
    meter.watch(terminal);
    if (!drav::bench::runProgram(state, drav::maintenance::run, terminal, printer, real.files))
      return;
    meter.addOther(terminal.otherSeconds());
  }
  meter.report();
  drav::AccountFile file(real.disk, drav::kAccountFileName);
  drav::Account first;
  file.read(1, first);
  if (file.count() != kAccounts || first.squeezedId() != "A00001")
    state.SkipWithError("the account was not saved and sorted first");
}

// S and Enter at the save question, to the next account's ID.
void BM_AccountSave(benchmark::State& state) {
  addScreenBenchmark(state, keysToTheSaveQuestion() + "S\r", "\x1b\x1b");
}
BENCHMARK(BM_AccountSave)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// ESC at the next ID leaves the add screen: the file is sorted, back to the menu.
void BM_AccountSortLeavingTheAddScreen(benchmark::State& state) {
  addScreenBenchmark(state, keysToTheSaveQuestion() + "S\r\x1b", "\x1b");
}
BENCHMARK(BM_AccountSortLeavingTheAddScreen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

// The sort call alone; each round starts from the same file, written untimed.
void sortFile(benchmark::State& state, drav::bench::AccountOrder order) {
  sortInstallation();
  drav::bench::RealFiles real;
  drav::bench::RunMeter meter(state, &real);
  const std::string bytes = drav::bench::accountFileBytes(kAccounts, order);
  int passes = 0;
  for (auto _ : state) {
    drav::replaceFile(real.disk, drav::kAccountFileName, bytes);
    passes = 0;
    meter.begin();
    const double seconds = drav::bench::secondsOf([&] {
      benchmark::DoNotOptimize(drav::maintenance::sortAccountFile(
          real.files, drav::kAccountFileName, kAccounts, [&](int pass) { passes = pass; }));
    });
    meter.end(seconds);
  }
  meter.report();
  drav::AccountFile file(real.disk, drav::kAccountFileName);
  drav::Account first, last;
  file.read(1, first);
  file.read(kAccounts, last);
  if (first.squeezedId() != drav::bench::accountId(1) ||
      last.squeezedId() != drav::bench::accountId(kAccounts))
    state.SkipWithError("the file did not come out sorted");
  state.counters["passes"] = passes;
}

void BM_SortReversedAccountFile(benchmark::State& state) {
  sortFile(state, drav::bench::AccountOrder::Reversed);
}
BENCHMARK(BM_SortReversedAccountFile)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

void BM_SortSortedAccountFile(benchmark::State& state) {
  sortFile(state, drav::bench::AccountOrder::Sorted);
}
BENCHMARK(BM_SortSortedAccountFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
