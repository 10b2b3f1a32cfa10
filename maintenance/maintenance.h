#pragma once
// DRAVCMU3, the account maintenance program: add, view, change, make inactive and active.
#include "common/platform/platform.h"

namespace drav::maintenance {

// Runs the program until it hands over to the main menu or ends; returns the exit status.
int run(Platform& platform);

}  // namespace drav::maintenance
