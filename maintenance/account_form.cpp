// The account form: frame, labels, and how each of the 21 items is typed, edited and shown.
#include "maintenance/account_form.h"

#include <array>
#include <cmath>

#include "common/console/editors.h"
#include "common/text/text.h"

namespace drav::maintenance {
namespace {

enum class Kind { Id, Text, YesNo, Money, Total, Rate };

struct Item {
  int number;
  const char* label;  // item 1's label carries the account noun and is formed when drawn
  int labelRow, labelCol;
  int row, col;  // where the item is typed
  int width;     // text items: the entry width, which is also the stored width
  int shownCol;  // money items: where the currency symbol starts; others: the entry column
  Kind kind;
  std::string Account::*text = nullptr;
  double Account::*amount = nullptr;
  std::string MaintenanceState::*carryOver = nullptr;  // offered again for the next new account
  bool upperOnAdd = false;                             // upper-cased when typed on the add screen
  bool upperOnChange = false;                          // upper-cased when changed
};

// clang-format off
const std::array<Item, kFormItems> kItems = {{
  { 1, "",                            4, 10,  4, 26, 12, 26, Kind::Id,    &Account::id},
  { 2, "2. Name:",                    5, 10,  5, 19, 30, 19, Kind::Text,  &Account::name},
  { 3, "3. Address1:",                6, 10,  6, 23, 27, 23, Kind::Text,  &Account::address1},
  { 4, "4. Address2:",                7, 10,  7, 23, 27, 23, Kind::Text,  &Account::address2},
  { 5, "5. City:",                    8, 10,  8, 19, 25, 19, Kind::Text,  &Account::city, nullptr,
       &MaintenanceState::carryOverCity},
  { 6, "6. State:",                   8, 47,  8, 57, 15, 57, Kind::Text,  &Account::state, nullptr,
       &MaintenanceState::carryOverState, true, true},
  { 7, "7. ZIP:",                     9, 10,  9, 18, 10, 18, Kind::Text,  &Account::zip, nullptr,
       &MaintenanceState::carryOverZip, true, false},
  { 8, "8. Contact:",                 9, 47,  9, 59, 15, 59, Kind::Text,  &Account::contact},
  { 9, "9. Telephone:",              10, 10, 10, 24, 14, 24, Kind::Text,  &Account::telephone},
  {10, "10. Tax Exempt:",            10, 46, 10, 62,  1, 62, Kind::YesNo, &Account::taxExempt},
  {11, "11. Charges:",               11,  9, 11, 34,  0, 31, Kind::Money, nullptr, &Account::charges},
  {12, "12. Payments:",              11, 46, 11, 63,  0, 60, Kind::Money, nullptr, &Account::payments},
  {13, "13. Present Balance:",       12,  9, 12, 34,  0, 31, Kind::Money, nullptr, &Account::presentBalance},
  {14, "14. Past Due:",              12, 46, 12, 63,  0, 60, Kind::Money, nullptr, &Account::pastDue},
  {15, "15. Total Account:",         13,  9, 13, 31,  0, 31, Kind::Total},
  {16, "16. YTD:",                   13, 46, 13, 63,  0, 60, Kind::Money, nullptr, &Account::ytd},
  {17, "17. Last Payment:",          15,  9, 15, 34,  0, 31, Kind::Money, nullptr, &Account::lastPayment},
  {18, "18. Payment Date:",          16,  9, 16, 29,  8, 29, Kind::Text,  &Account::paymentDate},
  {19, "19. Check No:",              16, 46, 16, 60,  7, 60, Kind::Text,  &Account::checkNo},
  {20, "20. Monthly Finance Charge:", 18, 9, 18, 39,  0, 39, Kind::Rate,  nullptr,
       &Account::monthlyFinanceCharge},
  {21, "21. Reference:",             20,  9, 20, 24, 30, 24, Kind::Text,  &Account::reference},
}};
// clang-format on

constexpr int kAddMoneyWidth = 8;
constexpr int kChangeMoneyWidth = 9;
constexpr const char* kMoneyPicture = "######.##";
constexpr const char* kChangeRatePicture = "##.######";
// The rate is rewritten two columns right of its display column, where a money item's figure
// starts behind the currency symbol; two columns to the left puts it under its entry.
constexpr int kRateDisplayColumn = 37;

const Item& itemAt(int number) {
  return kItems[static_cast<std::size_t>(number - 1)];
}

std::string_view currency(const MaintenanceState& state) {
  return state.settings.record.currency;
}

FieldPosition entryField(const Item& item) {
  return {item.row, item.col, item.width};
}

int displayColumn(const Item& item) {
  return item.kind == Kind::Rate ? kRateDisplayColumn : item.shownCol;
}
AmountMode amountMode(const Item& item) {
  return item.kind == Kind::Rate ? AmountMode::Rate : AmountMode::None;
}

void showAmount(MaintenanceState& state, const Item& item, double value) {
  rewriteAmount(state.console, Flavour::Maintenance, item.row, displayColumn(item),
                amountMode(item), value, currency(state));
}

std::string yesOrNo(const std::string& answer) {
  return upperCase(answer) == "Y" ? "Y" : "N";
}

// Offers `current` at the item's place; an empty value leaves nothing to offer.
TextResult offerText(Console& console, const Item& item, const std::string& current) {
  if (current.empty()) return textEditor(console, entryField(item));
  console.locate(item.row, item.col);
  return defaultTextEditor(console, current, item.width);
}

// The question after the present balance: a credit balance is stored negative.
Outcome creditQuestion(MaintenanceState& state, double amount) {
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.write(23, 13, "Is this a CREDIT BALANCE (Y or N): ");
  console.locate(23, 48);
  const TextResult answer = defaultTextEditor(console, "N", 1);
  // The hint goes back in the bright colour the answer's editor leaves behind.
  console.setColour(console.colours.bright);
  console.write(23, 13, fitWidth("ESC to EXIT", 36));
  if (answer.escaped) return Outcome::Escaped;

  double balance = amount;
  if (upperCase(answer.text) == "Y") {
    balance = -amount;
  } else if (amount < 0) {
    balance = -amount;
  }
  state.account.presentBalance = balance;
  showAmount(state, itemAt(13), balance);
  return Outcome::Done;
}

// Stores a typed money amount; the present balance goes through the credit question first.
Outcome storeAmount(MaintenanceState& state, const Item& item, const AmountResult& typed) {
  if (typed.escaped) return Outcome::Escaped;
  if (item.number == 13) return creditQuestion(state, typed.number);
  state.account.*item.amount = typed.number;
  return Outcome::Done;
}

Outcome enterText(MaintenanceState& state, const Item& item, EntryOrder order) {
  const bool carried = item.carryOver != nullptr && order == EntryOrder::Normal;
  const TextResult typed = carried ? offerText(state.console, item, state.*item.carryOver)
                                   : textEditor(state.console, entryField(item));
  if (typed.escaped) return Outcome::Escaped;
  const std::string value = item.upperOnAdd ? upperCase(typed.text) : typed.text;
  state.account.*item.text = value;
  if (carried) state.*item.carryOver = value;
  return Outcome::Done;
}

Outcome enterYesNo(MaintenanceState& state, const Item& item, EntryOrder order) {
  TextResult typed;
  if (order == EntryOrder::Normal) {
    state.console.locate(item.row, item.col);
    typed = defaultTextEditor(state.console, "N", 1);
  } else {
    typed = textEditor(state.console, entryField(item));
  }
  if (typed.escaped) return Outcome::Escaped;
  state.account.*item.text = yesOrNo(typed.text);
  return Outcome::Done;
}

Outcome enterAmount(MaintenanceState& state, const Item& item) {
  const AmountField field{item.row, item.col, kAddMoneyWidth, displayColumn(item),
                          amountMode(item)};
  return storeAmount(state, item,
                     amountEditor(state.console, Flavour::Maintenance, field, currency(state)));
}

Outcome editText(MaintenanceState& state, const Item& item) {
  const TextResult typed = offerText(state.console, item, trim(state.account.*item.text));
  if (typed.escaped) return Outcome::Escaped;
  state.account.*item.text = item.upperOnChange ? upperCase(typed.text) : typed.text;
  return Outcome::Done;
}

Outcome editYesNo(MaintenanceState& state, const Item& item) {
  state.console.locate(item.row, item.col);
  const TextResult typed = defaultTextEditor(state.console, state.account.*item.text, 1);
  if (typed.escaped) return Outcome::Escaped;
  state.account.*item.text = yesOrNo(typed.text);
  return Outcome::Done;
}

// The stored amount is offered without its sign; a credit balance gets its sign back through
// the credit question.
Outcome editAmount(MaintenanceState& state, const Item& item) {
  const AmountField field{item.row, item.col, kChangeMoneyWidth, displayColumn(item),
                          amountMode(item)};
  const char* pictureText = item.kind == Kind::Rate ? kChangeRatePicture : kMoneyPicture;
  return storeAmount(
      state, item,
      defaultAmountEditor(state.console, Flavour::Maintenance, field,
                          std::fabs(state.account.*item.amount), pictureText, currency(state)));
}

bool changesTotal(int item) {
  return item == 11 || item == 13 || item == 14;
}

// An item typed by `type` (the ID is never typed here; the total is only shown), the total shown
// again afterwards when `showsTotal`. ESC is handed back.
template <typename Type>
Outcome typeItem(MaintenanceState& state, int number, bool showsTotal, Type type) {
  if (number < 1 || number > kFormItems) return Outcome::Done;
  const Item& item = itemAt(number);
  if (item.kind == Kind::Id) return Outcome::Done;
  if (item.kind == Kind::Total) {
    showTotal(state);
    return Outcome::Done;
  }
  if (type(item) == Outcome::Escaped) return Outcome::Escaped;
  if (showsTotal) showTotal(state);
  return Outcome::Done;
}

}  // namespace

void drawForm(MaintenanceState& state) {
  Console& console = state.console;
  console.setColour(console.colours.frame);
  console.clear();
  console.boxedFrame(2, 22, 7, 75);
  console.setColour(console.colours.text);
  for (const Item& item : kItems) {
    const std::string label =
        item.number == 1 ? "1. " + state.settings.Noun + " ID:" : std::string(item.label);
    console.write(item.labelRow, item.labelCol, label);
  }
}

Outcome enterItem(MaintenanceState& state, int number, EntryOrder order) {
  // In the normal order of entry the total follows item 14 only.
  const bool showsTotal = order == EntryOrder::Normal ? number == 14 : changesTotal(number);
  return typeItem(state, number, showsTotal, [&](const Item& item) {
    if (item.kind == Kind::Text) return enterText(state, item, order);
    if (item.kind == Kind::YesNo) return enterYesNo(state, item, order);
    return enterAmount(state, item);  // money and the rate
  });
}

Outcome editItem(MaintenanceState& state, int number) {
  return typeItem(state, number, changesTotal(number), [&](const Item& item) {
    if (item.kind == Kind::Text) return editText(state, item);
    if (item.kind == Kind::YesNo) return editYesNo(state, item);
    return editAmount(state, item);  // money and the rate
  });
}

void showAccount(MaintenanceState& state, const std::string& shownId) {
  Console& console = state.console;
  for (const Item& item : kItems) {
    switch (item.kind) {
      case Kind::Id:
        showValue(console, entryField(item), fitWidth(shownId, 12));
        break;
      case Kind::Text:
      case Kind::YesNo:
        showValue(console, entryField(item), fitWidth(state.account.*item.text, item.width));
        break;
      case Kind::Money:
      case Kind::Rate:
        showAmount(state, item, state.account.*item.amount);
        break;
      case Kind::Total:
        showTotal(state);
        break;
    }
  }
}

void showTotal(MaintenanceState& state) {
  showAmount(state, itemAt(15), state.account.totalAccount());
}

}  // namespace drav::maintenance
