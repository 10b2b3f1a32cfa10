#pragma once
// What a screen program answers on its command line before any screen is opened: --help and
// --version; anything else is refused, since the programs are used from their menus alone.
#include <optional>
#include <ostream>

#include "common/program/program_main.h"

namespace drav {

// The exit status when the command line was answered (0 help or version, 2 a wrong argument);
// nothing when the program is to start as usual (no arguments).
std::optional<int> answerCommandLine(int argc, char** argv, const ProgramIdentity& identity,
                                     std::ostream& out, std::ostream& err);

// "3.1.0": the version of the package, the same for every program.
const char* packageVersion();

}  // namespace drav
