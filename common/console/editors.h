#pragma once
// The field editors every typed text, answer, amount, price and record number goes through.
// Each draws its field, reads keys through the console and returns its result; the console's
// key text and escape flag are left as the last key set them.
#include <string>
#include <string_view>
#include <vector>

#include "common/console/console.h"

namespace drav {

// Which program is asking: the programs' amount editors differ in small ways.
enum class Flavour { Receivables, Transactions, Maintenance };

struct FieldPosition {
  int row = 1;
  int col = 1;
  int width = 1;
};

struct TextResult {
  std::string text;      // the edit text
  bool escaped = false;  // ESC pressed
};

// A row of light shades, typed characters replace them up to the width: 32..126 and the upper
// half of code page 437 (128..255).
TextResult textEditor(Console& console, FieldPosition field);
// The same, entered with a key already read; the caller has drawn the field.
TextResult textEditorWithFirstKey(Console& console, FieldPosition field, const std::string& firstKey);
// Offers `current` highlighted at the cursor: ENTER keeps it, any other key starts a fresh entry.
// The answer is also left in the console's key text.
TextResult defaultTextEditor(Console& console, const std::string& current, int width);

// Writes the text in the field: width blanks, then in the bright colour the text, ending the line.
void showValue(Console& console, FieldPosition field, std::string_view text);

// Building blocks shared by the editors.
// The empty field: `width` light shades in the field colour; the cursor goes back to its start.
void drawShadeField(Console& console, FieldPosition field);
// The colours of an offered value: bright on the field colour, bright on the background when
// monochrome.
void setOfferColours(Console& console);
// Puts the cursor `offset` characters into the field (a field running past column 80 goes on
// in the next row).
void locateInField(Console& console, FieldPosition field, int offset);
// BACKSPACE on the screen: the last of `count` typed characters becomes a shade again; the
// cursor stays on it and the bright colour is set.
void eraseTypedCharacter(Console& console, FieldPosition field, int count);

// How the amount editor rewrites a finished value.
enum class AmountMode { None, Integer, ShortAmount, Rate };

struct AmountField {
  int row = 1;
  int col = 1;
  int width = 8;           // used only in integer mode; otherwise 8
  int displayColumn = 1;   // where the finished value is rewritten
  AmountMode mode = AmountMode::None;
};

struct AmountResult {
  double number = 0;     // the result number
  std::string text;      // the edit text it was read from
  bool escaped = false;
};

// Digits, one point and (transactions) a leading minus; at most six characters before a point.
// Where no minus is allowed (maintenance, receivables) a typed minus is refused with the bell.
// `currency` is the system file's currency symbol (used by the maintenance rewrite only).
AmountResult amountEditor(Console& console, Flavour flavour, const AmountField& field,
                          std::string_view currency);
// The same, entered with a key already read; the caller has drawn the field.
AmountResult amountEditorWithFirstKey(Console& console, Flavour flavour, const AmountField& field,
                                      std::string_view currency, const std::string& firstKey);
// The rewrite of a finished value, also used to show stored amounts (maintenance screens).
void rewriteAmount(Console& console, Flavour flavour, int row, int displayColumn, AmountMode mode,
                   double value, std::string_view currency);

// Offers a stored amount through `pictureText`: ENTER keeps it exactly, any other key starts a
// fresh entry. Maintenance: the fresh entry is the amount editor with the given width.
// Transactions: the fresh entry is the price editor (width 9) with the same picture.
AmountResult defaultAmountEditor(Console& console, Flavour flavour, int row, int col, int width,
                                 double current, std::string_view pictureText,
                                 std::string_view currency);
// The same, where a fresh entry in the maintenance program is rewritten as the amount editor's
// finish does it: at `field.displayColumn` in `field.mode`. The offered field is field.row,
// field.col and field.width.
AmountResult defaultAmountEditor(Console& console, Flavour flavour, const AmountField& field,
                                 double current, std::string_view pictureText,
                                 std::string_view currency);
// The transactions program's price retype: five characters before a point.
AmountResult priceEditorWithFirstKey(Console& console, FieldPosition field,
                                     std::string_view pictureText, const std::string& firstKey);

struct RecordNumberResult {
  int number = 0;
  bool escaped = false;
};
// Offers the current record number ("###"); digits only, at most six and at most the width.
RecordNumberResult recordNumberEditor(Console& console, FieldPosition field, int current);

// The transactions program's one-line message on row 1: bell, bright text centred, a key wait,
// then the text erased. A message longer than `width` (`ending` after it, kept whole) is cut at
// words and goes on, centred, in row 2, which is put back as it was after the key.
void messageLine(Console& console, std::string_view message, int width = kScreenCols,
                 std::string_view ending = {});
// The same over a screen that uses row 1: the rows the message covers are put back afterwards.
void noticeLine(Console& console, std::string_view message, std::string_view ending = {});

// The rows of the message line for `message` and its `ending`: one row when both fit `width`;
// otherwise the message cut at words over two rows, the ending kept whole at the end (a message
// too long even for two rows is shortened at a word, " ..." or the ending saying so).
inline constexpr std::size_t kMessageRows = 2;
std::vector<std::string> messageRows(std::string_view message, std::string_view ending, int width);

}  // namespace drav
