#pragma once
// Apply late charges: after the payments are posted, one service charge (or a zero-amount notice)
// for every active account that carries a balance over from the previous billing period.
#include <optional>
#include <string>

#include "common/data/account_file.h"
#include "common/data/transaction_file.h"
#include "common/platform/clock.h"
#include "common/platform/file_system.h"
#include "transactions/automatic_charges.h"

namespace drav::transactions {

// The monthly finance charge as a percentage text, cut (not rounded) to two decimals:
// 0.015 gives "1.50%", 0.01125 gives "1.12%".
std::string rateText(double monthlyFinanceCharge);

// The two late charge description lines of the system file.
struct LateChargeTexts {
  std::string line1;
  std::string line2;
};

// The record an account gets, or none: decided by the signs of its balance total and its
// carried balance (present balance + past due), each rounded to cents. It reads the ID, the
// status, the charges, both balances and the finance charge only (the run decodes no more).
std::optional<Transaction> lateChargeFor(const Account& account, const LateChargeTexts& texts,
                                         const Date& today);

struct LateChargeFiles {
  std::string transactionFile;
  std::string accountFile;
};

// Appends one record per account of records 1..accountCount as lateChargeFor decides. An active
// account holding a number no run may compute with (or whose charge would be one) stops the run
// there, as the other stops do; a torn transaction file refuses it before it changes anything.
AppendResult appendLateCharges(FileSystem& fs, const LateChargeFiles& files, int accountCount,
                               const LateChargeTexts& texts, const Date& today);

}  // namespace drav::transactions
