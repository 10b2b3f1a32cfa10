// Edit Transactions: a chosen record is shown on the entry form, its lines are changed with the
// entry steps, and it is written back at its own number. Posted, billed and deleted records are
// refused.
#include "common/console/editors.h"
#include "common/text/money.h"
#include "common/text/text.h"
#include "transactions/entry_steps.h"
#include "transactions/operations.h"
#include "transactions/posting.h"
#include "transactions/record_choice.h"

namespace drav::transactions {
namespace {

constexpr std::string_view kCannotEdit =
    "CANNOT EDIT A POSTED, BILLED, OR DELETED RECORD ... Key to CONTINUE";

enum class Outcome { Save, Drop };

char firstCharacter(std::string_view text) {
  return text.empty() ? ' ' : text[0];
}

// A record without a category of TRANS.CAT (a late charge carries 0) is edited against its own
// figures: its description, its price per unit and its summary category, so that a line left
// alone keeps what the record holds.
TransactionCategory standInCategory(const Transaction& record) {
  TransactionCategory category;
  category.description = record.description;
  category.unitPrice = record.quantity != 0 ? record.amount / record.quantity : record.amount;
  category.taxable = record.salesTax != 0 ? "Y" : "N";
  category.autoBilling = "N";
  category.summaryCategory = record.summaryCategory;
  return category;
}

// Puts the record, its account and its category where the entry steps work on them.
void loadRecord(TransactionsState& state, const Transaction& record) {
  state.transaction = record;
  // Matched by the squeezed ID, as every reader of a transaction matches its account: an ID
  // typed with an inner blank still finds its account and its tax exemption.
  AccountSearch search = state.accounts().search(squeeze(record.accountId));
  state.accountFound = search.found;
  state.account = search.found ? search.account : Account{};

  const int number = wholeNumber(record.category);
  TransactionCategory category;
  if (number < 1 || number > state.categoryCount || !state.categories().read(number, category))
    category = standInCategory(record);
  state.category = category;
  state.memo = firstCharacter(category.description) == '\'';
  state.presetComment = false;
  std::string numberText = number > 0 ? decimalText(static_cast<double>(number)) : std::string();
  state.rememberedCategoryText = trim(numberText);
  state.rememberedQuantity = record.quantity;
  state.defaultDate = showDate(record.date, state.dateOrder());
}

void writeField(Console& console, int row, int col, int width, std::string_view text) {
  console.write(row, col, std::string(static_cast<std::size_t>(width), ' '));
  console.write(row, col, text);
}

void showRecord(TransactionsState& state) {
  Console& console = state.console;
  const Transaction& t = state.transaction;
  console.setColour(console.colours.bright);
  writeField(console, 5, 33, 12, t.accountId);
  console.write(5, 58, picture(t.recordNumber, "####"));
  writeField(console, 6, 37, 8, showDate(t.date, state.dateOrder()));
  console.write(7, 44, picture(t.category, "####"));
  writeField(console, 8, 33, 30, t.description);
  writeField(console, 9, 39, 9, picture(t.quantity, "######.##"));
  writeField(console, 10, 38, 1, state.category.taxable);
  writeField(console, 11, 29, 30, t.comment);
  showAmounts(state);
  showBalancePanel(state);
}

std::string askLineToChange(Console& console) {
  console.setColour(console.colours.text);
  console.write(14, 20, std::string(45, ' '));
  console.write(14, 20, "Line to Change, 0 = SAVE, ESC to ABORT: ");
  return defaultTextEditor(console, "0", 1).text;
}

// The line-to-change loop; Drop when ESC abandoned the changes.
Outcome changeLines(TransactionsState& state) {
  Console& console = state.console;
  Transaction& t = state.transaction;
  for (;;) {
    showRecord(state);
    const std::string line = askLineToChange(console);
    if (console.escapeFlag()) return Outcome::Drop;
    if (line == "0") return Outcome::Save;
    if (line == "1") {
      if (!dateStep(state)) return Outcome::Drop;
    } else if (line == "2") {
      if (!categoryStep(state)) return Outcome::Drop;
      t.summaryCategory = static_cast<float>(storedSummaryCategory(
          wholeNumber(state.category.summaryCategory), state.account.taxable()));
      recomputeAfterCategoryChange(state);
      if (state.memo) commentStep(state);  // ESC keeps the comment as it was
    } else if (line == "3") {
      if (state.memo) continue;  // a memo carries no amount
      t.description = state.category.description;
      if (!amountStep(state)) return Outcome::Drop;
      // The new figure is priced as a new category is: quantity x unit price, not rounded.
      recomputeAfterCategoryChange(state);
    } else if (line == "4") {
      commentStep(state);  // ESC keeps the comment as it was
    }
  }
}

}  // namespace

void editTransactions(TransactionsState& state) {
  Console& console = state.console;
  TransactionFile file = state.transactionFile();
  int current = state.lastRecordNumber;

  for (;;) {
    drawEntryForm(state, "EDIT TRANSACTIONS");
    Transaction record;
    const Choice choice =
        chooseRecord(console, file, {5, 59, 4}, state.lastRecordNumber, current, record);
    if (choice == Choice::Escaped) return;
    if (choice == Choice::NotFound) continue;
    loadRecord(state, record);
    showRecord(state);
    if (record.posted == '0' || record.billed == '0' || record.deleted == '0') {
      messageLine(console, kCannotEdit);
      current = state.lastRecordNumber;
      continue;
    }
    if (changeLines(state) == Outcome::Save) writeBack(console, file, state.transaction);
  }
}

}  // namespace drav::transactions
