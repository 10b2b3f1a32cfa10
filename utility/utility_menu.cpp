// The utility menu every operation returns to, the start without a system file, and the hand-over
// to the main menu.
#include <string>

#include "common/console/editors.h"
#include "common/console/hand_over.h"
#include "common/console/text.h"
#include "utility/utility.h"
#include "utility/utility_screens.h"

namespace drav::utility {
namespace {

enum class MenuChoice { Leave, Settings, ChargeCodes, SummaryCategories, CheckData, Backups };

void drawMenu(UtilityState& state) {
  Console& console = state.console;
  console.setColour(console.colours.frame);
  console.clear();
  console.boxedFrame(6, 17, 25, 55);
  console.setColour(console.colours.text);
  console.write(8, 27, "UTILITY MENU");
  console.write(10, 27, "0 - Return to Main Menu");
  console.write(11, 27, "1 - System Settings");
  console.write(12, 27, "2 - Charge Code Maintenance");
  console.write(13, 27, "3 - Summary Categories");
  console.write(14, 27, "4 - Check Data Files");
  console.write(15, 27, "5 - Backups");
  console.write(18, 28, "Option: ");
}

// Asks until the answer is one of the options; ESC and ENTER (the default "0") leave.
MenuChoice readOption(UtilityState& state) {
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.text);
    console.locate(18, 36);
    console.showCursor(true);
    const TextResult answer = defaultTextEditor(console, "0", 1);
    if (answer.escaped || answer.text == "0") return MenuChoice::Leave;
    if (answer.text == "1") return MenuChoice::Settings;
    if (answer.text == "2") return MenuChoice::ChargeCodes;
    if (answer.text == "3") return MenuChoice::SummaryCategories;
    if (answer.text == "4") return MenuChoice::CheckData;
    if (answer.text == "5") return MenuChoice::Backups;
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
    switch (readOption(state)) {
      case MenuChoice::Leave:
        return handOver(state.console, state.platform.starter, insertDiskWith("DRAV")) ? 0 : 1;
      case MenuChoice::Settings:
        systemSettings(state);
        break;
      case MenuChoice::ChargeCodes:
        chargeCodes(state);
        break;
      case MenuChoice::SummaryCategories:
        summaryCategories(state);
        break;
      case MenuChoice::CheckData:
        checkDataFiles(state);
        break;
      case MenuChoice::Backups:
        backups(state);
        break;
    }
    // A saved display mode shows at once.
    state.console.colours = state.settings.colours;
  }
}

}  // namespace drav::utility
