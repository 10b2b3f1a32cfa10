// The text editors, the value display and the message line.
#include <algorithm>

#include "common/console/editors.h"
#include "common/console/text.h"

namespace drav {

void drawShadeField(Console& console, FieldPosition field) {
  console.setColour(console.colours.field);
  console.locate(field.row, field.col);
  console.repeat(cp437::kLightShade, std::max(field.width, 0));
  console.locate(field.row, field.col);
}

void setOfferColours(Console& console) {
  const ColourSet& colours = console.colours;
  console.setColours(colours.bright, colours.monochrome ? colours.background : colours.field);
}

void locateInField(Console& console, FieldPosition field, int offset) {
  const int cell = (field.row - 1) * kScreenCols + (field.col - 1) + std::max(offset, 0);
  console.locate(cell / kScreenCols + 1, cell % kScreenCols + 1);
}

void eraseTypedCharacter(Console& console, FieldPosition field, int count) {
  locateInField(console, field, count - 1);
  console.setColour(console.colours.field);
  console.print(std::string(1, cp437::kLightShade));
  locateInField(console, field, count - 1);
  console.setColour(console.colours.bright);
}

namespace {

// A typed character the text editors take: the printable ASCII characters and the letters and
// signs of the upper half of code page 437 (the terminal has refused what the code page lacks).
bool isTypedCharacter(const std::string& key) {
  if (key.size() != 1) return false;
  const auto byte = static_cast<unsigned char>(key[0]);
  return (byte >= 32 && byte <= 126) || byte >= 128;
}

// Runs the text editor's key loop from `key` on; returns true when ESC ended it.
bool textKeys(Console& console, FieldPosition field, std::string& text, std::string key) {
  int count = static_cast<int>(text.size());
  for (;;) {
    if (isKey(key, keys::kEsc)) {
      console.setEscapeFlag(true);
      return true;
    }
    if (isKey(key, keys::kEnter)) return false;
    if (isKey(key, keys::kBackspace)) {
      if (count > 0) {
        eraseTypedCharacter(console, field, count);
        --count;
        text.pop_back();
      }
    } else if (isTypedCharacter(key) && count < field.width) {
      text += key[0];
      ++count;
      console.print(key);
    }
    key = console.waitForKey();
  }
}

}  // namespace

TextResult textEditor(Console& console, FieldPosition field) {
  console.setEscapeFlag(false);
  drawShadeField(console, field);
  console.setColour(console.colours.bright);
  return textEditorWithFirstKey(console, field, console.waitForKey());
}

TextResult textEditorWithFirstKey(Console& console, FieldPosition field, const std::string& firstKey) {
  TextResult result;
  console.setEscapeFlag(isKey(firstKey, keys::kEsc));
  console.setColour(console.colours.bright);
  locateInField(console, field, 0);
  result.escaped = textKeys(console, field, result.text, firstKey);
  return result;
}

TextResult defaultTextEditor(Console& console, const std::string& current, int width) {
  const FieldPosition field{console.cursorRow(), console.cursorCol(), width};
  setOfferColours(console);
  console.print(current);
  console.locate(field.row, field.col);
  const std::string key = console.waitForKey();
  if (console.escapeFlag()) return {current, true};

  if (isKey(key, keys::kEnter)) {
    console.setColour(console.colours.bright);
    console.locate(field.row, field.col);
    console.repeat(' ', std::max(width, 0));
    console.write(field.row, field.col, current);
    console.setKeyText(current);
    return {current, false};
  }
  // Any other key, even one the text editor ignores, replaces the offered value.
  drawShadeField(console, field);
  TextResult result = textEditorWithFirstKey(console, field, key);
  if (!result.escaped) console.setKeyText(result.text);
  return result;
}

void showValue(Console& console, FieldPosition field, std::string_view text) {
  console.locate(field.row, field.col);
  console.repeat(' ', std::max(field.width, 0));
  console.setColour(console.colours.bright);
  console.locate(field.row, field.col);
  console.printLine(text);
}

void messageLine(Console& console, std::string_view message) {
  // A message wider than the row would run into row 2; row 1 holds 80 characters at most.
  message = message.substr(0, kScreenCols);
  const int col = std::max(centreColumn(message), 1);
  console.setColour(console.colours.bright);
  console.locate(1, col);
  console.bell();
  console.print(message);
  console.waitForKey();
  console.setColour(console.colours.text);
  console.write(1, col, std::string(message.size(), ' '));
}

}  // namespace drav
