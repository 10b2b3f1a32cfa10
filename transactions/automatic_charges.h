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
  UnsoundNumber,     // a record to compute with holds a number no run may use
  TornFile,          // a file to write ends in a torn record: nothing was changed
};

struct AppendResult {
  AppendStop stop = AppendStop::None;
  std::string accountId;  // the account that was not on file, trimmed
  int firstRecord = 1;    // the first record of this run
  int lastWritten = 0;    // the last record written; 0 when none
  int appended = 0;       // the count of saved records
  RecordFault fault;      // UnsoundNumber: where the number stands
  std::string tornFile;   // TornFile: the file's path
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
  // Record n, held with the records before it and written a run at a time: false when the file
  // cannot be opened or a run before it failed. flush() writes what is held.
  bool write(std::int64_t n, std::string_view record);
  bool flush() { return !runs_ || runs_->flush(); }

 private:
  FileSystem& fs_;
  std::string path_;
  std::optional<RandomFile> file_;
  // Below the engine's direct writes (64 KB), so each run is held like the records alone.
  static constexpr int kRecordsPerWrite = 256;
  std::optional<RecordRuns> runs_;
  bool usable_ = true;
};

// A run refused before it changes anything: `path` ends in a torn record.
AppendResult tornFileStop(const std::string& path);
// A run refused before it changes anything: the sales tax rate of DRAV.SYS is unsound.
std::optional<AppendResult> unsoundTaxRate(double salesTaxRate);

// Commits an appending run, or undoes it when a file failed (then nothing was appended).
AppendResult finishAppending(WorkUnit& unit, AppendResult result);

// Appends the charges as one unit of work: a data file that cannot be written undoes the run,
// a stop (an account not on file, a full file, a due category holding an unsound number) keeps
// what was appended before it. A torn transaction or category file, or an unsound tax rate,
// refuses the run before it changes anything.
AppendResult appendAutomaticCharges(FileSystem& fs, const AutomaticChargeFiles& files,
                                    const Date& today, double salesTaxRate,
                                    const CommentPrompt& askComment = {});

}  // namespace drav::transactions
