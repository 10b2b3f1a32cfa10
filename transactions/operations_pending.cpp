// Placeholders until these operations are built: each returns to the menu at once.
#include "transactions/operations.h"

namespace drav::transactions {

void editTransactions(TransactionsState&) {}

}  // namespace drav::transactions
