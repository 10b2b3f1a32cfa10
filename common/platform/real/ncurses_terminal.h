#pragma once
// The real console: the 80x25 cell buffer drawn through ncurses in the terminal's own character
// set (UTF-8, or a single-byte set with the line-drawing set or ASCII for frames), keys read raw.
#include <array>
#include <map>
#include <string>

#include "common/platform/real/key_decoder.h"
#include "common/platform/terminal.h"

namespace drav {

class NcursesTerminal : public Terminal {
 public:
  // Takes SIGINT, SIGTERM and SIGHUP: the first asks the program to end at its next key wait,
  // a second one ends it at once (a run that never reaches a key wait).
  NcursesTerminal();
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void present(const ScreenBuffer& screen) override;
  std::string readKey() override;
  void bell() override;
  void suspend() override;
  void resume() override;
  bool noColour() const override { return noColour_; }

  // Gives the terminal back to the shell (in the mode the shell had it, also after hand-overs);
  // also called at exit.
  void restore();

 private:
  // How one code page 437 byte is drawn: a wide character, or a character of the terminal's
  // line-drawing set.
  struct Glyph {
    wchar_t ch = L' ';
    bool lineDrawing = false;
  };

  // The terminal is taken on first use, so a program that never draws leaves it alone.
  void start();
  void refuseTerminal();
  void chooseGlyphs();
  void registerTerminalKeys();
  bool bigEnough() const;
  void redraw();
  void drawCell(int row, int col, const Cell& cell);
  void drawBorderArea();
  void showTooSmall();
  void placeCursor();
  int pairFor(int foreground, int background);
  KeyInput nextInput(int waitMs);
  int readCharacter(int& ch);
  bool inputGone() const;
  void onResize();

  bool started_ = false;
  bool suspended_ = false;
  bool handedOver_ = false;  // started by a hand-over: the terminal came raw
  bool noColour_ = false;   // NO_COLOR is set
  void* screen_ = nullptr;  // the curses SCREEN
  ScreenBuffer shown_;      // the last buffer presented
  bool haveShown_ = false;
  bool drawnValid_ = false;  // the terminal shows shown_ (else the next present draws every cell)
  int cursorState_ = -1;
  int colours_ = 0;  // colours the terminal has (0: none)
  std::map<int, int> pairs_;
  int nextPair_ = 1;
  int failedReads_ = 0;
  std::array<Glyph, 256> glyphs_{};
  KeyDecoder decoder_;
};

}  // namespace drav
