// The main menu and the hand-over to the program the operator picks.
#include <string>

#include "common/console/editors.h"
#include "common/console/hand_over.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"

namespace drav::launcher {
namespace {

// The program each option starts; an empty name exits.
struct MenuItem {
  const char* option;
  const char* program;
};
constexpr MenuItem kItems[] = {
    {"0", ""}, {"1", "DRAVARM3"}, {"2", "DRAVTMU3"}, {"3", "DRAVCMU3"}, {"4", "DRAVUMU3"}};

void drawMenu(LauncherState& state) {
  Console& console = state.console;
  console.setColour(console.colours.frame);
  console.clear();
  console.boxedFrame(6, 15, 25, 54);
  console.setColour(console.colours.text);
  console.write(8, 27, "DRAV MAIN MENU");
  console.write(10, 27, "0 - Exit");
  console.write(11, 27, "1 - Receivables Menu");
  console.write(12, 27, "2 - Transaction Menu");
  console.write(13, 27, "3 - " + state.settings.Noun + " Maintenance");
  console.write(14, 27, "4 - Utility Menu");
  console.write(16, 28, "Option: ");
}

// Asks until the answer is one of the options; ESC and ENTER (the default "0") exit.
const MenuItem& readOption(LauncherState& state) {
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.text);
    console.locate(16, 36);
    console.showCursor(true);
    TextResult answer = defaultTextEditor(console, "0", 1);
    if (answer.escaped) return kItems[0];
    for (const MenuItem& item : kItems)
      if (answer.text == item.option) return item;
  }
}

// The empty screen shown while a program starts and when the menu ends.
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
    drawMenu(state);
    const std::string program = readOption(state).program;
    if (program.empty()) {
      blankScreen(state.console);
      return 0;
    }
    // A program that cannot be found twice brings the menu back: it is the package's home.
    if (handOver(state.console, state.platform.starter, insertDiskWith(program))) return 0;
  }
}

}  // namespace drav::launcher
