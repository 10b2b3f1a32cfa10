#pragma once
// The console seam: an 80x25 cell buffer presented by a terminal, and keys read one at a time.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace drav {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// One character cell: a code page 437 byte, palette colours 0-15, blink.
struct Cell {
  unsigned char ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool blink = false;
  bool operator==(const Cell&) const = default;
};

// The screen as the programs see it; rows and columns count from 1. The rows are kept as a ring,
// so that scrolling (a batch run prints a line per record) moves no cells: `firstRow` is the
// stored row shown as row 1.
struct ScreenBuffer {
  std::array<Cell, kScreenRows * kScreenCols> cells{};
  int firstRow = 0;
  int cursorRow = 1;
  int cursorCol = 1;
  bool cursorVisible = true;
  std::uint8_t border = 0;

  Cell& at(int row, int col) { return cells[storedRow(row) * kScreenCols + (col - 1)]; }
  const Cell& at(int row, int col) const {
    return cells[storedRow(row) * kScreenCols + (col - 1)];
  }
  // Every row up by one; the bottom row becomes `blank` cells.
  void scrollUp(const Cell& blank);
  // The same cells shown, whatever the ring's turn.
  bool sameCells(const ScreenBuffer& other) const;
  // The characters of one row as stored bytes (80 of them).
  std::string rowText(int row) const;

 private:
  int storedRow(int row) const {
    const int stored = firstRow + row - 1;
    return stored < kScreenRows ? stored : stored - kScreenRows;
  }
};

// Key texts: one byte for an ordinary key; byte 0 and the scan code for function and cursor keys.
namespace keys {
inline constexpr char kEnter = 13;
inline constexpr char kBackspace = 8;
inline constexpr char kEsc = 27;
inline constexpr char kCtrlC = 3;  // read raw, never as a signal
inline std::string scan(int code) { return std::string(1, '\0') + static_cast<char>(code); }
inline const std::string kHome = scan(71), kUp = scan(72), kPgUp = scan(73), kLeft = scan(75),
                         kRight = scan(77), kEnd = scan(79), kDown = scan(80), kPgDn = scan(81),
                         kIns = scan(82), kDel = scan(83), kCtrlPgUp = scan(132),
                         kCtrlPgDn = scan(118);
inline std::string f(int n) { return scan(58 + n); }  // F1..F10 are scan codes 59..68
}  // namespace keys

// Whether the key read is the one-byte key `code`.
inline bool isKey(const std::string& key, char code) { return key.size() == 1 && key[0] == code; }

// Ctrl-C, and the signals that end a program (SIGINT, SIGTERM, SIGHUP), end it cleanly. A signal
// only asks for the end; the console's key wait, the one place every screen waits, throws
// ProgramInterrupted, which unwinds every screen and run to the program's entry, where the
// terminal is given back. A batch run reads no keys: it may poll interruptRequested() between
// two commits and stop there through stopIfInterrupted(); otherwise it ends at the next key wait.
class ProgramInterrupted : public std::runtime_error {
 public:
  explicit ProgramInterrupted(int exitStatus)
      : std::runtime_error("the program was interrupted"), exitStatus_(exitStatus) {}
  // 128 + the signal (130 for Ctrl-C), or 0 when the operator chose to leave.
  int exitStatus() const { return exitStatus_; }

 private:
  int exitStatus_;
};

// The exit status of a typed Ctrl-C: that of a program ended by SIGINT.
inline constexpr int kCtrlCExitStatus = 130;

// Asks the program to end with `exitStatus` (0 to 255); the first request stands. Safe to call
// from a signal handler.
void requestInterrupt(int exitStatus) noexcept;
// True while an end is asked for and not yet acted on.
bool interruptRequested() noexcept;
// Acts on a request: takes it and throws ProgramInterrupted. Does nothing when none is pending.
void stopIfInterrupted();

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Show the buffer as it stands.
  virtual void present(const ScreenBuffer& screen) = 0;
  // Wait until a key arrives and return its key text. Ctrl-C is the key text kCtrlC; a terminal
  // that learns of an interrupt while it waits returns kCtrlC too.
  virtual std::string readKey() = 0;
  // A short audible or visible signal.
  virtual void bell() = 0;
  // Give the terminal back to the shell (before starting another program) and take it again.
  virtual void suspend() {}
  virtual void resume() {}
  // True when the terminal is to show no colour (the NO_COLOR convention): the console then uses
  // the monochrome colour set whatever the system file says.
  virtual bool noColour() const { return false; }
};

}  // namespace drav
