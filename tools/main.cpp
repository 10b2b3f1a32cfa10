#include <ctime>
#include <iostream>

#include "tools/setup.h"

int main(int argc, char** argv) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const drav::Date today{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  drav::PosixFileSystem files;
  return drav::setup::runSetup(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                               std::cerr, files, today);
}
