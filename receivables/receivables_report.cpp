// The accounts receivable report's dialogue: the two questions, the alignment prompt, and the
// report on paper or on the screen.
#include "receivables/receivables_report.h"

#include <string>
#include <string_view>

#include "common/text/money.h"
#include "common/text/text.h"
#include "receivables/one_key_answer.h"
#include "receivables/operations.h"

namespace drav::receivables {
namespace {

// The screen: 20 lines a screen written from the top, then "Key to CONTINUE ..." on row 25.
class ScreenReport : public ReportOutput {
 public:
  explicit ScreenReport(Console& console) : console_(console) {}
  int pageLines() const override { return 20; }
  void line(std::string_view text) override { console_.write(row_++, 1, text); }
  void nextPage() override {
    waitOnLastRow();
    console_.clear();
    row_ = 1;
  }
  void finish() override {
    waitOnLastRow();
    console_.clear();
  }

 private:
  // Any key goes on, ESC included.
  void waitOnLastRow() {
    console_.write(25, 1, "Key to CONTINUE ...");
    console_.waitForKey();
  }
  Console& console_;
  int row_ = 1;
};

bool confirmPosted(Console& console) {
  constexpr std::string_view second = "transactions have been entered and posted.";
  const int col = centreColumn(second);
  console.setColour(console.colours.text);
  console.clear();
  console.write(7, col, "This report should only be run after all");
  console.write(8, col, second);
  const TextResult answer = ask(console, 9, col, "Do you want to CONTINUE (Y or N): ", "N");
  return !answer.escaped && answer.text == "Y";
}

// True for the screen, false for the printer.
bool chooseScreen(Console& console) {
  constexpr std::string_view question = "Output to Printer or Screen (P or S): ";
  for (;;) {
    console.setColour(console.colours.text);
    console.clear();
    const TextResult answer = ask(console, 7, centreColumn(question), question, "P");
    if (answer.escaped) continue;  // ESC chooses neither
    if (answer.text == "P") return false;
    if (answer.text == "S") return true;
  }
}

void showMissingAccounts(ReceivablesState& state) {
  Console& console = state.console;
  const std::string message = "Cannot Find " + state.settings.Noun + " File ... Key to CONTINUE";
  console.clear();
  console.write(7, centreColumn(message), message);
  console.waitForKey();
}

// False when the operator pressed ESC instead of aligning the paper.
bool alignPaper(Console& console) {
  console.clear();
  console.write(7, 10, "Align Paper and press key when ready ...");
  console.showCursor(true);
  console.waitForKey();
  if (console.escapeFlag()) return false;
  console.clear();
  constexpr std::string_view printing = "Printing Accounts Receivable Report";
  console.write(7, centreColumn(printing), printing);
  console.present();
  return true;
}

}  // namespace

void receivablesReport(ReceivablesState& state) {
  Console& console = state.console;
  if (!confirmPosted(console)) return;
  const bool toScreen = chooseScreen(console);
  console.setColour(console.colours.text);
  console.clear();
  const Settings& s = state.settings;
  const ReportHeading heading{todayText(state.platform.clock.today(), s.dateOrder()),
                              s.nounAbbreviation, state.currency};

  AccountFile accounts = state.accounts();
  if (!accounts.exists()) {
    showMissingAccounts(state);
    return;
  }
  const int count = accounts.count();
  // Every account is totalled: one whose amounts are no numbers would spoil every total.
  if (const auto bad = firstUnsoundAccount(state.platform.files, accounts.path())) {
    const std::string place = faultPlace(*bad, s.Noun);
    const std::string message = describeNumberFault(bad->number) + " ... Key to CONTINUE";
    console.clear();
    console.bell();
    console.write(7, centreColumn(place), place);
    console.write(8, centreColumn(message), message);
    console.waitForKey();
    return;
  }

  if (toScreen) {
    ScreenReport screen(console);
    writeReceivablesReport(state.platform.files, accounts.path(), count, heading, screen);
    return;
  }
  if (!alignPaper(console)) return;
  // A printer that cannot be reached loses the report without a message.
  Printer& printer = state.platform.printer;
  if (!printer.beginJob()) return;
  {
    PrinterReport paper(printer);
    writeReceivablesReport(state.platform.files, accounts.path(), count, heading, paper);
  }
  printer.endJob();
}

}  // namespace drav::receivables
