#pragma once
// What the appending runs (automatic and late charges) show: the opening question, the moment of
// appending, and how the run ends.
#include <span>
#include <string>
#include <string_view>

#include "transactions/automatic_charges.h"
#include "transactions/transactions_state.h"

namespace drav::transactions {

// The opening screen: the lines from row 7, each starting at the column that centres the third,
// and below them, after an empty row, the continue question offering `answerDefault`. True on Y.
bool askToContinue(TransactionsState& state, std::span<const std::string> lines,
                   std::string_view answerDefault);

// `appending` centred on row 7 and the request to wait on row 9.
void showAppending(TransactionsState& state, const std::string& appending);

// Keeps the run's records in the state (first and last of the run, next number, count), then says
// why the run stopped early, if it did, with a message centred on row 7 and a key wait; what was
// appended before stays in the file. The control report follows when one was asked for and
// records were appended, except after an account not on file.
void endAppending(TransactionsState& state, const AppendResult& result);

}  // namespace drav::transactions
