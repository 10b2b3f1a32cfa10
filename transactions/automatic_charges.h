#pragma once
// Apply automatic charges: one transaction for each recurring category that is due and still
// pending this billing period, appended to the transaction file; the category is then marked as
// applied (unless it is charged on every run, billing day 0).
#include <functional>
#include <optional>
#include <string>

#include "common/data/category_files.h"
#include "common/data/random_file.h"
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

// The transaction file an appending run adds to, opened once; a missing file is created by the
// first record appended.
class AppendingFile {
 public:
  AppendingFile(FileSystem& fs, std::string path);
  bool usable() const { return usable_; }  // false when an existing file cannot be opened
  std::int64_t count() { return file_ ? file_->count() : 0; }
  bool write(std::int64_t n, std::string_view record);

 private:
  FileSystem& fs_;
  std::string path_;
  std::optional<RandomFile> file_;
  bool usable_ = true;
};

// Commits an appending run, or undoes it when a file failed (then nothing was appended).
AppendResult finishAppending(WorkUnit& unit, AppendResult result);

// Appends the charges as one unit of work: a data file that cannot be written undoes the run,
// a stop keeps what was appended before it.
AppendResult appendAutomaticCharges(FileSystem& fs, const AutomaticChargeFiles& files,
                                    const Date& today, double salesTaxRate,
                                    const CommentPrompt& askComment = {});

}  // namespace drav::transactions
