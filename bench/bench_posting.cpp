// Posting a full transaction file of 32,767 records against 32,767 accounts, on its own and
// through the program's screen with the posting register printed; and the late charges run that
// reads every account.
#include <benchmark/benchmark.h>

#include "bench/generate.h"
#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/platform/test_platform.h"
#include "transactions/late_charges.h"
#include "transactions/posting.h"
#include "transactions/transactions.h"

namespace {

using drav::bench::InstallationSize;
using drav::bench::ScratchInstallation;

// Each iteration starts from a freshly generated (unposted) installation. Every account is made
// active, so that the run carries the whole file instead of stopping at the first inactive one.
void regenerate(const ScratchInstallation& data) {
  drav::bench::generateInstallation(data.path(), data.size());
  drav::PosixFileSystem fs;
  std::string accounts;
  drav::readWholeFile(fs, drav::kAccountFileName, accounts);
  for (std::size_t at = 224; at < accounts.size(); at += drav::kAccountRecordLength)
    accounts[at] = 'A';
  drav::replaceFile(fs, drav::kAccountFileName, accounts);
}

void BM_PostAllTransactions(benchmark::State& state) {
  ScratchInstallation data;
  drav::PosixFileSystem fs;
  const drav::transactions::PostingFiles files{data.size().transactionFile, drav::kAccountFileName,
                                               drav::kCategoryFileName, drav::kSummaryFileName};
  int posted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    regenerate(data);
    drav::SummaryCategories summary;
    drav::loadSummaryCategories(fs, drav::kSummaryFileName, summary);
    state.ResumeTiming();
    const auto result = drav::transactions::postTransactions(
        fs, files, data.size().transactions, drav::transactions::kPostAll, 'A', summary);
    posted = result.totals.posted;
  }
  state.counters["posted"] = posted;
  state.SetItemsProcessed(state.iterations() * data.size().transactions);
}
BENCHMARK(BM_PostAllTransactions)->Unit(benchmark::kMillisecond)->Iterations(3);

// Menu choice 5 with the register: the file choice, the posting with a screen line per record,
// the register to the printer, the totals, and the hand-over back to the receivables program.
void BM_PostAllThroughTheScreen(benchmark::State& state) {
  ScratchInstallation data;
  std::size_t printed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    regenerate(data);
    drav::HeadlessTerminal terminal("5\rBENCH\rY\r 0\r");
    drav::MemoryPrinter printer;
    drav::RecordingStarter starter;
    drav::FixedClock clock;
    drav::PosixFileSystem fs;
    drav::Platform platform{terminal, printer, starter, clock, fs};
    state.ResumeTiming();
    drav::transactions::run(platform);
    printed = printer.bytes.size();
  }
  state.counters["printed bytes"] = static_cast<double>(printed);
  state.SetItemsProcessed(state.iterations() * data.size().transactions);
}
BENCHMARK(BM_PostAllThroughTheScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AppendLateCharges(benchmark::State& state) {
  ScratchInstallation data({.transactions = 0});
  drav::PosixFileSystem fs;
  const int accounts = data.size().accounts;
  int appended = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs.remove("LATE.TRN");
    state.ResumeTiming();
    const auto result = drav::transactions::appendLateCharges(
        fs, {"LATE.TRN", drav::kAccountFileName}, accounts, {"LATE", "CHARGE"}, {1996, 7, 4});
    appended = result.appended;
  }
  state.counters["appended"] = appended;
  state.SetItemsProcessed(state.iterations() * accounts);
}
BENCHMARK(BM_AppendLateCharges)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
