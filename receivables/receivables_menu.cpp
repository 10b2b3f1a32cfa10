// The receivables program's start-up checks, its menu and the hand-overs to the transaction menu
// and to the main menu.
#include <string>

#include "common/console/editors.h"
#include "common/console/hand_over.h"
#include "common/console/money.h"
#include "common/console/text.h"
#include "receivables/operations.h"
#include "receivables/receivables.h"

namespace drav::receivables {
namespace {

enum class MenuChoice { Leave, TransactionMenu, Billing, EndOfPeriod, Report };

// This program's insert-disk message stands at column 10 and sounds no bell.
HandOver insertDiskContaining(const std::string& program) {
  return {.program = program,
          .message = "Insert the disk containing " + program + ".EXE and hit any key to CONTINUE",
          .messageColumn = 10,
          .bell = false};
}

// The transaction menu is started from the menu as it stands.
int startTransactionMenu(ReceivablesState& state) {
  HandOver how = insertDiskContaining("DRAVTMU3");
  how.clearBeforeTry = false;
  return handOver(state.console, state.platform.starter, how) ? 0 : 1;
}

// Leaving for the main menu removes the sort work file of the last billing run.
int leaveToMainMenu(ReceivablesState& state) {
  if (!state.sortWorkFileName.empty()) state.platform.files.remove(state.sortWorkFileName);
  return handOver(state.console, state.platform.starter, insertDiskContaining("DRAV")) ? 0 : 1;
}

void drawMenu(ReceivablesState& state) {
  Console& console = state.console;
  console.setColour(console.colours.frame);
  console.clear();
  console.boxedFrame(7, 15, 24, 55);
  console.setColour(console.colours.text);
  console.write(6, 32, "RECEIVABLES MENU");
  console.write(9, 26, "0 - Exit to Main Menu");
  console.write(10, 26, "1 - Transaction Menu");
  console.write(11, 26, "2 - Billing");
  console.write(12, 26, "3 - End of Period Processing");
  console.write(13, 26, "4 - Total Receivables Report");
}

// Asks until the answer is an option; ESC and an empty answer leave like "0".
MenuChoice readOption(ReceivablesState& state) {
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.text);
    console.showCursor(true);
    console.write(16, 26, "Option: ");
    const TextResult answer = defaultTextEditor(console, "0", 1);
    if (answer.escaped || answer.text.empty() || answer.text == "0") return MenuChoice::Leave;
    if (answer.text == "1") return MenuChoice::TransactionMenu;
    if (answer.text == "2") return MenuChoice::Billing;
    if (answer.text == "3") return MenuChoice::EndOfPeriod;
    if (answer.text == "4") return MenuChoice::Report;
  }
}

void showMissingSummaryCategories(ReceivablesState& state) {
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.clear();
  console.bell();
  console.write(7, 16, "A Summary Category file has not been found.  You");
  console.write(8, 16, "cannot process receivables without having summary");
  console.write(9, 16, "categories defined.  KEY to CONTINUE ...");
  console.waitForKey();
}

// Written where the cursor stands, over whatever the screen shows.
void showMissingAccounts(ReceivablesState& state) {
  Console& console = state.console;
  const Settings& s = state.settings;
  console.setColour(console.colours.text);
  const int row = console.cursorRow();
  console.bell();
  console.write(row, 15, "A " + s.Noun + " File Has Not Been Found!!  There must");
  console.write(row + 1, 15, "be " + s.noun + "s on file before any receivables can be");
  console.write(row + 2, 15, "processed.  Key to CONTINUE ...");
  console.waitForKey();
}

// Start-up after the system file: false when a data file the program needs is missing.
bool prepare(ReceivablesState& state) {
  Settings& s = state.settings;
  FileSystem& fs = state.platform.files;
  state.taxInUse = s.record.salesTaxRate != 0;
  state.footerInUse = false;
  state.currency = s.record.currency;
  if (!fs.exists(state.summaryFileName())) {
    showMissingSummaryCategories(state);
    return false;
  }
  loadSummaryCategories(fs, state.summaryFileName(), state.summary);
  state.headingOverride = loadCompanyHeadingOverride(fs, s);
  state.billingPeriod = s.record.billingPeriod;
  AccountFile accounts = state.accounts();
  if (!accounts.exists()) {
    showMissingAccounts(state);
    return false;
  }
  state.accountCount = accounts.count();
  state.today = state.platform.clock.today();
  state.todayText = todayText(state.today, state.dateOrder());
  return true;
}

}  // namespace

int run(Platform& platform) {
  ReceivablesState state(platform);
  state.console.colours = ColourSet::colour();
  const SystemFileStatus status = loadSystemFile(platform.files, state.settings);
  if (status != SystemFileStatus::Loaded) {
    showSystemFileFailure(state.console, status);
    return 1;
  }
  state.console.colours = state.settings.colours;
  if (!prepare(state)) return leaveToMainMenu(state);
  for (;;) {
    drawMenu(state);
    switch (readOption(state)) {
      case MenuChoice::Leave:
        return leaveToMainMenu(state);
      case MenuChoice::TransactionMenu:
        return startTransactionMenu(state);
      case MenuChoice::Billing:
        billingRun(state);
        break;
      case MenuChoice::EndOfPeriod:
        endOfPeriod(state);
        break;
      case MenuChoice::Report:
        receivablesReport(state);
        break;
    }
  }
}

}  // namespace drav::receivables
