#pragma once
// A program run headless on the file system a trial gives, as the trials of tests/engine drive
// the programs: a fixed date, a memory printer, a starter that records.
#include <cctype>
#include <functional>
#include <string>

#include "common/platform/platform.h"
#include "common/platform/test_platform.h"

namespace drav::test {

// Whether a screen tells the operator that a file could not be written.
inline bool saysAFileFailed(std::string screen) {
  for (char& c : screen) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return screen.find("could not") != std::string::npos;
}

// A run on `fs`; returns whether it told the operator that a file could not be written.
using Work = std::function<bool(FileSystem&)>;

// The headless terminal, noting whether any screen it was shown said that a file failed.
class WatchingTerminal : public HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  void present(const ScreenBuffer& screen) override {
    HeadlessTerminal::present(screen);
    toldOfAFailure = toldOfAFailure || saysAFileFailed(screenPicture(screen));
  }
  bool toldOfAFailure = false;
};

// A program run headless on `fs` until it waits for a key its script does not have.
inline Work programRun(int (*run)(Platform&), std::string keys) {
  return [run, keys](FileSystem& fs) {
    WatchingTerminal terminal(keys);
    MemoryPrinter printer;
    RecordingStarter starter;
    FixedClock clock({1996, 7, 4});
    Platform platform{terminal, printer, starter, clock, fs};
    try {
      run(platform);
    } catch (const KeyScriptExhausted&) {
    }
    return terminal.toldOfAFailure;
  };
}

}  // namespace drav::test
