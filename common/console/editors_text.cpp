// The text editors, the value display and the message line.
#include <algorithm>
#include <vector>

#include "common/console/editors.h"
#include "common/text/text.h"

namespace drav {

// Leaves the field colour set, so the editors switch to the bright colour before typed text is
// printed.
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
  // Counts cells from the top left of the screen, starting at 0. Row 5, column 78, offset 4 gives
  // 4 * 80 + 77 + 4 = 401, which is row 6, column 2.
  const int cell = (field.row - 1) * kScreenCols + (field.col - 1) + std::max(offset, 0);
  console.locate(cell / kScreenCols + 1, cell % kScreenCols + 1);
}

// The count still includes the character to erase, so callers lower theirs afterwards. Printing
// the shade moves the cursor on, hence the second positioning.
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
  // Compared as unsigned: where char is signed, the codes from 128 up would be negative and fail
  // the test.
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
    // ENTER leaves the field as typed, unused shades included; a caller that wants it tidy
    // rewrites it.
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

// Also returns the text typed before an ESC, so callers must look at the escaped flag before they
// use it.
TextResult textEditorWithFirstKey(Console& console, FieldPosition field, const std::string& firstKey) {
  TextResult result;
  console.setEscapeFlag(isKey(firstKey, keys::kEsc));
  console.setColour(console.colours.bright);
  locateInField(console, field, 0);
  result.escaped = textKeys(console, field, result.text, firstKey);
  return result;
}

TextResult defaultTextEditor(Console& console, const std::string& current, int width) {
  // Taken before the offer is printed, since printing moves the cursor that marks the start of the
  // field.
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
    // Replaces the ENTER just read, so that the key text holds the answer whether it was kept or
    // typed; after ESC it still holds the key.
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
  // These blanks take the background in force at the call, because the bright colour is set after
  // them.
  console.repeat(' ', std::max(field.width, 0));
  console.setColour(console.colours.bright);
  console.locate(field.row, field.col);
  // Ends the line, so a value shown on row 25 scrolls the screen up.
  console.printLine(text);
}

std::vector<std::string> messageRows(std::string_view message, std::string_view ending,
                                     int width) {
  const auto limit = static_cast<std::size_t>(std::clamp(width, 8, kScreenCols));
  std::vector<std::string> rows = wordWrapped(message, static_cast<int>(limit));
  // An empty message still needs one row, since back() below may not be called on an empty list.
  if (rows.empty()) rows.emplace_back();
  if (rows.size() <= kMessageRows && rows.back().size() + ending.size() <= limit) {
    // Joined without a blank: an ending that needs one must bring it along.
    rows.back() += ending;
    return rows;
  }
  // The message fits one row but not together with its ending: at width 40, a message of 35 and an
  // ending of 10 make 45, so the ending gets row 2.
  if (rows.size() < kMessageRows) {
    rows.push_back(trim(ending));
    return rows;
  }
  // Too long even for two rows: the second is shortened at a word, and says so.
  rows.resize(kMessageRows);
  const std::string tail = ending.empty() ? std::string(" ...") : std::string(ending);
  std::string& last = rows.back();
  // Drops words from the end until the tail fits. At limit 20 with a tail of 4, a row of 18 whose
  // last blank is at index 12 is cut to 12, making 16. A single long word is cut inside instead,
  // and each pass shortens the row, so the loop ends.
  while (!last.empty() && last.size() + tail.size() > limit) {
    const std::size_t blank = last.rfind(' ');
    last.resize(blank == std::string::npos ? std::min(last.size() - 1, limit - tail.size()) : blank);
  }
  last += tail;
  return rows;
}

namespace {

// The rows a long message borrows, put back as they were after its key.
class KeptRows {
 public:
  // Copies the cells at once, so it must be built before the message is drawn. A count of 0 keeps
  // nothing and makes restore do nothing.
  KeptRows(Console& console, int first, int count) : console_(console), first_(first) {
    for (int row = first; row < first + count; ++row)
      for (int col = 1; col <= kScreenCols; ++col) cells_.push_back(console.screen().at(row, col));
  }
  void restore() {
    if (cells_.empty()) return;
    const int fg = console_.foreground(), bg = console_.background();
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const Cell& cell = cells_[i];
      console_.setColours(cell.fg, cell.bg);
      console_.setBlink(cell.blink);
      // The cells lie row after row, 80 to a row: index 85 goes to the second kept row, column 6.
      console_.write(first_ + static_cast<int>(i) / kScreenCols,
                     static_cast<int>(i) % kScreenCols + 1, std::string(1, static_cast<char>(cell.ch)));
    }
    console_.setBlink(false);
    console_.setColours(fg, bg);
  }

 private:
  Console& console_;
  int first_;
  std::vector<Cell> cells_;
};

// Each row centred in the bright colour from row 1 down, the bell, a key wait.
void showRows(Console& console, const std::vector<std::string>& rows) {
  console.setColour(console.colours.bright);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    // Row 1 is not blanked here: messageLine counts on it being free, and noticeLine blanks it
    // beforehand.
    if (i > 0) console.write(row, 1, std::string(kScreenCols, ' '));
    console.locate(row, std::max(centreColumn(rows[i]), 1));
    if (i + 1 == rows.size()) console.bell();
    console.print(rows[i]);
  }
  // The key stays in the console's key text and escape flag, where the caller can look at it.
  console.waitForKey();
}

}  // namespace

void messageLine(Console& console, std::string_view message, int width, std::string_view ending) {
  const std::vector<std::string> rows = messageRows(message, ending, width);
  // Row 1 is the message line; a second row is borrowed and given back.
  KeptRows borrowed(console, 2, static_cast<int>(rows.size()) - 1);
  showRows(console, rows);
  borrowed.restore();
  // Erases just the columns the first row covered. The text colour stays set on return, unlike in
  // noticeLine.
  const int col = std::max(centreColumn(rows[0]), 1);
  console.setColour(console.colours.text);
  console.write(1, col, std::string(rows[0].size(), ' '));
}

void noticeLine(Console& console, std::string_view message, std::string_view ending) {
  const std::vector<std::string> rows = messageRows(message, ending, kScreenCols);
  // Kept from row 1 on, and before the blanking below, so that what stood there can come back.
  KeptRows kept(console, 1, static_cast<int>(rows.size()));
  const int fg = console.foreground(), bg = console.background();
  console.setColour(console.colours.bright);
  console.write(1, 1, std::string(kScreenCols, ' '));
  showRows(console, rows);
  kept.restore();
  // restore puts back the colours it found, which by then are those of the message; the caller's
  // own return here.
  console.setColours(fg, bg);
}

}  // namespace drav
