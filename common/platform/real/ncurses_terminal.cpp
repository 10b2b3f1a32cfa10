#include "common/platform/real/ncurses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/platform/real/cp437.h"
#include "common/platform/real/palette.h"

namespace drav {
namespace {

constexpr std::string_view kTooSmall = "Please enlarge the terminal to at least 80 x 25";
constexpr int kEscapeDelayMs = 25;

// What a signal handler needs to give the terminal back without calling into curses.
NcursesTerminal* activeTerminal = nullptr;
char restoreBytes[256];
std::size_t restoreLength = 0;
termios savedTermios{};
bool haveSavedTermios = false;

extern "C" void onFatalSignal(int signal) {
  if (restoreLength > 0) {
    ssize_t ignored = ::write(STDOUT_FILENO, restoreBytes, restoreLength);
    (void)ignored;
  }
  if (haveSavedTermios) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &savedTermios);
  ::_exit(128 + signal);
}

extern "C" void restoreAtExit() {
  if (activeTerminal != nullptr) activeTerminal->restore();
}

std::string capability(const char* name) {
  std::string copy(name);
  const char* value = ::tigetstr(copy.data());
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// The bytes that leave the terminal's program mode: plain attributes, a normal cursor, the
// keypad in its local mode and the shell's screen back.
void prepareRestoreBytes() {
  std::string bytes = capability("sgr0") + capability("cnorm") + capability("rmkx");
  std::string leave = capability("rmcup");
  bytes += leave.empty() ? std::string("\r\n") : leave;
  restoreLength = std::min(bytes.size(), sizeof restoreBytes);
  std::memcpy(restoreBytes, bytes.data(), restoreLength);
}

void catchFatalSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    ::sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;  // the parent wants it ignored
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

// Wide characters need a UTF-8 character type; only LC_CTYPE is taken from the environment so
// numbers keep their "." everywhere. Where the environment names no UTF-8 locale, C.UTF-8 is used:
// the terminals this runs in speak UTF-8.
void chooseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  std::string_view codeset = ::nl_langinfo(CODESET);
  if (codeset != "UTF-8" && codeset != "utf8") std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

NcursesTerminal::~NcursesTerminal() {
  restore();
  if (screen_ != nullptr) ::delscreen(static_cast<SCREEN*>(screen_));
  if (activeTerminal == this) activeTerminal = nullptr;
}

void NcursesTerminal::start() {
  if (started_) return;
  chooseUtf8Locale();
  haveSavedTermios = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &savedTermios) == 0;
  SCREEN* screen = ::newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "This program needs a terminal it knows (TERM=%s).\n", term ? term : "");
    std::exit(1);
  }
  screen_ = screen;
  ::set_term(screen);
  ::raw();
  ::noecho();
  ::nonl();
  ::keypad(stdscr, TRUE);
  ::intrflush(stdscr, FALSE);
  ::meta(stdscr, TRUE);
  ::set_escdelay(kEscapeDelayMs);
  if (::has_colors() && ::start_color() == OK) colours_ = COLORS;
  registerTerminalKeys();
  prepareRestoreBytes();
  catchFatalSignals();
  static bool atExitArmed = false;
  if (!atExitArmed) {
    std::atexit(restoreAtExit);
    atExitArmed = true;
  }
  activeTerminal = this;
  started_ = true;
  suspended_ = false;
  drawnValid_ = false;
  cursorState_ = -1;
}

// Keys the terminal's description gives codes of its own, such as Ctrl+PgUp as kPRV5.
void NcursesTerminal::registerTerminalKeys() {
  for (const SequenceKey& key : knownSequences()) {
    std::string sequence = "\x1b" + std::string(key.sequence);
    int code = ::key_defined(sequence.c_str());
    if (code > 0 && !decoder_.keyTextOfCode(code))
      decoder_.mapKeyCode(code, keys::scan(key.scanCode));
  }
  const std::pair<const char*, const std::string&> named[] = {{"kPRV5", keys::kCtrlPgUp},
                                                              {"kNXT5", keys::kCtrlPgDn}};
  for (const auto& [name, text] : named) {
    std::string sequence = capability(name);
    int code = sequence.empty() ? 0 : ::key_defined(sequence.c_str());
    if (code > 0) decoder_.mapKeyCode(code, text);
  }
}

void NcursesTerminal::restore() {
  if (!started_ || suspended_) return;
  ::endwin();
  std::fflush(stdout);
  suspended_ = true;
}

void NcursesTerminal::suspend() {
  restore();
}

void NcursesTerminal::resume() {
  if (!started_ || !suspended_) return;
  suspended_ = false;
  ::reset_prog_mode();
  ::clearok(curscr, TRUE);
  drawnValid_ = false;
  cursorState_ = -1;
  redraw();
}

bool NcursesTerminal::bigEnough() const {
  return LINES >= kScreenRows && COLS >= kScreenCols;
}

void NcursesTerminal::present(const ScreenBuffer& screen) {
  start();
  if (suspended_) resume();
  if (drawnValid_ && bigEnough()) {
    for (int row = 1; row <= kScreenRows; ++row)
      for (int col = 1; col <= kScreenCols; ++col)
        if (screen.at(row, col) != shown_.at(row, col)) drawCell(row, col, screen.at(row, col));
    if (screen.border != shown_.border) drawnValid_ = false;
  }
  shown_ = screen;
  haveShown_ = true;
  if (drawnValid_ && bigEnough()) {
    placeCursor();
    ::wrefresh(stdscr);
  } else {
    redraw();
  }
}

// Draws everything anew: the whole buffer, or the request for a bigger window.
void NcursesTerminal::redraw() {
  if (!bigEnough()) {
    showTooSmall();
    return;
  }
  if (haveShown_) {
    drawBorderArea();
    for (int row = 1; row <= kScreenRows; ++row)
      for (int col = 1; col <= kScreenCols; ++col) drawCell(row, col, shown_.at(row, col));
  }
  drawnValid_ = true;
  placeCursor();
  ::wrefresh(stdscr);
}

void NcursesTerminal::drawCell(int row, int col, const Cell& cell) {
  attr_t attributes = cell.blink ? A_BLINK : A_NORMAL;
  int pair = 0;
  if (colours_ >= 8) {
    TerminalColours colours = terminalColours(cell.fg, cell.bg, colours_);
    pair = pairFor(colours.foreground, colours.background);
    if (colours.bold) attributes |= A_BOLD;
  } else {
    // No colours: bright text in bold, light backgrounds reversed.
    if (cell.fg >= 8) attributes |= A_BOLD;
    if (cell.bg == 7 || cell.bg == 15) attributes |= A_REVERSE;
  }
  wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), L'\0'};
  cchar_t character;
  ::setcchar(&character, text, attributes, static_cast<short>(pair), nullptr);
  mvwadd_wch(stdscr, row - 1, col - 1, &character);
}

// A terminal bigger than the screen shows the border colour around it.
void NcursesTerminal::drawBorderArea() {
  Cell blank;
  blank.fg = shown_.border;
  blank.bg = shown_.border;
  for (int y = 0; y < LINES; ++y)
    for (int x = (y < kScreenRows ? kScreenCols : 0); x < COLS; ++x) {
      int pair = 0;
      if (colours_ >= 8) {
        TerminalColours colours = terminalColours(blank.fg, blank.bg, colours_);
        pair = pairFor(colours.foreground, colours.background);
      }
      mvwaddch(stdscr, y, x, ' ' | COLOR_PAIR(pair));
    }
}

void NcursesTerminal::showTooSmall() {
  drawnValid_ = false;
  wattrset(stdscr, A_NORMAL);
  ::werase(stdscr);
  int width = static_cast<int>(kTooSmall.size());
  mvwaddstr(stdscr, std::max(0, LINES / 2), std::max(0, (COLS - width) / 2),
            std::string(kTooSmall).c_str());
  if (cursorState_ != 0) ::curs_set(0);
  cursorState_ = 0;
  ::wrefresh(stdscr);
}

void NcursesTerminal::placeCursor() {
  int visible = shown_.cursorVisible ? 1 : 0;
  if (visible != cursorState_) ::curs_set(visible);
  cursorState_ = visible;
  int row = std::clamp(shown_.cursorRow, 1, kScreenRows);
  int col = std::clamp(shown_.cursorCol, 1, kScreenCols);
  ::wmove(stdscr, row - 1, col - 1);
}

int NcursesTerminal::pairFor(int foreground, int background) {
  int key = foreground * 256 + background;
  auto found = pairs_.find(key);
  if (found != pairs_.end()) return found->second;
  if (nextPair_ >= COLOR_PAIRS || nextPair_ > 32767) return 0;
  ::init_pair(static_cast<short>(nextPair_), static_cast<short>(foreground),
              static_cast<short>(background));
  pairs_[key] = nextPair_;
  return nextPair_++;
}

void NcursesTerminal::bell() {
  start();
  ::beep();
}

KeyInput NcursesTerminal::rawInput(int waitMs) {
  ::wtimeout(stdscr, waitMs);
  wint_t ch = 0;
  int result = ::wget_wch(stdscr, &ch);
  if (result == KEY_CODE_YES) return KeyInput::keyCode(static_cast<int>(ch));
  if (result == OK) return KeyInput::character(static_cast<int>(ch));
  return {};
}

KeyInput NcursesTerminal::nextInput(int waitMs) {
  for (;;) {
    KeyInput input = rawInput(waitMs);
    if (input.kind == KeyInput::Kind::KeyCode && input.value == KEY_RESIZE) {
      onResize();
      if (waitMs >= 0) return {};
      continue;
    }
    if (waitMs < 0 && input.kind == KeyInput::Kind::None) {
      // A read that should have waited came back empty: the keyboard has gone (end of input).
      if (++failedReads_ > 100) {
        restore();
        std::exit(1);
      }
      ::napms(10);
      continue;
    }
    failedReads_ = 0;
    return input;
  }
}

void NcursesTerminal::onResize() {
  drawnValid_ = false;
  ::clearok(curscr, TRUE);
  redraw();
}

std::string NcursesTerminal::readKey() {
  start();
  if (suspended_) resume();
  NextInput next = [this](int waitMs) { return nextInput(waitMs); };
  for (;;) {
    std::optional<std::string> key = decoder_.decode(next);
    // Keys typed while the window is too small to show the screen are not acted on.
    if (key && bigEnough()) return *key;
  }
}

}  // namespace drav
