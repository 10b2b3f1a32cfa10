#pragma once
// The file work of closing a billing period or a year, over plain values so it runs without a
// screen: the transaction categories rewritten in place, the account master file aged into
// CUSTOMER.TMP and put in place in one step, and at year end the summary data cleared.
#include <optional>
#include <string>

#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/platform/file_system.h"

namespace drav::receivables {

inline constexpr const char* kAccountWorkFileName = "CUSTOMER.TMP";

struct PeriodClose {
  bool yearEnd = false;
  bool deleteInactive = false;  // drop inactive accounts whose total is exactly 0 (year end only)
};

// Ages one account: past due and present balance together become the past due, or stay in the
// present balance when they make a credit; the period's charges are then added to the present
// balance; charges and payments become 0; at year end YTD becomes 0 as well.
void ageAccount(Account& account, bool yearEnd);

// Whether an aged account is dropped instead of written to the new file.
bool droppedAtClose(const Account& aged, const PeriodClose& close);

// One stored account record closed in place: only the aged amounts change, every other byte
// (the reserved field included) stays as it was. False when the account is dropped.
bool closeAccountRecord(std::string& record, const PeriodClose& close);

// One transaction category closed: automatic billing pending again, and at year end the posted
// count, amount and quantity cleared.
void closeCategory(TransactionCategory& category, bool yearEnd);

// Rewrites every record of TRANS.CAT in its place, bytes 77 to 200 as they were read. False when
// the file could not be opened or a record could not be written (the others are still done).
bool closeCategoryFile(FileSystem& fs, const std::string& path, bool yearEnd);

struct AccountsClosed {
  bool replaced = false;  // CUSTOMER.MAS now holds the closed accounts
  int kept = 0;           // records written to the new file
  int dropped = 0;
};

// Writes every kept account, closed, to the work file, flushes it, and only then renames it over
// the account master file in one step. When any step fails the master file is left untouched
// and the work file removed.
AccountsClosed closeAccountFile(FileSystem& fs, const std::string& masterPath,
                                const std::string& workPath, const PeriodClose& close);

// Why a close may not start, changing nothing: the first account holding a number no run may
// compute with, or a file it writes that ends in a torn record. Empty when it may start.
struct CloseRefusal {
  std::optional<RecordFault> unsound;
  std::string tornFile;
  bool refused() const { return unsound || !tornFile.empty(); }
};
CloseRefusal checkBeforeClose(FileSystem& fs, const std::string& masterPath,
                              const std::string& categoryPath);

// Year end: every summary amount 0 and every update flag "N" in SUMMARY.CAT (the tables are
// kept in step), and the 23 category totals of DRAV.SUM 0. False when either write failed.
bool clearSummaryData(FileSystem& fs, const std::string& summaryPath,
                      const std::string& billingSummaryPath, SummaryCategories& tables);

}  // namespace drav::receivables
