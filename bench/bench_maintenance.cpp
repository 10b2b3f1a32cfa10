// The maintenance program's sort of CUSTOMER.MAS on a full file of 32,767 accounts.
#include <benchmark/benchmark.h>

#include "bench/generate.h"
#include "bench/measure.h"
#include "common/data/account_file.h"
#include "common/platform/file_system.h"
#include "maintenance/account_sort.h"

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

// Each round starts from the same file; writing it is not timed.
void sortFile(benchmark::State& state, drav::bench::AccountOrder order) {
  sortInstallation();
  drav::bench::RealFiles real;
  drav::FileSystem& fs = real.files;
  const std::string bytes = drav::bench::accountFileBytes(kAccounts, order);
  int passes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    drav::replaceFile(fs, drav::kAccountFileName, bytes);
    state.ResumeTiming();
    passes = 0;
    drav::bench::PeakMemory peak(state);
    const bool sorted = drav::maintenance::sortAccountFile(fs, drav::kAccountFileName, kAccounts,
                                                           [&](int pass) { passes = pass; });
    benchmark::DoNotOptimize(sorted);
  }
  drav::AccountFile file(fs, drav::kAccountFileName);
  drav::Account first, last;
  file.read(1, first);
  file.read(kAccounts, last);
  if (first.squeezedId() != drav::bench::accountId(1) ||
      last.squeezedId() != drav::bench::accountId(kAccounts))
    state.SkipWithError("the file did not come out sorted");
  state.counters["passes"] = passes;
  state.SetItemsProcessed(state.iterations() * kAccounts);
}

void BM_SortReversedAccountFile(benchmark::State& state) {
  sortFile(state, drav::bench::AccountOrder::Reversed);
}
BENCHMARK(BM_SortReversedAccountFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortSortedAccountFile(benchmark::State& state) {
  sortFile(state, drav::bench::AccountOrder::Sorted);
}
BENCHMARK(BM_SortSortedAccountFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
