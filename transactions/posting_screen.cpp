/*
 * Runs a posting and shows the operator how it goes: a snapshot where one is called for, a line on
 * the screen and in the register for each posted record, then either the run's totals or the
 * reason it stopped. The three operations at the end differ only in the selection they hand to the
 * shared run.
 */
#include "transactions/posting_screen.h"

#include "common/text/money.h"
#include "common/console/snapshot_notice.h"
#include "common/text/text.h"
#include "common/data/history.h"
#include "common/data/random_file.h"
#include "transactions/operations.h"
#include "transactions/posting_register.h"

namespace drav::transactions {
namespace {

// Writes a text starting at a column of the current row and ends the line.
void lineAt(Console& console, int col, std::string_view text) {
  // Only the column changes; ending the line moves the next call one row down.
  console.locate(console.cursorRow(), col);
  console.printLine(text);
}

// The reason is chosen before the screen is cleared, so a run that did not stop returns with the
// screen untouched.
void showStop(TransactionsState& state, const PostingResult& result, PostingRegister& reg) {
  Console& console = state.console;
  std::string first, place;
  switch (result.stop) {
    case PostingStop::UnsoundNumber:
      place = faultPlace(result.fault, state.settings.Noun);
      first = describeNumberFault(result.fault.number) + ".  Transactions ";
      break;
    case PostingStop::TornFile:
      place = tornFileText(result.tornFile);
      first = std::string(kTornFileRepair) + ".  Transactions ";
      break;
    case PostingStop::AccountNotFound:
      first = state.settings.Noun + " " + result.squeezedId + " not found.  Transactions ";
      break;
    case PostingStop::AccountInactive:
      first = state.settings.Noun + " " + result.squeezedId + " is not ACTIVE.  Transactions ";
      break;
    case PostingStop::FileFailed:
      // A failure of the history brings its own explanation, shown on the row above the message.
      if (!result.historyProblem.empty()) {
        place = historyStopText(result.historyProblem);
        first = "The history could not keep the run.  Transactions ";
        break;
      }
      first = "A data file could not be read or written.  Transactions ";
      break;
    case PostingStop::None:
      return;
  }
  console.setColour(console.colours.text);
  console.clear();
  if (!place.empty()) console.write(6, 10, place);
  console.write(7, 10, first);
  console.write(8, 10, "cannot be posted ... Key to CONTINUE");
  // For an account not on file the page is fed only after the key; for the other stops it is fed
  // before the wait.
  if (result.stop == PostingStop::AccountNotFound) {
    console.waitForKey();
    reg.formFeed();
  } else {
    reg.formFeed();
    console.waitForKey();
  }
}

void showTotals(Console& console, const PostingTotals& totals) {
  console.printLine();
  console.printLine();
  lineAt(console, 20, picture(totals.posted, "###") + " Records Posted For A Total Of:");
  lineAt(console, 45, "CHARGES: " + picture(totals.charges, "#####.##"));
  lineAt(console, 45, "INCOME:  " + picture(totals.income, "#####.##"));
  lineAt(console, 45, "CREDITS: " + picture(totals.credits, "#####.##"));
  console.printLine();
  lineAt(console, 20, "Key to CONTINUE");
  console.waitForKey();
}

}  // namespace

// Returns true when the run stopped early, after the operator has been told why.
bool runPosting(TransactionsState& state, PostingSelection selection, SnapshotFirst snapshot) {
  Console& console = state.console;
  // SnapshotFirst::Always skips the scan. Otherwise a snapshot is taken only if some record
  // qualifies, or if the transaction file exists but cannot be opened for the scan.
  if (snapshot == SnapshotFirst::Always ||
      anyRecordToPost(state.platform.files, state.transactionFileName, state.lastRecordNumber,
                      selection))
    snapshotBeforeRun(console, state.platform, state.settings.dataPath, "posting");
  console.setColour(console.colours.text);
  console.clear();
  PostingRegister reg(state.platform.printer, state.settings, state.transactionFileName,
                      state.today);
  if (state.controlReportWanted) reg.open();

  const PostingFiles files{state.transactionFileName, state.settings.dataFile(kAccountFileName),
                           state.settings.dataFile(kCategoryFileName), state.summaryFileName()};
  const std::string postedTo = " posted to " + state.settings.noun + " ";
  // The summary table in the state is changed in place; a file failure puts its former values
  // back.
  PostingResult result = postTransactions(
      state.platform.files, files, state.lastRecordNumber, selection, state.dateOrder(),
      state.summary, [&](const PostedRecord& posted) {
        // The posted record is a reference to one the run reuses, so both lines must be made
        // within this call. A charge of 100.00 with 5.00 tax shows 105.00, a payment of 40.00
        // shows -40.00.
        reg.line(posted);
        lineAt(console, 20,
               picture(posted.signedAmount, "#####.##") + postedTo + squeeze(posted.accountId));
      });

  if (result.aborted()) {
    showStop(state, result, reg);
    reg.close();
  } else {
    reg.totals(result.totals);
    reg.close();
    showTotals(console, result.totals);
  }
  return result.aborted();
}

void postAll(TransactionsState& state) {
  runPosting(state, kPostAll);
}
void postPayments(TransactionsState& state) {
  runPosting(state, kPostPayments);
}
void postCharges(TransactionsState& state) {
  runPosting(state, kPostCharges);
}

}  // namespace drav::transactions
