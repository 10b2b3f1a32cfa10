#pragma once
// The operations of the transaction menu. Each is entered with the transaction file chosen (its
// name, record counts, next record number, first record of this run and the control-report flag
// set in the state) and returns when it ends; the menu is then shown again.
#include "transactions/transactions_state.h"

namespace drav::transactions {

void enterTransactions(TransactionsState& state);      // 1
void applyAutomaticCharges(TransactionsState& state);  // 2
void applyLateCharges(TransactionsState& state);       // 3
void deleteTransactions(TransactionsState& state);     // 4
void postAll(TransactionsState& state);                // 5: payments and charges
void postPayments(TransactionsState& state);           // 6
void postCharges(TransactionsState& state);            // 7
void editTransactions(TransactionsState& state);       // 8

}  // namespace drav::transactions
