#pragma once
// DRAVTMU3, the transactions program: enter, delete and edit transactions, apply automatic and
// late charges, post, and print the control reports of one transaction file at a time.
#include "common/platform/platform.h"

namespace drav::transactions {

// Runs the program until it hands over to the receivables program (or, after a start-up failure,
// to the main menu) or ends; returns the exit status.
int run(Platform& platform);

}  // namespace drav::transactions
