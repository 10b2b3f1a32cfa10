// The billing run: its dialogue, the directory listing, the sort of the work file with its
// progress marker, and the processing pass with its messages.
#include <algorithm>
#include <string>
#include <vector>

#include "common/data/history.h"
#include "common/console/editors.h"
#include "common/console/snapshot_notice.h"
#include "common/text/text.h"
#include "common/data/random_file.h"
#include "common/data/transaction_file.h"
#include "receivables/billing_pass.h"
#include "receivables/operations.h"
#include "receivables/sort_screen.h"
#include "receivables/sort_work_file.h"
#include "receivables/statement.h"

namespace drav::receivables {
namespace {

// The states of the dialogue. Each one but Menu has a handler in BillingRun that does its work and
// returns the state to enter next, so going back on ESC is just returning an earlier state.
enum class Step {
  Continue,
  FileName,
  AllOrSpecific,
  SpecificAccount,
  ZeroBalance,
  Message,
  ToDisk,
  ToPrinter,
  Labels,
  Align,
  TestMask,
  Process,
  ProcessAnother,
  Menu,
};

struct Answer {
  std::string text;  // upper-cased
  bool escaped = false;
};

// The size test refuses a bare ".TRN", which would leave an empty base name; upper-casing lets
// "jan.trn" count as well.
bool endsWithTrn(const std::string& name) {
  return name.size() > 4 && upperCase(name.substr(name.size() - 4)) == ".TRN";
}

// The run as a state machine: perform() calls the handler of the current step until one returns
// Menu. The handlers pass their answers on through the fields below, so a step may rely on what
// earlier steps stored: sort() needs files_ and transactionCount_ from askFileName(), and
// process() needs those, the sorted work file and options_.
class BillingRun {
 public:
  explicit BillingRun(ReceivablesState& state)
      : state_(state), console_(state.console), settings_(state.settings) {}

  void run() {
    prepare();
    Step step = Step::Continue;
    while (step != Step::Menu) step = perform(step);
  }

 private:
  Step perform(Step step) {
    switch (step) {
      case Step::Continue:
        return askToContinue();
      case Step::FileName:
        return askFileName();
      case Step::AllOrSpecific:
        return askAllOrSpecific();
      case Step::SpecificAccount:
        return askAccount();
      case Step::ZeroBalance:
        return askZeroBalance();
      case Step::Message:
        return askMessage();
      case Step::ToDisk:
        return askToDisk();
      case Step::ToPrinter:
        return askToPrinter();
      case Step::Labels:
        return askLabels();
      case Step::Align:
        return alignForms();
      case Step::TestMask:
        return askTestMask();
      case Step::Process:
        return process();
      case Step::ProcessAnother:
        return askProcessAnother();
      case Step::Menu:
        break;
    }
    // Reached for Step::Menu, which breaks out of the switch.
    return Step::Menu;
  }

  // The form layout numbers and the statement footer, taken afresh for every run.
  void prepare() {
    // An empty form code is looked up as a space. The layout has to be set before the footer is
    // read, because readFooter() takes it.
    form_ = formLayoutFor(settings_.record.formCode.empty() ? ' ' : settings_.record.formCode[0]);
    footer_ = readFooter(state_.platform.files, settings_.dataFile(kFooterFileName), form_);
    state_.footerInUse = footer_.inUse;
  }

  // Gathers the settings, layout, footer and answers as they stand at the call, so it has to be
  // called after the options it should carry are chosen.
  StatementSetup setup() const {
    return {settings_,
            state_.headingOverride,
            state_.summary,
            state_.currency,
            state_.taxInUse,
            state_.billingPeriod,
            state_.todayText,
            state_.today,
            form_,
            footer_,
            options_};
  }

  void newScreen() {
    console_.setColour(console_.colours.text);
    console_.clear();
  }

  // A prompt and a one-character answer with its default.
  Answer ask(int row, int col, const std::string& prompt, const std::string& offered) {
    // Draws the prompt without clearing the screen, so callers can keep text above it. The answer
    // is upper-cased here, so "y" and "Y" compare alike in every handler.
    console_.setColour(console_.colours.text);
    console_.showCursor(true);
    console_.write(row, col, prompt);
    const TextResult result = defaultTextEditor(console_, offered, 1);
    return {upperCase(result.text), result.escaped};
  }
  Answer askCentred(const std::string& prompt, const std::string& offered) {
    return ask(9, centreColumn(prompt), prompt, offered);
  }
  // Asks until the answer is "Y" or "N"; empty text for ESC.
  std::string askYesNo(int row, int col, const std::string& prompt, const std::string& offered) {
    // Any other answer asks again at the same place. Since a return otherwise holds "Y" or "N",
    // callers can take empty text as ESC.
    for (;;) {
      const Answer answer = ask(row, col, prompt, offered);
      if (answer.escaped) return "";
      if (answer.text == "Y" || answer.text == "N") return answer.text;
    }
  }
  std::string askYesNoCentred(const std::string& prompt, const std::string& offered) {
    return askYesNo(9, centreColumn(prompt), prompt, offered);
  }

  Step askToContinue() {
    // The run can come back here from askToPrinter(), so the listing is forgotten: the file name
    // prompt then starts on a clear screen and the directory at its first name.
    listingShown_ = false;
    listingStart_ = 0;
    newScreen();
    console_.write(7, 13, "Billing will be performed ONLY on transactions posted.");
    console_.write(8, 13, "If all transactions HAVE NOT been posted, go to the");
    console_.write(9, 13, "Transaction Menu and post all transactions.");
    const Answer answer = ask(11, 13, "Do you want to continue (Y or N): ", "N");
    // ESC and every answer but "Y" leave for the menu.
    return !answer.escaped && answer.text == "Y" ? Step::FileName : Step::Menu;
  }

  // Asks for the transaction file, checks it and sorts it into the work file. An empty, unknown or
  // torn file leads back to this same step; only a finished sort goes on to the options.
  Step askFileName() {
    if (listingShown_)
      console_.setColour(console_.colours.text);
    else
      newScreen();
    // The prompt starts in column 5 and is 53 characters long, so the field begins right behind it
    // in column 58.
    const FieldPosition field{7, 58, 8};
    console_.showCursor(true);
    console_.write(7, 5, "Name of Transaction Data File (ENTER for Directory): ");
    const TextResult typed = textEditor(console_, field);
    if (typed.escaped) return Step::Menu;
    // ENTER on the empty field lists the directory and asks again above it; the next empty ENTER
    // shows the next screenful.
    if (typed.text.empty()) {
      showDirectory();
      return Step::FileName;
    }
    // Cleaning can leave nothing of what was typed, and then the name is asked again. Otherwise
    // the cleaned name replaces the typed one on screen, so the operator sees which file is meant.
    const std::string name = cleanTransactionFileName(typed.text);
    if (name.empty()) return Step::FileName;
    showValue(console_, field, name);
    const std::string transactionFile = settings_.dataFile(name + ".TRN");
    if (!state_.platform.files.exists(transactionFile)) {
      newScreen();
      console_.bell();
      console_.write(9, 15, "Transaction File Not Found!  Key to CONTINUE ...");
      console_.waitForKey();
      return Step::FileName;
    }
    // The pass reads and marks records by their position, so a file that does not hold whole
    // records is refused before anything is sorted.
    if (!wholeRecords(state_.platform.files, transactionFile, kTransactionRecordLength)) {
      showRefusal(tornFileText(transactionFile), std::string(kTornFileRepair) + " ... Key to Continue");
      return Step::FileName;
    }
    // The names and the count must be in place before sort(), which reads both.
    files_ = billingFileNames(transactionFile, settings_.dataPath);
    transactionCount_ = TransactionFile(state_.platform.files, transactionFile).count();
    // Another file means the options are asked again: with this flag false, askAccount() goes on
    // to the option questions instead of straight to processing.
    optionsChosen_ = false;
    if (!sort()) {
      showNotWritten("The sort work file could not be written.  Nothing is billed.");
      return Step::Menu;
    }
    return Step::AllOrSpecific;
  }

  // A data file could not be written: the run stops with the files as they were. Statements
  // already sent to the printer cannot be taken back: the operator is told to discard them.
  void showNotWritten(const std::string& first, int printed = 0) {
    newScreen();
    console_.bell();
    const std::string second = "Bill again when the disk is ready ... Key to Continue";
    console_.write(7, centreColumn(first), first);
    console_.write(8, centreColumn(second), second);
    // The count comes from the pass, which does not take it back when its files are rolled back;
    // the sort failure passes none and shows no third line.
    if (printed > 0) {
      const std::string third =
          printed == 1 ? "1 statement was printed: discard it before billing again."
                       : std::to_string(printed) +
                             " statements were printed: discard them before billing again.";
      console_.write(10, centreColumn(third), third);
    }
    console_.waitForKey();
  }

  // Two centred lines and a key wait: the run goes no further.
  void showRefusal(const std::string& first, const std::string& second) {
    newScreen();
    console_.bell();
    console_.write(7, centreColumn(first), first);
    console_.write(8, centreColumn(second), second);
    console_.waitForKey();
  }

  // The *.TRN files of the data folder by their base names, four to a row.
  void showDirectory() {
    const std::string title = "DIRECTORY OF TRANSACTION DATA FILES";
    console_.setColour(console_.colours.frame);
    console_.write(9, centreColumn(title), title);
    std::vector<std::string> names;
    for (const std::string& file : state_.platform.files.list(settings_.dataPath)) {
      // Eight characters and ".TRN" make 12: a longer name would not fit the eight-character field
      // it has to be typed into.
      if (!endsWithTrn(file) || file.size() > 12) continue;
      names.push_back(upperCase(file.substr(0, file.size() - 4)));
    }
    std::sort(names.begin(), names.end());
    // Rows 11 to 25 hold 60 names; more than that are shown a screenful at a time, each ENTER
    // on the empty name showing the next one and the first again after the last.
    constexpr std::size_t kScreenful = 60;
    // Wraps to the first name after the last screenful, and also covers a folder that now holds
    // fewer names than before.
    if (listingStart_ >= names.size()) listingStart_ = 0;
    // A shorter last screenful would leave old names standing below it: with 70 names the second
    // one has 10, so 50 of the first would remain. Up to 60 names the same list is drawn over
    // itself.
    if (names.size() > kScreenful) {
      console_.setColour(console_.colours.text);
      for (int row = 11; row <= kScreenRows; ++row)
        console_.write(row, 1, std::string(kScreenCols, ' '));
    }
    console_.setColour(console_.colours.field);
    constexpr int columns[] = {12, 28, 44, 60};
    const std::size_t end = std::min(names.size(), listingStart_ + kScreenful);
    for (std::size_t i = listingStart_; i < end; ++i) {
      // Names run across before down: place 5 goes to row 11 + 5 / 4 = 12 and column 28, and place
      // 59, the last, to row 25 and column 60.
      const std::size_t place = i - listingStart_;
      console_.write(static_cast<int>(11 + place / 4), columns[place % 4], fitWidth(names[i], 8));
    }
    // With 70 names the start moves from 0 to 60 and then to 70, which the test above turns back
    // to 0.
    listingStart_ = end;
    console_.setColour(console_.colours.text);
    listingShown_ = true;
  }

  bool sort() {
    drawSortScreen(console_, files_.transactionFile, files_.sortWorkFile);
    // Set before the sort is tried, so the shared state names the work file even when sorting
    // fails.
    state_.sortWorkFileName = files_.sortWorkFile;
    FileSystem& fs = state_.platform.files;
    SortMarker marker(console_, transactionCount_);
    // The work file is written on the disk beneath the engine. process() has to hand the same disk
    // to the pass, which opens and marks the copy there.
    if (!sortIntoWorkFile(fs, files_.transactionFile, files_.sortWorkFile, transactionCount_,
                          [&](int step) { marker.step(step); }, &state_.platform.diskBeneath()))
      return false;
    marker.finish();
    return true;
  }

  // ESC goes back to the file name, so a file named there is sorted afresh; letters other than A
  // and S ask again.
  Step askAllOrSpecific() {
    newScreen();
    const std::string prompt =
        "Do you wish to bill ALL or SPECIFIC " + settings_.noun + "s (A or S): ";
    for (;;) {
      const Answer answer = askCentred(prompt, "A");
      if (answer.escaped) return Step::FileName;
      if (answer.text == "A") {
        options_.billAll = true;
        return Step::ZeroBalance;
      }
      if (answer.text == "S") {
        options_.billAll = false;
        return Step::SpecificAccount;
      }
    }
  }

  // Takes the one account to bill. An ID not on file goes back to the choice of all or specific,
  // while ESC or an empty ID ends the run.
  Step askAccount() {
    newScreen();
    console_.showCursor(true);
    console_.write(9, 10, settings_.Noun + " ID: ");
    const TextResult typed = textEditor(console_, {9, 23, 12});
    const std::string id = trim(upperCaseId(typed.text));
    if (typed.escaped || id.empty()) return Step::Menu;
    // The pass compares this with the squeezed ID of each transaction, so it must be squeezed the
    // same way; the unsqueezed text is kept for the message.
    options_.selectedId = squeeze(id);
    if (!state_.accounts().search(options_.selectedId).found) {
      console_.bell();
      const std::string message = settings_.Noun + " " + id + " Not On File";
      console_.write(10, centreColumn(message), message);
      console_.write(12, 10, "Key to CONTINUE ...");
      console_.waitForKey();
      return Step::AllOrSpecific;
    }
    // From the second account on, the answers given for the first are used again and processing
    // starts at once.
    if (optionsChosen_) return Step::Process;
    optionsChosen_ = true;
    return Step::ZeroBalance;
  }

  Step askZeroBalance() {
    newScreen();
    const std::string answer = askYesNoCentred(
        "Send statements to " + settings_.noun + "s with a " + "zero balance (Y or N):  ", "Y");
    if (answer.empty()) return Step::AllOrSpecific;
    // With "N" the pass makes no statement for an account whose total rounds to zero cents, and
    // leaves its transactions unbilled.
    options_.zeroBalance = answer == "Y";
    return Step::Message;
  }

  Step askMessage() {
    newScreen();
    // Cleared on each entry, so that answering "N" after coming back does not send a message typed
    // earlier.
    options_.message.clear();
    options_.referenceSubstitution = false;
    const std::string answer = askYesNoCentred("Do you wish to include a message (Y or N): ", "Y");
    if (answer.empty()) return Step::AllOrSpecific;
    if (answer == "Y") {
      newScreen();
      console_.showCursor(true);
      console_.write(9, 10, "Message: ");
      const TextResult typed = textEditor(console_, {9, 19, 50});
      if (typed.escaped) return Step::Message;
      options_.message = typed.text;
      // A leading "-" is a switch and not part of the text: "-THANK YOU" sets the flag and leaves
      // "THANK YOU".
      if (!options_.message.empty() && options_.message[0] == '-') {
        options_.referenceSubstitution = true;
        options_.message.erase(0, 1);
      }
    }
    return Step::ToDisk;
  }

  Step askToDisk() {
    newScreen();
    const std::string answer =
        askYesNoCentred("Do you want billing to go to a disk file (Y or N): ", "Y");
    if (answer.empty()) return Step::Message;
    options_.toDisk = answer == "Y";
    return Step::ToPrinter;
  }

  Step askToPrinter() {
    newScreen();
    const std::string answer = askYesNo(9, 14, "Do you want to print the bills (Y or N): ", "Y");
    if (answer.empty()) return Step::ToDisk;
    options_.toPrinter = answer == "Y";
    // Without printer or disk file the dialogue starts over from its first question, so the file
    // is named and sorted again.
    if (!options_.toPrinter && !options_.toDisk) {
      newScreen();
      console_.write(7, 16, "If you don't want to print the bills or save them");
      console_.write(8, 16, "to a disk file, then there is nothing left to do!");
      console_.write(9, 16, "Key to CONTINUE ... ");
      console_.waitForKey();
      return Step::Continue;
    }
    return Step::Labels;
  }

  Step askLabels() {
    newScreen();
    const std::string answer =
        askYesNo(options_.toPrinter ? 9 : 10, 14,
                 "Do you want a " + settings_.noun + " mailing label file (Y or N): ", "N");
    if (answer.empty()) return Step::ToPrinter;
    options_.labels = answer == "Y";
    // Aligning forms and the test mask matter only to the printer, so a run to disk alone skips
    // both.
    return options_.toPrinter ? Step::Align : Step::Process;
  }

  Step alignForms() {
    newScreen();
    console_.bell();
    const std::string message = "Align Forms In Printer And Hit Key When READY ...";
    console_.write(9, centreColumn(message), message);
    console_.waitForKey();
    // ESC goes back as far as the message question, so the output choices are asked again too.
    return console_.escapeFlag() ? Step::Message : Step::TestMask;
  }

  Step askTestMask() {
    newScreen();
    // Each "Y" prints one more mask and asks again, so the forms can be adjusted between masks
    // until the answer is "N".
    for (;;) {
      const std::string answer =
          askYesNoCentred("Do you want to print a test mask (Y or N): ", "N");
      if (answer.empty()) return Step::Labels;
      if (answer == "N") return Step::Process;
      printTestMask();
    }
  }

  // To the printer only.
  void printTestMask() {
    Printer& printer = state_.platform.printer;
    // When the printer takes no job, nothing is printed and the question simply comes up again.
    if (!printer.beginJob()) return;
    std::string printed;
    PrintTargets targets;
    targets.setPrinter(&printed);
    const StatementSetup maskSetup = setup();
    // No disk target is set and no label text is given, so the mask leaves the run's files alone.
    // It works on the same page state as the pass, which sets its statement number and totals anew
    // when it starts.
    StatementPrinter(maskSetup, targets, state_.statement, nullptr).testMask();
    printer.write(printed);
    printer.endJob();
  }

  // Checks the settings, takes the snapshot, runs the pass and reports its outcome. Every outcome
  // but success returns to the menu, not to another account: the billed marks in the work file lie
  // outside the unit and are not rolled back, so billing again has to start from a fresh sort.
  Step process() {
    // The statements compute with the rates, the minimum payment and the statement number.
    if (auto bad = unsoundNumber(settings_.record)) {
      showRefusal(faultPlace(recordFault(kSystemFileName, 0, "", *bad), settings_.Noun) + " " +
                      describeNumberFault(*bad) + ".",
                  "Nothing is billed ... Key to Continue");
      return Step::Menu;
    }
    // Has to come before the pass: these hashes tell the history what the files held before the
    // run changed them.
    std::vector<FileHashBefore> hashesBefore =
        snapshotBeforeRun(console_, state_.platform, settings_.dataPath, "billing");
    newScreen();
    const std::string title = "Processing Transactions and Preparing Bills";
    console_.write(9, centreColumn(title), title);
    console_.present();
    // The pass holds references to the setup and the account file name, so both are named locals
    // that outlive it.
    const StatementSetup passSetup = setup();
    const std::string accountFile = settings_.dataFile(kAccountFileName);
    const BillingPass pass{
        state_.platform.files, state_.platform.printer, settings_, passSetup, files_,
        accountFile,           transactionCount_,      std::move(hashesBefore),
        &state_.platform.diskBeneath()};
    const BillingPassResult result = processTransactions(pass, state_.statement);
    // Tested first because a refused history returns before any account is looked at, with the
    // other results still at their defaults.
    if (!result.historyRefused.empty()) {
      showRefusal(historyStopText(result.historyRefused), "Nothing is billed ... Key to Continue");
      return Step::Menu;
    }
    // Tested before the two stops below, since a pass that stopped at an account can also fail to
    // commit. Then everything was undone, and that is what the operator must be told.
    if (result.failed) {
      showNotWritten("A data file could not be written.  Nothing of this run is billed.",
                     result.printed);
      return Step::Menu;
    }
    // Here and at a missing account the pass was committed: statements finished before the stop
    // stay billed, and the account named got none.
    if (result.unsound) {
      showRefusal(faultPlace(*result.unsound, settings_.Noun),
                  describeNumberFault(result.unsound->number) + ": cannot proceed ... Key to Continue");
      return Step::Menu;
    }
    if (result.stopped) {
      newScreen();
      console_.bell();
      const std::string first = settings_.Noun + " " + result.missingId + " Not Found!!";
      const std::string second = "cannot proceed ... Key to Continue";
      console_.write(7, centreColumn(first), first);
      console_.write(8, centreColumn(second), second);
      console_.waitForKey();
      return Step::Menu;
    }
    // The flag is set once a named account has been found, so a run that went straight to billing
    // all ends here.
    return optionsChosen_ ? Step::ProcessAnother : Step::Menu;
  }

  Step askProcessAnother() {
    newScreen();
    const std::string answer =
        askYesNoCentred("Do you want to process another " + settings_.noun + " (Y or N) : ", "N");
    // ESC gives empty text and so counts as "N".
    if (answer != "Y") return Step::Menu;
    // The next account is billed from the same work file without a new sort; the marks in it keep
    // the pass from billing a transaction twice. billAll can be true here when an account was
    // named first and the operator then went back with ESC and chose ALL.
    return options_.billAll ? Step::ZeroBalance : Step::SpecificAccount;
  }

  ReceivablesState& state_;
  Console& console_;
  Settings& settings_;
  FormLayout form_;
  Footer footer_;
  // Kept between accounts of one run, which lets a second account reuse the first one's answers.
  BillingOptions options_;
  BillingFileNames files_;
  // An upper limit for the pass, which also stops at the last whole record of the work file.
  int transactionCount_ = 0;
  bool optionsChosen_ = false;    // the first account named has been found
  bool listingShown_ = false;     // the directory listing stays on screen for the next prompt
  std::size_t listingStart_ = 0;  // the first name of the next screenful of the listing
};

}  // namespace

// A new object for each call, so no answer, file name or listing position carries over from an
// earlier run; it returns when the dialogue reaches the menu step.
void billingRun(ReceivablesState& state) {
  BillingRun(state).run();
}

}  // namespace drav::receivables
