// The entry form and its field steps.
#include "transactions/entry_steps.h"

#include <algorithm>
#include <cmath>

#include "common/console/editors.h"
#include "common/text/money.h"
#include "common/text/text.h"
#include "transactions/framed_screen.h"

namespace drav::transactions {
namespace {

// Draws the transaction form and runs its fields as separate steps that the entry and edit screens
// call in their own order. Each step reads and checks one field, then stores the result in the
// shared TransactionsState; false means that ESC ended the step. Later steps build on earlier
// ones: the amount and tax need the account and category already in the state, and the comment
// step needs the category and the presetComment flag that amountStep sets. The helpers at the end
// work out derived values and texts from their arguments alone.
constexpr int kAutomaticColour = 10;  // light green
constexpr int kPlainColour = 7;       // key help, and automatic categories in monochrome
const std::string kCurrency = "$";

// Blanks the full width first, so a shorter value leaves no remains of a longer one. The colour
// stays bright afterwards.
void writeBright(Console& console, int row, int col, int width, std::string_view text) {
  console.setColour(console.colours.bright);
  console.write(row, col, std::string(static_cast<std::size_t>(width), ' '));
  console.write(row, col, text);
}

char firstCharacter(std::string_view text) {
  return text.empty() ? ' ' : text[0];
}

// Clamping comes before rounding so that a huge stored value cannot overflow the conversion. The
// result lies between -1 and 99, and is 0 for NaN or infinity.
int categorySummary(const TransactionCategory& category) {
  const float sc = category.summaryCategory;
  return std::isfinite(sc) ? static_cast<int>(std::lround(std::clamp(sc, -1.0f, 99.0f))) : 0;
}

// "DISPLAY CONTROL" and the paging keys between the two columns of the category list.
void showKeyHelp(Console& console, bool shown) {
  if (shown) {
    console.setColour(kPlainColour);
    console.write(17, 38, "DISPLAY");
    console.write(18, 38, "CONTROL");
    console.setBlink(true);
    const char* keysHelp[] = {"PgDn", "PgUp", "Home", "End", "Up Dn"};
    for (int i = 0; i < 5; ++i) console.write(20 + i, 39, keysHelp[i]);
    console.setBlink(false);
    return;
  }
  console.setColour(console.colours.text);
  console.write(17, 38, std::string(7, ' '));
  console.write(18, 38, std::string(7, ' '));
  for (int row = 20; row <= 24; ++row) console.write(row, 39, std::string(5, ' '));
}

// Turns to another page of the category list when the key asks for one.
void turnPage(TransactionsState& state, const std::string& key) {
  const int page = pageAfterKey(key, state.categoryPage, state.categoryPageCount);
  // Skips the reload and redraw when the key leads to no other page, for instance when the page
  // number is already at its limit.
  if (page == state.categoryPage) return;
  state.categoryPage = page;
  state.page = loadCategoryPage(state.platform.files, state.settings.dataFile(kCategoryFileName),
                                page, state.categoryCount);
  drawCategoryList(state);
}

// The category number field: up to four digits, the remembered number offered first, the
// paging keys turning the list. False on ESC.
bool readCategoryNumber(TransactionsState& state, std::string& text) {
  Console& console = state.console;
  const FieldPosition field{7, 44, 4};
  std::string key;
  // A remembered number is accepted with Enter alone. Any other key except ESC drops the offer and
  // becomes the first key of a new entry: with 12 offered, typing 3 and Enter gives "3", not
  // "123".
  if (!state.rememberedCategoryText.empty()) {
    setOfferColours(console);
    console.write(7, 44, picture(numericValue(state.rememberedCategoryText), "####"));
    console.locate(7, 44);
    key = console.waitForKey();
    if (console.escapeFlag()) return false;
    if (isKey(key, keys::kEnter)) {
      text = state.rememberedCategoryText;
      writeBright(console, 7, 44, 4, picture(numericValue(text), "####"));
      return true;
    }
  }
  drawShadeField(console, field);
  console.setColour(console.colours.bright);
  // The key that rejected the offer is still waiting to be handled, so a new one is read only when
  // nothing was offered.
  if (key.empty()) key = console.waitForKey();
  std::string digits;
  for (;; key = console.waitForKey()) {
    if (isKey(key, keys::kEsc)) {
      // The flag is set by hand because this loop reads raw keys, and the screens also look at
      // escapeFlag.
      console.setEscapeFlag(true);
      return false;
    }
    if (isKey(key, keys::kEnter)) break;
    if (isKey(key, keys::kBackspace)) {
      if (!digits.empty()) {
        // The erase needs the old length to find the character on the screen, so it comes before
        // pop_back.
        eraseTypedCharacter(console, field, static_cast<int>(digits.size()));
        digits.pop_back();
      }
    } else if (key.size() == 1 && key[0] >= '0' && key[0] <= '9' && digits.size() < 4) {
      digits += key[0];
      console.print(key);
    } else if (isPagingKey(key)) {
      turnPage(state, key);
      // Redrawing the list changes the colour and moves the cursor, so both are put back for the
      // next digit.
      console.setColour(console.colours.bright);
      locateInField(console, field, static_cast<int>(digits.size()));
    }
  }
  // May be empty when Enter is pressed at once; categoryStep then asks again.
  text = digits;
  writeBright(console, 7, 44, 4,
              digits.empty() ? std::string() : picture(numericValue(digits), "####"));
  return true;
}

// The account's details on the form once it is accepted. The ID is kept as it was typed,
// upper-cased; every reader matches it to its account by the squeezed ID.
void acceptAccount(TransactionsState& state, const Account& account, const std::string& id) {
  state.account = account;
  state.accountFound = true;
  state.lastAccountId = id;
  state.transaction.accountId = id;
  showBalancePanel(state);
}

}  // namespace

// The numbers 1 to 4 in the labels are what the operator types at "Line to Change", so they must
// agree with the branches in the entry and edit screens.
void drawEntryForm(TransactionsState& state, std::string_view title) {
  Console& console = state.console;
  clearWithFrame(console, 3, 13, 15, 63);
  console.write(2, centreColumn(title), title);
  const std::string date = state.dateOrder() == 'A' ? "(MM/DD/YY): " : "(DD/MM/YY): ";
  const struct {
    int row, col;
    std::string text;
  } labels[] = {
      {5, 17, "   " + state.settings.Noun + " Id: "},
      {5, 48, "Record No: "},
      {6, 17, "1. " + date},
      {7, 17, "2. Transaction Category: "},
      {8, 17, "   Description: "},
      {9, 17, "3. Amount or Quantity: "},
      {10, 17, "   Taxable (Y or N): "},
      {11, 17, "4. Comment: "},
  };
  for (const auto& label : labels) console.write(label.row, label.col, label.text);
  drawCategoryList(state);
  console.setColour(console.colours.text);
  console.write(14, 20, "ESC to EXIT");
}

void drawCategoryList(TransactionsState& state) {
  Console& console = state.console;
  const ColourSet& colours = console.colours;
  console.setColour(colours.frame);
  console.write(15, 1, std::string(28, '-') + " TRANSACTION CATEGORIES");
  console.write(15, 53, std::string(28, '-'));
  // Pages count from 1 and hold 20 categories, so page 2 starts at number 21. Entries 1 to 10 fill
  // rows 16 to 25 on the left, and entry 11 starts again at row 16 in column 46.
  const int firstNumber = 20 * (state.categoryPage - 1);
  for (int i = 1; i <= 20; ++i) {
    const bool automatic = state.page.autoBilling[i] == "Y";
    console.setColour(automatic ? (colours.monochrome ? kPlainColour : kAutomaticColour)
                                : colours.text);
    const int row = 16 + (i - 1) % 10;
    const int col = i <= 10 ? 2 : 46;
    console.write(row, col,
                  picture(firstNumber + i, "####") + " " + fitWidth(state.page.description[i], 30));
  }
  console.setColour(colours.text);
}

// Does nothing until an account has been found, so the edit form shows no balances for a record
// whose account is missing. The total is past due plus present balance plus charges; payments are
// shown but not subtracted.
void showBalancePanel(TransactionsState& state) {
  if (!state.accountFound) return;
  Console& console = state.console;
  const Account& a = state.account;
  const std::string name = trim(a.name);
  console.setColour(console.colours.field);
  console.write(4, centreColumn(name), name);
  console.setColour(console.colours.text);
  const std::string_view money = "######.##";
  console.write(4, 65, "PD:  " + picture(a.pastDue, money));
  console.write(5, 65, "PB:  " + picture(a.presentBalance, money));
  console.write(6, 65, "Ch:  " + picture(a.charges, money));
  console.write(7, 65, "     ---------");
  console.write(8, 65, "Tot: " + picture(a.pastDue + a.presentBalance + a.charges, money));
  console.write(10, 65, "Py:  " + picture(a.payments, money));
  console.write(11, 65, "Dt:   " + a.paymentDate);
  console.write(12, 65, "Am:  " + picture(a.lastPayment, money));
}

// The tax is rounded only for display; the transaction keeps the unrounded value.
void showAmounts(TransactionsState& state) {
  Console& console = state.console;
  console.setColour(console.colours.field);
  console.write(12, 20,
                "Sales Tax: " + picture(centsRounding(state.transaction.salesTax), "###.##"));
  console.write(12, 45, "Amount: " + picture(state.transaction.amount, "#####.##"));
}

// Loops until an active account on file is chosen or ESC is pressed. Refused entries leave the
// state as it was, so the earlier account is offered again.
bool accountStep(TransactionsState& state) {
  Console& console = state.console;
  const Settings& s = state.settings;
  for (;;) {
    console.setColour(console.colours.text);
    TextResult typed;
    if (state.lastAccountId.empty()) {
      typed = textEditor(console, {5, 33, 12});
    } else {
      console.locate(5, 33);
      typed = defaultTextEditor(console, state.lastAccountId, 12);
    }
    if (typed.escaped) return false;

    // The last account kept as it was accepted; it is looked up again only when the form no
    // longer holds it (another operation ran in between).
    if (typed.text == state.lastAccountId && state.accountFound &&
        state.account.squeezedId() == squeeze(state.lastAccountId)) {
      acceptAccount(state, state.account, state.lastAccountId);
      return true;
    }
    const std::string id = upperCaseId(typed.text);
    AccountSearch search = state.accounts().search(squeeze(id));
    if (!search.found) {
      messageLine(console, s.Noun + " " + id + " Not on File ... Key to CONTINUE");
      continue;
    }
    if (!search.account.active()) {
      messageLine(console, s.Noun + " " + id + " is not active ... Key to CONTINUE");
      continue;
    }
    acceptAccount(state, search.account, id);
    return true;
  }
}

// Keeps the date in two forms: yymmdd in the transaction, and in the operator's order as the
// default. An accepted date is thus offered for the next transaction.
bool dateStep(TransactionsState& state) {
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.text);
    console.locate(6, 37);
    const TextResult typed = defaultTextEditor(console, state.defaultDate, 8);
    if (typed.escaped) return false;
    const DateCheck check = dateCheck(typed.text, state.dateOrder());
    if (!check.valid) {
      messageLine(console, check.message);
      continue;
    }
    state.defaultDate = showDate(check.yymmdd, state.dateOrder());
    state.transaction.date = check.yymmdd;
    writeBright(console, 6, 37, 8, state.defaultDate);
    return true;
  }
}

// Nothing is stored in the category or the transaction until every test has passed, so ESC after a
// refusal keeps the earlier choice. The first character of a description acts as a marker: '*' is
// refused as unassigned and an apostrophe makes a memo. amountStep acts on '-' and '_'.
bool categoryStep(TransactionsState& state) {
  Console& console = state.console;
  showKeyHelp(console, true);
  for (;;) {
    std::string text;
    if (!readCategoryNumber(state, text)) return false;
    const long number = std::lround(numericValue(text));
    if (text.empty() || number == 0) continue;
    TransactionCategory category;
    // The count is tested first, so a number beyond the last category is never read from the file.
    if (number > state.categoryCount ||
        !state.categories().read(static_cast<int>(number), category)) {
      messageLine(console, "Transaction Category Not On File");
      // Without an offer the next pass opens an empty field.
      state.rememberedCategoryText.clear();
      continue;
    }
    console.setColour(console.colours.text);
    console.write(11, 17, isPayment(categorySummary(category)) ? "4. Check No:" : "4. Comment: ");
    if (category.autoBilling == "Y") {
      messageLine(console, "Automatic Billing Categories CANNOT Be Used");
      continue;
    }
    if (firstCharacter(category.description) == '*') {
      messageLine(console, "Transaction Category Not Assigned");
      state.rememberedCategoryText.clear();
      continue;
    }

    showKeyHelp(console, false);
    state.category = category;
    state.transaction.description = category.description;
    writeBright(console, 8, 33, 30, category.description);
    state.memo = firstCharacter(category.description) == '\'';
    writeBright(console, 10, 38, 1, state.memo ? std::string() : category.taxable);
    state.rememberedCategoryText = text;
    // Together with the remembered text this completes the choice; the summary category and the
    // amounts are left to the callers.
    state.transaction.category = static_cast<float>(number);
    return true;
  }
}

// Needs state.category and state.account to be set. The figure is a quantity multiplied by the
// unit price: 3 at 12.50 gives 37.50, and a tax rate of 0.06 then gives 2.25.
bool amountStep(TransactionsState& state) {
  Console& console = state.console;
  Transaction& t = state.transaction;
  AmountResult figure;
  if (state.rememberedQuantity != 0) {
    figure = defaultAmountEditor(console, Flavour::Transactions, 9, 39, 9, state.rememberedQuantity,
                                 "######.##", kCurrency);
  } else {
    figure = amountEditor(console, Flavour::Transactions, {9, 40, 8, 38, AmountMode::ShortAmount},
                          kCurrency);
  }
  if (figure.escaped) return false;

  const char rule = firstCharacter(state.category.description);
  if (rule == '-' || rule == '_') {
    // Built from the category's description and not from the transaction's, so entering the amount
    // again replaces the figure instead of adding a second one.
    t.description = figureDescription(figure.text, state.category.description);
    writeBright(console, 8, 33, 30, t.description);
  }
  if (rule == '_') {
    t.comment = perUnitPriceComment(state.category.unitPrice);
    // Tells commentStep to show this text instead of asking for a comment.
    state.presetComment = true;
  } else if (state.presetComment) {
    // The comment preset for another category no longer applies.
    t.comment.clear();
    state.presetComment = false;
  }
  state.rememberedQuantity = figure.number;
  t.quantity = figure.number;
  // Rounded to cents before the tax is worked out, so the tax matches the amount shown.
  t.amount = centsRounding(figure.number * state.category.unitPrice);
  t.salesTax = salesTaxFor(t.amount, state.category, state.account.taxable(),
                           state.settings.record.salesTaxRate);
  showAmounts(state);
  return true;
}

// On ESC the comment is left unchanged, which lets the edit screen ignore a false result.
bool commentStep(TransactionsState& state) {
  Console& console = state.console;
  Transaction& t = state.transaction;
  if (state.presetComment) {
    writeBright(console, 11, 29, 30, t.comment);
    return true;
  }
  console.setColour(console.colours.text);
  const TextResult typed = textEditor(console, {11, 29, 30});
  if (typed.escaped) return false;
  t.comment = typed.text;
  if (isPayment(categorySummary(state.category))) {
    t.comment = paymentComment(typed.text);
    console.setColour(console.colours.text);
    console.write(11, 17, "4. Comment:  ");
  }
  return true;
}

// Call after categoryStep, which sets the category and memo flag used here. Unlike amountStep, it
// leaves the product unrounded. For a memo the quantity becomes 0, but rememberedQuantity is
// untouched, so the entry screen can restore it when the category changes again.
void recomputeAfterCategoryChange(TransactionsState& state) {
  Transaction& t = state.transaction;
  if (state.memo) {
    t.amount = t.salesTax = t.quantity = 0;
  } else {
    t.amount = t.quantity * state.category.unitPrice;
    t.salesTax = salesTaxFor(t.amount, state.category, state.account.taxable(),
                             state.settings.record.salesTaxRate);
  }
  // A comment preset for the category before stays, but may now be changed.
  if (firstCharacter(state.category.description) != '_') state.presetComment = false;
  showAmounts(state);
}

// Category 7 becomes 8 for an account that is not taxable; other values pass through unchanged.
int storedSummaryCategory(int categorySummary, bool accountTaxable) {
  return categorySummary == 7 && !accountTaxable ? 8 : categorySummary;
}

// Both the category and the account must be taxable, and only a capital "Y" counts. The rate is a
// fraction and the result is not rounded: 19.99 at 0.0625 gives 1.249375.
double salesTaxFor(double amount, const TransactionCategory& category, bool accountTaxable,
                   double salesTaxRate) {
  return category.taxable == "Y" && accountTaxable ? amount * salesTaxRate : 0;
}

// Replaces the marker character with the figure: "3" and "-Hours" give "3 Hours". The test for an
// empty description is needed because substr(1) would throw on it. The result is cut to the 30
// characters of the field.
std::string figureDescription(std::string_view figureText, std::string_view categoryDescription) {
  std::string text(figureText);
  text += ' ';
  if (!categoryDescription.empty()) text += categoryDescription.substr(1);
  return text.substr(0, 30);
}

// Drops the first character of decimalText so that the digits follow the dollar sign directly.
// This relies on that character not being a digit.
std::string perUnitPriceComment(double unitPrice) {
  return "Per Unit Price is $" + decimalText(unitPrice).substr(1);
}

// "1234" becomes "Check No. 1234", while text with a numeric value of 0 is returned as typed. The
// prefix takes 10 of the 30 characters, so at most 20 typed ones are kept.
std::string paymentComment(std::string_view typed) {
  if (numericValue(typed) == 0) return std::string(typed);
  return ("Check No. " + std::string(typed)).substr(0, 30);
}

}  // namespace drav::transactions
