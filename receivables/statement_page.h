#pragma once
// The values the statement printer keeps between its calls: those of the statement being printed
// and of its current page. They outlive a billing run, since the test mask of the next run prints
// with the page number, account ID and account the last output left behind.
#include <string>

#include "common/data/account_file.h"
#include "receivables/billing_files.h"

namespace drav::receivables {

struct StatementPage {
  int pageNumber = 0;          // 1 on the first page of a statement; raised by every page head
  int lineNumber = 0;          // the number of the last transaction line
  bool footDone = false;       // set by a page foot, cleared by a page head
  double amountNowDue = 0;     // set by the summary of charges, cleared by a page head
  double statementNumber = 0;  // a double, as the system file holds it
  double carriedBalance = 0;   // present balance + past due, in cents, when the statement began
  double periodCharges = 0;    // the account's charges, in cents, when the statement began
  bool openStatement = false;  // a statement has been begun and not yet summed up
  CategoryTotals totals{};     // the statement's transactions by summary category
  std::string accountId;       // the ID printed in the page head
  Account account;             // the working account: address block, reference, finance charge
};

}  // namespace drav::receivables
