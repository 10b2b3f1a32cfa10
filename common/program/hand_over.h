#pragma once
// Leaving for another program of the package: it is started by name; when it cannot be, the
// insert-disk message and a key give the operator one chance to insert the disk, and it is tried
// once more. Two tries at most, for every program; what differs between the programs (the
// message, where it stands, the bell, whether each try starts from an empty screen, whether the
// second failure is told too) is said by the caller.
#include <string>

#include "common/console/console.h"
#include "common/platform/program_starter.h"

namespace drav {

struct HandOver {
  std::string program;    // started by name
  std::string message;    // the insert-disk message, on row 7
  int messageColumn = 0;  // where the message starts; 0 centres it
  bool bell = true;       // the message sounds the bell
  // Each try clears the screen in the text colour first; otherwise the first try leaves the
  // screen as it stands and the second the message.
  bool clearBeforeTry = true;
  // A second failure shows the message again and waits for a key before the screen is cleared.
  bool messageAfterSecondFailure = false;
};

// The hand-over of the maintenance program, the utility and the main menu: "Insert the disk with
// <program>.EXE and Key to CONTINUE", centred, with the bell.
HandOver insertDiskWith(const std::string& program);

// True when the program took over: the caller ends its run at once. False when it could not be
// started twice; the screen is then left empty in the text colour.
bool handOver(Console& console, ProgramStarter& starter, const HandOver& how);

}  // namespace drav
