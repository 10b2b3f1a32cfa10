#include "transactions/posting.h"

#include <cmath>
#include <optional>

#include "common/console/money.h"
#include "common/console/text.h"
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

}  // namespace

PostingResult postTransactions(FileSystem& fs, const PostingFiles& files, int lastRecordNumber,
                               PostingSelection selection, char dateOrder,
                               SummaryCategories& summary,
                               const std::function<void(const PostedRecord&)>& onPosted) {
  PostingResult result;
  // The transaction file and TRANS.CAT stay open for the run; accounts are opened per record.
  std::optional<RandomFile> transactions;
  if (fs.exists(files.transactionFile))
    transactions = RandomFile::open(fs, files.transactionFile, kTransactionRecordLength);
  AccountFile accounts(fs, files.accountFile);
  CategoryStatistics statistics(fs, files.categoryFile);

  auto stop = [&](PostingStop reason, const Transaction& record) {
    result.stop = reason;
    result.squeezedId = squeeze(record.accountId);
    result.stoppedAt = record.recordNumber;
  };

  for (int r = 1; r <= lastRecordNumber; ++r) {
    Transaction record;
    record.recordNumber = r;
    if (!transactions) {
      stop(PostingStop::FileFailed, record);
      break;
    }
    record = decodeTransaction(transactions->read(r));
    record.recordNumber = r;
    if (!qualifies(record, selection)) continue;

    AccountSearch search = accounts.search(squeeze(record.accountId));
    if (!search.found) {
      stop(PostingStop::AccountNotFound, record);
      break;
    }
    if (!search.account.active()) {
      stop(PostingStop::AccountInactive, record);
      break;
    }
    Account& account = search.account;
    const double signedAmount = applyToAccount(record, account, dateOrder);
    // The effects go to disk first; only then is the record marked, so that it can never be
    // counted twice. A failed write stops the run with this record unposted.
    if (!statistics.update(record) || !accounts.write(search.recordNumber, account)) {
      stop(PostingStop::FileFailed, record);
      break;
    }
    applyToSummary(record, summary);
    record.posted = '0';
    if (!transactions->write(r, encodeTransaction(record, r))) {
      stop(PostingStop::FileFailed, record);
      break;
    }
    addToTotals(record, result.totals);
    if (onPosted) onPosted(PostedRecord{record, account, signedAmount});
  }
  storeSummaryCategories(fs, files.summaryFile, summary);
  return result;
}

}  // namespace drav::transactions
