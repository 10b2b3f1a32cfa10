#pragma once
// Leaving for the main menu as the maintenance and utility programs leave: DRAV is started by
// name; when it cannot be, the insert-disk message, a key, and one more try.
#include "common/console/console.h"
#include "common/platform/program_starter.h"

namespace drav {

// 0 when DRAV took over, 1 when it could not be started twice (the screen is left empty).
int leaveForMainMenu(Console& console, ProgramStarter& starter);

}  // namespace drav
