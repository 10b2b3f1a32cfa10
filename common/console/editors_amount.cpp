// The amount, price and record number editors.
#include <algorithm>
#include <cmath>

#include "common/console/editors.h"
#include "common/text/money.h"
#include "common/text/text.h"

namespace drav {
namespace {

// What an amount entry accepts.
struct AmountRules {
  bool minusAllowed = false;  // the transactions program's leading minus
  bool integer = false;       // no point
  // The longest entry, point included; a leading minus may go one beyond it.
  int width = 8;
  int beforePoint = 6;        // characters before a point, a leading minus included
};

// The entry as typed so far. The count equals the length of the text, the point flag is set while
// the text holds a point, and the sign is -1 while it starts with a minus; offer and backspace
// keep these in step.
struct AmountEntry {
  std::string text;
  int count = 0;
  bool point = false;
  int sign = 1;
};

AmountRules amountRules(Flavour flavour, bool integer, int width) {
  return {flavour == Flavour::Transactions, integer, width, 6};
}

// Appends the character unless the length rules refuse it; the point flag and the sign change
// only with a character that is taken, so a refused point does not block a later one.
void offer(Console& console, const AmountRules& rules, AmountEntry& entry, char c) {
  const bool point = entry.point || c == '.';
  const int sign = c == '-' ? -1 : entry.sign;
  // A minus does not use up the width: with width 8, -12345.67 is taken whole at nine characters,
  // while 123456.78 loses its last digit.
  const int limit = rules.width + (rules.minusAllowed && sign < 0 ? 1 : 0);
  // The point itself passes this test, since it has already set the local flag: after 123456 a
  // further digit is refused, but a point is taken and digits may follow it.
  if (!point && entry.count >= rules.beforePoint) return;
  if (entry.count >= limit) return;
  entry.point = point;
  entry.sign = sign;
  entry.text += c;
  ++entry.count;
  console.print(std::string(1, c));
}

// Takes back the last character on the screen and in the entry. The screen comes first, because
// the erase finds the cell from the count before it drops. Emptying the entry resets the sign, so
// that a minus can be typed again.
void backspace(Console& console, FieldPosition field, const AmountRules& rules, AmountEntry& entry) {
  if (entry.count == 0) {
    if (rules.minusAllowed) entry.sign = 1;
    return;
  }
  eraseTypedCharacter(console, field, entry.count);
  --entry.count;
  if (rules.minusAllowed && entry.count == 0) entry.sign = 1;
  if (entry.text.size() <= 1) {
    entry.text.clear();
    entry.point = false;
    return;
  }
  // Looked at before the character is removed: losing the point allows a new one and brings back
  // the limit on characters before it.
  if (entry.text.back() == '.') entry.point = false;
  entry.text.pop_back();
}

// Runs the key loop from `key` on; returns true when ESC ended it.
bool amountKeys(Console& console, FieldPosition field, const AmountRules& rules, AmountEntry& entry,
                std::string key) {
  // The key in hand is handled before the next is awaited, so a first key read by the caller
  // counts as typed.
  for (;;) {
    if (isKey(key, keys::kEsc)) {
      console.setEscapeFlag(true);
      return true;
    }
    if (isKey(key, keys::kEnter)) return false;
    if (isKey(key, keys::kBackspace)) {
      backspace(console, field, rules, entry);
    } else if (key.size() == 1) {
      const char c = key[0];
      if (c >= '0' && c <= '9') offer(console, rules, entry, c);
      if (c == '.' && !entry.point && !rules.integer) offer(console, rules, entry, c);
      // A minus is taken only as the first character, which is why backspace can reset the sign by
      // looking for an empty entry.
      if (c == '-' && rules.minusAllowed && entry.sign > 0 && entry.count == 0)
        offer(console, rules, entry, c);
      // A field without a sign would take the digits after a minus as a positive amount: the
      // minus is refused aloud rather than dropped unseen.
      if (c == '-' && !rules.minusAllowed) console.bell();
    }
    key = console.waitForKey();
  }
}

// The typed text may run one past a field holding a leading minus; all of it is blanked.
void blankEntry(Console& console, FieldPosition field, const AmountEntry& entry) {
  console.locate(field.row, field.col);
  console.repeat(' ', std::max(field.width, entry.count));
}

// The typing field and the place of the finished value may differ: the blanks go over the position
// typed in, the rewritten value to the display column.
AmountResult finishAmount(Console& console, Flavour flavour, const AmountField& field,
                          FieldPosition position, const AmountEntry& entry, std::string_view currency) {
  const double number = numericValue(entry.text);
  blankEntry(console, position, entry);
  rewriteAmount(console, flavour, field.row, field.displayColumn, field.mode, number, currency);
  return {number, entry.text, false};
}

// The common path of the amount editors once a first key is known. The width comes separately
// because callers choose it differently: amountWidth fixes it at 8 outside integer mode, the
// default editor passes its own. ESC returns what was typed so far and leaves the field on the
// screen as it stands; ENTER goes on to the rewrite.
AmountResult runAmount(Console& console, Flavour flavour, const AmountField& field, int width,
                       std::string_view currency, const std::string& firstKey) {
  const FieldPosition position{field.row, field.col, width};
  const AmountRules rules = amountRules(flavour, field.mode == AmountMode::Integer, width);
  AmountEntry entry;
  console.setEscapeFlag(isKey(firstKey, keys::kEsc));
  console.setColour(console.colours.bright);
  locateInField(console, position, 0);
  if (amountKeys(console, position, rules, entry, firstKey))
    return {numericValue(entry.text), entry.text, true};
  return finishAmount(console, flavour, field, position, entry, currency);
}

// Gives both the number of shades drawn and the typing limit, so that the two agree.
int amountWidth(const AmountField& field) {
  return field.mode == AmountMode::Integer ? field.width : 8;
}

}  // namespace

AmountResult amountEditor(Console& console, Flavour flavour, const AmountField& field,
                          std::string_view currency) {
  console.setEscapeFlag(false);
  drawShadeField(console, {field.row, field.col, amountWidth(field)});
  console.setColour(console.colours.bright);
  // The key arrives as a reference to the console's own key text, which the next wait overwrites;
  // amountKeys therefore works on a copy.
  return runAmount(console, flavour, field, amountWidth(field), currency, console.waitForKey());
}

AmountResult amountEditorWithFirstKey(Console& console, Flavour flavour, const AmountField& field,
                                      std::string_view currency, const std::string& firstKey) {
  return runAmount(console, flavour, field, amountWidth(field), currency, firstKey);
}

void rewriteAmount(Console& console, Flavour flavour, int row, int displayColumn, AmountMode mode,
                   double value, std::string_view currency) {
  console.setColour(console.colours.bright);
  switch (mode) {
    case AmountMode::Integer:
      console.write(row, displayColumn, picture(value, "##"));
      return;
    case AmountMode::ShortAmount:
      // Two columns in, so that the decimal points line up: with display column 40 the point of
      // this picture falls at 42 + 5 = 47, and that of the plain amount, behind a one-character
      // symbol, at 40 + 1 + 6 = 47.
      console.write(row, displayColumn + 2, picture(value, "#####.##"));
      return;
    case AmountMode::Rate:
      console.write(row, displayColumn + 2, picture(value, "#.######"));
      return;
    case AmountMode::None: {
      const std::string symbol = flavour == Flavour::Maintenance ? std::string(currency) : "$";
      console.write(row, displayColumn, symbol + picture(value, "######.##"));
      return;
    }
  }
}

AmountResult priceEditorWithFirstKey(Console& console, FieldPosition field,
                                     std::string_view pictureText, const std::string& firstKey) {
  // Here a minus takes one of the five places before the point: 12345 and -1234 both fit, and a
  // further digit needs a point first.
  const AmountRules rules{true, false, field.width, 5};
  AmountEntry entry;
  console.setEscapeFlag(isKey(firstKey, keys::kEsc));
  console.setColour(console.colours.bright);
  locateInField(console, field, 0);
  if (amountKeys(console, field, rules, entry, firstKey))
    return {numericValue(entry.text), entry.text, true};

  const double number = numericValue(entry.text);
  blankEntry(console, field, entry);
  console.setColour(console.colours.bright);
  // The finished price goes back to the start of its own field in the caller's picture, without
  // the symbol or display column of the amount editor.
  console.write(field.row, field.col, picture(number, pictureText));
  return {number, trim(entry.text), false};
}

AmountResult defaultAmountEditor(Console& console, Flavour flavour, int row, int col, int width,
                                 double current, std::string_view pictureText,
                                 std::string_view currency) {
  // The display column is the field's own column, so a fresh amount is rewritten where the offer
  // stood.
  return defaultAmountEditor(console, flavour, AmountField{row, col, width, col, AmountMode::None},
                             current, pictureText, currency);
}

AmountResult defaultAmountEditor(Console& console, Flavour flavour, const AmountField& field,
                                 double current, std::string_view pictureText,
                                 std::string_view currency) {
  // The text handed back with a kept or escaped value, without a leading blank.
  std::string offered = decimalText(current);
  if (offered.starts_with(' ')) offered.erase(0, 1);
  const FieldPosition position{field.row, field.col, field.width};

  setOfferColours(console);
  console.locate(field.row, field.col);
  // Blanks in the offer colours highlight the full width even where the picture is shorter.
  console.repeat(' ', std::max(field.width, 0));
  console.write(field.row, field.col, picture(current, pictureText));
  console.locate(field.row, field.col);
  const std::string key = console.waitForKey();
  // ESC hands back the stored value and leaves the offer highlighted on the screen.
  if (console.escapeFlag()) return {current, offered, true};

  if (isKey(key, keys::kEnter)) {
    // The stored value itself, not its text read back: it is kept exactly.
    console.setColour(console.colours.bright);
    // The blanks, now on the normal background, remove the highlight before the value is written
    // again.
    console.locate(field.row, field.col);
    console.repeat(' ', std::max(field.width, 0));
    console.write(field.row, field.col, picture(current, pictureText));
    return {current, offered, false};
  }
  // Any other key, even one the editor ignores, replaces the offered value.
  if (flavour == Flavour::Transactions) {
    const FieldPosition price{field.row, field.col, 9};
    drawShadeField(console, price);
    return priceEditorWithFirstKey(console, price, pictureText, key);
  }
  drawShadeField(console, position);
  // Passes the given width in whatever mode: with width 6 and no rewrite mode, 123.45 fits and a
  // seventh character is refused.
  return runAmount(console, flavour, field, field.width, currency, key);
}

RecordNumberResult recordNumberEditor(Console& console, FieldPosition field, int current) {
  console.setEscapeFlag(false);
  setOfferColours(console);
  console.write(field.row, field.col, picture(current, "###"));
  console.locate(field.row, field.col);
  std::string key = console.waitForKey();
  if (isKey(key, keys::kEnter)) {
    console.setColour(console.colours.bright);
    console.write(field.row, field.col, picture(current, "###"));
    return {current, false};
  }

  // A first key of ESC also comes through here: the shades replace the offer before the loop
  // returns the current number as escaped.
  drawShadeField(console, field);
  console.setColour(console.colours.bright);
  std::string digits;
  // Six digits at most keep the number within 999999, so the conversion to int below cannot
  // overflow.
  const int most = std::min(6, field.width);
  // The first pass uses the key already read; a new one is awaited only between passes.
  for (;; key = console.waitForKey()) {
    if (isKey(key, keys::kEsc)) {
      console.setEscapeFlag(true);
      return {current, true};
    }
    if (isKey(key, keys::kEnter)) break;
    if (isKey(key, keys::kBackspace)) {
      if (!digits.empty()) {
        eraseTypedCharacter(console, field, static_cast<int>(digits.size()));
        digits.pop_back();
      }
    } else if (key.size() == 1 && key[0] >= '0' && key[0] <= '9' &&
               static_cast<int>(digits.size()) < most) {
      digits += key[0];
      console.print(key);
    }
  }
  const int number = static_cast<int>(std::nearbyint(numericValue(digits)));
  // The picture has three places, so a wider field would keep shades behind it if it were not
  // blanked first.
  console.locate(field.row, field.col);
  console.repeat(' ', std::max(field.width, 0));
  console.setColour(console.colours.bright);
  console.write(field.row, field.col, picture(number, "###"));
  return {number, false};
}

}  // namespace drav
