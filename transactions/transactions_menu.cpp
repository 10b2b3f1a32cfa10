// The transactions program's start, its menu and the hand-over to the receivables program.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "common/program/installation_screens.h"
#include "common/console/editors.h"
#include "common/program/hand_over.h"
#include "common/console/menu_table.h"
#include "common/text/money.h"
#include "transactions/control_report.h"
#include "transactions/file_choice.h"
#include "transactions/framed_screen.h"
#include "transactions/operations.h"
#include "transactions/transactions.h"

namespace drav::transactions {
namespace {

using Row = MenuRow<MenuAction<TransactionsState>>;

// The offered answer, and what ESC stands for.
constexpr std::string_view kLeaveKey = "0";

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

// Starts the receivables program; each failure is told and waits for a key.
int leaveProgram(TransactionsState& state) {
  const HandOver how{.program = "DRAVARM3",
                     .message = "Insert the disk containing DRAVARM3.EXE and Key to CONTINUE",
                     .messageAfterSecondFailure = true};
  return handOver(state.console, state.platform.starter, how) ? 0 : 1;
}

// The file choice asks what the chosen operation needs (append or create, a report), so the
// operation is noted first.
template <Operation chosen, void (*Run)(TransactionsState&)>
MenuOutcome onChosenFile(TransactionsState& state) {
  state.operation = chosen;
  if (chooseTransactionFile(state)) Run(state);
  return std::nullopt;
}

// Entering starts with empty control totals and no remembered category or quantity.
void enterAfresh(TransactionsState& state) {
  clearControlTotals(state);
  state.rememberedCategoryText.clear();
  state.rememberedQuantity = 0;
  enterTransactions(state);
}

// The keys are the operations' numbers.
const std::array<Row, 9>& menuRows() {
  static const std::array<Row, 9> rows{{
      {kLeaveKey, "0 - Exit To Receivables Menu", endsRun<leaveProgram>},
      {"1", "1 - Enter Transactions", onChosenFile<Operation::Enter, enterAfresh>},
      {"2", "2 - Apply Automatic Charges",
       onChosenFile<Operation::AutomaticCharges, applyAutomaticCharges>},
      {"3", "3 - Apply Late Charges", onChosenFile<Operation::LateCharges, applyLateCharges>},
      {"4", "4 - Delete Transactions", onChosenFile<Operation::Delete, deleteTransactions>},
      {"5", "5 - Post All Transactions", onChosenFile<Operation::PostAll, postAll>},
      {"6", "6 - Post Payments", onChosenFile<Operation::PostPayments, postPayments>},
      {"7", "7 - Post Charges", onChosenFile<Operation::PostCharges, postCharges>},
      {"8", "8 - Edit Transactions", onChosenFile<Operation::Edit, editTransactions>},
  }};
  return rows;
}

void drawMenu(TransactionsState& state) {
  Console& console = state.console;
  clearWithFrame(console, 7, 19, 24, 54);
  console.write(6, 32, "TRANSACTION MENU");
  writeMenuLabels(console, 9, 26, menuRows());
  console.write(20, 30, "Command: ");
}

// The key an answer stands for is its numeric value, rounded: ESC and every answer worth 0 (a
// character that is not a digit too) leave; a value without a row asks again.
const Row& readCommand(TransactionsState& state) {
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.text);
    console.locate(20, 39);
    const TextResult answer = defaultTextEditor(console, std::string(kLeaveKey), 1);
    const long value = answer.escaped ? 0 : std::lround(numericValue(answer.text));
    if (const Row* row = findMenuRow(menuRows(), std::to_string(value))) return *row;
  }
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
    if (const MenuOutcome end = readCommand(state).action(state)) return *end;
  }
}

}  // namespace drav::transactions
