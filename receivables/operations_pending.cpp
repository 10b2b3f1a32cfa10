// Placeholders until these operations are built: each returns to the menu at once.
#include "receivables/operations.h"

namespace drav::receivables {

void endOfPeriod(ReceivablesState&) {}
void receivablesReport(ReceivablesState&) {}

}  // namespace drav::receivables
