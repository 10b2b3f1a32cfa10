#pragma once
// The entry form and its field steps, shared by Enter Transactions and Edit Transactions. Each
// step works on the transaction, account and category held in the state and returns false when
// the operator pressed ESC in it (the caller then abandons the transaction or the operation).
#include <string>
#include <string_view>

#include "common/data/category_files.h"
#include "transactions/transactions_state.h"

namespace drav::transactions {

// Clears the screen and draws the form with its title centred on row 2, the frame, the labels,
// the category list of the current page and "ESC to EXIT". The record number is the caller's.
void drawEntryForm(TransactionsState& state, std::string_view title);
// Rows 15 to 25: the current category page, automatic-billing categories in light green.
void drawCategoryList(TransactionsState& state);
// The account's name centred on row 4 and its balances at column 65 (nothing when no account
// was found).
void showBalancePanel(TransactionsState& state);
// Row 12: "Sales Tax: " and "Amount: " of the transaction, in the field colour.
void showAmounts(TransactionsState& state);

// Step 1: the account ID, offered from the last account accepted. A found, active account fills
// state.account, the transaction's account ID and state.lastAccountId, and shows the panel.
bool accountStep(TransactionsState& state);
// Step 2: the date, offered from state.defaultDate; a valid date becomes the default.
bool dateStep(TransactionsState& state);
// Step 3: the category number with the paging keys; fills state.category, the transaction's
// category and description, state.memo, and remembers the number typed.
bool categoryStep(TransactionsState& state);
// Step 4: the amount or quantity; the "-" and "_" rules; amount rounded to cents and sales tax.
// The caller skips it for a memo transaction.
bool amountStep(TransactionsState& state);
// Step 5: the comment (not asked when preset); the check number rule for payments.
bool commentStep(TransactionsState& state);

// After the category was changed on a filled form: the amount becomes the transaction's quantity
// x the new unit price (not rounded), the sales tax follows from it, both are shown; a memo
// category makes amount, sales tax and quantity 0. (Entry sets the quantity to the remembered
// quantity first; edit keeps the record's.)
void recomputeAfterCategoryChange(TransactionsState& state);

// The rules of the steps, as plain values.

// 1-6 are payments.
inline bool isPayment(int summaryCategory) {
  return summaryCategory >= 1 && summaryCategory <= 6;
}
// The summary category stored: a taxable sale (7) to a tax-exempt account counts under 8.
int storedSummaryCategory(int categorySummary, bool accountTaxable);
// amount x rate when the category is taxable ("Y") and the account is too; otherwise 0.
double salesTaxFor(double amount, const TransactionCategory& category, bool accountTaxable,
                   double salesTaxRate);
// The "-" and "_" descriptions: the figure's text, a blank and the category description
// without its first character, cut to 30.
std::string figureDescription(std::string_view figureText, std::string_view categoryDescription);
// The comment the "_" rule presets.
std::string perUnitPriceComment(double unitPrice);
// A payment's comment whose value is not 0 is a check number.
std::string paymentComment(std::string_view typed);

}  // namespace drav::transactions
