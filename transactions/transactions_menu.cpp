// The transactions program's start, its menu and the hand-over to the receivables program.
#include <cmath>
#include <string>

#include "common/console/editors.h"
#include "common/console/hand_over.h"
#include "common/console/money.h"
#include "transactions/control_report.h"
#include "transactions/file_choice.h"
#include "transactions/framed_screen.h"
#include "transactions/operations.h"
#include "transactions/transactions.h"

namespace drav::transactions {
namespace {

// A start-up check failed: the main menu program is started and this one ends either way.
int handOverToMainMenu(TransactionsState& state) {
  state.console.waitForKey();
  return state.platform.starter.start("DRAV") ? 0 : 1;
}

void writeLines(Console& console, int row, int col, std::initializer_list<std::string> lines) {
  for (const std::string& line : lines) console.write(row++, col, line);
}

// The data files the program cannot work without; false when one is missing (its message has
// been shown and answered).
bool summaryFound(TransactionsState& state) {
  if (loadSummaryCategories(state.platform.files, state.summaryFileName(), state.summary))
    return true;
  Console& console = state.console;
  console.locate(7, 20);
  console.bell();
  writeLines(
      console, 7, 20,
      {"A SUMMARY file has not been found!", "Transactions cannot be processed without",
       "defined SUMMARY CATEGORIES.  Proceed to the", "Category Maintenance Menu and create the ",
       "categories in Charge Code Maintenance.", "", "Key to CONTINUE ..."});
  return false;
}

bool accountsFound(TransactionsState& state) {
  AccountFile accounts = state.accounts();
  if (accounts.exists()) {
    state.accountCount = accounts.count();
    return true;
  }
  Console& console = state.console;
  const Settings& s = state.settings;
  console.locate(1, 15);
  console.bell();
  writeLines(
      console, 1, 15,
      {"A " + s.Noun + " File Has Not Been Found!!  There must",
       "be " + s.noun + "s on file before transactions can be", "processed.  Key to CONTINUE ..."});
  return false;
}

bool categoriesFound(TransactionsState& state) {
  CategoryFile categories = state.categories();
  Console& console = state.console;
  if (categories.exists()) {
    state.categoryCount = categories.count();
    state.categoryPageCount = categoryPageCount(state.categoryCount);
    state.categoryPage = 1;
    state.page = loadCategoryPage(state.platform.files, state.settings.dataFile(kCategoryFileName),
                                  1, state.categoryCount);
    return true;
  }
  console.clear();
  console.locate(7, 15);
  console.bell();
  writeLines(console, 7, 15,
             {"A Transaction Category File Has Not Been Found!!",
              "This file must be present before transactions can",
              "be processed.  Go to the UTILITY MENU and create",
              "the categories in Charge Code Maintenance", "Key to CONTINUE ..."});
  return false;
}

void drawMenu(TransactionsState& state) {
  Console& console = state.console;
  clearWithFrame(console, 7, 19, 24, 54);
  console.write(6, 32, "TRANSACTION MENU");
  writeLines(
      console, 9, 26,
      {"0 - Exit To Receivables Menu", "1 - Enter Transactions", "2 - Apply Automatic Charges",
       "3 - Apply Late Charges", "4 - Delete Transactions", "5 - Post All Transactions",
       "6 - Post Payments", "7 - Post Charges", "8 - Edit Transactions"});
  console.write(20, 30, "Command: ");
}

// 0 leaves: ESC, ENTER on the default "0", and any answer that is not a digit.
int readCommand(TransactionsState& state) {
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.text);
    console.locate(20, 39);
    const TextResult answer = defaultTextEditor(console, "0", 1);
    if (answer.escaped) return 0;
    const long choice = std::lround(numericValue(answer.text));
    if (choice >= 0 && choice <= 8) return static_cast<int>(choice);
  }
}

void runOperation(TransactionsState& state) {
  switch (state.operation) {
    case Operation::Enter:
      clearControlTotals(state);
      state.rememberedCategoryText.clear();
      state.rememberedQuantity = 0;
      enterTransactions(state);
      return;
    case Operation::AutomaticCharges:
      applyAutomaticCharges(state);
      return;
    case Operation::LateCharges:
      applyLateCharges(state);
      return;
    case Operation::Delete:
      deleteTransactions(state);
      return;
    case Operation::PostAll:
      postAll(state);
      return;
    case Operation::PostPayments:
      postPayments(state);
      return;
    case Operation::PostCharges:
      postCharges(state);
      return;
    case Operation::Edit:
      editTransactions(state);
      return;
  }
}

// Starts the receivables program; each failure is told and waits for a key.
int leaveProgram(TransactionsState& state) {
  const HandOver how{.program = "DRAVARM3",
                     .message = "Insert the disk containing DRAVARM3.EXE and Key to CONTINUE",
                     .messageAfterSecondFailure = true};
  return handOver(state.console, state.platform.starter, how) ? 0 : 1;
}

}  // namespace

int run(Platform& platform) {
  TransactionsState state(platform);
  Console& console = state.console;
  console.colours = ColourSet::colour();
  const SystemFileStatus status = loadSystemFile(platform.files, state.settings);
  if (status != SystemFileStatus::Loaded) {
    showSystemFileFailure(console, status);
    return 1;
  }
  console.colours = state.settings.colours;
  console.setColour(console.colours.text);
  console.clear();
  if (!summaryFound(state) || !accountsFound(state) || !categoriesFound(state))
    return handOverToMainMenu(state);

  state.controlReportWanted = false;
  state.lastWrittenRecord = 0;
  state.today = platform.clock.today();
  state.defaultDate = todayText(state.today, state.dateOrder());

  for (;;) {
    drawMenu(state);
    const int choice = readCommand(state);
    if (choice == 0) return leaveProgram(state);
    state.operation = static_cast<Operation>(choice);
    if (chooseTransactionFile(state)) runOperation(state);
  }
}

}  // namespace drav::transactions
