#include "transactions/automatic_charges.h"

#include <cstdio>

#include "common/console/money.h"
#include "common/console/text.h"
#include "common/data/account_file.h"
#include "common/data/random_file.h"
#include "transactions/posting.h"

namespace drav::transactions {

bool automaticChargeDue(const TransactionCategory& category, int today) {
  return category.autoBilling == "Y" && today >= category.autoBillingDay &&
         category.autoStatus == "A" && category.pendingFlag == "1";
}

std::string transactionDate(const Date& today) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", today.year % 100, today.month % 100,
                today.day % 100);
  return text;
}

namespace {

// A billing day outside 0..27 counts as day 1 (and is written back so).
int billingDay(int stored) {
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

AppendResult appendAutomaticCharges(FileSystem& fs, const AutomaticChargeFiles& files,
                                    const Date& today, double salesTaxRate,
                                    const CommentPrompt& askComment) {
  TransactionFile transactions(fs, files.transactionFile);
  AccountFile accounts(fs, files.accountFile);
  CategoryFile categories(fs, files.categoryFile);
  AppendResult result;
  // A missing transaction file is created by the first append.
  int next = transactions.exists() ? transactions.count() + 1 : 1;
  result.firstRecord = next;
  const int categoryCount = categories.exists() ? categories.count() : 0;

  for (int n = 1; n <= categoryCount; ++n) {
    TransactionCategory category;
    if (!categories.read(n, category)) {
      result.stop = AppendStop::FileFailed;
      break;
    }
    category.autoBillingDay = billingDay(category.autoBillingDay);
    if (!automaticChargeDue(category, today.day)) continue;

    // The search compares squeezed, upper-case IDs; the record keeps the trimmed ID.
    AccountSearch search = accounts.search(upperCase(squeeze(category.autoAccountId)));
    if (!search.found) {
      result.stop = AppendStop::AccountNotOnFile;
      result.accountId = trim(category.autoAccountId);
      break;
    }
    if (!search.account.active()) continue;  // stays pending for a later run
    // Record numbers are 16-bit: the file cannot grow past its last number.
    if (next > kMaxRecords) {
      result.stop = AppendStop::FileFull;
      break;
    }
    std::string comment = askComment ? askComment(category.autoAccountId) : std::string();
    const Transaction record = automaticCharge(category, n, search.account.taxable(), today,
                                               salesTaxRate, std::move(comment));
    if (!transactions.write(next, record)) {
      result.stop = AppendStop::FileFailed;
      break;
    }
    result.lastWritten = next;
    ++next;
    ++result.appended;
    if (category.autoBillingDay != 0) {
      category.pendingFlag = "0";
      if (!categories.write(n, category, CategoryWriter::Transactions)) {
        result.stop = AppendStop::FileFailed;
        break;
      }
    }
  }
  return result;
}

}  // namespace drav::transactions
