#pragma once
// What a new installation holds beside its 23 summary categories (common/data): the starter
// transaction categories, and the demo accounts, categories and transaction file.
#include <string>
#include <vector>

#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/transaction_file.h"
#include "common/platform/clock.h"

namespace drav::ctl {

// The categories every installation starts with: payments, sales, a general charge, a credit
// and a memo.
std::vector<TransactionCategory> starterCategories();

// The demo's categories: the starter ones, then an hourly "-" category, a per-unit "_" category,
// an unassigned slot and two automatic charges.
std::vector<TransactionCategory> demoCategories();

// The demo's accounts, in account-ID order.
std::vector<Account> demoAccounts();

inline constexpr const char* kDemoTransactionFile = "DEMO.TRN";
// Unposted charges, payments, a credit and a memo, dated `today`, as the entry screen makes them;
// sales tax at `salesTaxRate`.
std::vector<Transaction> demoTransactions(Date today, double salesTaxRate);

}  // namespace drav::ctl
