/*
 * Starts another program by name, at most twice, with a message and a wait for a key after the
 * first failure.
 */
#include "common/program/hand_over.h"

#include "common/text/text.h"

namespace drav {
namespace {

void clearInTextColour(Console& console) {
  console.setColour(console.colours.text);
  console.clear();
}

void showInsertDiskMessage(Console& console, const HandOver& how) {
  clearInTextColour(console);
  console.locate(7, how.messageColumn > 0 ? how.messageColumn : centreColumn(how.message));
  if (how.bell) console.bell();
  console.print(how.message);
  console.waitForKey();
}

}  // namespace

HandOver insertDiskWith(const std::string& program) {
  return {.program = program,
          .message = "Insert the disk with " + program + ".EXE and Key to CONTINUE"};
}

bool handOver(Console& console, ProgramStarter& starter, const HandOver& how) {
  for (int attempt = 1; attempt <= 2; ++attempt) {
    if (how.clearBeforeTry) clearInTextColour(console);
    // Needed on each try: start may give the screen to the other program, so what was drawn has to
    // be shown before it.
    console.present();  // what the operator sees while the other program starts
    if (starter.start(how.program)) return true;
    // The first failure shows the message whatever the caller chose, because its key wait is the
    // pause for changing the disk.
    if (attempt == 1 || how.messageAfterSecondFailure) showInsertDiskMessage(console, how);
  }
  clearInTextColour(console);
  console.present();
  return false;
}

}  // namespace drav
