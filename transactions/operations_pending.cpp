// Placeholders until these operations are built: each returns to the menu at once.
#include "transactions/operations.h"

namespace drav::transactions {

void applyAutomaticCharges(TransactionsState&) {}
void applyLateCharges(TransactionsState&) {}
void deleteTransactions(TransactionsState&) {}
void postAll(TransactionsState&) {}
void postPayments(TransactionsState&) {}
void postCharges(TransactionsState&) {}
void editTransactions(TransactionsState&) {}

}  // namespace drav::transactions
