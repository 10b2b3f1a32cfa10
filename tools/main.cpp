#include <csignal>
#include <iostream>

#include "common/data/history.h"
#include "common/platform/real/real_environment.h"
#include "common/platform/real/system_clock.h"
#include "tools/dravctl.h"

int main(int argc, char** argv) {
  // A reader that quits (dravctl export ... | head) ends the output, never the program.
  std::signal(SIGPIPE, SIG_IGN);
  static drav::RealEnvironment environment;
  drav::setHistoryEnvironment(environment, "dravctl");
  static drav::SystemClock clock;
  return drav::ctl::runDravctl(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                               std::cerr, clock);
}
