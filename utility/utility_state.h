#pragma once
// What the utility program keeps for its whole run, handed to every screen.
#include <string>

#include "common/console/console.h"
#include "common/data/system_file.h"
#include "common/platform/platform.h"

namespace drav::utility {

struct UtilityState {
  explicit UtilityState(Platform& p) : platform(p), console(p.terminal) {}

  Platform& platform;
  Console console;
  Settings settings;  // read again whenever the settings are saved

  FileSystem& files() { return platform.files; }
  std::string dataFile(const std::string& name) const { return settings.dataFile(name); }
};

}  // namespace drav::utility
