#include "transactions/posting.h"

#include <cmath>
#include <optional>

#include "common/console/money.h"
#include "common/console/text.h"
#include "common/data/account_index.h"
#include "common/data/random_file.h"

namespace drav::transactions {

int wholeNumber(float value) {
  if (!std::isfinite(value)) return 0;
  if (value > 32767.0f) return 32767;
  if (value < -32768.0f) return -32768;
  return static_cast<int>(std::nearbyint(value));
}

namespace {

TransactionKind kindOfRecord(const Transaction& record) {
  return kindOf(wholeNumber(record.summaryCategory));
}

bool inSummaryTable(int summaryCategory) {
  return summaryCategory >= 1 && summaryCategory <= kSummaryCategories;
}

}  // namespace

bool qualifies(const Transaction& record, PostingSelection selection) {
  if (record.deleted == '0' || record.posted != '1' || record.billed != '1') return false;
  switch (kindOfRecord(record)) {
    case TransactionKind::Credit:
      return true;
    case TransactionKind::Payment:
      return selection.payments;
    case TransactionKind::Charge:
      return selection.charges;
  }
  return false;
}

std::string checkNumberOf(const std::string& comment) {
  static constexpr std::string_view kCheckNo = "Check No.";
  if (comment.compare(0, kCheckNo.size(), kCheckNo) != 0) return "0";
  std::string text = decimalText(numericValue(std::string_view(comment).substr(kCheckNo.size())));
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text.substr(0, 7);
}

double applyToAccount(const Transaction& record, Account& account, char dateOrder) {
  const double amount = record.amount;
  switch (kindOfRecord(record)) {
    case TransactionKind::Charge:
      account.charges += amount + record.salesTax;
      return amount + record.salesTax;
    case TransactionKind::Credit:
      account.charges -= std::fabs(amount);
      account.ytd -= std::fabs(amount);
      return -amount;
    case TransactionKind::Payment:
      account.lastPayment = amount;
      account.payments += amount;
      account.ytd += amount;
      // A negative payment (a returned check) only raises a past due that is still owed.
      if (amount >= 0 || centsRounding(account.pastDue) > 0) account.pastDue -= amount;
      // What the payment leaves over after the past due comes off the present balance.
      if (centsRounding(account.pastDue) <= 0) {
        account.presentBalance -= -account.pastDue;
        account.pastDue = 0;
      }
      account.paymentDate = showDate(record.date, dateOrder);
      account.checkNo = checkNumberOf(record.comment);
      return -amount;
  }
  return 0;
}

void applyToSummary(const Transaction& record, SummaryCategories& summary) {
  const int category = wholeNumber(record.summaryCategory);
  // A summary category outside 1..23 has no slot of its own; its tax still counts in 21.
  if (inSummaryTable(category)) {
    summary.updateFlags[category] = "U";
    summary.amounts[category] += record.amount;
  }
  summary.amounts[21] += record.salesTax;
  if (kindOfRecord(record) == TransactionKind::Credit) summary.amounts[1] -= record.amount;
}

bool countsInStatistics(const Transaction& record) {
  const int category = wholeNumber(record.summaryCategory);
  return category < 21 || category == 23;
}

void applyToStatistics(const Transaction& record, TransactionCategory& category) {
  category.postedCount += record.amount >= 0 ? 1.0f : -1.0f;
  category.postedAmount += record.amount;
  category.postedQuantity += record.quantity;
}

namespace {

void addToTotals(const Transaction& record, PostingTotals& totals) {
  switch (kindOfRecord(record)) {
    case TransactionKind::Charge:
      totals.charges += record.amount + record.salesTax;
      break;
    case TransactionKind::Credit:
      totals.credits += record.amount;
      break;
    case TransactionKind::Payment:
      totals.income += record.amount;
      break;
  }
  ++totals.posted;
}

// The category statistics file, held open for the run. A category that is not a record of
// TRANS.CAT (late charges carry 0) has no statistics to update.
class CategoryStatistics {
 public:
  CategoryStatistics(FileSystem& fs, const std::string& path) {
    if (fs.exists(path)) file_ = RandomFile::open(fs, path, kCategoryRecordLength);
    count_ = file_ ? file_->count() : 0;
  }
  bool update(const Transaction& record) {
    if (!countsInStatistics(record)) return true;
    const int number = wholeNumber(record.category);
    if (number < 1 || number > count_) return true;
    TransactionCategory category = decodeCategory(file_->read(number));
    applyToStatistics(record, category);
    return file_->write(number, encodeCategory(category, CategoryWriter::Transactions));
  }

 private:
  std::optional<RandomFile> file_;
  std::int64_t count_ = 0;
};

// The account master file for the run: opened once, its IDs held in an index.
class PostingAccounts {
 public:
  PostingAccounts(FileSystem& fs, const std::string& path) {
    file_ = RandomFile::open(fs, path, kAccountRecordLength, OpenMode::Update);
    if (file_) index_ = AccountIndex::build(*file_);
  }
  bool open() const { return index_.has_value(); }
  int find(const std::string& key) const { return index_ ? index_->find(key) : 0; }
  Account read(int n) { return decodeAccount(file_->read(n)); }
  bool write(int n, const Account& account) { return file_->write(n, encodeAccount(account)); }

 private:
  std::optional<RandomFile> file_;
  std::optional<AccountIndex> index_;
};

}  // namespace

PostingResult postTransactions(FileSystem& fs, const PostingFiles& files, int lastRecordNumber,
                               PostingSelection selection, char dateOrder,
                               SummaryCategories& summary,
                               const std::function<void(const PostedRecord&)>& onPosted) {
  PostingResult result;
  const SummaryCategories summaryBefore = summary;
  // The whole run is one unit: a file that fails leaves every file as it was before the run.
  WorkUnit unit(fs, "posting");
  std::optional<RandomFile> transactions;
  if (unit.begun() && fs.exists(files.transactionFile))
    transactions = RandomFile::open(fs, files.transactionFile, kTransactionRecordLength);
  PostingAccounts accounts(fs, files.accountFile);
  CategoryStatistics statistics(fs, files.categoryFile);
  std::optional<SequentialRecords> records;
  if (transactions) records.emplace(*transactions);

  auto stop = [&](PostingStop reason, const Transaction& record) {
    result.stop = reason;
    result.squeezedId = squeeze(record.accountId);
    result.stoppedAt = record.recordNumber;
  };

  for (int r = 1; r <= lastRecordNumber; ++r) {
    Transaction record;
    record.recordNumber = r;
    if (!records || !accounts.open()) {
      stop(PostingStop::FileFailed, record);
      break;
    }
    record = decodeTransaction(records->record(r));
    record.recordNumber = r;
    if (!qualifies(record, selection)) continue;

    const int found = accounts.find(squeeze(record.accountId));
    if (found == 0) {
      stop(PostingStop::AccountNotFound, record);
      break;
    }
    Account account = accounts.read(found);
    if (!account.active()) {
      stop(PostingStop::AccountInactive, record);
      break;
    }
    const double signedAmount = applyToAccount(record, account, dateOrder);
    applyToSummary(record, summary);
    record.posted = '0';
    if (!statistics.update(record) || !accounts.write(found, account) ||
        !transactions->write(r, encodeTransaction(record, r))) {
      stop(PostingStop::FileFailed, record);
      break;
    }
    addToTotals(record, result.totals);
    if (onPosted) onPosted(PostedRecord{record, account, signedAmount});
  }
  // A record whose account is not on file or not active ends the run: what came before it is
  // posted. A file that fails undoes the whole run.
  const bool stored = result.stop != PostingStop::FileFailed &&
                      storeSummaryCategories(fs, files.summaryFile, summary) && unit.commit();
  if (!stored) {
    unit.rollback();
    summary = summaryBefore;
    if (result.stop != PostingStop::FileFailed) {
      result.stop = PostingStop::FileFailed;
      result.stoppedAt = 0;
    }
  }
  return result;
}

}  // namespace drav::transactions
