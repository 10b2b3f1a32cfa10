#include "transactions/posting.h"

#include <algorithm>
#include <array>
#include <span>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "common/text/money.h"
#include "common/text/text.h"
#include "common/data/account_index.h"
#include "common/data/history.h"
#include "common/data/random_file.h"
#include "common/data/summary_categories.h"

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

bool anyRecordToPost(FileSystem& fs, const std::string& transactionFile, int lastRecordNumber,
                     PostingSelection selection) {
  if (lastRecordNumber < 1 || !fs.exists(transactionFile)) return false;
  auto file = RandomFile::open(fs, transactionFile, kTransactionRecordLength, OpenMode::Read);
  if (!file) return true;  // the posting says what is wrong with it
  SequentialRecords records(*file);
  Transaction record;
  for (int r = 1; r <= lastRecordNumber; ++r) {
    decodeTransactionInto(records.record(r), record);
    if (qualifies(record, selection)) return true;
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

namespace {

// The same change on a whole account and on its balances alone (the members share their names).
template <class Balances>
double applyEffectTo(const AccountEffect& effect, Balances& account) {
  const double amount = effect.amount;
  switch (effect.kind) {
    case TransactionKind::Charge:
      account.charges += amount + effect.salesTax;
      break;
    case TransactionKind::Credit:
      account.charges -= std::fabs(amount);
      account.ytd -= std::fabs(amount);
      break;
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
      break;
  }
  return signedAmountOf(effect);
}

}  // namespace

double applyEffect(const AccountEffect& effect, Account& account) {
  return applyEffectTo(effect, account);
}

double applyEffect(const AccountEffect& effect, AccountBalances& balances) {
  return applyEffectTo(effect, balances);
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
  summary.amounts[kSalesTaxSummary] += record.salesTax;
  if (kindOfRecord(record) == TransactionKind::Credit) summary.amounts[1] -= record.amount;
}

bool countsInStatistics(const Transaction& record) {
  const int category = wholeNumber(record.summaryCategory);
  return category < kSalesTaxSummary || category == kCreditSummary;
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
  // False, with the fault, when the category holds a number the statistics cannot carry.
  bool add(const Transaction& record, RecordFault& fault) {
    if (!countsInStatistics(record)) return true;
    const int number = wholeNumber(record.category);
    if (number < 1 || number > count_) return true;
    auto entry = touched_.find(number);
    if (entry == touched_.end()) {
      const std::string bytes = file_->read(number);
      if (auto bad = unsoundNumber(categoryRecordFields(), bytes)) {
        fault = recordFault(kCategoryFileName, number, "", *bad);
        return false;
      }
      entry = touched_.emplace(number, decodeCategory(bytes)).first;
    }
    applyToStatistics(record, entry->second);
    return true;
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

// The records a run posts, kept small since a full file holds 32,767 of them: for each its
// number, its account's record and its amounts; a payment's date and check number, which only
// payments need, stand apart.
class Postings {
 public:
  void reserve(std::size_t count) { entries_.reserve(count); }
  void add(int recordNumber, int account, const AccountEffect& effect) {
    Entry entry{effect.amount, effect.salesTax, recordNumber, account, -1, effect.kind};
    if (effect.kind == TransactionKind::Payment) {
      entry.payment = static_cast<std::int32_t>(payments_.size());
      payments_.push_back(
          {effect.paymentDate, effect.checkNo, effect.paymentDateLength, effect.checkNoLength});
    }
    entries_.push_back(entry);
  }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  int recordNumber(std::size_t i) const { return entries_[i].recordNumber; }
  int account(std::size_t i) const { return entries_[i].account; }
  AccountEffect effect(std::size_t i) const {
    const Entry& entry = entries_[i];
    AccountEffect effect;
    effect.kind = entry.kind;
    effect.amount = entry.amount;
    effect.salesTax = entry.salesTax;
    if (entry.payment >= 0) {
      const Payment& payment = payments_[static_cast<std::size_t>(entry.payment)];
      effect.paymentDate = payment.date;
      effect.checkNo = payment.checkNo;
      effect.paymentDateLength = payment.dateLength;
      effect.checkNoLength = payment.checkNoLength;
    }
    return effect;
  }

 private:
  struct Entry {
    double amount;
    double salesTax;
    std::int32_t recordNumber;
    std::int32_t account;
    std::int32_t payment;  // its place among the payments; -1 for no payment
    TransactionKind kind;
  };
  struct Payment {
    std::array<char, 8> date;
    std::array<char, 7> checkNo;
    std::uint8_t dateLength;
    std::uint8_t checkNoLength;
  };
  std::vector<Entry> entries_;
  std::vector<Payment> payments_;
};

// What the register shows of each posting's account afterwards: its total, and its ID as stored
// (taken from the index, but for the few accounts whose stored ID is not its squeezed ID).
struct PostedAccounts {
  std::vector<double> totals;
  std::map<int, std::string> storedIds;
  std::string idOf(const AccountIndex& index, int account) const {
    auto stored = storedIds.find(account);
    if (stored != storedIds.end()) return stored->second;
    std::string id(index.squeezedId(account));
    id.resize(12, ' ');
    return id;
  }
};

// The records to post, in file order, up to the first whose account is not on file or not
// active; the summary table, the category statistics and the totals are carried along in file
// order, so every sum is added up as a record-by-record run adds it.
Postings choosePostings(SequentialRecords& records, const std::string& transactionsPath,
                        int lastRecordNumber, const AccountIndex& index, RandomFile* accounts,
                        PostingSelection selection, char dateOrder, SummaryCategories& summary,
                        CategoryStatistics& statistics, PostingResult& result) {
  Postings postings;
  postings.reserve(static_cast<std::size_t>(lastRecordNumber));
  Transaction record;  // one for every record: its texts keep their room
  for (int r = 1; r <= lastRecordNumber; ++r) {
    decodeTransactionInto(records.record(r), record);
    record.recordNumber = r;
    if (!qualifies(record, selection)) continue;
    const int found = index.find(squeeze(record.accountId));
    auto stop = [&](PostingStop why) {
      result.stop = why;
      result.squeezedId = squeeze(record.accountId);
      result.stoppedAt = r;
    };
    if (found == 0 || !index.active(found)) {
      stop(found == 0 ? PostingStop::AccountNotFound : PostingStop::AccountInactive);
      break;
    }
    if (auto bad = unsoundNumber(record)) {
      stop(PostingStop::UnsoundNumber);
      result.fault = recordFault(transactionsPath, r, result.squeezedId, *bad);
      break;
    }
    if (index.unsound(found)) {
      stop(PostingStop::UnsoundNumber);
      result.fault = recordFault(kAccountFileName, found, result.squeezedId,
                                 *unsoundNumber(decodeAccount(accounts->read(found))));
      break;
    }
    RecordFault categoryFault;
    if (!statistics.add(record, categoryFault)) {
      stop(PostingStop::UnsoundNumber);
      result.fault = categoryFault;
      break;
    }
    postings.add(r, found, effectOf(record, dateOrder));
    applyToSummary(record, summary);
    addToTotals(record, result.totals);
  }
  return postings;
}

// Whether the postings change so many accounts that nearly every page of the account file
// changes (a page holds a dozen or so records): then the file is better written anew.
bool rewritesMostAccounts(const Postings& postings, std::int64_t accountCount) {
  if (postings.empty() || accountCount == 0) return false;
  std::vector<bool> posted(static_cast<std::size_t>(accountCount) + 1);
  std::int64_t distinct = 0;
  for (std::size_t i = 0; i < postings.size(); ++i) {
    const auto n = static_cast<std::size_t>(postings.account(i));
    if (n < posted.size() && !posted[n]) {
      posted[n] = true;
      ++distinct;
    }
  }
  return distinct * 8 >= accountCount;
}

// Each account takes its records in file order; the accounts are taken in file order, so the
// master file is read and written front to back. Only the balances are read and patched: the
// bytes written are what decoding, changing and encoding the whole record would write. They are
// patched in place, or, with `replacement`, the whole file is written anew into it (it takes the
// file's place at the commit): for a posting that changes most accounts, whose pages are then
// written once instead of being saved into the journal and written again after the commit.
bool postToAccounts(RandomFile& accounts, RandomFile* replacement, const AccountIndex& index,
                    const Postings& postings, PostedAccounts& posted) {
  std::vector<std::uint32_t> byAccount(postings.size());
  for (std::uint32_t i = 0; i < byAccount.size(); ++i) byAccount[i] = i;
  std::stable_sort(byAccount.begin(), byAccount.end(), [&](std::uint32_t a, std::uint32_t b) {
    return postings.account(a) < postings.account(b);
  });
  posted.totals.resize(postings.size());
  SequentialRecords records(accounts, 512);
  RecordRuns written(replacement ? *replacement : accounts);
  std::int64_t next = 1;  // the first record not yet written
  auto copyUpTo = [&](std::int64_t end) {
    if (!replacement) return true;
    for (; next < end; ++next)
      if (!written.add(next, records.record(next))) return false;
    return true;
  };
  std::string storedId;
  for (std::size_t i = 0; i < byAccount.size();) {
    const int number = postings.account(byAccount[i]);
    if (!copyUpTo(number)) return false;
    next = number + 1;
    const std::string_view stored = records.record(number);
    storedId.assign(stored.substr(0, 12));
    std::replace(storedId.begin(), storedId.end(), '\0', ' ');
    const std::string_view squeezedId = index.squeezedId(number);
    if (storedId.compare(0, squeezedId.size(), squeezedId) != 0 ||
        storedId.find_first_not_of(' ', squeezedId.size()) != std::string::npos)
      posted.storedIds[number] = storedId;
    AccountBalances balances = readBalances(stored);
    for (; i < byAccount.size() && postings.account(byAccount[i]) == number; ++i) {
      applyEffect(postings.effect(byAccount[i]), balances);
      posted.totals[byAccount[i]] = balances.totalAccount();
    }
    if (!written.add(number, stored)) return false;
    storeBalances(written.last(), balances);
  }
  return copyUpTo(accounts.count() + 1) && written.flush();
}

// A run that cannot start changes nothing: a file it writes ends in a torn record, or the
// summary table holds an amount no sum may carry.
bool refusedBeforeStart(FileSystem& fs, const PostingFiles& files,
                        const SummaryCategories& summary, PostingResult& result) {
  const std::pair<const std::string*, int> written[] = {
      {&files.transactionFile, kTransactionRecordLength},
      {&files.accountFile, kAccountRecordLength},
      {&files.categoryFile, kCategoryRecordLength}};
  for (const auto& [path, length] : written)
    if (!wholeRecords(fs, *path, length)) {
      result.stop = PostingStop::TornFile;
      result.tornFile = *path;
      return true;
    }
  for (int k = 1; k <= kSummaryCategories; ++k)
    if (!soundNumber(summary.amounts[k], Encoding::Double, NumberRange::ByEncoding)) {
      result.stop = PostingStop::UnsoundNumber;
      result.fault = recordFault(kSummaryFileName, k, "", {"summary amount", summary.amounts[k]});
      return true;
    }
  return false;
}

}  // namespace

PostingResult postTransactions(FileSystem& fs, const PostingFiles& files, int lastRecordNumber,
                               PostingSelection selection, char dateOrder,
                               SummaryCategories& summary,
                               const std::function<void(const PostedRecord&)>& onPosted) {
  PostingResult result;
  if (refusedBeforeStart(fs, files, summary, result)) return result;
  const SummaryCategories summaryBefore = summary;
  std::optional<HistoryRun> history;
  auto fail = [&](WorkUnit& unit) {
    const std::string historyProblem = history && history->refused() ? history->problem() : "";
    if (history) history->abandon();
    unit.rollback();
    summary = summaryBefore;
    const int stoppedAt = result.stop == PostingStop::FileFailed ? result.stoppedAt : 0;
    result = {};
    result.stop = PostingStop::FileFailed;
    result.stoppedAt = stoppedAt;
    result.historyProblem = historyProblem;
    return result;
  };
  // The whole run is one unit: a file that fails leaves every file as it was before the run.
  // The history keeps every record posted, in the same unit.
  WorkUnit unit(fs, "posting");
  // With no record to look at the run writes nothing, so its history (which still refuses a
  // store it cannot use) has no file to hash before and after.
  std::vector<std::string> watched;
  if (lastRecordNumber >= 1)
    watched = {files.transactionFile, files.accountFile, files.categoryFile, files.summaryFile};
  if (unit.begun())
    history.emplace(fs, dataPathOf(files.accountFile), "posting", std::move(watched),
                    files.hashesBefore);
  if (history && !history->ready()) return fail(unit);
  std::optional<RandomFile> transactions;
  if (unit.begun() && fs.exists(files.transactionFile))
    transactions =
        RandomFile::open(fs, files.transactionFile, kTransactionRecordLength, OpenMode::Update);
  if (lastRecordNumber < 1)
    return (!history || history->finish()) && unit.commit() ? result : fail(unit);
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
  const Postings postings =
      choosePostings(records, files.transactionFile, lastRecordNumber, *index, accounts ? &*accounts : nullptr,
                     selection, dateOrder, summary, statistics, result);
  PostedAccounts posted;
  const std::string replacementPath = files.accountFile + ".NEW";
  std::optional<RandomFile> replacement;
  if (accounts && rewritesMostAccounts(postings, accounts->count())) {
    replacement =
        RandomFile::open(fs, replacementPath, kAccountRecordLength, OpenMode::Truncate);
    if (!replacement) return fail(unit);
  }
  if (!postings.empty() &&
      (!accounts ||
       !postToAccounts(*accounts, replacement ? &*replacement : nullptr, *index, postings, posted)))
    return fail(unit);
  if (!statistics.writeBack()) return fail(unit);

  // The posted flags, and what the screen and the register show of each record, in file order.
  // The flags go out a run of neighbouring records at a time, each run before its records are
  // shown.
  SequentialRecords again(*transactions);
  RecordRuns flagged(*transactions);
  constexpr char kPostedFlag = '0';
  std::size_t shown = 0;
  Transaction record;  // one for every record shown
  // A run holds the records of consecutive postings, one after the other.
  auto show = [&](std::int64_t, std::string_view run) {
    const auto length = static_cast<std::size_t>(kTransactionRecordLength);
    for (std::size_t at = 0; at < run.size(); at += length, ++shown) {
      const int r = postings.recordNumber(shown);
      const std::string_view bytes = run.substr(at, length);
      history->transaction(files.transactionFile, r, bytes);
      if (onPosted) {
        decodeTransactionInto(bytes, record);
        record.recordNumber = r;
        const std::string id = posted.idOf(*index, postings.account(shown));
        onPosted(PostedRecord{record, id, posted.totals[shown],
                              signedAmountOf(postings.effect(shown))});
      }
    }
  };
  for (std::size_t i = 0; i < postings.size(); ++i) {
    const int r = postings.recordNumber(i);
    if (!flagged.continues(r) && !flagged.flush(show)) return fail(unit);
    if (!flagged.add(r, again.record(r))) return fail(unit);
    flagged.last()[kPostedFlagOffset] = kPostedFlag;
  }
  if (!flagged.flush(show)) return fail(unit);
  if (!storeSummaryCategories(fs, files.summaryFile, summary)) return fail(unit);
  if (history) {
    history->counted(result.totals.posted,
                     result.totals.charges + result.totals.income + result.totals.credits);
    if (replacement) history->replacedBy(files.accountFile, replacementPath);
    if (!history->finish()) return fail(unit);
  }
  if (replacement) {
    replacement.reset();
    accounts.reset();
    if (!fs.rename(replacementPath, files.accountFile)) return fail(unit);
  }
  if (!unit.commit()) return fail(unit);
  return result;
}

}  // namespace drav::transactions
