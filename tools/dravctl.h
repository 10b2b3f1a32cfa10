#pragma once
// dravctl, the package's one command-line tool: subcommands over an installation folder.
#include <ostream>
#include <string>
#include <vector>

#include "common/platform/clock.h"

namespace drav::ctl {

// Runs the command line `args` (without the program name); returns the exit status: 0 done,
// 1 failed (or, for check, findings), 2 wrong command line. Errors go to `err`, everything else
// to `out`. The current folder is the same on return as it was on the call.
int runDravctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               Clock& clock);
// The same on `today`, at midnight.
int runDravctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               Date today);

}  // namespace drav::ctl
