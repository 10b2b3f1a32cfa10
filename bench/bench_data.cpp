// The data layer on a full-size installation: account searches over 32,767 accounts, the account
// reads a batch run makes, and the generator itself.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/generate.h"
#include "common/text/text.h"
#include "common/data/account_file.h"
#include "common/data/transaction_file.h"
#include "common/platform/file_system.h"

namespace {

using drav::bench::accountId;

const drav::bench::ScratchInstallation& installation() {
  static const drav::bench::ScratchInstallation data;
  return data;
}

// Searches spread over the whole file; `suffix` after a stored ID makes one that sorts between
// two stored IDs.
void searchAccounts(benchmark::State& state, const std::string& suffix, bool found) {
  const int accounts = installation().size().accounts;
  drav::PosixFileSystem fs;
  drav::AccountFile file(fs, drav::kAccountFileName);
  int i = 0;
  for (auto _ : state) {
    i = (i + 7919) % accounts;
    auto search = file.search(accountId(i + 1) + suffix);
    if (search.found != found)
      state.SkipWithError(found ? "an account was not found" : "a missing account was found");
    benchmark::DoNotOptimize(search);
  }
}

void BM_AccountSearchFound(benchmark::State& state) {
  searchAccounts(state, "", true);
}
BENCHMARK(BM_AccountSearchFound);

void BM_AccountSearchMissing(benchmark::State& state) {
  searchAccounts(state, "X", false);
}
BENCHMARK(BM_AccountSearchMissing);

// What a batch run does once per transaction: look its account up.
void BM_SearchAccountOfEveryTransaction(benchmark::State& state) {
  installation();
  drav::PosixFileSystem fs;
  drav::AccountFile accounts(fs, drav::kAccountFileName);
  drav::TransactionFile transactions(fs, installation().size().transactionFile);
  const int count = transactions.count();
  for (auto _ : state) {
    int found = 0;
    drav::Transaction t;
    for (int n = 1; n <= count; ++n) {
      transactions.read(n, t);
      found += accounts.search(drav::squeeze(t.accountId)).found ? 1 : 0;
    }
    if (found != count) state.SkipWithError("a transaction's account was not found");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SearchAccountOfEveryTransaction)->Unit(benchmark::kMillisecond);

void BM_ReadEveryAccount(benchmark::State& state) {
  installation();
  drav::PosixFileSystem fs;
  drav::AccountFile file(fs, drav::kAccountFileName);
  const int count = file.count();
  for (auto _ : state) {
    drav::Account a;
    double total = 0;
    for (int n = 1; n <= count; ++n) {
      file.read(n, a);
      total += a.totalAccount();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadEveryAccount)->Unit(benchmark::kMillisecond);

void BM_GenerateInstallation(benchmark::State& state) {
  for (auto _ : state) {
    drav::bench::ScratchInstallation data;
    benchmark::DoNotOptimize(data.path());
  }
}
BENCHMARK(BM_GenerateInstallation)->Unit(benchmark::kMillisecond);

}  // namespace
