// The utility menu every operation returns to, the start without a system file, and the hand-over
// to the main menu.
#include <array>
#include <string>
#include <string_view>

#include "common/program/installation_screens.h"
#include "common/console/editors.h"
#include "common/program/hand_over.h"
#include "common/console/menu_table.h"
#include "utility/utility.h"
#include "utility/utility_screens.h"

namespace drav::utility {
namespace {

using Row = MenuRow<MenuAction<UtilityState>>;

// The offered answer, and what ESC stands for.
constexpr std::string_view kLeaveKey = "0";

int leaveForMainMenu(UtilityState& state) {
  return handOver(state.console, state.platform.starter, insertDiskWith("DRAV")) ? 0 : 1;
}

constexpr std::size_t kMenuRows = 9;

const std::array<Row, kMenuRows>& menuRows() {
  static const std::array<Row, kMenuRows> rows{{
      {kLeaveKey, "0 - Return to Main Menu", endsRun<leaveForMainMenu>},
      {"1", "1 - System Settings", thenMenu<systemSettings>},
      {"2", "2 - Charge Code Maintenance", thenMenu<chargeCodes>},
      {"3", "3 - Summary Categories", thenMenu<summaryCategories>},
      {"4", "4 - Check Data Files", thenMenu<checkDataFiles>},
      {"5", "5 - Backups", thenMenu<backups>},
      {"6", "6 - Aged Receivables", thenMenu<agedReceivables>},
      {"7", "7 - Account History", thenMenu<accountHistory>},
      {"8", "8 - E-mail Statements", thenMenu<emailStatements>},
  }};
  return rows;
}

// The labels from row 10, one a row; the frame closes below the last and the option is asked
// under it.
constexpr int kFirstLabelRow = 10;
constexpr int kFrameBottomRow = kFirstLabelRow + static_cast<int>(kMenuRows);
constexpr int kOptionRow = kFrameBottomRow + 1;

void drawMenu(UtilityState& state) {
  Console& console = state.console;
  console.setColour(console.colours.frame);
  console.clear();
  console.boxedFrame(6, kFrameBottomRow, 25, 55);
  console.setColour(console.colours.text);
  console.write(8, 27, "UTILITY MENU");
  writeMenuLabels(console, kFirstLabelRow, 27, menuRows());
  console.write(kOptionRow, 28, "Option: ");
}

// Asks until the answer is one of the menu's keys; ESC and ENTER (the default "0") leave.
const Row& readOption(UtilityState& state) {
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.text);
    console.locate(kOptionRow, 36);
    console.showCursor(true);
    const TextResult answer = defaultTextEditor(console, std::string(kLeaveKey), 1);
    if (const Row* row = findMenuRow(menuRows(), answer.escaped ? kLeaveKey : answer.text))
      return *row;
  }
}

// The empty screen a run ends on when it does not hand over.
int endWithoutHandOver(UtilityState& state) {
  state.console.setColour(state.console.colours.text);
  state.console.clear();
  state.console.present();
  return 1;
}

}  // namespace

int run(Platform& platform) {
  UtilityState state(platform);
  state.console.colours = ColourSet::colour();
  const SystemFileStatus status = loadSystemFile(platform.files, state.settings);
  if (status == SystemFileStatus::TooShort) {
    // An older layout is converted, not overwritten.
    showSystemFileFailure(state.console, status);
    return 1;
  }
  if (status == SystemFileStatus::Missing && !newSystemFile(state))
    return endWithoutHandOver(state);
  state.console.colours = state.settings.colours;
  for (;;) {
    drawMenu(state);
    if (const MenuOutcome end = readOption(state).action(state)) return *end;
    // A saved display mode shows at once.
    state.console.colours = state.settings.colours;
  }
}

}  // namespace drav::utility
