// Apply Automatic Charges as the operator sees it: the opening question, the optional comment
// per charge, the stop at an account not on file, and the control report.
#include "common/console/editors.h"
#include "common/text/text.h"
#include "transactions/appending_screen.h"
#include "transactions/control_report.h"
#include "transactions/operations.h"

namespace drav::transactions {
namespace {

bool confirmAutomaticCharges(TransactionsState& state) {
  const std::string lines[] = {
      "Transaction categories marked for automatic billing",
      "will be appended to the end of the transaction file.",
      "The Post Charges program will have to be run to update",
      "the " + state.settings.noun + " files.",
  };
  return askToContinue(state, lines, "Y");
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

void applyAutomaticCharges(TransactionsState& state) {
  Console& console = state.console;
  if (!confirmAutomaticCharges(state)) return;
  bool comments = false;
  if (!askForComments(state, comments)) return;

  showAppending(state, "Appending Automatic Transactions to " + state.transactionFileName);
  clearControlTotals(state);
  CommentPrompt prompt;
  if (comments)
    prompt = [&console](const std::string& id) { return askChargeComment(console, id); };
  const AutomaticChargeFiles files{state.transactionFileName,
                                   state.settings.dataFile(kAccountFileName),
                                   state.settings.dataFile(kCategoryFileName)};
  const AppendResult result = appendAutomaticCharges(state.platform.files, files, state.today,
                                                     state.settings.record.salesTaxRate, prompt);
  endAppending(state, result);
}

}  // namespace drav::transactions
