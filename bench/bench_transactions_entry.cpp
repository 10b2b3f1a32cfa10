// The transactions program's control report over a full transaction file of 32,767 records,
// as Apply Late Charges would print it after appending one record per account.
#include <benchmark/benchmark.h>

#include "bench/generate.h"
#include "common/data/category_files.h"
#include "common/data/transaction_file.h"
#include "common/platform/file_system.h"
#include "transactions/control_report.h"
#include "transactions/file_choice.h"

namespace {

const drav::bench::ScratchInstallation& controlReportInstallation() {
  static const drav::bench::ScratchInstallation data({.accounts = 1000, .categories = 60});
  return data;
}

void BM_ControlReportOfAFullFile(benchmark::State& state) {
  const auto& data = controlReportInstallation();
  drav::PosixFileSystem fs;
  drav::TransactionFile file(fs, data.size().transactionFile);
  drav::SummaryCategories summary;
  drav::loadSummaryCategories(fs, drav::kSummaryFileName, summary);
  const drav::transactions::ControlReportHeading heading{data.size().transactionFile, "BENCH",
                                                         "CUSTOMER", "07-04-1996", 'A'};
  const int count = file.count();
  for (auto _ : state) {
    std::array<double, 24> totals{};
    const std::string bytes =
        drav::transactions::controlReportBytes(heading, file, 1, count, summary, totals);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ControlReportOfAFullFile)->Unit(benchmark::kMillisecond);

void BM_TransactionFileListing(benchmark::State& state) {
  controlReportInstallation();
  drav::PosixFileSystem fs;
  for (auto _ : state) benchmark::DoNotOptimize(drav::transactions::transactionFileNames(fs, ""));
}
BENCHMARK(BM_TransactionFileListing);

}  // namespace
