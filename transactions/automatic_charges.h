#pragma once
// Apply automatic charges: one transaction for each recurring category that is due and still
// pending this billing period, appended to the transaction file; the category is then marked as
// applied (unless it is charged on every run, billing day 0).
#include <functional>
#include <string>

#include "common/data/category_files.h"
#include "common/data/transaction_file.h"
#include "common/platform/clock.h"
#include "common/platform/file_system.h"

namespace drav::transactions {

// Due today: automatic, in force, still pending, and today not before its billing day.
bool automaticChargeDue(const TransactionCategory& category, int today);

// Today as the stored transaction date YYMMDD.
std::string transactionDate(const Date& today);

enum class AppendStop {
  None,
  AccountNotOnFile,  // an automatic billing account is not on file
  FileFull,          // the transaction file holds 32,767 records
  FileFailed,        // a data file could not be written
};

struct AppendResult {
  AppendStop stop = AppendStop::None;
  std::string accountId;  // the account that was not on file, trimmed
  int firstRecord = 1;    // the first record of this run
  int lastWritten = 0;    // the last record written; 0 when none
  int appended = 0;       // the count of saved records
};

struct AutomaticChargeFiles {
  std::string transactionFile;
  std::string accountFile;
  std::string categoryFile;
};

// Asked for each charge before it is written, with the automatic billing account ID as stored;
// returns the comment. Empty when no comments are wanted.
using CommentPrompt = std::function<std::string(const std::string& accountId)>;

AppendResult appendAutomaticCharges(FileSystem& fs, const AutomaticChargeFiles& files,
                                    const Date& today, double salesTaxRate,
                                    const CommentPrompt& askComment = {});

}  // namespace drav::transactions
