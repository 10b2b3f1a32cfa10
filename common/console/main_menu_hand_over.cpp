/*
 * Blanks the screen before each of two tries at starting DRAV, with the disk message, a bell and a
 * key between them; a second failure returns 1 without asking again.
 */
#include "common/console/main_menu_hand_over.h"

#include <string>

#include "common/console/text.h"

namespace drav {

int leaveForMainMenu(Console& console, ProgramStarter& starter) {
  console.setColour(console.colours.text);
  for (bool retry = false;; retry = true) {
    console.clear();
    console.present();
    if (starter.start("DRAV")) return 0;
    if (retry) return 1;
    console.clear();
    const std::string message = "Insert the disk with DRAV.EXE and Key to CONTINUE";
    console.locate(7, centreColumn(message));
    console.bell();
    console.print(message);
    console.waitForKey();
  }
}

}  // namespace drav
