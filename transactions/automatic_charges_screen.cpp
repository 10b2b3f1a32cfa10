// Apply Automatic Charges as the operator sees it: the opening question, the optional comment
// per charge, the stop at an account not on file, and the control report.
#include "transactions/automatic_charges_screen.h"

#include "common/console/editors.h"
#include "common/console/text.h"
#include "transactions/control_report.h"
#include "transactions/operations.h"

namespace drav::transactions {
namespace {

bool confirmAutomaticCharges(TransactionsState& state) {
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.clear();
  const std::string lines[] = {
      "Transaction categories marked for automatic billing",
      "will be appended to the end of the transaction file.",
      "The Post Charges program will have to be run to update",
      "the " + state.settings.noun + " files.",
  };
  const int col = centreColumn(lines[2]);
  for (int i = 0; i < 4; ++i) console.write(7 + i, col, lines[i]);
  console.write(12, col, "Do you want to continue (Y or N):");
  TextResult answer = defaultTextEditor(console, "Y", 1);
  return !answer.escaped && (answer.text == "Y" || answer.text == "y");
}

// ESC returns to the menu; otherwise whether a comment is asked for every charge.
bool askForComments(TransactionsState& state, bool& wanted) {
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.clear();
  const std::string question = "Do you wish to add a comment to the charges (Y or N): ";
  console.write(7, centreColumn(question), question);
  TextResult answer = defaultTextEditor(console, "N", 1);
  wanted = answer.text == "Y" || answer.text == "y";
  return !answer.escaped;
}

// The comment of one charge; ESC ends it with what was typed so far.
std::string askChargeComment(Console& console, const std::string& accountId) {
  console.setColour(console.colours.text);
  console.write(15, 20, fitWidth(accountId, 12));
  console.write(16, 20, "Comment: ");
  return textEditor(console, {16, 30, 30}).text;
}

}  // namespace

void showAppendStop(Console& console, AppendStop stop) {
  std::string message;
  if (stop == AppendStop::FileFull)
    message = "The Transaction File Is Full (32,767 Records) ... Key to CONTINUE";
  else if (stop == AppendStop::FileFailed)
    message = "A Data File Could Not Be Read Or Written ... Key to CONTINUE";
  else
    return;
  console.setColour(console.colours.text);
  console.clear();
  console.bell();
  console.write(7, centreColumn(message), message);
  console.waitForKey();
}

void applyAutomaticCharges(TransactionsState& state) {
  Console& console = state.console;
  if (!confirmAutomaticCharges(state)) return;
  bool comments = false;
  if (!askForComments(state, comments)) return;

  console.setColour(console.colours.text);
  console.clear();
  const std::string appending = "Appending Automatic Transactions to " + state.transactionFileName;
  console.write(7, centreColumn(appending), appending);
  const std::string moment = "One Moment, Please ....";
  console.write(9, centreColumn(moment), moment);

  clearControlTotals(state);
  CommentPrompt prompt;
  if (comments)
    prompt = [&console](const std::string& id) { return askChargeComment(console, id); };
  const AutomaticChargeFiles files{state.transactionFileName,
                                   state.settings.dataFile(kAccountFileName),
                                   state.settings.dataFile(kCategoryFileName)};
  const AppendResult result = appendAutomaticCharges(state.platform.files, files, state.today,
                                                     state.settings.record.salesTaxRate, prompt);
  state.firstRecordOfRun = result.firstRecord;
  state.lastWrittenRecord = result.lastWritten;
  state.nextRecordNumber = result.firstRecord + result.appended;
  state.savedCount = result.appended;

  if (result.stop == AppendStop::AccountNotOnFile) {
    console.setColour(console.colours.text);
    console.clear();
    console.bell();
    const std::string message =
        state.settings.Noun + " " + result.accountId + " Not on File ... Key to CONTINUE";
    console.write(7, centreColumn(message), message);
    console.waitForKey();
    return;
  }
  showAppendStop(console, result.stop);
  if (result.appended > 0 && state.controlReportWanted) printControlReport(state);
}

}  // namespace drav::transactions
