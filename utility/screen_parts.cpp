// The pieces every utility screen is made of.
#include "utility/screen_parts.h"

#include <cmath>

#include "common/text/money.h"
#include "common/text/text.h"
#include "common/data/account_file.h"
#include "common/data/category_files.h"

namespace drav::utility {
namespace {

// Put after each message by tell, which hands it to messageLine apart from the text.
constexpr std::string_view kContinue = " ... Key to CONTINUE";
constexpr std::size_t kMessageWidth = 78;
// With the width below, a hint covers columns 9 to 74 and leaves the frame at column 75 whole.
constexpr int kHintCol = 9;
constexpr std::size_t kHintWidth = 66;
// From column 13 this blanks up to column 72.
constexpr std::size_t kQuestionWidth = 60;

// The account's name by its squeezed ID, read from CUSTOMER.MAS; none when it is not on file.
std::optional<std::string> accountName(UtilityState& state, const std::string& id) {
  // The file is read whole on every call and searched from the front; the first record with the ID
  // gives the name. `id` must be squeezed already, since it is compared with squeezedId as it
  // stands.
  std::string bytes;
  const std::string path = state.dataFile(kAccountFileName);
  if (!state.files().exists(path) || !readWholeFile(state.files(), path, bytes)) return std::nullopt;
  for (std::size_t at = 0; at + kAccountRecordLength <= bytes.size(); at += kAccountRecordLength) {
    const Account account = decodeAccount(std::string_view(bytes).substr(at, kAccountRecordLength));
    if (account.squeezedId() == id) return trim(account.name);
  }
  return std::nullopt;
}

}  // namespace

void startScreen(Console& console, std::string_view title) {
  console.setColour(console.colours.text);
  console.clear();
  console.showCursor(true);
  console.write(2, centreColumn(title), title);
}

void startFormScreen(Console& console, std::string_view title) {
  startScreen(console, title);
  console.boxedFrame(3, 22, 7, 75);  // in the frame colour
  // boxedFrame draws in the frame colour; without this, what the caller writes next could come out
  // in it.
  console.setColour(console.colours.text);
}

void tell(Console& console, std::string_view text) {
  // A copy, so that the first letter can be raised: "name" becomes "Name". Only a to z are
  // changed.
  std::string message(text);
  // The checks shared with the setup tool speak in lower case.
  if (!message.empty() && message[0] >= 'a' && message[0] <= 'z')
    message[0] = static_cast<char>(message[0] - 32);
  // A text too long for one row goes on in row 2, cut at its words.
  messageLine(console, message, kMessageWidth, kContinue);
}

void showHint(Console& console, int row, std::string_view hint) {
  console.setColour(console.colours.text);
  // Blanked first so that a shorter hint leaves nothing of a longer one; an empty hint therefore
  // just clears the row.
  console.write(row, kHintCol, std::string(kHintWidth, ' '));
  console.write(row, kHintCol, hint.substr(0, kHintWidth));
}

TextResult letterQuestion(Console& console, int row, int col, std::string_view prompt,
                          const std::string& offered) {
  console.setColour(console.colours.text);
  console.write(row, col, prompt);
  TextResult answer = defaultTextEditor(console, offered, 1);
  answer.text = upperCase(answer.text);
  return answer;
}

// Only S saves. ESC and every other letter count as no, and the question is not asked again.
bool saveQuestion(Console& console, int row, int col) {
  console.setColour(console.colours.text);
  // The item prompt is longer than this question, so its end would otherwise stay on the row.
  console.write(row, col, std::string(60, ' '));
  const TextResult answer = letterQuestion(console, row, col, "S to SAVE, A to ABORT: ", "S");
  return !answer.escaped && answer.text == "S";
}

TextResult offerText(Console& console, FieldPosition field, const std::string& current,
                     bool shaded) {
  // With nothing to offer, `shaded` plays no part: textEditor is given the field itself.
  if (current.empty()) return textEditor(console, field);
  if (shaded) drawShadeField(console, field);
  // defaultTextEditor takes a width but no position, so the cursor must stand at the field first.
  console.locate(field.row, field.col);
  return defaultTextEditor(console, current, field.width);
}

void refuseValue(Console& console, std::string_view why, int row, int col, std::string_view what) {
  // tell waits for a key, so the question row changes only after the reason has been read.
  tell(console, why);
  clearQuestionRow(console, row, col);
  console.write(row, col, std::string(what) + ": type it again");
}

void clearQuestionRow(Console& console, int row, int col) {
  console.setColour(console.colours.text);
  console.write(row, col, std::string(kQuestionWidth, ' '));
}

void itemPrompt(Console& console) {
  clearQuestionRow(console, 23, 13);
  console.write(23, 13, "Item to Change (0 = DONE): ");
}

ItemAnswer readItemNumber(Console& console, int row, int col) {
  const FieldPosition field{row, col, 2};
  // Cleared before the key wait, so that an ESC left from an earlier question is not taken for
  // this one.
  console.setEscapeFlag(false);
  setOfferColours(console);
  console.write(row, col, "0");
  console.locate(row, col);
  const std::string key = console.waitForKey();
  ItemAnswer answer;
  if (console.escapeFlag()) {
    answer.escaped = true;
    return answer;
  }
  // ENTER alone takes the offered 0, which is the item the answer starts with.
  if (isKey(key, keys::kEnter)) {
    console.setColour(console.colours.bright);
    console.write(row, col, "0 ");
    return answer;
  }
  // The offered 0 is wiped and item stays 0, so callers must look at pagingKey before item.
  if (isPagingKey(key)) {
    console.setColour(console.colours.text);
    console.write(row, col, "  ");
    answer.pagingKey = key;
    return answer;
  }
  drawShadeField(console, field);
  // The key already read is handed on as the first of the entry; otherwise typing 12 would lose
  // its 1.
  const TextResult typed = textEditorWithFirstKey(console, field, key);
  answer.escaped = typed.escaped;
  // Text that is not a number counts as 0, as at the account form's item question.
  const double value = numericValue(typed.text);
  // The range is tested before the cast, as a NaN or a value too large for int has no defined
  // conversion. "12" gives 12; "-3" gives 0.
  answer.item = std::isfinite(value) && value > 0 && value < 100
                    ? static_cast<int>(std::nearbyint(value))
                    : 0;
  return answer;
}

bool wholeNumber(std::string_view text, int& number) {
  // Six digits at most, so value stays at or below 999999 and cannot overflow an int. `number` is
  // set only on success: "042" runs through 0, 4 and 42.
  if (text.empty() || text.size() > 6) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  number = value;
  return true;
}

AccountAnswer askAccount(UtilityState& state) {
  Console& console = state.console;
  console.write(5, 9, "Account ID: ");
  const TextResult typed = textEditor(console, {5, 21, 12});
  AccountAnswer answer;
  // Brought to the form squeezedId has in the file, or the search in accountName would miss the
  // account.
  answer.id = squeeze(upperCaseId(typed.text));
  answer.left = typed.escaped || answer.id.empty();
  if (answer.left) return answer;
  answer.name = accountName(state, answer.id);
  // Here left is false and name is none, which tells the caller to ask for another account rather
  // than leave the page.
  if (!answer.name) {
    tell(console, "There is no account " + answer.id + " on file");
    return answer;
  }
  console.write(7, 9, "Name: " + *answer.name);
  return answer;
}

}  // namespace drav::utility
