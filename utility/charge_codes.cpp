// Charge Code Maintenance: TRANS.CAT as a list of 20 codes a page, with adding a code and viewing
// or changing one. Codes are never deleted or renumbered (transactions name them by number); one
// is retired by its description ("*") or, for an automatic charge, its status.
#include <algorithm>
#include <string>

#include "common/console/editors.h"
#include "common/text/money.h"
#include "common/text/text.h"
#include "common/data/file_checks.h"
#include "common/data/random_file.h"
#include "utility/charge_code_form.h"
#include "utility/charge_code_rules.h"
#include "utility/screen_parts.h"
#include "utility/utility_screens.h"

namespace drav::utility {
namespace {

constexpr int kAutomaticColour = 10;  // light green, as in the transactions program's list
constexpr int kPlainColour = 7;       // help, and automatic codes in monochrome
constexpr int kFirstRow = 4;
constexpr int kPerPage = 20;
constexpr int kPromptRow = 24;
constexpr std::string_view kPrompt = "Number to VIEW or CHANGE, A to ADD, ESC to EXIT: ";
// The prompt is 49 characters from column 2, so the answer starts at column 51 and moves with the
// prompt's wording.
constexpr int kAnswerCol = 2 + static_cast<int>(kPrompt.size());
// Five digits hold 32767, the highest code number, and keep the typed figure well within an int.
constexpr int kAnswerWidth = 5;

struct ListScreen {
  CategoryFile file;
  SummaryCategories summary;
  int count = 0;
  int page = 1;
  // At least 1, so that an empty list reads "Page 1 of 1" and the limit set in chargeCodes cannot
  // bring the page down to 0.
  int pages() const { return std::max(1, categoryPageCount(count)); }
};

void drawEntries(UtilityState& state, ListScreen& list) {
  Console& console = state.console;
  // Page 2 starts at 20 * 1 + 1 = 21 and fills rows 4 to 23 with codes 21 to 40.
  const int first = kPerPage * (list.page - 1) + 1;
  for (int i = 0; i < kPerPage; ++i) {
    const int row = kFirstRow + i;
    const int n = first + i;
    console.setColour(console.colours.text);
    console.write(row, 1, std::string(kScreenCols - 1, ' '));  // column 80 would end the line
    // The row is already blanked, so a short last page leaves nothing of the page before: with 45
    // codes, page 3 lists 41 to 45 and 15 empty rows.
    if (n > list.count) continue;
    TransactionCategory c;
    list.file.read(n, c);
    const bool automatic = c.autoBilling == "Y";
    const ColourSet& colours = console.colours;
    console.setColour(automatic ? (colours.monochrome ? kPlainColour : kAutomaticColour)
                                : colours.text);
    console.write(row, 1, picture(n, "#####"));
    console.write(row, 7, fitWidth(c.description, 30));
    console.write(row, 38, picture(c.unitPrice, "######.##"));
    console.write(row, 49, fitWidth(c.taxable, 1));
    console.write(row, 53, summaryNumber(c) > 0 ? picture(summaryNumber(c), "##") : "  ");
    console.write(row, 58, fitWidth(c.autoBilling, 1));
    // The account, status and day matter to an automatic charge alone; values still stored in a
    // code that is no longer automatic are left out of the list.
    if (!automatic) continue;
    console.write(row, 61, fitWidth(c.autoAccountId, 12));
    console.write(row, 75, fitWidth(c.autoStatus, 1));
    console.write(row, 78, picture(c.autoBillingDay, "##"));
  }
  console.setColour(kPlainColour);
  // Padded to 14 columns so that "Page 9 of 12" covers "Page 10 of 12"; it ends at column 79,
  // short of the line's end.
  console.write(
      25, 66,
      fitWidth("Page " + std::to_string(list.page) + " of " + std::to_string(list.pages()), 14));
}

// Draws the whole screen, headings and help included. Turning a page calls drawEntries alone,
// which leaves the prompt and a half-typed number in place.
void drawList(UtilityState& state, ListScreen& list) {
  Console& console = state.console;
  startScreen(console, "CHARGE CODE MAINTENANCE");
  console.setColour(console.colours.frame);
  const struct {
    int col;
    const char* heading;
  } headings[] = {{3, "No."},   {7, "Description"}, {37, "Unit Price"}, {48, "Tax"}, {52, "Sum"},
                  {56, "Auto"}, {61, "Account"},    {74, "St"},         {77, "Day"}};
  for (const auto& h : headings) console.write(3, h.col, h.heading);
  console.setColour(kPlainColour);
  console.write(25, 2, "PgDn PgUp Home End Up Dn: other pages");
  drawEntries(state, list);
}

// One of the three is set in an answer, and the number stays 0 unless a listed code was chosen.
// readListAnswer fills the fields by position, so their order matters.
struct ListAnswer {
  bool escaped = false;
  bool add = false;
  int number = 0;
};

// The code's number, or "A", typed at the prompt; the paging keys turn the list meanwhile.
ListAnswer readListAnswer(UtilityState& state, ListScreen& list) {
  Console& console = state.console;
  const FieldPosition field{kPromptRow, kAnswerCol, kAnswerWidth};
  for (;;) {
    console.setColour(console.colours.text);
    console.write(kPromptRow, 2, kPrompt);
    drawShadeField(console, field);
    console.setColour(console.colours.bright);
    std::string text;
    // Collects one answer; the outer loop starts again with an empty field after a number that is
    // not on file. "A" is taken as the first character alone and then shuts out digits, so the
    // text ends as "A" or as one to five digits, which std::stoi can convert.
    for (;;) {
      const std::string key = console.waitForKey();
      if (isKey(key, keys::kEsc)) return {true, false, 0};
      if (isKey(key, keys::kEnter) && !text.empty()) break;
      if (isKey(key, keys::kBackspace) && !text.empty()) {
        // The length is passed as it was before the character goes, so this comes ahead of
        // pop_back.
        eraseTypedCharacter(console, field, static_cast<int>(text.size()));
        text.pop_back();
      } else if ((isKey(key, 'A') || isKey(key, 'a')) && text.empty()) {
        text = "A";
        console.print(text);
      } else if (key.size() == 1 && key[0] >= '0' && key[0] <= '9' && text != "A" &&
                 static_cast<int>(text.size()) < kAnswerWidth) {
        text += key;
        console.print(key);
      } else if (isPagingKey(key)) {
        const int page = pageAfterKey(key, list.page, list.pages());
        if (page != list.page) {
          list.page = page;
          drawEntries(state, list);
        }
        // Redrawing the entries moved the cursor and changed the colour; both are put back so that
        // typing goes on where it stopped.
        locateInField(console, field, static_cast<int>(text.size()));
        console.setColour(console.colours.bright);
      }
    }
    if (text == "A") return {false, true, 0};
    const int number = std::stoi(text);
    if (number >= 1 && number <= list.count) return {false, false, number};
    tell(console, "Charge Code " + text + " Not On File");
  }
}

bool saveCode(UtilityState& state, ListScreen& list, const ChargeCodeForm& form) {
  if (!list.file.save(form.number, form.code)) {
    tell(state.console, notWrittenMessage(kCategoryFileName, state.files().lastError()));
    return false;
  }
  return true;
}

// "Item to Change (0 = DONE): " until 0, ENTER or ESC; false when ESC ended it.
bool editItems(UtilityState& state, ChargeCodeForm& form) {
  Console& console = state.console;
  for (;;) {
    itemPrompt(console);
    const TextResult typed = defaultTextEditor(console, "0", 2);
    if (typed.escaped) return false;
    int item = 0;
    // "0" is offered, so ENTER alone ends the round, as does an answer that is not a whole number.
    if (!wholeNumber(trim(typed.text), item) || item == 0) return true;
    if (!editChargeCodeItem(state, form, item)) return false;
  }
}

// A new code as record count + 1: its items in order, then saved, changed or abandoned.
void addCode(UtilityState& state, ListScreen& list) {
  if (list.count >= kMaxRecords) {
    tell(state.console,
         std::string(kCategoryFileName) + " holds 32,767 charge codes, the most it can");
    return;
  }
  // The number is taken from the count, but nothing reaches the file before S: an abandoned code
  // leaves no gap and its number goes to the next one added.
  ChargeCodeForm form{newChargeCode(), list.count + 1, false, list.summary};
  drawChargeCodeForm(state, form, "ADD CHARGE CODE");
  // Items 6 to 8 are not in the loop because item 5 asks them itself when it is turned to "Y". A
  // code that is not automatic keeps the defaults of newChargeCode there.
  for (int item = 1; item <= 5; ++item)
    if (!editChargeCodeItem(state, form, item)) return;
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.text);
    console.write(23, 13, std::string(60, ' '));
    const TextResult answer =
        letterQuestion(console, 23, 13, "S to SAVE, C to CHANGE, A to ABORT: ", "S");
    if (answer.escaped || answer.text == "A") return;
    if (answer.text == "C") {
      // ESC while changing drops the new code altogether, unlike in changeCode, where the values
      // already taken still lead to the save question.
      if (!editItems(state, form)) return;
    } else if (answer.text == "S") {
      const std::string why = saveProblem(form.code);
      if (why.empty()) {
        saveCode(state, list, form);
        return;
      }
      // The question comes round again with the values intact, so that C can supply the missing
      // account.
      tell(console, why);
    }
  }
}

// An existing code shown whole; items changed by number, saved when something changed.
void changeCode(UtilityState& state, ListScreen& list, int number) {
  ChargeCodeForm form{{}, number, false, list.summary};
  if (!list.file.read(number, form.code)) return;
  drawChargeCodeForm(state, form, "VIEW OR CHANGE CHARGE CODE");
  for (;;) {
    // The result is ignored on purpose: ended by 0 or by ESC, the next step depends on whether
    // something changed. After a refused save the flag is still set, so another round leads back
    // to the save question.
    editItems(state, form);
    if (!form.changed || !saveQuestion(state.console)) return;
    const std::string why = saveProblem(form.code);
    if (why.empty()) {
      saveCode(state, list, form);
      return;
    }
    tell(state.console, why);
  }
}

}  // namespace

void chargeCodes(UtilityState& state) {
  if (!ensureSummaryFile(state)) return;
  ListScreen list{CategoryFile(state.files(), state.dataFile(kCategoryFileName)), {}};
  // A partial record would be overwritten by the next code added.
  if (list.file.exists() &&
      !checkCategoryFile(state.files(), state.dataFile(kCategoryFileName)).empty()) {
    // A missing file does not come here, as its existence is tested first. With 201-byte records,
    // a length of 410 would be two whole codes and 8 bytes over.
    tell(state.console,
         std::string(kCategoryFileName) + " is damaged: it is not whole 201-byte records");
    return;
  }
  loadSummaryCategories(state.files(), state.dataFile(kSummaryFileName), list.summary);
  for (;;) {
    // Counted afresh on each pass because addCode may have lengthened the file; the next new
    // number and the page limit both come from it.
    list.count = list.file.count();  // a missing file is made empty here
    list.page = std::min(list.page, list.pages());
    drawList(state, list);
    const ListAnswer answer = readListAnswer(state, list);
    if (answer.escaped) return;
    if (answer.add) {
      addCode(state, list);
      // The list turns to the new code.
      list.page = std::max(1, categoryPageCount(list.file.count()));
    } else {
      changeCode(state, list, answer.number);
    }
  }
}

}  // namespace drav::utility
