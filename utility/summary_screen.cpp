// Summary Categories: the 23 names with their running amounts and update flags. Names can be
// changed; the numbers that posting and billing give a fixed meaning keep it, and say so.
#include <array>
#include <optional>
#include <string>

#include "common/console/editors.h"
#include "common/text/money.h"
#include "common/text/text.h"
#include "common/data/file_checks.h"
#include "common/data/summary_categories.h"
#include "utility/screen_parts.h"
#include "utility/utility_screens.h"

namespace drav::utility {
namespace {

// Lets the user rename summary categories and saves the new names in one go at the end. The file
// is made if missing, its size is checked, and it is loaded into a SummaryScreen that the drawing
// and editing functions share. Each accepted name waits in newNames beside the loaded tables, and
// nameOf puts it ahead of the loaded one, so the screen shows it before anything is written.
// Leaving the number prompt leads to the save question, but only if a name was accepted.
constexpr int kFirstRow = 4;
constexpr int kLeftEntries = 12;  // 1 to 12 on the left, 13 to 23 on the right
constexpr int kNameWidth = 20;
constexpr int kPromptRow = 24;

struct SummaryScreen {
  SummaryCategories tables;
  // Indexed by category number, so slot 0 stays unused. An empty optional means the loaded name
  // stands.
  std::array<std::optional<std::string>, 24> newNames{};  // the names changed, by number
};

// Number 12 falls on row 15 and 13 starts again on row 4, so the entries end just above the
// meanings, which begin on row 16.
int rowOf(int n) {
  return kFirstRow + (n - 1) % kLeftEntries;
}
int colOf(int n) {
  return n <= kLeftEntries ? 2 : 42;
}
int nameCol(int n) {
  return colOf(n) + 3;
}

// The reference points into the screen, so take a copy before changing that entry's new name.
const std::string& nameOf(const SummaryScreen& screen, int n) {
  const auto& changed = screen.newNames[static_cast<std::size_t>(n)];
  return changed ? *changed : screen.tables.names[static_cast<std::size_t>(n)];
}

void showEntry(UtilityState& state, const SummaryScreen& screen, int n) {
  Console& console = state.console;
  const auto i = static_cast<std::size_t>(n);
  const int row = rowOf(n), col = colOf(n);
  // The numbers with a fixed meaning stand out.
  console.setColour(summaryMeaning(n).empty() ? console.colours.text : console.colours.bright);
  console.write(row, col, picture(n, "##"));
  console.setColour(console.colours.text);
  console.write(row, nameCol(n), fitWidth(nameOf(screen, n), kNameWidth));
  // The name fills 20 columns from col + 3, so the amount at col + 24 leaves one blank after it.
  console.write(row, col + 24, picture(screen.tables.amounts[i], "######.##"));
  console.write(row, col + 34, fitWidth(screen.tables.updateFlags[i], 1));
}

// The fixed meanings, one line for each run of numbers that share one (2-6).
void showMeanings(Console& console) {
  console.setColour(console.colours.text);
  console.write(16, 2, "Numbers kept for posting and billing:");
  int row = 17;
  for (int n = 1; n <= kSummaryCategories; ++n) {
    const std::string_view meaning = summaryMeaning(n);
    if (meaning.empty()) continue;
    // The bound is tested first, so no meaning is asked for beyond the last category.
    int last = n;
    while (last < kSummaryCategories && summaryMeaning(last + 1) == meaning) ++last;
    const std::string numbers =
        last == n ? std::to_string(n) : std::to_string(n) + "-" + std::to_string(last);
    console.setColour(console.colours.bright);
    console.write(row, 4, numbers);
    console.setColour(console.colours.text);
    console.write(row++, 10, meaning);
    // Skips the run just shown: after 2-6, n becomes 6 and the loop goes on with 7.
    n = last;
  }
}

void drawScreen(UtilityState& state, const SummaryScreen& screen) {
  Console& console = state.console;
  startScreen(console, "SUMMARY CATEGORIES");
  console.setColour(console.colours.frame);
  for (int col : {2, 42}) {
    console.write(3, col, "No Name");
    console.write(3, col + 27, "Amount");
    console.write(3, col + 34, "Upd");
  }
  for (int n = 1; n <= kSummaryCategories; ++n) showEntry(state, screen, n);
  showMeanings(console);
}

// One name: the name held is offered; an empty name is refused.
bool renameCategory(UtilityState& state, SummaryScreen& screen, int n) {
  Console& console = state.console;
  const std::string_view meaning = summaryMeaning(n);
  console.setColour(console.colours.text);
  console.write(25, 2, std::string(70, ' '));
  if (!meaning.empty()) console.write(25, 2, std::to_string(n) + " stays: " + std::string(meaning));
  bool escaped = false;
  bool again = false;  // asked again after a refusal
  for (;;) {
    // Trimmed, so that padding in the held name does not make an unchanged answer look like a new
    // one.
    const std::string current = trim(nameOf(screen, n));
    const TextResult typed =
        offerText(console, {rowOf(n), nameCol(n), kNameWidth}, current, again);
    if (typed.escaped) {
      escaped = true;
      break;
    }
    // An unchanged name leaves its slot alone, so it cannot bring up the save question. If the
    // held name is itself blank, ENTER goes on to the refusal below.
    if (!current.empty() && typed.text == current) break;
    if (trim(typed.text).empty()) {
      refuseValue(console, "A summary category needs a name", kPromptRow, 2,
                  "Category " + std::to_string(n));
      again = true;
      continue;
    }
    screen.newNames[static_cast<std::size_t>(n)] = typed.text;
    break;
  }
  // Reached on ESC too: redraws the entry from the held name, replacing whatever was typed in the
  // field.
  showEntry(state, screen, n);
  console.setColour(console.colours.text);
  console.write(25, 2, std::string(70, ' '));
  // False ends the caller's loop, yet names accepted earlier still reach the save question.
  return !escaped;
}

bool anyRenamed(const SummaryScreen& screen) {
  for (const auto& name : screen.newNames)
    if (name) return true;
  return false;
}

}  // namespace

bool ensureSummaryFile(UtilityState& state) {
  const std::string path = state.dataFile(kSummaryFileName);
  if (state.files().exists(path)) return true;
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.clear();
  console.write(7, 20, "A SUMMARY file has not been found!");
  const TextResult answer =
      letterQuestion(console, 9, 20, "Create the 23 standard summary categories (Y or N): ", "Y");
  if (answer.escaped || answer.text != "Y") return false;
  // The folder is made before the file that goes into it; if either step fails, the last file
  // error is told and the screen does not open.
  if (!state.files().makeFolders(state.settings.dataPath) ||
      !storeSummaryCategories(state.files(), path, standardSummaryCategories())) {
    tell(console, notWrittenMessage(kSummaryFileName, state.files().lastError()));
    return false;
  }
  return true;
}

void summaryCategories(UtilityState& state) {
  if (!ensureSummaryFile(state)) return;
  const std::string path = state.dataFile(kSummaryFileName);
  // Amounts read past the end of a short file would be written back as zeros.
  if (!checkSummaryFile(state.files(), path).empty()) {
    tell(state.console,
         std::string(kSummaryFileName) + " is damaged: it is not 23 records of 29 bytes");
    return;
  }
  SummaryScreen screen;
  loadSummaryCategories(state.files(), path, screen.tables);
  drawScreen(state, screen);
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.text);
    console.write(kPromptRow, 2, std::string(60, ' '));
    console.write(kPromptRow, 2, "Category to Rename (0 = DONE): ");
    console.locate(kPromptRow, 33);
    const TextResult typed = defaultTextEditor(console, "0", 2);
    int n = 0;
    // ESC, 0 or an entry that is not a number finishes the renaming; a number above 23, such as
    // 40, is just asked again.
    if (typed.escaped || !wholeNumber(trim(typed.text), n) || n == 0) break;
    if (n > kSummaryCategories) continue;
    if (!renameCategory(state, screen, n)) break;
  }
  if (!anyRenamed(screen) || !saveQuestion(console, kPromptRow, 2)) return;
  if (!storeSummaryNames(state.files(), path, screen.newNames))
    tell(console, notWrittenMessage(kSummaryFileName, state.files().lastError()));
}

}  // namespace drav::utility
