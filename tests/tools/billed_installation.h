#pragma once
// A generated installation in the current folder whose transactions were posted and then billed
// to BENCH.BLL by the receivables program's own run: what the full-size dravctl tests read.
#include <string>

#include "bench/generate.h"
#include "common/data/transaction_file.h"
#include "common/platform/test_platform.h"
#include "receivables/receivables.h"
#include "tests/support/harness.h"

namespace drav::test {

inline void billGeneratedInstallation(int accounts) {
  bench::generateInstallation(".", {.accounts = accounts, .transactions = 0});
  PosixFileSystem disk;
  std::string posted = bench::transactionFileBytes(accounts, accounts, 60);
  // Every record posted: its posted flag "0".
  for (std::size_t at = 0; at + kTransactionRecordLength <= posted.size();
       at += kTransactionRecordLength)
    posted[at + kPostedFlagOffset] = '0';
  replaceFile(disk, "BENCH.TRN", posted);
  HeadlessTerminal terminal("2\rY\rBENCH\r\r\rN\r\rN\r\r\x1b");
  MemoryPrinter printer;
  RecordingStarter starter;
  FixedClock clock;
  Platform platform{terminal, printer, starter, clock, disk};
  receivables::run(platform);
}

}  // namespace drav::test
