#pragma once
// The posting run as the operator sees it: a line per posted record, the register when asked
// for, the stop message or the run's totals.
#include "transactions/posting.h"
#include "transactions/transactions_state.h"

namespace drav::transactions {

// When the posting is kept in a snapshot first: always, or only when a record is to post (the
// payments late charges post first: without any, nothing would be changed).
enum class SnapshotFirst { Always, WhenAnyToPost };

// Posts the chosen file with the given selection; returns the aborted flag (the run stopped at
// a missing or inactive account, or at a file that could not be written).
bool runPosting(TransactionsState& state, PostingSelection selection,
                SnapshotFirst snapshot = SnapshotFirst::Always);

}  // namespace drav::transactions
