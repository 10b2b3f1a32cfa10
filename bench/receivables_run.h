#pragma once
// The receivables program driven by a key script on the headless terminal, against the files of
// the current folder.
#include <string>

#include "common/platform/file_system.h"
#include "common/platform/printer.h"
#include "common/platform/test_platform.h"
#include "receivables/receivables.h"

namespace drav::bench {

// Runs the receivables program on `keys`, which end with ESC at the receivables menu.
inline void runReceivables(const std::string& keys, Printer& printer, FileSystem& fs) {
  HeadlessTerminal terminal(keys);
  RecordingStarter starter;
  FixedClock clock;
  Platform platform{terminal, printer, starter, clock, fs};
  receivables::run(platform);
}

}  // namespace drav::bench
