// The maintenance menu every operation returns to, and the hand-over to the main menu.
#include <array>
#include <string>
#include <string_view>

#include "common/program/installation_screens.h"
#include "common/console/editors.h"
#include "common/program/hand_over.h"
#include "common/console/menu_table.h"
#include "maintenance/account_screens.h"
#include "maintenance/maintenance.h"

namespace drav::maintenance {
namespace {

using Row = MenuRow<MenuAction<MaintenanceState>>;

// The offered answer, and what ESC stands for.
constexpr std::string_view kLeaveKey = "0";

// Every entry of the menu recounts the accounts; opening for appending creates an empty file.
void recount(MaintenanceState& state) {
  state.masterFileName = state.settings.dataFile(kAccountFileName);
  state.accountCount = state.accounts().count();
  state.accountsAdded = false;
}

int leaveForMainMenu(MaintenanceState& state) {
  return handOver(state.console, state.platform.starter, insertDiskWith("DRAV")) ? 0 : 1;
}

// The labels name the accounts by the system file's noun.
std::array<Row, 6> menuRows(const std::string& Noun) {
  return {{
      {kLeaveKey, "0 - Return to Main Menu", endsRun<leaveForMainMenu>},
      {"1", "1 - Add New " + Noun + " Data", thenMenu<addAccounts>},
      {"2", "2 - View " + Noun + " Data", thenMenu<viewAccounts>},
      {"3", "3 - Change " + Noun + " Data", thenMenu<changeAccounts>},
      {"4", "4 - Make " + Noun + " Inactive", thenMenu<makeInactive>},
      {"5", "5 - Make " + Noun + " Active", thenMenu<makeActive>},
  }};
}

void drawMenu(MaintenanceState& state, const std::array<Row, 6>& rows) {
  Console& console = state.console;
  console.setColour(console.colours.frame);
  console.clear();
  console.boxedFrame(6, 17, 25, 54);
  console.setColour(console.colours.text);
  console.write(8, 27, state.settings.NOUN + " MAINTENANCE MENU");
  writeMenuLabels(console, 10, 27, rows);
  console.write(18, 28, "Option: ");
}

// Asks until the answer is one of the menu's keys; ESC and ENTER (the default "0") leave.
const Row& readOption(MaintenanceState& state, const std::array<Row, 6>& rows) {
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.text);
    console.locate(18, 36);
    console.showCursor(true);
    state.carryOverCity.clear();
    state.carryOverState.clear();
    state.carryOverZip.clear();
    const TextResult answer = defaultTextEditor(console, std::string(kLeaveKey), 1);
    if (const Row* row = findMenuRow(rows, answer.escaped ? kLeaveKey : answer.text)) return *row;
  }
}

}  // namespace

int run(Platform& platform) {
  MaintenanceState state(platform);
  state.console.colours = ColourSet::colour();
  SystemFileStatus status = loadSystemFile(platform.files, state.settings);
  if (status != SystemFileStatus::Loaded) {
    showSystemFileFailure(state.console, status);
    return 1;
  }
  state.console.colours = state.settings.colours;
  for (;;) {
    recount(state);
    const std::array<Row, 6> rows = menuRows(state.settings.Noun);
    drawMenu(state, rows);
    if (const MenuOutcome end = readOption(state, rows).action(state)) return *end;
  }
}

}  // namespace drav::maintenance
