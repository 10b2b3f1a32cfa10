// The screens the appending runs share.
#include "transactions/appending_screen.h"

#include "common/console/editors.h"
#include "common/text/text.h"
#include "common/data/random_file.h"
#include "transactions/control_report.h"

namespace drav::transactions {
namespace {

// The message of a run that stopped early; empty when it did not.
std::string stopMessage(const Settings& settings, const AppendResult& result) {
  // Each stop but None gets a text, and endAppending() takes an empty one to mean that the run
  // reached its end.
  switch (result.stop) {
    case AppendStop::AccountNotOnFile:
      return settings.Noun + " " + result.accountId + " Not on File ... Key to CONTINUE";
    case AppendStop::FileFull:
      return "The Transaction File Is Full (32,767 Records) ... Key to CONTINUE";
    case AppendStop::FileFailed:
      return "A Data File Could Not Be Read Or Written ... Key to CONTINUE";
    case AppendStop::UnsoundNumber:
      return describeNumberFault(result.fault.number) + " ... Key to CONTINUE";
    case AppendStop::TornFile:
      return std::string(kTornFileRepair) + " ... Key to CONTINUE";
    case AppendStop::None:
      break;
  }
  return {};
}

}  // namespace

bool askToContinue(TransactionsState& state, std::span<const std::string> lines,
                   std::string_view answerDefault) {
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.clear();
  const int row = 7;
  // Centring on the third line makes three lines the least a caller may pass.
  const int col = centreColumn(lines[2]);
  for (std::size_t i = 0; i < lines.size(); ++i)
    console.write(row + static_cast<int>(i), col, lines[i]);
  // Three lines fill rows 7 to 9, row 10 stays empty and the question stands on row 11.
  console.write(row + static_cast<int>(lines.size()) + 1, col, "Do you want to continue (Y or N):");
  TextResult answer = defaultTextEditor(console, std::string(answerDefault), 1);
  // Escape and any other answer count as No.
  return !answer.escaped && (answer.text == "Y" || answer.text == "y");
}

// Returns without waiting for a key, so the caller can append while the text stays up.
void showAppending(TransactionsState& state, const std::string& appending) {
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.clear();
  console.write(7, centreColumn(appending), appending);
  const std::string moment = "One Moment, Please ....";
  console.write(9, centreColumn(moment), moment);
}

void endAppending(TransactionsState& state, const AppendResult& result) {
  // The state is filled before anything is shown, because printControlReport() is handed nothing
  // but the state.
  state.firstRecordOfRun = result.firstRecord;
  state.lastWrittenRecord = result.lastWritten;
  // With a first record of 41 and three appended, the next is 44. After a run undone by
  // finishAppending() `appended` is 0, so this is the first record again.
  state.nextRecordNumber = result.firstRecord + result.appended;
  state.savedCount = result.appended;

  if (const std::string message = stopMessage(state.settings, result); !message.empty()) {
    Console& console = state.console;
    console.setColour(console.colours.text);
    console.clear();
    console.bell();
    std::string place;
    if (result.stop == AppendStop::UnsoundNumber)
      place = faultPlace(result.fault, state.settings.Noun);
    if (result.stop == AppendStop::TornFile) place = tornFileText(result.tornFile);
    if (!place.empty()) console.write(6, centreColumn(place), place);
    console.write(7, centreColumn(message), message);
    console.waitForKey();
  }
  // A full file or an unsound number still gets the report on what was appended before the stop; a
  // failed file comes with `appended` 0 and drops out at the next test.
  if (result.stop == AppendStop::AccountNotOnFile || result.stop == AppendStop::TornFile) return;
  if (result.appended > 0 && state.controlReportWanted) printControlReport(state);
}

}  // namespace drav::transactions
