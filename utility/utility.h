#pragma once
// DRAVUMU3, the utility program: system settings, charge codes and recurring charges, summary
// categories.
#include "common/platform/platform.h"

namespace drav::utility {

// Runs the utility menu until it hands over to the main menu or ends; returns the exit status.
int run(Platform& platform);

}  // namespace drav::utility
