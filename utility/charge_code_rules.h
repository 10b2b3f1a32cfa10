#pragma once
// The rules a charge code's values keep, as plain values: each check says why a value is refused,
// or returns an empty text when it is taken.
#include <string>
#include <string_view>

#include "common/data/category_files.h"

namespace drav::utility {

// The summary category a code counts under, 0 when the stored number is none of 1 to 23.
int summaryNumber(const TransactionCategory& code);

// A charge code made on the add screen before anything is typed: a price of 1 (the typed figure
// is the amount), not taxable, not automatic, status "A", billing day 1, due this period.
TransactionCategory newChargeCode();

std::string checkDescription(std::string_view text);
// An empty text is 0; otherwise the amount rules of the settings (0 to 999999.99, two decimals).
std::string readUnitPrice(std::string_view text, double& price);
// 1 to 23, but not 21 and 22: posting fills those with the sales tax and the late charges.
std::string readSummaryNumber(std::string_view text, int& number);
// Whether the summary category fits a code that is taxable and / or automatic: payments and
// credits carry no sales tax and are never charged automatically; a taxable sale does not count
// as a tax-exempt one (8).
std::string summaryMisfit(int summary, bool taxable, bool automatic);
std::string checkStatus(std::string_view text);
std::string readBillingDay(std::string_view text, int& day);

// The last check before a save: an automatic charge needs its account.
std::string saveProblem(const TransactionCategory& code);

}  // namespace drav::utility
