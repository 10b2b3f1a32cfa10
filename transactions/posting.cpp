#include "transactions/posting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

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

AccountEffect effectOf(const Transaction& record, char dateOrder) {
  AccountEffect effect;
  effect.kind = kindOfRecord(record);
  effect.amount = record.amount;
  effect.salesTax = record.salesTax;
  if (effect.kind == TransactionKind::Payment) {
    const std::string shown = showDate(record.date, dateOrder);
    const std::string checkNo = checkNumberOf(record.comment);
    effect.paymentDateLength =
        static_cast<std::uint8_t>(std::min(shown.size(), effect.paymentDate.size()));
    std::copy_n(shown.begin(), effect.paymentDateLength, effect.paymentDate.begin());
    effect.checkNoLength =
        static_cast<std::uint8_t>(std::min(checkNo.size(), effect.checkNo.size()));
    std::copy_n(checkNo.begin(), effect.checkNoLength, effect.checkNo.begin());
  }
  return effect;
}

double signedAmountOf(const AccountEffect& effect) {
  return effect.kind == TransactionKind::Charge ? effect.amount + effect.salesTax : -effect.amount;
}

double applyEffect(const AccountEffect& effect, Account& account) {
  const double amount = effect.amount;
  switch (effect.kind) {
    case TransactionKind::Charge:
      account.charges += amount + effect.salesTax;
      return amount + effect.salesTax;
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
      account.paymentDate.assign(effect.paymentDate.data(), effect.paymentDateLength);
      account.checkNo.assign(effect.checkNo.data(), effect.checkNoLength);
      return -amount;
  }
  return 0;
}

double applyToAccount(const Transaction& record, Account& account, char dateOrder) {
  return applyEffect(effectOf(record, dateOrder), account);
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

// The statistics of the transaction categories, kept in memory for the run: each category is
// read when it is first posted to, carried record by record in file order, and written back once.
// A category that is not a record of TRANS.CAT (late charges carry 0) has no statistics.
class CategoryStatistics {
 public:
  CategoryStatistics(FileSystem& fs, const std::string& path) {
    if (fs.exists(path))
      file_ = RandomFile::open(fs, path, kCategoryRecordLength, OpenMode::Update);
    count_ = file_ ? file_->count() : 0;
  }
  void add(const Transaction& record) {
    if (!countsInStatistics(record)) return;
    const int number = wholeNumber(record.category);
    if (number < 1 || number > count_) return;
    auto [entry, first] = touched_.try_emplace(number);
    if (first) entry->second = decodeCategory(file_->read(number));
    applyToStatistics(record, entry->second);
  }
  bool writeBack() {
    for (const auto& [number, category] : touched_)
      if (!file_->write(number, encodeCategory(category, CategoryWriter::Transactions)))
        return false;
    return true;
  }

 private:
  std::optional<RandomFile> file_;
  std::int64_t count_ = 0;
  std::map<int, TransactionCategory> touched_;
};

// One record the run posts: where it stands, its account's record, and its effect on it.
struct Posting {
  int recordNumber;
  int account;
  AccountEffect effect;
};

// What a posting leaves for the register: the account's ID as stored and its total afterwards.
struct PostedAccount {
  std::array<char, 12> id;
  double total;
};

// The records to post, in file order, up to the first whose account is not on file or not
// active; the summary table, the category statistics and the totals are carried along in file
// order, so every sum is added up as a record-by-record run adds it.
std::vector<Posting> choosePostings(SequentialRecords& records, int lastRecordNumber,
                                    const AccountIndex& index, PostingSelection selection,
                                    char dateOrder, SummaryCategories& summary,
                                    CategoryStatistics& statistics, PostingResult& result) {
  std::vector<Posting> postings;
  postings.reserve(static_cast<std::size_t>(lastRecordNumber));
  for (int r = 1; r <= lastRecordNumber; ++r) {
    Transaction record = decodeTransaction(records.record(r));
    record.recordNumber = r;
    if (!qualifies(record, selection)) continue;
    const int found = index.find(squeeze(record.accountId));
    if (found == 0 || !index.active(found)) {
      result.stop = found == 0 ? PostingStop::AccountNotFound : PostingStop::AccountInactive;
      result.squeezedId = squeeze(record.accountId);
      result.stoppedAt = r;
      break;
    }
    postings.push_back({r, found, effectOf(record, dateOrder)});
    applyToSummary(record, summary);
    statistics.add(record);
    addToTotals(record, result.totals);
  }
  return postings;
}

// Each account takes its records in file order; the accounts are taken in file order, so the
// master file is read and written front to back.
bool postToAccounts(RandomFile& accounts, const std::vector<Posting>& postings,
                    std::vector<PostedAccount>& posted) {
  std::vector<std::uint32_t> byAccount(postings.size());
  for (std::uint32_t i = 0; i < byAccount.size(); ++i) byAccount[i] = i;
  std::stable_sort(byAccount.begin(), byAccount.end(), [&](std::uint32_t a, std::uint32_t b) {
    return postings[a].account < postings[b].account;
  });
  posted.resize(postings.size());
  SequentialRecords records(accounts, 512);
  for (std::size_t i = 0; i < byAccount.size();) {
    const int number = postings[byAccount[i]].account;
    Account account = decodeAccount(records.record(number));
    PostedAccount after{};
    std::copy_n(account.id.begin(), std::min(account.id.size(), after.id.size()), after.id.begin());
    for (; i < byAccount.size() && postings[byAccount[i]].account == number; ++i) {
      applyEffect(postings[byAccount[i]].effect, account);
      after.total = account.totalAccount();
      posted[byAccount[i]] = after;
    }
    if (!accounts.write(number, encodeAccount(account))) return false;
  }
  return true;
}

}  // namespace

PostingResult postTransactions(FileSystem& fs, const PostingFiles& files, int lastRecordNumber,
                               PostingSelection selection, char dateOrder,
                               SummaryCategories& summary,
                               const std::function<void(const PostedRecord&)>& onPosted) {
  PostingResult result;
  const SummaryCategories summaryBefore = summary;
  auto fail = [&](WorkUnit& unit) {
    unit.rollback();
    summary = summaryBefore;
    const int stoppedAt = result.stop == PostingStop::FileFailed ? result.stoppedAt : 0;
    result = {};
    result.stop = PostingStop::FileFailed;
    result.stoppedAt = stoppedAt;
    return result;
  };
  // The whole run is one unit: a file that fails leaves every file as it was before the run.
  WorkUnit unit(fs, "posting");
  std::optional<RandomFile> transactions;
  if (unit.begun() && fs.exists(files.transactionFile))
    transactions =
        RandomFile::open(fs, files.transactionFile, kTransactionRecordLength, OpenMode::Update);
  if (lastRecordNumber < 1) return unit.commit() ? result : fail(unit);
  if (!transactions) {
    result.stop = PostingStop::FileFailed;
    result.stoppedAt = 1;
    return fail(unit);
  }
  // A missing account file holds no account: the first record to post stops the run.
  auto accounts = RandomFile::open(fs, files.accountFile, kAccountRecordLength, OpenMode::Update);
  std::optional<AccountIndex> index;
  if (accounts) index = AccountIndex::build(*accounts);
  if (!index) index.emplace();
  CategoryStatistics statistics(fs, files.categoryFile);

  SequentialRecords records(*transactions);
  const std::vector<Posting> postings = choosePostings(records, lastRecordNumber, *index, selection,
                                                       dateOrder, summary, statistics, result);
  std::vector<PostedAccount> posted;
  if (!postings.empty() && (!accounts || !postToAccounts(*accounts, postings, posted)))
    return fail(unit);
  if (!statistics.writeBack()) return fail(unit);

  // The posted flags, and what the screen and the register show of each record, in file order.
  auto flags = fs.open(files.transactionFile, OpenMode::Update);
  if (!flags) return fail(unit);
  SequentialRecords again(*transactions);
  for (std::size_t i = 0; i < postings.size(); ++i) {
    const int r = postings[i].recordNumber;
    const char postedFlag = '0';
    const std::int64_t flagAt = std::int64_t{r - 1} * kTransactionRecordLength + kPostedFlagOffset;
    if (!flags->writeAt(flagAt, std::span<const char>(&postedFlag, 1))) return fail(unit);
    if (onPosted) {
      Transaction record = decodeTransaction(again.record(r));
      record.recordNumber = r;
      record.posted = postedFlag;
      const std::string id(posted[i].id.data(), posted[i].id.size());
      onPosted(PostedRecord{record, id, posted[i].total, signedAmountOf(postings[i].effect)});
    }
  }
  if (!storeSummaryCategories(fs, files.summaryFile, summary) || !unit.commit()) return fail(unit);
  return result;
}

}  // namespace drav::transactions
