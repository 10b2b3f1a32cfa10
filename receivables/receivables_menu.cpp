// The receivables program's start-up checks, its menu and the hand-overs to the transaction menu
// and to the main menu.
#include <array>
#include <string>
#include <string_view>

#include "common/program/installation_screens.h"
#include "common/console/editors.h"
#include "common/program/hand_over.h"
#include "common/console/menu_table.h"
#include "common/text/money.h"
#include "receivables/operations.h"
#include "receivables/receivables.h"

namespace drav::receivables {
namespace {

using Row = MenuRow<MenuAction<ReceivablesState>>;

// The offered answer, and what ESC and an empty answer stand for.
constexpr std::string_view kLeaveKey = "0";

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

// Leaving for the main menu removes the sort work file of the last billing run: scratch beneath
// the engine, so its removal needs no sync.
int leaveToMainMenu(ReceivablesState& state) {
  if (!state.sortWorkFileName.empty())
    state.platform.diskBeneath().removeUnsynced(state.sortWorkFileName);
  return handOver(state.console, state.platform.starter, insertDiskContaining("DRAV")) ? 0 : 1;
}

const std::array<Row, 5>& menuRows() {
  static const std::array<Row, 5> rows{{
      {kLeaveKey, "0 - Exit to Main Menu", endsRun<leaveToMainMenu>},
      {"1", "1 - Transaction Menu", endsRun<startTransactionMenu>},
      {"2", "2 - Billing", thenMenu<billingRun>},
      {"3", "3 - End of Period Processing", thenMenu<endOfPeriod>},
      {"4", "4 - Total Receivables Report", thenMenu<receivablesReport>},
  }};
  return rows;
}

void drawMenu(ReceivablesState& state) {
  Console& console = state.console;
  console.setColour(console.colours.frame);
  console.clear();
  console.boxedFrame(7, 15, 24, 55);
  console.setColour(console.colours.text);
  console.write(6, 32, "RECEIVABLES MENU");
  writeMenuLabels(console, 9, 26, menuRows());
}

// Asks until the answer is one of the menu's keys; ESC and an empty answer leave like "0".
const Row& readOption(ReceivablesState& state) {
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.text);
    console.showCursor(true);
    console.write(16, 26, "Option: ");
    const TextResult answer = defaultTextEditor(console, std::string(kLeaveKey), 1);
    const bool leaves = answer.escaped || answer.text.empty();
    if (const Row* row = findMenuRow(menuRows(), leaves ? kLeaveKey : answer.text)) return *row;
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
    if (const MenuOutcome end = readOption(state).action(state)) return *end;
  }
}

}  // namespace drav::receivables
