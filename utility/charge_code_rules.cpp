/*
 * Decides which values a charge code may hold and what a new one starts with. The read functions
 * turn typed text into a number and hand it back through their reference, while the check
 * functions judge a value as it is given. A refusal is returned as its message and acceptance as
 * an empty text, so a caller can run checks in turn and stop at the first message. summaryMisfit
 * ties the category to the two flags and has to be asked again when one of the three changes.
 */
#include "utility/charge_code_rules.h"

#include <cmath>

#include "common/text/text.h"
#include "common/data/summary_categories.h"
#include "common/data/system_fields.h"
#include "utility/screen_parts.h"

namespace drav::utility {
namespace {

bool chargedToTheAccount(int summary) {
  const SummaryKind kind = summaryKind(summary);
  return kind != SummaryKind::Payment && kind != SummaryKind::Credit;
}

}  // namespace

int summaryNumber(const TransactionCategory& code) {
  const float number = code.summaryCategory;
  // The range is tested before the cast, since converting NaN or a huge float to int is undefined.
  // So 7.4 counts as 7, while 0.9 and 23.2 count as none.
  if (!std::isfinite(number) || number < 1 || number > kSummaryCategories) return 0;
  return static_cast<int>(std::nearbyint(number));
}

TransactionCategory newChargeCode() {
  TransactionCategory code;
  code.unitPrice = 1;
  code.taxable = "N";
  code.autoBilling = "N";
  code.autoStatus = "A";
  code.pendingFlag = "1";
  code.autoBillingDay = 1;
  return code;
}

std::string checkDescription(std::string_view text) {
  return trim(text).empty() ? "A charge code needs a description" : std::string();
}

std::string readUnitPrice(std::string_view text, double& price) {
  const std::string typed = trim(text);
  if (typed.empty()) {
    price = 0;
    return {};
  }
  const Outcome read = readNumber(FieldKind::Money, typed, price);
  return read.ok() ? std::string() : read.message;
}

std::string readSummaryNumber(std::string_view text, int& number) {
  int value = 0;
  if (!wholeNumber(trim(text), value) || value < 1 || value > kSummaryCategories)
    return "The summary category is a number from 1 to 23";
  if (summaryKind(value) == SummaryKind::SalesTax)
    return "Summary category 21 holds the sales tax that posting adds";
  if (summaryKind(value) == SummaryKind::ServiceCharge)
    return "Summary category 22 is kept for the late charges";
  // Set once the checks have passed, so a refusal leaves the caller's number as it was.
  number = value;
  return {};
}

std::string summaryMisfit(int summary, bool taxable, bool automatic) {
  if (taxable && !chargedToTheAccount(summary)) return "Payments and credits carry no sales tax";
  if (taxable && summaryKind(summary) == SummaryKind::ExemptSale)
    return "Summary category 8 is for tax-exempt sales";
  if (automatic && !chargedToTheAccount(summary))
    return "An automatic charge must be a charge (summary 7 to 20)";
  return {};
}

std::string checkStatus(std::string_view text) {
  // Capitals are expected: take raises the letter first, and a plain "a" would be refused here.
  return text == "A" || text == "I" ? std::string() : "The status is A (charged) or I (stopped)";
}

std::string readBillingDay(std::string_view text, int& day) {
  int value = 0;
  if (!wholeNumber(trim(text), value) || value > 27)
    return "The billing day is 0 (every run) or a day from 1 to 27";
  day = value;
  return {};
}

std::string saveProblem(const TransactionCategory& code) {
  if (code.autoBilling == "Y" && trim(code.autoAccountId).empty())
    return "An automatic charge needs an account";
  return {};
}

}  // namespace drav::utility
