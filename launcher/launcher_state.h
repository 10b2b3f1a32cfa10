#pragma once
// What the main menu keeps for its run.
#include "common/console/console.h"
#include "common/data/system_file.h"
#include "common/platform/platform.h"

namespace drav::launcher {

struct LauncherState {
  explicit LauncherState(Platform& p) : platform(p), console(p.terminal) {}

  Platform& platform;
  Console console;
  Settings settings;  // for the colours and the account noun
};

}  // namespace drav::launcher
