// End of period processing: the explanation, the end of period menu, the year-end questions and
// the close itself.
#include "receivables/end_of_period.h"

#include <string>
#include <string_view>

#include "common/console/snapshot_notice.h"
#include "common/text/text.h"
#include "common/data/history.h"
#include "common/data/random_file.h"
#include "receivables/billing_files.h"
#include "receivables/one_key_answer.h"
#include "receivables/operations.h"

namespace drav::receivables {
namespace {

// The end of period menu frames its longest item, "1 - End of Billing Period Processing".
constexpr int kMenuLeft = 20;
constexpr int kMenuRight = 60;

enum class PeriodOption { Return, BillingPeriod, YearEnd };

void showMissingCategories(ReceivablesState& state) {
  Console& console = state.console;
  constexpr std::string_view first = "A Transaction Category file has not been found.  This";
  const int col = centreColumn(first);
  console.setColour(console.colours.text);
  console.clear();
  console.bell();
  console.write(7, col, first);
  console.write(8, col, "file is necessary to do End of Period processing.");
  console.showCursor(true);
  console.write(9, col, "KEY to CONTINUE ...");
  console.waitForKey();
}

// The explanation of both closes; true when the operator wants to proceed.
bool explainAndConfirm(ReceivablesState& state) {
  Console& console = state.console;
  const std::string& noun = state.settings.noun;
  const int col = centreColumn("figures in the " + noun + " records, all summary data, and");
  console.setColour(console.colours.text);
  console.clear();
  console.write(7, col, "End of Period processing should only be run after");
  console.write(8, col, "all transactions have been entered, all transactions");
  console.write(9, col, "posted, and bills prepared.");
  console.write(11, col, "End of Billing Period processing will update all");
  console.write(12, col, noun + " records and clear the auto billing flags in");
  console.write(13, col, "the transaction categories.");
  console.write(15, col, "End of Year processing will clear all year to date");
  console.write(16, col, "figures in the " + noun + " records, all summary data, and");
  console.write(17, col, "all quantity and amount fields in the transaction");
  console.write(18, col, "categories.  Inactive " + noun + "s may be deleted.");
  for (;;) {
    const TextResult answer = ask(console, 20, col, "Do you want to proceed (Y or N): ", "N");
    if (answer.escaped) continue;  // ESC is no answer here
    if (answer.text == "Y") return true;
    if (answer.text == "N") return false;
  }
}

void drawPeriodMenu(ReceivablesState& state) {
  Console& console = state.console;
  console.setColour(console.colours.frame);
  console.clear();
  console.boxedFrame(8, 14, kMenuLeft, kMenuRight);
  console.setColour(console.colours.text);
  constexpr std::string_view title = "END OF PERIOD PROCESSING";
  console.write(7, centreColumn(title), title);
  console.write(10, kMenuLeft + 2, "0 - Return to Main Menu");
  console.write(11, kMenuLeft + 2, "1 - End of Billing Period Processing");
  console.write(12, kMenuLeft + 2, "2 - End of Year Processing");
}

PeriodOption readPeriodOption(ReceivablesState& state) {
  for (;;) {
    const TextResult answer = ask(state.console, 15, kMenuLeft + 6, "Option: ", "0");
    // ENTER at the offered "0" returns; an entry emptied before ENTER is no option and asks again.
    if (answer.escaped || answer.text == "0") return PeriodOption::Return;
    if (answer.text == "1") return PeriodOption::BillingPeriod;
    if (answer.text == "2") return PeriodOption::YearEnd;
  }
}

// The two year-end questions; false (ESC or "N" at the confirmation, ESC at the deletion
// question) goes back to the end of period menu.
bool confirmYearEnd(ReceivablesState& state, PeriodClose& close) {
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.clear();
  for (;;) {
    const TextResult sure =
        ask(console, 7, 10, "Are you sure you want to do End of Year (Y or N): ", "N");
    if (sure.escaped || sure.text == "N") return false;
    if (sure.text == "Y") break;
  }
  const std::string question =
      "Delete inactive " + state.settings.noun + "s with zero balances " + "(Y or N): ";
  for (;;) {
    const TextResult remove = ask(console, 9, 10, question, "N");
    if (remove.escaped) return false;
    if (remove.text == "Y" || remove.text == "N") {
      close.yearEnd = true;
      close.deleteInactive = remove.text == "Y";
      return true;
    }
  }
}

// Nothing of the close reached the files, so it can simply be run again.
void showAccountsNotChanged(ReceivablesState& state) {
  Console& console = state.console;
  const Settings& s = state.settings;
  console.setColour(console.colours.text);
  console.bell();
  console.write(11, 10, "The new " + s.Noun + " File could not be written.");
  console.write(12, 10, "The " + s.noun + " records have NOT been changed.");
  console.write(13, 10, "Run End of Period processing again when the disk is ready.");
  console.showCursor(true);
  console.write(15, 10, "Key to CONTINUE ...");
  console.waitForKey();
}

// A close that may not start: what stops it, and that nothing was changed.
void showCloseRefused(ReceivablesState& state, const CloseRefusal& refusal) {
  Console& console = state.console;
  const Settings& s = state.settings;
  console.setColour(console.colours.text);
  console.clear();
  console.bell();
  if (refusal.unsound) {
    console.write(11, 10, faultPlace(*refusal.unsound, s.Noun));
    console.write(12, 10, describeNumberFault(refusal.unsound->number) + ".");
  } else {
    console.write(11, 10, tornFileText(refusal.tornFile));
    console.write(12, 10, std::string(kTornFileRepair) + ".");
  }
  console.write(13, 10, "The " + s.noun + " records have NOT been changed.");
  console.showCursor(true);
  console.write(15, 10, "Key to CONTINUE ...");
  console.waitForKey();
}

void showHistoryRefused(ReceivablesState& state, const std::string& problem) {
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.clear();
  console.write(7, 10, historyStopText(problem));
  console.write(8, 10, "Nothing was closed ... Key to CONTINUE");
  console.waitForKey();
}

// Every account of the closed master file, as the close left it.
bool keepBalances(FileSystem& fs, const std::string& masterPath, const PeriodClose& close,
                  const Date& today, HistoryRun& history) {
  auto file = RandomFile::open(fs, masterPath, kAccountRecordLength, OpenMode::Read);
  if (!file) return false;
  SequentialRecords records(*file, 512);
  const int count = static_cast<int>(file->byteLength() / kAccountRecordLength);
  // The account's total as readBalances gives it, from its three amounts alone.
  const int amounts[] = {accountField("charges").offset, accountField("present balance").offset,
                         accountField("past due").offset};
  for (int n = 1; n <= count; ++n) {
    const std::string_view record = records.record(n);
    history.balances(close.yearEnd ? "year" : "period", today, record);
    history.counted(1, getDouble(record, amounts[0]) + getDouble(record, amounts[1]) +
                           getDouble(record, amounts[2]));
  }
  return history.ready();
}

// The whole close is one unit of work: categories, accounts and (at year end) the summary data
// reach the files together, or a failure leaves every file as it was.
void processClose(ReceivablesState& state, const PeriodClose& close) {
  Console& console = state.console;
  const Settings& s = state.settings;
  FileSystem& fs = state.platform.files;
  const SummaryCategories summaryBefore = state.summary;
  if (const CloseRefusal refusal =
          checkBeforeClose(fs, s.dataFile(kAccountFileName), s.dataFile(kCategoryFileName));
      refusal.refused()) {
    showCloseRefused(state, refusal);
    return;
  }
  const std::vector<FileHashBefore> hashesBefore = snapshotBeforeRun(
      console, state.platform, s.dataPath, close.yearEnd ? "end of year" : "end of period");
  WorkUnit unit(fs, close.yearEnd ? "end of year" : "end of period");
  // The history keeps every account's balances as the close leaves them, in the same unit.
  HistoryRun history(fs, s.dataPath, close.yearEnd ? "end of year" : "end of period",
                     {s.dataFile(kCategoryFileName), s.dataFile(kAccountFileName),
                      state.summaryFileName(), s.dataFile(kBillingSummaryFileName)},
                     hashesBefore);
  if (history.refused()) {
    showHistoryRefused(state, history.problem());
    return;
  }
  console.setColour(console.colours.text);
  console.clear();
  console.write(7, 10, "Updating Transaction Category File");
  console.present();
  bool ok = unit.begun() && closeCategoryFile(fs, s.dataFile(kCategoryFileName), close.yearEnd);

  console.write(8, 10, "Updating " + s.Noun + " Files");
  console.present();
  const AccountsClosed accounts = ok ? closeAccountFile(fs, s.dataFile(kAccountFileName),
                                                        s.dataFile(kAccountWorkFileName), close)
                                     : AccountsClosed{};
  ok = ok && accounts.replaced;
  if (ok && close.yearEnd) {
    console.write(9, 10, "Updating Summary Files");
    console.present();
    ok = clearSummaryData(fs, state.summaryFileName(), s.dataFile(kBillingSummaryFileName),
                          state.summary);
  }
  ok = ok && keepBalances(fs, s.dataFile(kAccountFileName), close, state.today, history) &&
       history.finish();
  if (!ok || !unit.commit()) {
    history.abandon();
    unit.rollback();
    state.summary = summaryBefore;
    showAccountsNotChanged(state);
    return;
  }
  state.accountCount = accounts.kept;
}

}  // namespace

void endOfPeriod(ReceivablesState& state) {
  if (!state.categories().exists()) {
    showMissingCategories(state);
    return;
  }
  if (!explainAndConfirm(state)) return;
  for (;;) {
    drawPeriodMenu(state);
    const PeriodOption option = readPeriodOption(state);
    if (option == PeriodOption::Return) return;
    PeriodClose close;  // a billing period close never deletes
    if (option == PeriodOption::YearEnd && !confirmYearEnd(state, close)) continue;
    processClose(state, close);
    return;
  }
}

}  // namespace drav::receivables
