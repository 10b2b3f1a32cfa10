// The transactions program's control report over a full transaction file of 32,767 records,
// as Apply Late Charges would print it after appending one record per account; and a
// transaction saved on the entry form at full size (32,766 records and 32,767 accounts on file).
#include <benchmark/benchmark.h>

#include "bench/generate.h"
#include "bench/measure.h"
#include "bench/program_run.h"
#include "common/data/category_files.h"
#include "common/data/transaction_file.h"
#include "common/platform/file_system.h"
#include "transactions/control_report.h"
#include "transactions/file_choice.h"
#include "transactions/transactions.h"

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

const drav::bench::ScratchInstallation& entryInstallation() {
  static const drav::bench::ScratchInstallation data({.transactions = 0});
  return data;
}

// Menu 1, BENCH, append, no control report; account C00001, today's date, category 4 (a charge),
// one, a comment, and Enter at the last item saves it: timed to the next form's first wait.
void BM_TransactionSave(benchmark::State& state) {
  entryInstallation();
  static const std::string transactions = drav::bench::transactionFileBytes(32766, 32767, 60);
  drav::bench::RealFiles real;
  drav::bench::RunMeter meter(state, &real);
  for (auto _ : state) {
    drav::replaceFile(real.disk, "BENCH.TRN", transactions);
    drav::MemoryPrinter printer;
    drav::bench::TimedTerminal terminal("1\rBENCH\rA\rN\rC00001\r\r4\r1\rBENCH\r\r", "",
                                        "\x1b\x1b0\r");
    meter.watch(terminal);
    if (!drav::bench::runProgram(state, drav::transactions::run, terminal, printer, real.files))
      return;
    meter.addOther(terminal.otherSeconds());
  }
  meter.report();
  if (drav::TransactionFile(real.disk, "BENCH.TRN").count() != 32767)
    state.SkipWithError("the transaction was not saved");
}
BENCHMARK(BM_TransactionSave)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
