#pragma once
// What the utility's screens share: the start of a screen, refusals on the message line, the
// form hints, the one-letter questions, the offered values and the item number that also turns
// pages.
#include <optional>
#include <string>
#include <string_view>

#include "common/console/editors.h"
#include "utility/utility_state.h"

namespace drav::utility {

// Every screen is cleared in the text colour with its title centred on row 2; row 1 stays free
// for the message line.
void startScreen(Console& console, std::string_view title);
// The same with the form frame from row 3 to row 22, columns 7 to 75.
void startFormScreen(Console& console, std::string_view title);

// The message line with " ... Key to CONTINUE" after the text, in rows of 78 characters: a text
// too long for row 1 is cut at its words and goes on in row 2 (the title, given back after the
// key). Bell, a key wait, then erased.
// Every refusal is told this way, and what a save changed beyond the screen.
void tell(Console& console, std::string_view text);

// The hint line of a form, inside its frame from column 9: blanked, then `hint` in the text
// colour, cut to the 66 characters the frame leaves.
void showHint(Console& console, int row, std::string_view hint);

// The prompt at row, col in the text colour and a one-character answer offered with `offered`,
// upper-cased.
TextResult letterQuestion(Console& console, int row, int col, std::string_view prompt,
                          const std::string& offered);
// "S to SAVE, A to ABORT: " (row 23, column 13 unless given), "S" offered; true when the answer
// is "S".
bool saveQuestion(Console& console, int row = 23, int col = 13);

// Offers `current` in the field (the default text editor); with nothing to offer, the text editor.
// `shaded`: the field is shaded first, as while a value is typed (a value asked again).
TextResult offerText(Console& console, FieldPosition field, const std::string& current,
                     bool shaded = false);

// A value refused at a form's question row: the reason on the message line, then the row (from
// `col`) says what is asked again, e.g. "Item 13: type it again", instead of the question answered
// before. The caller asks the field again with offerText(..., shaded) and clears the row after.
void refuseValue(Console& console, std::string_view why, int row, int col, std::string_view what);
// Blanks the question row from `col`, as it is before a question.
void clearQuestionRow(Console& console, int row, int col);

// "Item to Change (0 = DONE): " in the text colour on row 23 from column 13, over whatever the
// row held; the cursor is left at column 40 for the answer.
void itemPrompt(Console& console);

// The item number of a form, "0" offered. A paging key as the first key turns the page instead
// of starting an entry; any other key starts one, as in the default text editor.
struct ItemAnswer {
  int item = 0;
  bool escaped = false;
  std::string pagingKey;  // set when a paging key was pressed
};
ItemAnswer readItemNumber(Console& console, int row, int col);

// A number typed as a whole number (digits only); false for anything else.
bool wholeNumber(std::string_view text, int& number);

// The account a form page is about: "Account ID: " on row 5 from column 9, checked against
// CUSTOMER.MAS. An ID not on file is told on the message line; the name of one on file is shown
// on row 7.
struct AccountAnswer {
  bool left = false;                // ESC, or ENTER on an empty ID
  std::string id;                   // squeezed and upper-cased
  std::optional<std::string> name;  // none when the account is not on file
};
AccountAnswer askAccount(UtilityState& state);

}  // namespace drav::utility
