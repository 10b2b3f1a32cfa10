/*
 * Turns text into cells of an in-memory screen and decides when the terminal shows them. Text goes
 * character by character through one path that applies the current colours and blink, moves the
 * cursor and wraps. Writes then ask for a lazy present, while a key wait presents at once, so a
 * prompt is on display before the read blocks. Colours, blink and cursor persist between calls, so
 * callers set them before they write.
 */
#include "common/console/console.h"

#include <algorithm>

namespace drav {
namespace {
constexpr auto kPresentInterval = std::chrono::milliseconds(40);
}

Console::Console(Terminal& terminal) : terminal_(terminal) {
  // Must come before the assignment below, which consults this flag to swap in the monochrome set.
  colours.noColour = terminal.noColour();
  colours = ColourSet::colour();
}

void Console::setColour(int foreground) {
  fg_ = foreground;
  bg_ = colours.background;
  screen_.border = static_cast<std::uint8_t>(colours.background);
}

void Console::setColours(int foreground, int background) {
  fg_ = foreground;
  bg_ = background;
}

void Console::clear() {
  for (Cell& cell : screen_.cells) cell = Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_), false};
  screen_.border = static_cast<std::uint8_t>(bg_);
  screen_.cursorRow = 1;
  screen_.cursorCol = 1;
  presentSoon();
}

void Console::locate(int row, int col) {
  screen_.cursorRow = std::clamp(row, 1, kScreenRows);
  screen_.cursorCol = std::clamp(col, 1, kScreenCols);
}

void Console::showCursor(bool visible) { screen_.cursorVisible = visible; }

// At row 25, column 80 the cursor stays put: further characters overwrite that cell and nothing
// scrolls.
void Console::putChar(char ch) {
  Cell& cell = screen_.at(screen_.cursorRow, screen_.cursorCol);
  cell.ch = static_cast<unsigned char>(ch);
  cell.fg = static_cast<std::uint8_t>(fg_);
  cell.bg = static_cast<std::uint8_t>(bg_);
  cell.blink = blink_;
  justWrapped_ = false;
  if (screen_.cursorCol < kScreenCols) {
    ++screen_.cursorCol;
  } else if (screen_.cursorRow < kScreenRows) {
    nextLine();
    justWrapped_ = true;
  }
}

void Console::nextLine() {
  screen_.cursorCol = 1;
  if (screen_.cursorRow < kScreenRows) {
    ++screen_.cursorRow;
    return;
  }
  screen_.scrollUp(Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_), false});
}

void Console::print(std::string_view text) {
  for (char ch : text) putChar(ch);
  presentSoon();
}

// Eighty characters from column 1 of row 5 leave the cursor on row 6, not 7. On row 25 nothing
// wrapped, so the line end scrolls the screen.
void Console::printLine(std::string_view text) {
  for (char ch : text) putChar(ch);
  // A text that just filled column 80 has already moved to the next row.
  if (text.empty() || !justWrapped_) nextLine();
  justWrapped_ = false;
  presentSoon();
}

void Console::repeat(char ch, int count) {
  for (int i = 0; i < count; ++i) putChar(ch);
  presentSoon();
}

void Console::boxedFrame(int topRow, int bottomRow, int leftCol, int rightCol) {
  setColour(colours.frame);
  const int width = rightCol - leftCol + 1;
  locate(topRow, leftCol);
  repeat(cp437::kLowerHalf, width);
  for (int row = topRow + 1; row <= bottomRow; ++row) {
    write(row, leftCol, std::string(1, cp437::kLeftHalf));
    write(row, rightCol, std::string(1, cp437::kRightHalf));
  }
  locate(bottomRow, leftCol);
  repeat(cp437::kUpperHalf, width);
}

void Console::bell() { terminal_.bell(); }

const std::string& Console::waitForKey() {
  escape_ = false;
  stopIfInterrupted();
  present();
  keyText_ = terminal_.readKey();
  if (keyText_.size() == 1 && keyText_[0] == keys::kCtrlC) requestInterrupt(kCtrlCExitStatus);
  // Checked again after the read: Ctrl-C has just become a request, and a signal may have come
  // during the wait.
  stopIfInterrupted();
  if (!keyText_.empty() && keyText_[0] == keys::kEsc) escape_ = true;
  return keyText_;
}

void Console::present() {
  terminal_.present(screen_);
  dirty_ = false;
  lastPresent_ = std::chrono::steady_clock::now();
}

// No timer stands behind this: writes held back within the interval appear with a later write or
// the next key wait.
void Console::presentSoon() {
  dirty_ = true;
  auto now = std::chrono::steady_clock::now();
  if (now - lastPresent_ >= kPresentInterval) present();
}

}  // namespace drav
