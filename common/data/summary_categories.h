#pragma once
// What each of the 23 summary categories stands for. The numbers with a fixed meaning for posting
// and billing (payments, taxable and tax-exempt sales, sales tax, service charges, credits) keep it
// whatever they are named; a new installation names them as below.
#include <string_view>

#include "common/data/category_files.h"

namespace drav {

enum class SummaryKind {
  Payment,        // 1-6: income; posting lowers the account's past due and balance
  TaxableSale,    // 7: becomes 8 when entered for a tax-exempt account
  ExemptSale,     // 8
  Charge,         // 9-20 (and anything out of range)
  SalesTax,       // 21: posting adds the sales tax of every transaction here
  ServiceCharge,  // 22: late charges and their notices
  Credit,         // 23: also taken off summary category 1
};

// The numbers of the kinds that are one category each, for the runs that add to them by number.
inline constexpr int kSalesTaxSummary = 21;
inline constexpr int kServiceChargeSummary = 22;
inline constexpr int kCreditSummary = 23;

SummaryKind summaryKind(int number);
// The fixed meaning of a number, in a few words; empty for the ordinary charges 9 to 20.
std::string_view summaryMeaning(int number);

// The 23 categories of a new installation: named for their kinds, amounts 0, update flags "N".
SummaryCategories standardSummaryCategories();

}  // namespace drav
