#pragma once
// The operations of the receivables menu. Each returns when it is done or abandoned; the menu is
// then drawn again from the start.
#include "receivables/receivables_state.h"

namespace drav::receivables {

void billingRun(ReceivablesState& state);         // 2
void endOfPeriod(ReceivablesState& state);        // 3
void receivablesReport(ReceivablesState& state);  // 4

}  // namespace drav::receivables
