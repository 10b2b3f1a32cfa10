#pragma once
// drav-setup: creates an installation folder, shows and changes its system file.
#include <ostream>
#include <string>
#include <vector>

#include "common/platform/clock.h"
#include "common/platform/file_system.h"

namespace drav::setup {

// Runs the command line `args` (without the program name); returns the exit status:
// 0 done, 1 failed, 2 wrong command line. Errors go to `err`, everything else to `out`.
int runSetup(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             FileSystem& fs, Date today);

std::string usageText();

}  // namespace drav::setup
