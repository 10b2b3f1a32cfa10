#pragma once
// Choosing the transaction file for an operation of the menu: the name, the directory listing,
// the append-or-create question and the report question.
#include <string>
#include <vector>

#include "common/platform/file_system.h"
#include "transactions/transactions_state.h"

namespace drav::transactions {

// Asks for the file and settles what the operation needs (the state's file name, counts, next
// and first record, control-report flag). False: back to the menu.
bool chooseTransactionFile(TransactionsState& state);

// The names the listing shows for the .TRN files of the data folder: each file's name before its
// extension, upper-cased and cut to 8 characters, in alphabetical order.
std::vector<std::string> transactionFileNames(FileSystem& files, const std::string& dataPath);

}  // namespace drav::transactions
