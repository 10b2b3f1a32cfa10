// The transaction file for the chosen operation.
#include "transactions/file_choice.h"

#include <algorithm>

#include "common/console/editors.h"
#include "common/text/text.h"
#include "common/data/transaction_file.h"

namespace drav::transactions {
namespace {

constexpr int kListingColumns[] = {12, 28, 44, 60};
// The listing fills rows 11 to 20 at most, so that the append-or-create question below it
// still fits on the screen. More names than that are shown a screenful at a time: each ENTER
// on the empty name shows the next forty, then the first forty again.
constexpr int kListingRows = 10;
constexpr std::size_t kNamesPerListing = kListingRows * 4;

bool endsWithTrn(const std::string& name) {
  return name.size() > 4 && upperCase(name.substr(name.size() - 4)) == ".TRN";
}

// Shows the listing below the prompt, from the `first` name on (the count of names wraps it
// round); returns the number of complete rows of four names shown and sets `first` to the
// name the next listing starts with.
int showListing(TransactionsState& state, std::size_t& first) {
  Console& console = state.console;
  const std::string title = "DIRECTORY OF TRANSACTION DATA FILES";
  console.setColour(console.colours.frame);
  console.write(9, centreColumn(title), title);
  const std::vector<std::string> names =
      transactionFileNames(state.platform.files, state.settings.dataPath);
  if (first >= names.size()) first = 0;
  const std::size_t shown = std::min(names.size() - first, kNamesPerListing);
  if (names.size() > kNamesPerListing) {
    console.setColour(console.colours.text);  // the names of the screenful before
    for (int row = 11; row < 11 + kListingRows; ++row) console.write(row, 1, std::string(80, ' '));
  }
  console.setColour(console.colours.field);
  for (std::size_t i = 0; i < shown; ++i)
    console.write(11 + static_cast<int>(i / 4), kListingColumns[i % 4], names[first + i]);
  console.setColour(console.colours.text);
  first += shown;
  return static_cast<int>(shown / 4);
}

// The name prompt, with the listing on ENTER. Empty: ESC.
std::string askName(TransactionsState& state, int& listedRows, bool& listed) {
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.clear();
  console.write(7, 5, "Name of Transaction Data File (ENTER for Directory): ");
  console.write(24, 30, "ESC To EXIT");
  std::size_t nextListed = 0;
  for (;;) {
    const TextResult typed = textEditor(console, {7, 58, 8});
    if (typed.escaped) return {};
    if (typed.text.empty()) {
      listedRows = showListing(state, nextListed);
      listed = true;
      continue;
    }
    std::string name = cleanTransactionFileName(typed.text);
    if (!name.empty()) return name;
  }
}

// One character through the default editor at the cursor, upper-cased. Empty on ESC.
std::string answer(Console& console, const std::string& offered) {
  const TextResult result = defaultTextEditor(console, offered, 1);
  if (result.escaped) return {};
  return upperCase(result.text);
}

void notFound(TransactionsState& state) {
  Console& console = state.console;
  console.clear();
  console.locate(7, 15);
  console.bell();
  console.print("Transaction File Not Found!  Key to CONTINUE ...");
  console.waitForKey();
}

enum class Existing { Append, Create, Abort };

Existing appendOrCreate(TransactionsState& state, int shift) {
  Console& console = state.console;
  const std::string second = "to APPEND to the end of this file or CREATE a new file";
  const std::string third = "with the same name (A=APPEND, C=CREATE, ESC=ABORT): ";
  const int col = centreColumn(second);
  const int row = 10 + shift;
  console.setColour(console.colours.text);
  console.locate(row, col);
  console.bell();
  console.write(row, col, "There is an existing file of this name.  Do you want");
  console.write(row + 1, col, second);
  for (;;) {
    console.setColour(console.colours.text);
    console.write(row + 2, col, third);
    const std::string choice = answer(console, "A");
    if (console.escapeFlag()) return Existing::Abort;
    if (choice == "A") return Existing::Append;
    if (choice == "C") return Existing::Create;
  }
}

// "Y" deletes the old file. A file that could not be deleted would have its old records mixed
// into the new ones, so that is reported and nothing happens.
bool confirmCreate(TransactionsState& state) {
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.clear();
  console.write(7, 20, "Creating a new file will erase ");
  console.write(8, 20, "the old file.");
  console.write(9, 20, "Are you sure you want to do this ");
  console.write(10, 20, "(Y or N): ");
  if (answer(console, "N") != "Y") return false;
  if (state.platform.files.remove(state.transactionFileName)) return true;
  messageLine(console, "The old file could not be erased ... Key to CONTINUE");
  return false;
}

bool askControlReport(TransactionsState& state) {
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.clear();
  console.write(7, 10, "Print a Control Report (Y or N): ");
  const std::string choice = answer(console, "Y");
  if (console.escapeFlag()) return false;
  state.controlReportWanted = choice == "Y";
  return true;
}

bool appends(Operation op) {
  return op == Operation::Enter || op == Operation::AutomaticCharges ||
         op == Operation::LateCharges;
}

}  // namespace

std::vector<std::string> transactionFileNames(FileSystem& files, const std::string& dataPath) {
  std::vector<std::string> names;
  for (const std::string& file : files.list(dataPath)) {
    if (!endsWithTrn(file)) continue;
    names.push_back(upperCase(file.substr(0, std::min<std::size_t>(file.size() - 4, 8))));
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool chooseTransactionFile(TransactionsState& state) {
  int listedRows = 0;
  bool listed = false;
  const std::string name = askName(state, listedRows, listed);
  if (name.empty()) return false;

  state.transactionFileName = state.settings.dataFile(name + ".TRN");
  TransactionFile file = state.transactionFile();
  const bool exists = file.exists();
  const int op = static_cast<int>(state.operation);
  if (op >= 4 && !exists) {
    notFound(state);
    return false;
  }
  state.recordCount = exists ? file.count() : 0;
  state.lastRecordNumber = state.recordCount;
  state.nextRecordNumber = 1;
  state.firstRecordOfRun = 1;
  state.lastWrittenRecord = 0;
  state.appending = false;

  if (state.recordCount > 0 && appends(state.operation)) {
    const int shift = listed ? 3 + listedRows : 0;
    switch (appendOrCreate(state, shift)) {
      case Existing::Abort:
        return false;
      case Existing::Append:
        state.appending = true;
        state.nextRecordNumber = state.firstRecordOfRun = state.recordCount + 1;
        break;
      case Existing::Create:
        if (!confirmCreate(state)) return false;
        state.recordCount = state.lastRecordNumber = 0;
        break;
    }
  }
  if (state.operation != Operation::Edit && !askControlReport(state)) return false;
  return true;
}

}  // namespace drav::transactions
