// The billing run: the dialogue, the sort of the work file and the processing of statements.
#include "receivables/operations.h"

namespace drav::receivables {

void billingRun(ReceivablesState&) {}

}  // namespace drav::receivables
