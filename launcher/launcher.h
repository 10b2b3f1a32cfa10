#pragma once
// DRAV, the main menu: starts the receivables, transactions, account maintenance and utility
// programs.
#include "common/platform/platform.h"

namespace drav::launcher {

// Runs the menu until a program takes over or the operator exits; returns the exit status.
int run(Platform& platform);

}  // namespace drav::launcher
