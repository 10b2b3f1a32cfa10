#include "common/platform/real/ncurses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <vector>

#include "common/text/text.h"
#include "common/text/cp437.h"
#include "common/platform/real/palette.h"

namespace drav {
namespace {

constexpr std::string_view kTooSmall = "Please enlarge the terminal to at least 80 x 25";
constexpr std::string_view kHowToLeave = "or press ESC (or Ctrl-C) to leave the program";
// A wait for a key is read in slices, so that a signal is acted on even when it arrives just
// before a read begins.
constexpr int kReadSliceMs = 200;

// What a signal handler needs to give the terminal back without calling into curses.
NcursesTerminal* activeTerminal = nullptr;
char restoreBytes[256];
std::size_t restoreLength = 0;
termios savedTermios{};  // the terminal as the shell had it, put back at the very end
bool haveSavedTermios = false;

// A hand-over keeps the terminal raw from one program to the next (keys typed between them
// are neither echoed nor signals), so the next program cannot learn the shell's own mode from
// the terminal: the first program leaves it in the environment, with the terminal it belongs
// to ("<device>:<hex bytes>").
constexpr const char* kShellModeVariable = "DRAV_SHELL_TERMINAL";

std::string terminalDevice() {
  struct stat st {};
  return ::fstat(STDIN_FILENO, &st) == 0 ? std::to_string(st.st_rdev) : "";
}

std::string encodeShellMode(const termios& mode) {
  static const char hex[] = "0123456789abcdef";
  std::string text = terminalDevice() + ":";
  const auto* bytes = reinterpret_cast<const unsigned char*>(&mode);
  for (std::size_t i = 0; i < sizeof mode; ++i) {
    text += hex[bytes[i] >> 4];
    text += hex[bytes[i] & 15];
  }
  return text;
}

// The shell's mode left by the program that handed over, when it is for this terminal.
bool decodeShellMode(const char* text, termios& mode) {
  if (text == nullptr) return false;
  const std::string_view value(text);
  const std::string device = terminalDevice() + ":";
  if (device.size() < 2 || !value.starts_with(device) ||
      value.size() != device.size() + 2 * sizeof mode)
    return false;
  termios decoded{};
  auto* bytes = reinterpret_cast<unsigned char*>(&decoded);
  for (std::size_t i = 0; i < sizeof mode; ++i) {
    int byte = 0;
    for (const char c : value.substr(device.size() + 2 * i, 2)) {
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) return false;
      byte = byte * 16 + digit;
    }
    bytes[i] = static_cast<unsigned char>(byte);
  }
  mode = decoded;
  return true;
}

void putShellModeBack() {
  if (haveSavedTermios) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &savedTermios);
}

extern "C" void onEndingSignal(int signal) {
  if (!interruptRequested()) {
    requestInterrupt(128 + signal);  // acted on at the next key wait
    return;
  }
  // A second signal while the first waits: the program is in a run that reads no keys, or stuck
  // on a device. End it now.
  if (restoreLength > 0) {
    ssize_t ignored = ::write(STDOUT_FILENO, restoreBytes, restoreLength);
    (void)ignored;
  }
  putShellModeBack();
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

// The bytes that leave the terminal's program mode: plain attributes, a normal cursor and the
// shell's screen back.
void prepareRestoreBytes() {
  std::string bytes = capability("sgr0") + capability("cnorm");
  std::string leave = capability("rmcup");
  bytes += leave.empty() ? std::string("\r\n") : leave;
  restoreLength = std::min(bytes.size(), sizeof restoreBytes);
  std::memcpy(restoreBytes, bytes.data(), restoreLength);
}

void catchEndingSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    ::sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;  // the parent wants it ignored
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);  // no SA_RESTART: a read in progress returns
  }
}

bool localeIsUtf8() {
  const std::string_view codeset = ::nl_langinfo(CODESET);
  return codeset == "UTF-8" || codeset == "utf8";
}

// True when the locale's character set has the character.
bool localeHas(char32_t ch) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, static_cast<wchar_t>(ch), &state) != static_cast<std::size_t>(-1);
}

// The letters of the VT100 line-drawing set that the terminal's description says it can show
// (its acsc capability pairs each such letter with the character that shows it).
std::string lineDrawingLetters() {
  const std::string pairs = capability("acsc");
  std::string letters;
  for (std::size_t i = 0; i < pairs.size(); i += 2) letters += pairs[i];
  return letters;
}

}  // namespace

NcursesTerminal::NcursesTerminal() {
  const char* noColour = std::getenv("NO_COLOR");
  noColour_ = noColour != nullptr && *noColour != '\0';
  catchEndingSignals();
  // Started by a hand-over: the terminal is raw, and the shell's mode is the one handed on.
  handedOver_ = ::isatty(STDIN_FILENO) &&
                decodeShellMode(std::getenv(kShellModeVariable), savedTermios);
  if (handedOver_) haveSavedTermios = true;
}

NcursesTerminal::~NcursesTerminal() {
  restore();
  if (screen_ != nullptr) ::delscreen(static_cast<SCREEN*>(screen_));
  if (activeTerminal == this) activeTerminal = nullptr;
}

void NcursesTerminal::start() {
  if (started_) return;
  // Only the character type comes from the environment, so numbers keep their "." everywhere.
  std::setlocale(LC_CTYPE, "");
  if (!handedOver_) {
    haveSavedTermios = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &savedTermios) == 0;
    if (haveSavedTermios) ::setenv(kShellModeVariable, encodeShellMode(savedTermios).c_str(), 1);
  }
  SCREEN* screen = ::newterm(nullptr, stdout, stdin);
  if (screen == nullptr) refuseTerminal();
  screen_ = screen;
  ::set_term(screen);
  if (capability("cup").empty()) refuseTerminal();  // no full screen (TERM=dumb)
  ::raw();
  ::noecho();
  ::nonl();
  // The keypad stays in the mode the terminal is in; the decoder knows the codes of both.
  ::keypad(stdscr, FALSE);
  ::intrflush(stdscr, FALSE);
  ::meta(stdscr, TRUE);
  if (!noColour_ && ::has_colors() && ::start_color() == OK) colours_ = COLORS;
  chooseGlyphs();
  registerTerminalKeys();
  prepareRestoreBytes();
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

// A terminal that is unknown or cannot place the cursor cannot show the screens.
void NcursesTerminal::refuseTerminal() {
  if (screen_ != nullptr) {
    ::endwin();
    ::delscreen(static_cast<SCREEN*>(screen_));
    screen_ = nullptr;
  }
  putShellModeBack();  // a program handed over to finds the terminal raw
  const char* term = std::getenv("TERM");
  std::fprintf(stderr,
               "TERM=%s: this program needs a full-screen terminal that it knows.\n"
               "Run it in a terminal window (xterm, tmux, screen or the Linux console) with\n"
               "TERM set to that terminal's type.\n",
               term ? term : "");
  std::exit(1);
}

// The screen is kept in code page 437. A UTF-8 terminal shows every byte as its Unicode
// character; a terminal of another character set shows what that set has, draws frames, boxes
// and shades from its line-drawing set (or in plain ASCII when it has none) and shows "?" for
// the rest.
void NcursesTerminal::chooseGlyphs() {
  const bool utf8 = localeIsUtf8();
  const std::string lineDrawingSet = lineDrawingLetters();
  for (int byte = 0; byte < 256; ++byte) {
    const auto cp437 = static_cast<unsigned char>(byte);
    const char32_t ch = cp437ToUnicode(cp437);
    Glyph& glyph = glyphs_[cp437];
    if (utf8 || (byte >= 32 && byte < 127)) {
      glyph = {static_cast<wchar_t>(ch), false};
    } else if (auto standIn = lineDrawingStandIn(cp437)) {
      const chtype drawn = acs_map[static_cast<unsigned char>(standIn->lineDrawing)];
      if (lineDrawingSet.find(standIn->lineDrawing) != std::string::npos)
        glyph = {static_cast<wchar_t>(drawn & A_CHARTEXT), (drawn & A_ALTCHARSET) != 0};
      else
        glyph = {static_cast<wchar_t>(standIn->ascii), false};
    } else {
      glyph = {byte == 0 ? L' ' : localeHas(ch) ? static_cast<wchar_t>(ch) : L'?', false};
    }
  }
}

// The key sequences the terminal's description gives, such as Ctrl+PgUp as kPRV5; they are
// added to those the decoder knows of itself.
void NcursesTerminal::registerTerminalKeys() {
  const std::pair<const char*, std::string> named[] = {
      {"kcuu1", keys::kUp},
      {"kcud1", keys::kDown},
      {"kcub1", keys::kLeft},
      {"kcuf1", keys::kRight},
      {"khome", keys::kHome},
      {"kend", keys::kEnd},
      {"kpp", keys::kPgUp},
      {"knp", keys::kPgDn},
      {"kich1", keys::kIns},
      {"kdch1", keys::kDel},
      {"kPRV5", keys::kCtrlPgUp},
      {"kNXT5", keys::kCtrlPgDn},
      {"kf1", keys::f(1)},
      {"kf2", keys::f(2)},
      {"kf3", keys::f(3)},
      {"kf4", keys::f(4)},
      {"kf5", keys::f(5)},
      {"kf6", keys::f(6)},
      {"kf7", keys::f(7)},
      {"kf8", keys::f(8)},
      {"kf9", keys::f(9)},
      {"kf10", keys::f(10)},
      {"kent", std::string(1, keys::kEnter)},
  };
  for (const auto& [name, text] : named) {
    const std::string sequence = capability(name);
    if (sequence.size() > 1 && sequence[0] == keys::kEsc)
      decoder_.addSequence(sequence.substr(1), text);
  }
}

void NcursesTerminal::restore() {
  if (!started_) {
    // Handed the raw terminal and never drew: it still goes back to the shell's mode.
    if (handedOver_) putShellModeBack();
    handedOver_ = false;
    return;
  }
  if (suspended_) return;
  ::endwin();
  std::fflush(stdout);
  // The curses library puts back the mode it found, which after a hand-over is raw.
  putShellModeBack();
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
  const Glyph& glyph = glyphs_[cell.ch];
  if (glyph.lineDrawing) attributes |= A_ALTCHARSET;
  wchar_t text[2] = {glyph.ch, L'\0'};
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
    for (int x = (y < kScreenRows ? kScreenCols : 0); x < COLS; ++x) drawCell(y + 1, x + 1, blank);
}

// The request for a bigger window, and how to leave instead, centred in what there is.
void NcursesTerminal::showTooSmall() {
  drawnValid_ = false;
  wattrset(stdscr, A_NORMAL);
  ::werase(stdscr);
  std::vector<std::string> lines = wordWrapped(kTooSmall, COLS);
  for (const std::string& line : wordWrapped(kHowToLeave, COLS)) lines.push_back(line);
  const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int width = static_cast<int>(lines[i].size());
    mvwaddstr(stdscr, top + static_cast<int>(i), std::max(0, (COLS - width) / 2), lines[i].c_str());
  }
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

KeyInput NcursesTerminal::nextInput(int waitMs) {
  for (;;) {
    // An interrupt reads as a typed Ctrl-C, which the key wait turns into the end.
    if (interruptRequested()) return KeyInput::character(keys::kCtrlC);
    ::wtimeout(stdscr, waitMs < 0 ? kReadSliceMs : waitMs);
    int ch = 0;
    const int result = readCharacter(ch);
    if (result == OK) {
      failedReads_ = 0;
      return KeyInput::character(ch);
    }
    if (result == KEY_CODE_YES && ch == KEY_RESIZE) {
      onResize();
      if (waitMs >= 0) return {};
      continue;
    }
    if (inputGone()) {
      // The keyboard has gone (end of input, the terminal closed): end as on a hang-up.
      if (++failedReads_ > 100) requestInterrupt(128 + SIGHUP);
      ::napms(10);
      continue;
    }
    if (waitMs >= 0) return {};
  }
}

// Reads one character (a Unicode code point) or key code, as wget_wch does. In a locale of one
// byte per character each byte is taken on its own, so that a byte the character set lacks (what
// a UTF-8 keyboard sends under LANG=C) is one character to refuse, not the start of a wait for
// the rest of a character that never comes.
int NcursesTerminal::readCharacter(int& ch) {
  if (MB_CUR_MAX > 1) {
    wint_t wide = 0;
    const int result = ::wget_wch(stdscr, &wide);
    ch = static_cast<int>(wide);
    return result;
  }
  const int byte = ::wgetch(stdscr);
  if (byte == ERR) return ERR;
  ch = byte;
  if (byte >= KEY_MIN) return KEY_CODE_YES;
  const wint_t wide = std::btowc(byte);
  ch = wide == WEOF ? 0xFFFD : static_cast<int>(wide);  // U+FFFD: no character of the set
  return OK;
}

// True when a read that found nothing did so because input has ended: the keyboard reads as
// ready (end of file) or hung up, yet nothing came.
bool NcursesTerminal::inputGone() const {
  pollfd keyboard{STDIN_FILENO, POLLIN, 0};
  return ::poll(&keyboard, 1, 0) > 0;
}

void NcursesTerminal::onResize() {
  drawnValid_ = false;
  ::clearok(curscr, TRUE);
  redraw();
}

std::string NcursesTerminal::readKey() {
  start();
  if (suspended_) resume();
  const std::string ctrlC(1, keys::kCtrlC);
  NextInput next = [this](int waitMs) { return nextInput(waitMs); };
  for (;;) {
    const DecodedKey key = decoder_.decode(next);
    if (!bigEnough()) {
      // The screen cannot be shown: only the ways out named by the enlarge message count.
      if (key.keyText == ctrlC) return ctrlC;
      if (key.keyText == std::string(1, keys::kEsc)) {
        requestInterrupt(0);  // the operator leaves, as by the menu
        return ctrlC;
      }
      continue;
    }
    if (key.kind == DecodedKey::Kind::Refused) ::beep();  // a character the files cannot hold
    if (key.kind == DecodedKey::Kind::Key) return key.keyText;
  }
}

}  // namespace drav
