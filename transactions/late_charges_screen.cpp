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
  // Posting the payments and appending the charges are one unit of work: both reach the files,
  // or (a file that fails, a kill) neither does.
  WorkUnit unit(state.platform.files, "late charges");
  // Payments already received lower the balance the charge is computed on. Appending the
  // charges changes no record, so with no payment to post no snapshot is taken (as for the
  // automatic charges).
  if (runPosting(state, kPostPayments, SnapshotFirst::WhenAnyToPost)) {
    // A stop at an account keeps what was posted before it.
    if (!unit.commit())
      loadSummaryCategories(state.platform.files, state.summaryFileName(), state.summary);
    return;
  }
  showAppending(state, "Appending Late Charges to " + state.transactionFileName);
  clearControlTotals(state);
  const LateChargeFiles files{state.transactionFileName, state.settings.dataFile(kAccountFileName)};
  const LateChargeTexts texts{state.settings.record.lateCharge1, state.settings.record.lateCharge2};
  const AppendResult result = finishAppending(
      unit, appendLateCharges(state.platform.files, files, state.accountCount, texts, state.today));
  // Undone, the payments' posting too: the summary table is as the file holds it again.
  if (result.stop == AppendStop::FileFailed)
    loadSummaryCategories(state.platform.files, state.summaryFileName(), state.summary);
  endAppending(state, result);
}

}  // namespace drav::transactions
