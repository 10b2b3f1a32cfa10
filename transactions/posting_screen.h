#pragma once
// The posting run as the operator sees it: a line per posted record, the register when asked
// for, the stop message or the run's totals.
#include "transactions/posting.h"
#include "transactions/transactions_state.h"

namespace drav::transactions {

// Posts the chosen file with the given selection; returns the aborted flag (the run stopped at
// a missing or inactive account, or at a file that could not be written).
bool runPosting(TransactionsState& state, PostingSelection selection);

}  // namespace drav::transactions
