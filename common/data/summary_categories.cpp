/*
 * Maps a summary category number to its fixed kind, words that kind for display, and builds the
 * starting tables of a new installation. The kind depends on the number alone, so renaming a
 * category changes nothing in how it is treated. The names below must therefore stay in step with
 * the numbers in summaryKind.
 */
#include "common/data/summary_categories.h"

namespace drav {

SummaryKind summaryKind(int number) {
  if (number >= 1 && number <= 6) return SummaryKind::Payment;
  switch (number) {
    case 7:
      return SummaryKind::TaxableSale;
    case 8:
      return SummaryKind::ExemptSale;
    case kSalesTaxSummary:
      return SummaryKind::SalesTax;
    case kServiceChargeSummary:
      return SummaryKind::ServiceCharge;
    case kCreditSummary:
      return SummaryKind::Credit;
    default:
      // 9 to 20 land here, and so do 0, negatives and numbers above 23: an unknown number counts
      // as an ordinary charge, not an error.
      return SummaryKind::Charge;
  }
}

std::string_view summaryMeaning(int number) {
  // Number 1 is a payment kind like 2 to 6, but credits touch it too, so it is worded before the
  // switch.
  if (number == 1) return "payments (income); credits are also taken off it";
  switch (summaryKind(number)) {
    case SummaryKind::Payment:
      return "payments (income)";
    case SummaryKind::TaxableSale:
      return "taxable sales (8 for a tax-exempt account)";
    case SummaryKind::ExemptSale:
      return "tax-exempt sales";
    case SummaryKind::SalesTax:
      return "sales tax: posting adds the tax of every sale";
    case SummaryKind::ServiceCharge:
      return "service charges: the late charges";
    case SummaryKind::Credit:
      return "credits";
    case SummaryKind::Charge:
      break;
  }
  return {};
}

SummaryCategories standardSummaryCategories() {
  // Indexed by category number, hence the empty entry 0; inserting a name would shift those after
  // it off their kinds.
  static const char* const kNames[24] = {
      "",
      "CASH PAYMENTS",
      "CHECK PAYMENTS",
      "CREDIT CARD PAYMENTS",
      "BANK TRANSFERS",
      "OTHER PAYMENTS",
      "PREPAYMENTS",
      "TAXABLE SALES",
      "TAX-EXEMPT SALES",
      "LABOUR",
      "RENTALS",
      "SERVICE CONTRACTS",
      "DELIVERY",
      "INSTALLATION",
      "REPAIRS",
      "SUPPLIES",
      "CONSULTING",
      "FREIGHT",
      "INTEREST",
      "MISCELLANEOUS",
      "OTHER CHARGES",
      "SALES TAX",
      "SERVICE CHARGES",
      "CREDITS",
  };
  SummaryCategories tables;
  for (int n = 1; n <= kSummaryCategories; ++n) {
    tables.names[n] = kNames[n];
    tables.amounts[n] = 0;
    tables.updateFlags[n] = "N";
  }
  return tables;
}

}  // namespace drav
