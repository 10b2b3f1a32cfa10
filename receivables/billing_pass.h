#pragma once
// One processing pass of the billing run: the sort work file read from start to end, a
// statement for every account with posted, unbilled, live transactions (all of them, or the one
// named), every billed transaction marked in the transaction file and in the sort work file.
#include <optional>
#include <string>
#include <vector>

#include "common/data/history.h"
#include "common/data/system_file.h"
#include "common/platform/file_system.h"
#include "common/platform/printer.h"
#include "receivables/billing_files.h"
#include "receivables/statement.h"

namespace drav::receivables {

struct BillingPassResult {
  int statements = 0;
  int printed = 0;        // of them, sent to the printer (not taken back by a rollback)
  bool stopped = false;   // a transaction's account is not in the account master file
  bool failed = false;    // a data file could not be written: the pass was undone
  std::string missingId;  // its account ID, trimmed, as stored in the transaction
  // An account to bill, or one of its transactions, holds a number no run may compute with:
  // the pass stopped before its statement, as at an account not on file.
  std::optional<RecordFault> unsound;
  // The history store cannot be used (damaged, another installation's): nothing was printed or
  // changed; why, for the operator.
  std::string historyRefused;
};

struct BillingPass {
  FileSystem& fs;
  Printer& printer;
  Settings& settings;  // the last statement number is kept in step with DRAV.SYS
  const StatementSetup& setup;
  const BillingFileNames& files;
  const std::string& accountFile;
  int transactionCount = 0;
  // The files' SHA-256 as the snapshot just before the pass read them (snapshotBeforeRun).
  std::vector<FileHashBefore> hashesBefore = {};
  // Where the sort work file was written and is marked: scratch beneath the engine, outside the
  // pass's unit (sortIntoWorkFile); null: `fs`, within it.
  FileSystem* workDisk = nullptr;
};

BillingPassResult processTransactions(const BillingPass& pass, StatementPage& page);

// Sets the billed flag (offset 115) of each record named to "0", front to back, through one open
// file of transaction records. Nothing is written for a record the file does not hold whole;
// false when a write fails.
bool markBilled(FileSystem& fs, const std::string& path, std::vector<int> recordNumbers);

}  // namespace drav::receivables
