// The main menu and the hand-over to the program the operator picks.
#include <array>
#include <string>
#include <string_view>

#include "common/program/installation_screens.h"
#include "common/console/editors.h"
#include "common/program/hand_over.h"
#include "common/console/menu_table.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"

namespace drav::launcher {
namespace {

// Each row's action is the program it starts; an empty name exits.
using Row = MenuRow<std::string_view>;

// The offered answer, and what ESC stands for.
constexpr std::string_view kExitKey = "0";

std::array<Row, 5> menuRows(const std::string& Noun) {
  return {{
      {kExitKey, "0 - Exit", ""},
      {"1", "1 - Receivables Menu", "DRAVARM3"},
      {"2", "2 - Transaction Menu", "DRAVTMU3"},
      {"3", "3 - " + Noun + " Maintenance", "DRAVCMU3"},
      {"4", "4 - Utility Menu", "DRAVUMU3"},
  }};
}

void drawMenu(LauncherState& state, const std::array<Row, 5>& rows) {
  Console& console = state.console;
  console.setColour(console.colours.frame);
  console.clear();
  console.boxedFrame(6, 15, 25, 54);
  console.setColour(console.colours.text);
  console.write(8, 27, "DRAV MAIN MENU");
  writeMenuLabels(console, 10, 27, rows);
  console.write(16, 28, "Option: ");
}

// Asks until the answer is one of the menu's keys; ESC and ENTER (the default "0") exit.
const Row& readOption(LauncherState& state, const std::array<Row, 5>& rows) {
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.text);
    console.locate(16, 36);
    console.showCursor(true);
    const TextResult answer = defaultTextEditor(console, std::string(kExitKey), 1);
    if (const Row* row = findMenuRow(rows, answer.escaped ? kExitKey : answer.text)) return *row;
  }
}

// The empty screen the menu ends on.
void blankScreen(Console& console) {
  console.setColour(console.colours.text);
  console.clear();
  console.present();
}

}  // namespace

int run(Platform& platform) {
  LauncherState state(platform);
  state.console.colours = ColourSet::colour();
  SystemFileStatus status = loadSystemFile(platform.files, state.settings);
  if (status != SystemFileStatus::Loaded) {
    showSystemFileFailure(state.console, status);
    // The screen sends the operator to the utility menu: without a system file DRAV takes them
    // there, where one is offered with the standard settings.
    if (status == SystemFileStatus::Missing && platform.starter.start("DRAVUMU3")) return 0;
    return 1;
  }
  state.console.colours = state.settings.colours;
  for (;;) {
    const std::array<Row, 5> rows = menuRows(state.settings.Noun);
    drawMenu(state, rows);
    const std::string program(readOption(state, rows).action);
    if (program.empty()) {
      blankScreen(state.console);
      return 0;
    }
    // A program that cannot be found twice brings the menu back: it is the package's home.
    if (handOver(state.console, state.platform.starter, insertDiskWith(program))) return 0;
  }
}

}  // namespace drav::launcher
