// Enter Transactions: one transaction at a time on the entry form, appended when saved.
#include <cmath>

#include "common/console/editors.h"
#include "common/text/money.h"
#include "common/text/text.h"
#include "common/data/random_file.h"
#include "transactions/control_report.h"
#include "transactions/entry_steps.h"
#include "transactions/operations.h"
#include "transactions/record_choice.h"

namespace drav::transactions {
namespace {

enum class Outcome { Saved, Abandoned, Leave };

// One character at row 14, column 20, the row cleared first; empty on ESC.
std::string askAtRow14(Console& console, const std::string& prompt, const std::string& offered) {
  console.setColour(console.colours.text);
  console.write(14, 20, std::string(45, ' '));
  console.write(14, 20, prompt);
  const TextResult answer = defaultTextEditor(console, offered, 1);
  if (answer.escaped) return {};
  return upperCase(answer.text);
}

int summaryOf(const TransactionCategory& category) {
  const float sc = category.summaryCategory;
  return std::isfinite(sc) && sc > 0 && sc < 100 ? static_cast<int>(std::lround(sc)) : 0;
}

void fullFileMessage(Console& console) {
  messageLine(console, "The Transaction File Is Full (32,767 Records) ... Key to CONTINUE");
}

Outcome save(TransactionsState& state) {
  Transaction& t = state.transaction;
  t.posted = t.billed = t.deleted = '1';
  t.summaryCategory =
      static_cast<float>(storedSummaryCategory(summaryOf(state.category), state.account.taxable()));
  t.recordNumber = state.nextRecordNumber;
  if (state.nextRecordNumber > kMaxRecords) {
    fullFileMessage(state.console);
    return Outcome::Leave;
  }
  // A damaged tax rate or price must not reach the file (posting would carry it on).
  if (auto bad = unsoundNumber(t)) {
    messageLine(state.console,
                "Transaction Not Saved: " + describeNumberFault(*bad) + " ... Key to CONTINUE");
    return Outcome::Abandoned;
  }
  if (!state.transactionFile().whole()) {
    tellTornFile(state.console, state.transactionFileName);
    return Outcome::Abandoned;
  }
  if (!state.transactionFile().write(state.nextRecordNumber, t)) {
    messageLine(state.console,
                "Transaction Not Saved, the file cannot be written ... Key to CONTINUE");
    return Outcome::Abandoned;
  }
  state.lastWrittenRecord = state.nextRecordNumber;
  ++state.nextRecordNumber;
  ++state.savedCount;
  return Outcome::Saved;
}

// A line of the form done again; false when ESC abandoned the transaction.
bool changeLine(TransactionsState& state, const std::string& line) {
  if (line == "1") return dateStep(state);
  if (line == "2") {
    state.transaction.quantity = state.rememberedQuantity;
    if (!categoryStep(state)) return false;
    recomputeAfterCategoryChange(state);
    return !state.memo || commentStep(state);
  }
  if (line == "3") {
    if (state.memo) return true;
    state.transaction.description = state.category.description;
    return amountStep(state);
  }
  if (line == "4") return commentStep(state);
  return true;
}

Outcome saveOrChange(TransactionsState& state) {
  Console& console = state.console;
  for (;;) {
    const std::string choice = askAtRow14(console, "S to SAVE, C to Change, ESC to ABORT: ", "S");
    if (console.escapeFlag()) return Outcome::Abandoned;
    if (choice == "S") return save(state);
    if (choice != "C") continue;
    const std::string line = askAtRow14(console, "Line to Change (0 = DONE, ESC = ABORT): ", "0");
    if (console.escapeFlag()) continue;
    if (!changeLine(state, line)) return Outcome::Abandoned;
  }
}

// One transaction from the empty form to its save.
Outcome oneTransaction(TransactionsState& state) {
  Console& console = state.console;
  drawEntryForm(state, "ENTER TRANSACTIONS");
  console.setColour(console.colours.bright);
  console.write(5, 59, picture(state.nextRecordNumber, "###"));
  state.transaction = Transaction{};
  state.memo = false;
  state.presetComment = false;

  if (!accountStep(state)) return Outcome::Leave;
  if (!dateStep(state) || !categoryStep(state)) return Outcome::Abandoned;
  if (!state.memo && !amountStep(state)) return Outcome::Abandoned;
  Transaction& t = state.transaction;
  if (state.memo) t.amount = t.salesTax = t.quantity = 0;
  if (!commentStep(state)) return Outcome::Abandoned;
  return saveOrChange(state);
}

}  // namespace

void enterTransactions(TransactionsState& state) {
  // The last account is offered again, but its balances are read afresh: another operation
  // (posting) may have changed them since.
  state.accountFound = false;
  for (;;) {
    if (state.nextRecordNumber > kMaxRecords) {
      fullFileMessage(state.console);
      break;
    }
    if (oneTransaction(state) == Outcome::Leave) break;
  }
  if (state.savedCount > 0 && state.controlReportWanted) printControlReport(state);
}

}  // namespace drav::transactions
