#pragma once
// The screen as the programs write it: colour roles, writes at row and column, frames, the bell,
// and the key wait. The console keeps its own 80x25 buffer; the terminal only presents it, when a
// key is awaited and otherwise at most every few tens of milliseconds.
#include <chrono>
#include <string>
#include <string_view>

#include "common/platform/colours.h"
#include "common/platform/terminal.h"

namespace drav {

// Code page 437 characters the screens use.
namespace cp437 {
inline constexpr char kLowerHalf = static_cast<char>(220);
inline constexpr char kLeftHalf = static_cast<char>(221);
inline constexpr char kRightHalf = static_cast<char>(222);
inline constexpr char kUpperHalf = static_cast<char>(223);
inline constexpr char kLightShade = static_cast<char>(176);
}  // namespace cp437

// The colour roles in use. On a terminal that is to show no colour, every set assigned becomes
// the monochrome set, so that screens and editors need not know.
struct ConsoleColours : ColourSet {
  ConsoleColours& operator=(const ColourSet& set) {
    ColourSet::operator=(noColour ? ColourSet::mono() : set);
    return *this;
  }
  bool noColour = false;
};

class Console {
 public:
  explicit Console(Terminal& terminal);

  ConsoleColours colours;  // set once the system file is loaded

  // A colour change names a foreground and uses the background colour behind it.
  void setColour(int foreground);
  // The one exception: an offered value, bright on the field colour.
  void setColours(int foreground, int background);
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  void setBlink(bool on) { blink_ = on; }

  // Clears the whole screen in the current background colour (which also becomes the border)
  // and puts the cursor at row 1, column 1.
  void clear();
  void locate(int row, int col);
  void showCursor(bool visible);
  int cursorRow() const { return screen_.cursorRow; }
  int cursorCol() const { return screen_.cursorCol; }

  // Writes at the cursor; the cursor moves on, to the next row after column 80.
  void print(std::string_view text);
  // Writes and then ends the line: the cursor goes to column 1 of the next row
  // (the screen scrolls up when that was row 25).
  void printLine(std::string_view text = {});
  void write(int row, int col, std::string_view text) {
    locate(row, col);
    print(text);
  }
  // Writes `count` copies of one character at the cursor.
  void repeat(char ch, int count);

  // The boxed frame in the frame colour: lower half blocks across the top row, left and right
  // half blocks down the sides, upper half blocks across the bottom row (which overwrites the
  // two side characters of that row).
  void boxedFrame(int topRow, int bottomRow, int leftCol, int rightCol);

  void bell();

  // Waits for one key; keeps it as the key text and sets the escape flag for ESC. Ctrl-C, or an
  // end asked for by a signal, throws ProgramInterrupted instead.
  const std::string& waitForKey();
  const std::string& keyText() const { return keyText_; }
  void setKeyText(std::string text) { keyText_ = std::move(text); }
  bool escapeFlag() const { return escape_; }
  void setEscapeFlag(bool on) { escape_ = on; }

  // Presents the screen now; otherwise writes are presented lazily.
  void present();

  const ScreenBuffer& screen() const { return screen_; }
  Terminal& terminal() { return terminal_; }

 private:
  void putChar(char ch);
  void nextLine();
  void presentSoon();

  Terminal& terminal_;
  ScreenBuffer screen_;
  int fg_ = 7;
  int bg_ = 0;
  bool blink_ = false;
  std::string keyText_;
  bool escape_ = false;
  bool dirty_ = true;
  bool justWrapped_ = false;
  std::chrono::steady_clock::time_point lastPresent_{};
};

}  // namespace drav
