#pragma once
// DRAVARM3, the receivables program: billing and statements, end of period and end of year,
// the accounts receivable report.
#include "common/platform/platform.h"

namespace drav::receivables {

// Runs the program until it hands over to another program or ends; returns the exit status.
int run(Platform& platform);

}  // namespace drav::receivables
