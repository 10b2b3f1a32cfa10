// The maintenance menu every operation returns to, and the hand-over to the main menu.
#include <string>

#include "common/console/editors.h"
#include "common/console/hand_over.h"
#include "common/console/text.h"
#include "maintenance/account_screens.h"
#include "maintenance/maintenance.h"

namespace drav::maintenance {
namespace {

enum class MenuChoice { Leave, Add, View, Change, MakeInactive, MakeActive };

// Every entry of the menu recounts the accounts; opening for appending creates an empty file.
void recount(MaintenanceState& state) {
  state.masterFileName = state.settings.dataFile(kAccountFileName);
  state.accountCount = state.accounts().count();
  state.accountsAdded = false;
}

void drawMenu(MaintenanceState& state) {
  Console& console = state.console;
  const std::string& Noun = state.settings.Noun;
  console.setColour(console.colours.frame);
  console.clear();
  console.boxedFrame(6, 17, 25, 54);
  console.setColour(console.colours.text);
  console.write(8, 27, state.settings.NOUN + " MAINTENANCE MENU");
  console.write(10, 27, "0 - Return to Main Menu");
  console.write(11, 27, "1 - Add New " + Noun + " Data");
  console.write(12, 27, "2 - View " + Noun + " Data");
  console.write(13, 27, "3 - Change " + Noun + " Data");
  console.write(14, 27, "4 - Make " + Noun + " Inactive");
  console.write(15, 27, "5 - Make " + Noun + " Active");
  console.write(18, 28, "Option: ");
}

// Asks until the answer is one of the menu's options; ESC and ENTER (the default "0") leave.
MenuChoice readOption(MaintenanceState& state) {
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.text);
    console.locate(18, 36);
    console.showCursor(true);
    state.carryOverCity.clear();
    state.carryOverState.clear();
    state.carryOverZip.clear();
    TextResult answer = defaultTextEditor(console, "0", 1);
    if (answer.escaped || answer.text == "0") return MenuChoice::Leave;
    if (answer.text == "1") return MenuChoice::Add;
    if (answer.text == "2") return MenuChoice::View;
    if (answer.text == "3") return MenuChoice::Change;
    if (answer.text == "4") return MenuChoice::MakeInactive;
    if (answer.text == "5") return MenuChoice::MakeActive;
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
    drawMenu(state);
    switch (readOption(state)) {
      case MenuChoice::Leave:
        return handOver(state.console, state.platform.starter, insertDiskWith("DRAV")) ? 0 : 1;
      case MenuChoice::Add:
        addAccounts(state);
        break;
      case MenuChoice::View:
        viewAccounts(state);
        break;
      case MenuChoice::Change:
        changeAccounts(state);
        break;
      case MenuChoice::MakeInactive:
        makeInactive(state);
        break;
      case MenuChoice::MakeActive:
        makeActive(state);
        break;
    }
  }
}

}  // namespace drav::maintenance
