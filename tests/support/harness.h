#pragma once
// The headless harness: key scripts that read like typing, a temporary installation folder the
// test runs in, and screen assertions by row and column.
//
//   ProgramHarness h;
//   h.files.systemFile();                       // DRAV.SYS with the default settings
//   h.type("1" ENTER "AB12" ENTER ESC);
//   drav::maintenance::run(h.platform());
//   EXPECT_EQ(h.text(8, 27, 25), "CUSTOMER MAINTENANCE MENU");
#include <filesystem>
#include <string>

#include "common/data/journaled_file_system.h"
#include "common/platform/test_platform.h"
#include "tests/support/fixture_builder.h"

// Key names for scripts: "1" ENTER "AB12" ENTER ESC. Function and cursor keys are byte 0 and the
// scan code, so scripts must be passed to type() as literals (keeping their zero bytes).
#define ENTER "\r"
#define ESC "\x1b"
#define CTRL_C "\x03"
#define BACKSPACE "\b"
#define KEY_HOME "\0\x47"
#define KEY_UP "\0\x48"
#define KEY_PGUP "\0\x49"
#define KEY_LEFT "\0\x4b"
#define KEY_RIGHT "\0\x4d"
#define KEY_END "\0\x4f"
#define KEY_DOWN "\0\x50"
#define KEY_PGDN "\0\x51"
#define KEY_INS "\0\x52"
#define KEY_DEL "\0\x53"
#define KEY_CTRL_PGUP "\0\x84"
#define KEY_CTRL_PGDN "\0\x76"
#define KEY_F1 "\0\x3b"
#define KEY_F10 "\0\x44"

namespace drav::test {

// A fresh temporary folder that becomes the current folder for the test's life.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// The bytes of a file in the current folder ("" when missing).
std::string fileBytes(const std::string& path);
// Runs a shell command (a tool the test needs: hledger, pdftotext) and returns what it printed,
// both streams; `status` gets its exit status.
std::string shellOutput(const std::string& command, int& status);
bool fileExists(const std::string& path);

class ProgramHarness {
 public:
  ProgramHarness();

  // Adds keys to the script; literals keep their zero bytes.
  template <std::size_t N>
  void type(const char (&keys)[N]) {
    terminal.type(std::string(keys, N - 1));
  }
  void typeText(const std::string& keys) { terminal.type(keys); }

  // The programs work through the file engine, as they do for real, over files that can fail.
  drav::Platform platform() { return {terminal, printer, starter, clock, engine}; }

  // Runs a program on this harness; true when it waited for a key the script does not have,
  // false when it ended (by a hand-over or otherwise).
  bool waitsForKey(int (*run)(drav::Platform&)) {
    drav::Platform p = platform();
    try {
      run(p);
    } catch (const drav::KeyScriptExhausted&) {
      return true;
    }
    return false;
  }

  // What the last presented screen shows.
  const drav::ScreenBuffer& screen() const { return terminal.shown; }
  std::string row(int row) const { return terminal.shown.rowText(row); }
  // `length` characters from row, col.
  std::string text(int row, int col, int length) const;
  int fg(int row, int col) const { return terminal.shown.at(row, col).fg; }
  int bg(int row, int col) const { return terminal.shown.at(row, col).bg; }
  std::string picture() const { return drav::screenPicture(terminal.shown); }

  TempFolder folder;
  drav::HeadlessTerminal terminal;
  drav::MemoryPrinter printer;
  drav::RecordingStarter starter;
  drav::FixedClock clock;
  drav::FaultyFileSystem files;
  drav::JournaledFileSystem engine{files};
  FixtureBuilder fixture;
};

}  // namespace drav::test
