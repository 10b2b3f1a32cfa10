// Posting a full transaction file of 32,767 records against 32,767 accounts, on its own and
// through the program's screen with the posting register printed; and the late charges run that
// reads every account.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/generate.h"
#include "bench/measure.h"
#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/platform/real/file_printer.h"
#include "common/platform/test_platform.h"
#include "transactions/automatic_charges.h"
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
  drav::bench::RealFiles real;
  drav::FileSystem& fs = real.files;
  const drav::transactions::PostingFiles files{data.size().transactionFile, drav::kAccountFileName,
                                               drav::kCategoryFileName, drav::kSummaryFileName};
  int posted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    regenerate(data);
    drav::SummaryCategories summary;
    drav::loadSummaryCategories(fs, drav::kSummaryFileName, summary);
    state.ResumeTiming();
    drav::bench::PeakMemory peak(state);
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
    std::filesystem::remove("LPT1");
    drav::FilePrinter printer;  // LPT1 in the current folder
    drav::RecordingStarter starter;
    drav::FixedClock clock;
    drav::bench::RealFiles real;
    drav::Platform platform{terminal, printer, starter, clock, real.files};
    state.ResumeTiming();
    drav::bench::PeakMemory peak(state);
    drav::transactions::run(platform);
    printed = std::filesystem::file_size("LPT1");
  }
  state.counters["printed bytes"] = static_cast<double>(printed);
  state.SetItemsProcessed(state.iterations() * data.size().transactions);
}
BENCHMARK(BM_PostAllThroughTheScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AppendLateCharges(benchmark::State& state) {
  ScratchInstallation data({.transactions = 0});
  drav::bench::RealFiles real;
  drav::FileSystem& fs = real.files;
  const int accounts = data.size().accounts;
  int appended = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs.remove("LATE.TRN");
    state.ResumeTiming();
    drav::bench::PeakMemory peak(state);
    const auto result = drav::transactions::appendLateCharges(
        fs, {"LATE.TRN", drav::kAccountFileName}, accounts, {"LATE", "CHARGE"}, {1996, 7, 4});
    appended = result.appended;
  }
  state.counters["appended"] = appended;
  state.SetItemsProcessed(state.iterations() * accounts);
}
BENCHMARK(BM_AppendLateCharges)->Unit(benchmark::kMillisecond)->Iterations(3);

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

void BM_AppendAutomaticCharges(benchmark::State& state) {
  ScratchInstallation data({.transactions = 0});
  drav::bench::RealFiles real;
  drav::FileSystem& fs = real.files;
  regenerate(data);
  drav::replaceFile(fs, drav::kCategoryFileName,
                    everyCategoryAutomatic(drav::kMaxRecords, data.size().accounts));
  int appended = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs.remove("AUTO.TRN");
    state.ResumeTiming();
    drav::bench::PeakMemory peak(state);
    const auto result = drav::transactions::appendAutomaticCharges(
        fs, {"AUTO.TRN", drav::kAccountFileName, drav::kCategoryFileName}, {1996, 7, 4}, 0.0625);
    appended = result.appended;
  }
  state.counters["appended"] = appended;
  state.SetItemsProcessed(state.iterations() * appended);
}
BENCHMARK(BM_AppendAutomaticCharges)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
