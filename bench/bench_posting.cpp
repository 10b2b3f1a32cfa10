// The transactions program's batch runs at full size (32,767 accounts, 60 categories): posting a
// full transaction file of 32,767 records through the screen with the posting register printed,
// and on its own; the late charges run over every account; the automatic charges of a full
// TRANS.CAT. The screen runs are driven through the program's menu with a key script and timed
// from the key that starts the run to the next key wait.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/generate.h"
#include "bench/measure.h"
#include "bench/program_run.h"
#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/system_file.h"
#include "common/platform/real/file_printer.h"
#include "transactions/automatic_charges.h"
#include "transactions/late_charges.h"
#include "transactions/posting.h"
#include "transactions/transactions.h"

namespace {

using drav::bench::ScratchInstallation;

const ScratchInstallation& installation() {
  static const ScratchInstallation data;
  return data;
}

// The generated accounts, every one active, so that a run carries the whole file instead of
// stopping at the first inactive one.
const std::string& activeAccounts() {
  static const std::string bytes = [] {
    std::string all = drav::bench::accountFileBytes(32767, drav::bench::AccountOrder::Sorted);
    for (std::size_t at = 224; at < all.size(); at += drav::kAccountRecordLength) all[at] = 'A';
    return all;
  }();
  return bytes;
}

// A full TRANS.CAT of 32,767 recurring charges, every one due on every run (billing day 0), each
// to an account of its own: the run appends a full transaction file.
std::string everyCategoryAutomatic(int count, int accounts) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(count) * drav::kCategoryRecordLength);
  for (int i = 1; i <= count; ++i) {
    drav::TransactionCategory c;
    c.description = "MONTHLY SERVICE " + std::to_string(i);
    c.unitPrice = 10 + i % 90;
    c.taxable = i % 3 == 0 ? "Y" : "N";
    c.autoBilling = "Y";
    c.autoAccountId = drav::bench::accountId((i * 7919) % accounts + 1);
    c.summaryCategory = static_cast<float>(7 + i % 14);
    c.autoStatus = "A";
    c.pendingFlag = "1";
    c.autoBillingDay = 0;
    bytes += drav::encodeCategory(c, drav::CategoryWriter::Transactions);
  }
  return bytes;
}

// The files as a run found them (untimed): the unposted transaction file, the accounts, the
// categories (a full automatic TRANS.CAT when `automatic`), no output of earlier runs.
void resetFiles(drav::FileSystem& disk, bool automatic = false) {
  static const std::string transactions = drav::bench::transactionFileBytes(32767, 32767, 60);
  static const std::string categories = drav::bench::categoryFileBytes(60);
  static const std::string system = drav::bench::systemFileBytes();
  drav::replaceFile(disk, "BENCH.TRN", transactions);
  drav::replaceFile(disk, drav::kAccountFileName, activeAccounts());
  drav::replaceFile(disk, drav::kSystemFileName, system);
  drav::replaceFile(disk, drav::kCategoryFileName,
                    automatic ? everyCategoryAutomatic(32767, 32767) : categories);
  for (const char* name : {"LPT1", "LATE.TRN", "AUTO.TRN"}) disk.remove(name);
}

// The transactions program on `upToTheRun` (ending with the key that starts the run), `during`
// (the keys the run waits for on its way), then `after`, which leaves the program.
void screenBenchmark(benchmark::State& state, const std::string& upToTheRun,
                     const std::string& during, const std::string& after, bool automatic = false) {
  installation();
  drav::bench::RealFiles real;
  drav::bench::RunMeter meter(state, &real);
  for (auto _ : state) {
    resetFiles(real.disk, automatic);
    drav::FilePrinter printer;  // LPT1 in the current folder
    drav::bench::TimedTerminal terminal(upToTheRun, during, after);
    meter.watch(terminal);
    if (!drav::bench::runProgram(state, drav::transactions::run, terminal, printer, real.files))
      return;
    meter.addOther(terminal.otherSeconds());
  }
  meter.report();
}

// Menu choice 5, BENCH, the register printed: the posting with a screen line per record, the
// register to the printer; then the totals and the hand-over back to the receivables program.
void BM_PostAllThroughTheScreen(benchmark::State& state) {
  screenBenchmark(state, "5\rBENCH\rY\r", "", " 0\r");
}
BENCHMARK(BM_PostAllThroughTheScreen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

// Menu choice 3, a new LATE.TRN, no control report, continue: the payments are posted first
// (the totals wait for a key, which is part of the run), then a late charge for every account
// with a past due balance.
void BM_LateChargesThroughTheScreen(benchmark::State& state) {
  screenBenchmark(state, "3\rLATE\rN\rY\r", " ", "0\r");
}
BENCHMARK(BM_LateChargesThroughTheScreen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

// Menu choice 2, a new AUTO.TRN, no control report, continue, no comments: 32,767 charges.
void BM_AutomaticChargesThroughTheScreen(benchmark::State& state) {
  screenBenchmark(state, "2\rAUTO\rN\r\rN\r", "", "0\r", true);
}
BENCHMARK(BM_AutomaticChargesThroughTheScreen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

// The posting call alone, without the screen, the register or the snapshot.
void BM_PostAllTransactions(benchmark::State& state) {
  const auto& data = installation();
  drav::bench::RealFiles real;
  drav::bench::RunMeter meter(state, &real);
  const drav::transactions::PostingFiles files{"BENCH.TRN", drav::kAccountFileName,
                                               drav::kCategoryFileName, drav::kSummaryFileName};
  int posted = 0;
  for (auto _ : state) {
    resetFiles(real.disk);
    drav::SummaryCategories summary;
    drav::loadSummaryCategories(real.disk, drav::kSummaryFileName, summary);
    meter.begin();
    const double seconds = drav::bench::secondsOf([&] {
      posted = drav::transactions::postTransactions(real.files, files, data.size().transactions,
                                                    drav::transactions::kPostAll, 'A', summary)
                   .totals.posted;
    });
    meter.end(seconds);
  }
  meter.report();
  state.counters["posted"] = posted;
}
BENCHMARK(BM_PostAllTransactions)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
