#pragma once
// The real console: the 80x25 cell buffer drawn through ncurses in a UTF-8 terminal, keys read raw.
#include <map>
#include <string>

#include "common/platform/real/key_decoder.h"
#include "common/platform/terminal.h"

namespace drav {

class NcursesTerminal : public Terminal {
 public:
  NcursesTerminal() = default;
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void present(const ScreenBuffer& screen) override;
  std::string readKey() override;
  void bell() override;
  void suspend() override;
  void resume() override;

  // Gives the terminal back to the shell; also called at exit and on a fatal signal.
  void restore();

 private:
  // The terminal is taken on first use, so a program that never draws leaves it alone.
  void start();
  void registerTerminalKeys();
  bool bigEnough() const;
  void redraw();
  void drawCell(int row, int col, const Cell& cell);
  void drawBorderArea();
  void showTooSmall();
  void placeCursor();
  int pairFor(int foreground, int background);
  KeyInput rawInput(int waitMs);
  KeyInput nextInput(int waitMs);
  void onResize();

  bool started_ = false;
  bool suspended_ = false;
  void* screen_ = nullptr;  // the curses SCREEN
  ScreenBuffer shown_;      // the last buffer presented
  bool haveShown_ = false;
  bool drawnValid_ = false;  // the terminal shows shown_ (else the next present draws every cell)
  int cursorState_ = -1;
  int colours_ = 0;  // colours the terminal has (0: none)
  std::map<int, int> pairs_;
  int nextPair_ = 1;
  int failedReads_ = 0;
  KeyDecoder decoder_;
};

}  // namespace drav
