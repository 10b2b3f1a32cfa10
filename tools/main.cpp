#include <csignal>
#include <ctime>
#include <iostream>

#include "common/data/history.h"
#include "common/platform/real/real_environment.h"
#include "tools/dravctl.h"

int main(int argc, char** argv) {
  // A reader that quits (dravctl export ... | head) ends the output, never the program.
  std::signal(SIGPIPE, SIG_IGN);
  static drav::RealEnvironment environment;
  drav::setHistoryEnvironment(environment, "dravctl");
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const drav::Date today{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  return drav::ctl::runDravctl(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                               std::cerr, today);
}
