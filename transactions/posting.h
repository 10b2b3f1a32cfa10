#pragma once
// Posting carries the transactions of one file into the accounts, the summary category totals and
// the transaction category statistics, and marks each carried record as posted. The file work
// here takes plain values; the screen and the register are fed through a callback.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/history.h"
#include "common/data/transaction_file.h"
#include "common/platform/file_system.h"

namespace drav::transactions {

// Which kinds a run posts; credits are posted in every run.
struct PostingSelection {
  bool payments = false;
  bool charges = false;
};
inline constexpr PostingSelection kPostAll{true, true};
inline constexpr PostingSelection kPostPayments{true, false};
inline constexpr PostingSelection kPostCharges{false, true};

// The whole number a stored single stands for (summary category, transaction category).
int wholeNumber(float value);

// Not deleted, not posted, not billed, and of a selected kind.
bool qualifies(const Transaction& record, PostingSelection selection);
// Whether any of records 1 to lastRecordNumber of the file qualifies (a missing file has none).
bool anyRecordToPost(FileSystem& fs, const std::string& transactionFile, int lastRecordNumber,
                     PostingSelection selection);

// What a record does to its account, taken from the record once: its kind and amounts, and for
// a payment the payment date as shown and the check number.
struct AccountEffect {
  double amount = 0;
  double salesTax = 0;
  std::array<char, 8> paymentDate{};
  std::array<char, 7> checkNo{};
  TransactionKind kind = TransactionKind::Charge;
  std::uint8_t paymentDateLength = 0;
  std::uint8_t checkNoLength = 0;
};
AccountEffect effectOf(const Transaction& record, char dateOrder);
// The signed amount shown for a record: charges amount + tax, payments and credits the negative
// amount.
double signedAmountOf(const AccountEffect& effect);
// Applies the effect to the account; returns the signed amount.
double applyEffect(const AccountEffect& effect, Account& account);
// The same on the balances of an account record alone.
double applyEffect(const AccountEffect& effect, AccountBalances& balances);
// The record's effect on its account; returns the signed amount shown for it.
double applyToAccount(const Transaction& record, Account& account, char dateOrder);
// The record's effect on the summary table: its amount into its summary category (flagged "U"),
// its sales tax into 21, and for a credit the amount out of 1.
void applyToSummary(const Transaction& record, SummaryCategories& summary);
// Whether the record counts in the statistics of its transaction category.
bool countsInStatistics(const Transaction& record);
void applyToStatistics(const Transaction& record, TransactionCategory& category);
// The check number a payment comment leaves in the account ("Check No. 1234" gives 1234).
std::string checkNumberOf(const std::string& comment);

struct PostingTotals {
  int posted = 0;
  double charges = 0;
  double income = 0;
  double credits = 0;
};

enum class PostingStop {
  None,
  AccountNotFound,  // the record's account is not on file
  AccountInactive,  // the record's account is not active
  FileFailed,       // a data file could not be read or written
  UnsoundNumber,    // a record to compute with holds a number no run may use
  TornFile,         // a file to write ends in a torn record: nothing was changed
};

struct PostingResult {
  PostingTotals totals;
  PostingStop stop = PostingStop::None;
  std::string squeezedId;  // the account of the record that stopped the run
  int stoppedAt = 0;       // that record's number
  RecordFault fault;       // UnsoundNumber: where the number stands
  std::string tornFile;    // TornFile: the file's path
  // FileFailed for the history: why HISTORY.DB could not keep the run (nothing was changed).
  std::string historyProblem;
  bool aborted() const { return stop != PostingStop::None; }
};

struct PostingFiles {
  std::string transactionFile;
  std::string accountFile;
  std::string categoryFile;
  std::string summaryFile;
  // The files' SHA-256 as the snapshot just before the run read them (snapshotBeforeRun).
  std::vector<FileHashBefore> hashesBefore = {};
};

// One posted record, as the screen and the register show it.
struct PostedRecord {
  const Transaction& record;
  const std::string& accountId;  // the account's ID as stored
  double accountTotal;           // the account's total after this record
  double signedAmount;
};

// Posts records 1 to lastRecordNumber in file order, as one unit of work. A record whose account
// is not on file or not active, or a record, account or category that holds a number no run may
// compute with, ends the run there: the records before it are posted, it and every later one
// stay unposted. An unsound summary amount, or a file to write that ends in a torn record,
// refuses the run before it changes anything. A data file that cannot be read or written undoes the whole run (the
// summary table too) and the files are as they were before it.
PostingResult postTransactions(FileSystem& fs, const PostingFiles& files, int lastRecordNumber,
                               PostingSelection selection, char dateOrder,
                               SummaryCategories& summary,
                               const std::function<void(const PostedRecord&)>& onPosted = {});

}  // namespace drav::transactions
