// Apply Late Charges as the operator sees it: the opening question, the posting of the payments,
// then the appending of one record per account with a carried balance, and the control report.
#include "common/console/editors.h"
#include "common/console/text.h"
#include "transactions/automatic_charges_screen.h"
#include "transactions/control_report.h"
#include "transactions/late_charges.h"
#include "transactions/operations.h"
#include "transactions/posting_screen.h"

namespace drav::transactions {
namespace {

bool confirmLateCharges(TransactionsState& state) {
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.clear();
  const std::string lines[] = {
      "Late charges are computed for " + state.settings.noun + "s with balances",
      "carried over from the previous billing period.  All",
      "payments should be entered before running this module.",
      "THIS SHOULD BE THE LAST PROGRAM RUN BEFORE FINAL",
      "POSTING AND PREPARING STATEMENTS OR BILLS.  Posting",
      "of payments will be done automatically.",
  };
  const int col = centreColumn(lines[2]);
  for (int i = 0; i < 6; ++i) console.write(7 + i, col, lines[i]);
  console.write(14, col, "Do you want to continue (Y or N):");
  TextResult answer = defaultTextEditor(console, "N", 1);
  return !answer.escaped && (answer.text == "Y" || answer.text == "y");
}

}  // namespace

void applyLateCharges(TransactionsState& state) {
  Console& console = state.console;
  if (!confirmLateCharges(state)) return;
  // Payments already received lower the balance the charge is computed on.
  if (runPosting(state, kPostPayments)) return;

  console.setColour(console.colours.text);
  console.clear();
  const std::string appending = "Appending Late Charges to " + state.transactionFileName;
  console.write(7, centreColumn(appending), appending);
  const std::string moment = "One Moment, Please ....";
  console.write(9, centreColumn(moment), moment);

  clearControlTotals(state);
  const LateChargeFiles files{state.transactionFileName, state.settings.dataFile(kAccountFileName)};
  const LateChargeTexts texts{state.settings.record.lateCharge1, state.settings.record.lateCharge2};
  const AppendResult result =
      appendLateCharges(state.platform.files, files, state.accountCount, texts, state.today);
  state.firstRecordOfRun = result.firstRecord;
  state.lastWrittenRecord = result.lastWritten;
  state.nextRecordNumber = result.firstRecord + result.appended;
  state.savedCount = result.appended;

  showAppendStop(console, result.stop);
  if (result.appended > 0 && state.controlReportWanted) printControlReport(state);
}

}  // namespace drav::transactions
