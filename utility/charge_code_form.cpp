// The charge code form: where each item stands, what it offers, how it is checked and shown.
#include "utility/charge_code_form.h"

#include <array>

#include "common/console/editors.h"
#include "common/text/money.h"
#include "common/text/text.h"
#include "common/data/account_file.h"
#include "common/data/system_fields.h"
#include "utility/charge_code_rules.h"
#include "utility/screen_parts.h"

namespace drav::utility {
namespace {

// The values start at 1 because each is the number the user types and, less one, the index into
// kItems, a subtraction placeOf makes. Loops and callers cast plain ints to it, so a new item
// needs its enumerator, its kItems row in the same position and a higher kChargeCodeItems
// together.
enum class Item { Description = 1, UnitPrice, Taxable, Summary, Automatic, Account, Status, Day };

struct ItemPlace {
  const char* label;
  int row;
  int width;       // of the entry
  int shownWidth;  // of the value shown (the price with its currency, the summary with its name)
  const char* hint;
};

// clang-format off
const std::array<ItemPlace, kChargeCodeItems> kItems = {{
  {"1. Description:",                 6, 30, 30, "begins with ' for a note, * not in use, - or _ the quantity first"},
  {"2. Unit Price:",                  7, 10, 12, "the amount of one unit; 1 makes the figure typed the amount"},
  {"3. Taxable (Y or N):",            8,  1,  1, "Y: sales tax is added, unless the account is tax exempt"},
  {"4. Summary Category:",            9,  2, 23, "1-6 payments, 7 taxable, 8 tax-exempt, 9-20 charges, 23 credits"},
  {"5. Automatic Billing (Y or N):", 11,  1,  1, "Y: Apply Automatic Charges bills it to one account each period"},
  {"6. Account ID:",                 12, 12, 12, "the account the automatic charge goes to; it must be on file"},
  {"7. Status (A or I):",            13,  1,  1, "A: the automatic charge is made; I: it is stopped"},
  {"8. Billing Day (0-27):",         14,  2,  2, "charged once a period from this day of the month; 0: every run"},
}};
// clang-format on

constexpr int kLabelCol = 10;
constexpr int kValueCol = 41;
// The 12 columns of the ID run from 41 to 52, so the name starts at 54 after one blank.
constexpr int kNameCol = 54;  // the account's name, beside its ID
constexpr int kNameWidth = 21;
constexpr int kHintRow = 20;
constexpr int kQuestionRow = 23;  // the item and save questions
constexpr int kQuestionCol = 13;
constexpr const char* kMoney = "######.##";

const ItemPlace& placeOf(Item item) {
  return kItems[static_cast<std::size_t>(item) - 1];
}

// Blanks the full width before writing, so that a shorter value leaves no tail of a longer one,
// and cuts text that would run past the width. With an empty text it just clears the field, which
// is how editChargeCodeItem uses it.
void writeAt(Console& console, int colour, int row, int col, int width, std::string_view text) {
  console.setColour(colour);
  console.write(row, col, std::string(static_cast<std::size_t>(width), ' '));
  console.write(row, col, text.substr(0, static_cast<std::size_t>(width)));
}

std::string money(const UtilityState& state, double value) {
  return state.settings.record.currency + picture(value, kMoney);
}

// The account's name, or why there is none.
std::string accountName(UtilityState& state, const std::string& id) {
  const std::string key = upperCaseId(squeeze(id));
  // An ID that squeezes to nothing has no name to look up: the field stays blank, with no "(not on
  // file)", and the account file is not opened.
  if (key.empty()) return {};
  AccountFile accounts(state.files(), state.dataFile(kAccountFileName));
  const AccountSearch found = accounts.search(key);
  return found.found ? trim(found.account.name) : "(not on file)";
}

void showItem(UtilityState& state, const ChargeCodeForm& form, Item item) {
  Console& console = state.console;
  const TransactionCategory& c = form.code;
  const int row = placeOf(item).row;
  const int bright = console.colours.bright;
  switch (item) {
    case Item::Description:
      return writeAt(console, bright, row, kValueCol, 30, c.description);
    case Item::UnitPrice:
      return writeAt(console, bright, row, kValueCol, placeOf(item).shownWidth,
                     money(state, c.unitPrice));
    case Item::Taxable:
      return writeAt(console, bright, row, kValueCol, 1, c.taxable);
    case Item::Summary: {
      // summaryNumber gives 0 for a stored number out of range, so this test also guards the index
      // into the names, which are held under the category number itself. With two digits and a
      // space, 20 of the 23 columns are left for the name.
      const int n = summaryNumber(c);
      const std::string name = n > 0 ? form.summary.names[static_cast<std::size_t>(n)] : "";
      return writeAt(console, bright, row, kValueCol, placeOf(item).shownWidth,
                     n > 0 ? picture(n, "##") + " " + name : std::string());
    }
    case Item::Automatic:
      return writeAt(console, bright, row, kValueCol, 1, c.autoBilling);
    case Item::Account:
      writeAt(console, bright, row, kValueCol, 12, c.autoAccountId);
      return writeAt(console, console.colours.text, row, kNameCol, kNameWidth,
                     accountName(state, c.autoAccountId));
    case Item::Status:
      return writeAt(console, bright, row, kValueCol, 1, c.autoStatus);
    case Item::Day:
      return writeAt(console, bright, row, kValueCol, 2, picture(c.autoBillingDay, "##"));
  }
}

// The bare value put into the editor, without the currency or the name that showItem adds. It has
// to be text that take can read back, and editChargeCodeItem compares the answer with it to see
// whether the value was kept. An unusable summary number gives an empty text, so the user has to
// type one.
std::string offered(const TransactionCategory& c, Item item) {
  switch (item) {
    case Item::Description:
      return trim(c.description);
    case Item::UnitPrice:
      return typedNumber(c.unitPrice);
    case Item::Taxable:
      return trim(c.taxable);
    case Item::Summary:
      return summaryNumber(c) > 0 ? std::to_string(summaryNumber(c)) : std::string();
    case Item::Automatic:
      return trim(c.autoBilling);
    case Item::Account:
      return trim(c.autoAccountId);
    case Item::Status:
      return trim(c.autoStatus);
    case Item::Day:
      return std::to_string(c.autoBillingDay);
  }
  return {};
}

// Whatever is not Y or y, an empty answer included, counts as N. The two flags are therefore
// refused through summaryMisfit and not for the letter typed.
std::string yesOrNo(const std::string& typed) {
  return upperCase(trim(typed)) == "Y" ? "Y" : "N";
}

// Takes a typed value into `c` when the item's rules allow it; otherwise says why.
std::string take(UtilityState& state, TransactionCategory& c, Item item, const std::string& typed) {
  // The flags as they stand before this change. Taxable, Summary and Automatic depend on one
  // another, so whichever is typed is checked against the other two. A code under category 8 that
  // is to become taxable must first move to 7: typing Y at item 3 while the category is still 8 is
  // refused.
  const bool taxable = c.taxable == "Y";
  const bool automatic = c.autoBilling == "Y";
  switch (item) {
    case Item::Description: {
      std::string why = checkDescription(typed);
      if (why.empty()) c.description = typed;
      return why;
    }
    case Item::UnitPrice:
      // The price is read straight into `c`; a failed read does no harm because the caller passes
      // a copy and drops it on refusal.
      return readUnitPrice(typed, c.unitPrice);
    case Item::Taxable: {
      const std::string flag = yesOrNo(typed);
      std::string why = summaryMisfit(summaryNumber(c), flag == "Y", automatic);
      if (why.empty()) c.taxable = flag;
      return why;
    }
    case Item::Summary: {
      int n = 0;
      std::string why = readSummaryNumber(typed, n);
      // The fit is checked once the number itself is accepted, so the first reason found is the
      // one shown. The record holds the category as a float, which keeps such small whole numbers
      // exact.
      if (why.empty()) why = summaryMisfit(n, taxable, automatic);
      if (why.empty()) c.summaryCategory = static_cast<float>(n);
      return why;
    }
    case Item::Automatic: {
      const std::string flag = yesOrNo(typed);
      std::string why = summaryMisfit(summaryNumber(c), taxable, flag == "Y");
      if (why.empty()) c.autoBilling = flag;
      return why;
    }
    case Item::Account: {
      // Stored as the account file keeps IDs, so that the automatic charges run finds it.
      const std::string key = upperCaseId(squeeze(typed));
      if (key.empty()) {
        // While the code is automatic its account can be replaced but not emptied; the flag has to
        // be turned to N first.
        if (automatic) return "An automatic charge needs an account";
        c.autoAccountId.clear();
        return {};
      }
      AccountFile accounts(state.files(), state.dataFile(kAccountFileName));
      if (!accounts.search(key).found) return state.settings.Noun + " " + key + " Not on File";
      c.autoAccountId = key;
      return {};
    }
    case Item::Status: {
      const std::string status = upperCase(trim(typed));
      std::string why = checkStatus(status);
      if (why.empty()) c.autoStatus = status;
      return why;
    }
    case Item::Day:
      return readBillingDay(typed, c.autoBillingDay);
  }
  return {};
}

}  // namespace

void drawChargeCodeForm(UtilityState& state, const ChargeCodeForm& form, std::string_view title) {
  Console& console = state.console;
  startFormScreen(console, title);
  console.write(4, kLabelCol, "Charge Code No:");
  writeAt(console, console.colours.bright, 4, kValueCol, 5, std::to_string(form.number));
  for (int n = 1; n <= kChargeCodeItems; ++n) {
    const Item item = static_cast<Item>(n);
    // showItem changes the console's colour, so the label's colour is set again on each pass.
    console.setColour(console.colours.text);
    console.write(placeOf(item).row, kLabelCol, placeOf(item).label);
    showItem(state, form, item);
  }
  // What posting has counted: shown, never typed.
  const TransactionCategory& c = form.code;
  const struct {
    int row;
    const char* label;
    std::string value;
  } statistics[] = {
      {16, "Posted Count:", picture(c.postedCount, "######")},
      {17, "Posted Amount:", money(state, c.postedAmount)},
      {18, "Posted Quantity:", picture(c.postedQuantity, kMoney)},
  };
  for (const auto& line : statistics) {
    console.setColour(console.colours.text);
    console.write(line.row, kLabelCol, line.label);
    writeAt(console, console.colours.bright, line.row, kValueCol, 12, line.value);
  }
}

bool editChargeCodeItem(UtilityState& state, ChargeCodeForm& form, int number) {
  // A number outside 1 to 8 is passed over with true, which tells editItems to carry on: typing 9
  // at its prompt just brings the prompt back.
  if (number < 1 || number > kChargeCodeItems) return true;
  Console& console = state.console;
  const Item item = static_cast<Item>(number);
  const ItemPlace& place = placeOf(item);
  // Remembered before the loop, which may replace form.code. The follow-up questions at the end
  // depend on the flag going from off to on, so keeping a "Y" does not ask them again.
  const bool wasAutomatic = form.code.autoBilling == "Y";
  showHint(console, kHintRow, place.hint);
  bool again = false;  // asked again after a refusal
  for (;;) {
    const std::string current = offered(form.code, item);
    // Clears the width shown, not the width typed: for the summary that is 23 columns against 2,
    // so the old name is gone while a new number is typed.
    writeAt(console, console.colours.text, place.row, kValueCol, place.shownWidth, "");
    const TextResult typed =
        offerText(console, {place.row, kValueCol, place.width}, current, again);
    // ESC gives up this item alone: form.code still holds its value, which showItem puts back,
    // together with the items taken earlier. The false it returns lets the caller end the whole
    // round of questions.
    if (typed.escaped) {
      if (again) clearQuestionRow(console, kQuestionRow, kQuestionCol);
      showItem(state, form, item);
      showHint(console, kHintRow, "");
      return false;
    }
    // A value kept as offered is not checked again: it stays as it is. Nothing offered is no
    // value to keep.
    if (!current.empty() && typed.text == current) break;
    // take works on a copy, so a refused value leaves the working code untouched, even where a
    // reader has already written into its field.
    TransactionCategory changed = form.code;
    const std::string why = take(state, changed, item, typed.text);
    if (why.empty()) {
      form.code = changed;
      // changeCode asks about saving when this is set. A value kept as offered leaves it alone,
      // but retyping the same value in another spelling sets it.
      form.changed = true;
      break;
    }
    refuseValue(console, why, kQuestionRow, kQuestionCol, "Item " + std::to_string(number));
    again = true;
  }
  if (again) clearQuestionRow(console, kQuestionRow, kQuestionCol);
  showItem(state, form, item);
  showHint(console, kHintRow, "");
  // The recursion goes one level deep, since none of the three items is Automatic itself. ESC in
  // one of them leaves the flag at "Y", possibly with no account yet; saveProblem holds back the
  // save until one is given.
  if (item == Item::Automatic && !wasAutomatic && form.code.autoBilling == "Y") {
    for (Item next : {Item::Account, Item::Status, Item::Day})
      if (!editChargeCodeItem(state, form, static_cast<int>(next))) return false;
  }
  return true;
}

}  // namespace drav::utility
