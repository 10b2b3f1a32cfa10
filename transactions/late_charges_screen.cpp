// Apply Late Charges as the operator sees it: the opening question, the posting of the payments,
// then the appending of one record per account with a carried balance, and the control report.
#include "transactions/appending_screen.h"
#include "transactions/control_report.h"
#include "transactions/late_charges.h"
#include "transactions/operations.h"
#include "transactions/posting_screen.h"

namespace drav::transactions {
namespace {

bool confirmLateCharges(TransactionsState& state) {
  const std::string lines[] = {
      "Late charges are computed for " + state.settings.noun + "s with balances",
      "carried over from the previous billing period.  All",
      "payments should be entered before running this module.",
      "THIS SHOULD BE THE LAST PROGRAM RUN BEFORE FINAL",
      "POSTING AND PREPARING STATEMENTS OR BILLS.  Posting",
      "of payments will be done automatically.",
  };
  return askToContinue(state, lines, "N");
}

}  // namespace

void applyLateCharges(TransactionsState& state) {
  if (!confirmLateCharges(state)) return;
  // Payments already received lower the balance the charge is computed on.
  if (runPosting(state, kPostPayments)) return;

  showAppending(state, "Appending Late Charges to " + state.transactionFileName);
  clearControlTotals(state);
  const LateChargeFiles files{state.transactionFileName, state.settings.dataFile(kAccountFileName)};
  const LateChargeTexts texts{state.settings.record.lateCharge1, state.settings.record.lateCharge2};
  const AppendResult result =
      appendLateCharges(state.platform.files, files, state.accountCount, texts, state.today);
  endAppending(state, result);
}

}  // namespace drav::transactions
