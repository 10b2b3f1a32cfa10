/*
 * Turns the due recurring categories into transactions. appendAutomaticCharges() first refuses
 * torn files and an unsound tax rate, then begins a WorkUnit, walks the category file in record
 * order, appends one charge at a time through AppendingFile and marks the category as applied.
 * Both files change within the same unit, and finishAppending() commits or undoes them together.
 * The AppendResult carries the reason for a stop and the record numbers back to the caller.
 */
#include "transactions/automatic_charges.h"

#include <cstdio>
#include <optional>

#include "common/text/money.h"
#include "common/text/text.h"
#include "common/data/account_file.h"
#include "common/data/account_index.h"
#include "common/data/random_file.h"
#include "common/data/system_file.h"
#include "transactions/posting.h"

namespace drav::transactions {

// The day test is "on or after", so a charge for the 15th is still picked up by a run on the 20th.
// The billing day is compared as given; appendAutomaticCharges() passes it through billingDay()
// first.
bool automaticChargeDue(const TransactionCategory& category, int today) {
  return category.autoBilling == "Y" && today >= category.autoBillingDay &&
         category.autoStatus == "A" && category.pendingFlag == "1";
}

std::string transactionDate(const Date& today) {
  const int parts[] = {today.year % 100, today.month % 100, today.day % 100};
  // A negative part would give a character below '0', so it goes to snprintf instead.
  if (parts[0] >= 0 && parts[1] >= 0 && parts[2] >= 0) {
    // Each part is two digits: the common case, written without a format.
    std::string text(6, '0');
    for (std::size_t i = 0; i < 3; ++i) {
      text[2 * i] = static_cast<char>('0' + parts[i] / 10);
      text[2 * i + 1] = static_cast<char>('0' + parts[i] % 10);
    }
    return text;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", today.year % 100, today.month % 100,
                today.day % 100);
  return text;
}

namespace {

// A billing day outside 0..27 counts as day 1 (and is written back so).
int billingDay(int stored) {
  // Day 0 is kept because it means a charge on every run; 28 or 31 becomes 1.
  return stored < 0 || stored > 27 ? 1 : stored;
}

Transaction automaticCharge(const TransactionCategory& category, int categoryNumber,
                            bool accountTaxable, const Date& today, double salesTaxRate,
                            std::string comment) {
  Transaction record;
  record.accountId = trim(category.autoAccountId);
  record.date = transactionDate(today);
  record.description = category.description;
  record.comment = std::move(comment);
  record.amount = category.unitPrice;
  record.salesTax = category.taxable == "Y" && accountTaxable
                        ? centsRounding(category.unitPrice * salesTaxRate)
                        : 0.0;
  record.summaryCategory = category.summaryCategory;
  record.quantity = 1;
  record.category = static_cast<float>(categoryNumber);
  return record;
}

}  // namespace

AppendingFile::AppendingFile(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {
  // A missing file is not a failure: file_ stays empty, usable_ stays true and count() is 0, so
  // the run starts at record 1 and write() creates the file.
  if (fs_.exists(path_)) {
    file_ = RandomFile::open(fs_, path_, kTransactionRecordLength, OpenMode::Update);
    usable_ = file_.has_value();
  }
}

bool AppendingFile::write(std::int64_t n, std::string_view record) {
  if (!file_) file_ = RandomFile::open(fs_, path_, kTransactionRecordLength, OpenMode::ReadWrite);
  if (!file_ || record.size() != static_cast<std::size_t>(kTransactionRecordLength)) return false;
  if (!runs_) runs_.emplace(*file_, kRecordsPerWrite);
  return runs_->add(n, record);
}

AppendResult tornFileStop(const std::string& path) {
  AppendResult result;
  result.stop = AppendStop::TornFile;
  result.tornFile = path;
  return result;
}

std::optional<AppendResult> unsoundTaxRate(double salesTaxRate) {
  if (soundNumber(salesTaxRate, Encoding::Double, NumberRange::Fraction)) return std::nullopt;
  AppendResult result;
  result.stop = AppendStop::UnsoundNumber;
  result.fault = recordFault(kSystemFileName, 0, "", {"sales tax rate", salesTaxRate});
  return result;
}

// The end of an appending run: a file that failed undoes it, anything else commits what was
// appended (a stop at an account not on file, or at a full file, keeps what came before it).
AppendResult finishAppending(WorkUnit& unit, AppendResult result) {
  // commit() is not tried after a file failure, and a commit that fails is rolled back as well.
  // The counts are then cleared, so that the caller reports no undone records as saved.
  if (result.stop != AppendStop::FileFailed && unit.commit()) return result;
  unit.rollback();
  result.stop = AppendStop::FileFailed;
  result.lastWritten = 0;
  result.appended = 0;
  return result;
}

AppendResult appendAutomaticCharges(FileSystem& fs, const AutomaticChargeFiles& files,
                                    const Date& today, double salesTaxRate,
                                    const CommentPrompt& askComment) {
  // Covers the two files this run writes; the account file is only read.
  for (const auto& [path, length] : {std::pair{files.transactionFile, kTransactionRecordLength},
                                     std::pair{files.categoryFile, kCategoryRecordLength}})
    if (!wholeRecords(fs, path, length)) return tornFileStop(path);
  if (auto refused = unsoundTaxRate(salesTaxRate)) return *refused;
  AppendResult result;
  WorkUnit unit(fs, "automatic charges");
  AppendingFile transactions(fs, files.transactionFile);
  // If the account file cannot be opened, `index` stays empty and the first due category with
  // sound numbers ends the run as AccountNotOnFile.
  auto accounts = RandomFile::open(fs, files.accountFile, kAccountRecordLength, OpenMode::Read);
  std::optional<AccountIndex> index;
  if (accounts) index = AccountIndex::build(*accounts);
  const bool categoriesOnFile = fs.exists(files.categoryFile);
  std::optional<RandomFile> categories;
  if (categoriesOnFile)
    categories = RandomFile::open(fs, files.categoryFile, kCategoryRecordLength, OpenMode::Update);
  // A missing category file is no failure, merely a run with nothing to charge; one that exists
  // but cannot be opened is.
  if (!unit.begun() || !transactions.usable() || (categoriesOnFile && !categories)) {
    result.stop = AppendStop::FileFailed;
    return finishAppending(unit, result);
  }
  std::int64_t next = transactions.count() + 1;
  result.firstRecord = static_cast<int>(next);
  const std::int64_t categoryCount = categories ? categories->count() : 0;
  std::optional<SequentialRecords> records;
  if (categories) records.emplace(*categories);

  for (int n = 1; n <= categoryCount; ++n) {
    const std::string_view bytes = records->record(n);
    TransactionCategory category = decodeCategory(bytes);
    // Must precede the due test: a stored 31 becomes 1 and is due on the 5th, instead of waiting
    // for the 31st.
    category.autoBillingDay = billingDay(category.autoBillingDay);
    if (!automaticChargeDue(category, today.day)) continue;
    // Comes after the due test, so a bad number in a category that is not due does not stop the
    // run.
    if (auto bad = unsoundNumber(categoryRecordFields(), bytes)) {
      result.stop = AppendStop::UnsoundNumber;
      result.fault = recordFault(kCategoryFileName, n, "", *bad);
      break;
    }

    // The search compares squeezed, upper-case IDs; the record keeps the trimmed ID.
    const int found = index ? index->find(upperCase(squeeze(category.autoAccountId))) : 0;
    if (found == 0) {
      result.stop = AppendStop::AccountNotOnFile;
      result.accountId = trim(category.autoAccountId);
      break;
    }
    if (!index->active(found)) continue;  // stays pending for a later run
    // Record numbers are 16-bit: the file cannot grow past its last number.
    if (next > kMaxRecords) {
      result.stop = AppendStop::FileFull;
      break;
    }
    std::string comment = askComment ? askComment(category.autoAccountId) : std::string();
    const Transaction record = automaticCharge(category, n, index->taxable(found), today,
                                               salesTaxRate, std::move(comment));
    if (!transactions.write(next, encodeTransaction(record, static_cast<int>(next)))) {
      result.stop = AppendStop::FileFailed;
      break;
    }
    result.lastWritten = static_cast<int>(next);
    ++next;
    ++result.appended;
    // Day 0 skips the marking and so stays pending. For other days the rewritten record also
    // carries the corrected billing day; if that write fails, the rollback covers the charge as
    // well.
    if (category.autoBillingDay != 0) {
      category.pendingFlag = "0";
      if (!categories->write(n, encodeCategory(category, CategoryWriter::Transactions))) {
        result.stop = AppendStop::FileFailed;
        break;
      }
    }
  }
  // Needed after a break too: write() may only hold a record, and the charges before a stop must
  // reach the file before the commit. A failed flush replaces the earlier stop, so the run is
  // undone.
  if (!transactions.flush()) result.stop = AppendStop::FileFailed;
  return finishAppending(unit, result);
}

}  // namespace drav::transactions
