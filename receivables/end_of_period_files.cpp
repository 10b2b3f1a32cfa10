// Closing a period in the files: categories in place, accounts through the work file, and at
// year end the summary data.
#include <optional>
#include <string_view>

#include "common/data/random_file.h"
#include "common/data/record_codec.h"
#include "receivables/billing_files.h"
#include "receivables/end_of_period.h"

namespace drav::receivables {
namespace {

// The amounts a close changes; the rest of the record is copied byte for byte.
struct ClosedFields {
  const FieldSpec& status = accountField("status");
  const FieldSpec& charges = accountField("charges");
  const FieldSpec& presentBalance = accountField("present balance");
  const FieldSpec& pastDue = accountField("past due");
  const FieldSpec& ytd = accountField("YTD");
  const FieldSpec& payments = accountField("payments");
};

const ClosedFields& closedFields() {
  static const ClosedFields fields;
  return fields;
}

}  // namespace

namespace {

// The same aging on a whole account and on the few fields a close reads of a record (the
// members share their names).
template <class Balances>
void ageBalances(Balances& account, bool yearEnd) {
  if (yearEnd) account.ytd = 0;
  const double sum = account.pastDue + account.presentBalance;
  if (sum >= 0) {
    account.pastDue = sum;
    account.presentBalance = 0;
  } else {
    account.pastDue = 0;
    account.presentBalance = sum;
  }
  account.presentBalance += account.charges;
  account.charges = 0;
  account.payments = 0;
}

// What a close reads of a record: no text but the one-byte status, so nothing to allocate.
struct ClosedBalances {
  char status = ' ';
  double charges = 0, presentBalance = 0, pastDue = 0, ytd = 0, payments = 0;
  double totalAccount() const { return charges + presentBalance + pastDue; }
};

// An aged account a year end that deletes inactive accounts drops: inactive, nothing owed.
template <class Balances>
bool dropped(const Balances& aged, bool inactive, const PeriodClose& close) {
  return close.yearEnd && close.deleteInactive && inactive && aged.totalAccount() == 0;
}

}  // namespace

void ageAccount(Account& account, bool yearEnd) {
  ageBalances(account, yearEnd);
}

bool droppedAtClose(const Account& aged, const PeriodClose& close) {
  return dropped(aged, aged.status == "I", close);
}

bool closeAccountRecord(std::string& record, const PeriodClose& close) {
  const ClosedFields& f = closedFields();
  // Only the fields a close reads or changes are taken from the record.
  ClosedBalances account;
  getField(record, f.status, account.status);
  account.charges = getDouble(record, f.charges.offset);
  account.presentBalance = getDouble(record, f.presentBalance.offset);
  account.pastDue = getDouble(record, f.pastDue.offset);
  account.ytd = getDouble(record, f.ytd.offset);
  account.payments = getDouble(record, f.payments.offset);
  ageBalances(account, close.yearEnd);
  if (dropped(account, account.status == 'I', close)) return false;
  putDouble(record, f.charges.offset, account.charges);
  putDouble(record, f.presentBalance.offset, account.presentBalance);
  putDouble(record, f.pastDue.offset, account.pastDue);
  putDouble(record, f.ytd.offset, account.ytd);
  putDouble(record, f.payments.offset, account.payments);
  return true;
}

void closeCategory(TransactionCategory& category, bool yearEnd) {
  category.pendingFlag.assign(1, '1');  // assign(): GCC 12 warns falsely (-Wrestrict) on = "1"
  if (!yearEnd) return;
  category.postedCount = 0;
  category.postedAmount = 0;
  category.postedQuantity = 0;
}

bool closeCategoryFile(FileSystem& fs, const std::string& path, bool yearEnd) {
  const int count = CategoryFile(fs, path).count();
  auto file = RandomFile::open(fs, path, kCategoryRecordLength, OpenMode::ReadWrite);
  if (!file) return false;
  bool allWritten = true;
  SequentialRecords records(*file);
  for (int n = 1; n <= count; ++n) {
    TransactionCategory category = decodeCategory(records.record(n));
    closeCategory(category, yearEnd);
    // A failed write leaves that record as it was; the others are still closed.
    if (!file->write(n, encodeCategory(category, CategoryWriter::Receivables))) allWritten = false;
  }
  return allWritten;
}

AccountsClosed closeAccountFile(FileSystem& fs, const std::string& masterPath,
                                const std::string& workPath, const PeriodClose& close) {
  AccountsClosed result;
  const int count = AccountFile(fs, masterPath).count();
  bool ok = false;
  {
    auto master = RandomFile::open(fs, masterPath, kAccountRecordLength, OpenMode::Read);
    auto work = fs.open(workPath, OpenMode::Truncate);
    ok = master && work;
    // The closed records go out a block at a time.
    constexpr std::size_t kBlockBytes = 256 * 1024;
    std::string block;
    std::int64_t written = 0;
    auto writeBlock = [&] {
      ok = ok && work->writeAt(written, std::span<const char>(block.data(), block.size()));
      written += static_cast<std::int64_t>(block.size());
      block.clear();
    };
    std::optional<SequentialRecords> records;
    if (ok) records.emplace(*master);
    std::string record;  // one buffer for every record: no allocation per record
    for (int n = 1; ok && n <= count; ++n) {
      record.assign(records->record(n));
      if (!closeAccountRecord(record, close)) {
        ++result.dropped;
        continue;
      }
      block += record;
      ++result.kept;
      if (block.size() >= kBlockBytes) writeBlock();
    }
    if (!block.empty()) writeBlock();
    if (ok) ok = work->flush();
  }  // both files closed here, before the rename
  // The rename replaces the master file in one step: a crash leaves the old file or the new one.
  if (ok) ok = fs.rename(workPath, masterPath);
  if (!ok) {
    fs.remove(workPath);
    return {};
  }
  result.replaced = true;
  return result;
}

CloseRefusal checkBeforeClose(FileSystem& fs, const std::string& masterPath,
                              const std::string& categoryPath) {
  CloseRefusal refusal;
  if (!wholeRecords(fs, masterPath, kAccountRecordLength))
    refusal.tornFile = masterPath;
  else if (!wholeRecords(fs, categoryPath, kCategoryRecordLength))
    refusal.tornFile = categoryPath;
  if (refusal.refused()) return refusal;
  refusal.unsound = firstUnsoundAccount(fs, masterPath);
  return refusal;
}

bool clearSummaryData(FileSystem& fs, const std::string& summaryPath,
                      const std::string& billingSummaryPath, SummaryCategories& tables) {
  // The file as it stands now; the tables of the start-up when it cannot be read.
  SummaryCategories cleared = tables;
  loadSummaryCategories(fs, summaryPath, cleared);
  for (int n = 1; n <= kSummaryCategories; ++n) {
    cleared.amounts[n] = 0;
    cleared.updateFlags[n].assign(1, 'N');
  }
  const bool summaryStored = storeSummaryCategories(fs, summaryPath, cleared);
  if (summaryStored) tables = cleared;
  const bool totalsCleared = clearCategoryTotals(fs, billingSummaryPath);
  return summaryStored && totalsCleared;
}

}  // namespace drav::receivables
