#pragma once
// A program driven by a key script on the headless terminal, against the files of the current
// folder, as the benchmarks run it.
#include <benchmark/benchmark.h>

#include <string>

#include "common/platform/file_system.h"
#include "common/platform/printer.h"
#include "common/platform/test_platform.h"

namespace drav::bench {

using Program = int (*)(Platform&);

// Runs `program` until it ends; when it waits for a key the script does not have, the benchmark
// is stopped with the screen it waits on (a script that no longer fits the program), and false.
inline bool runProgram(benchmark::State& state, Program program, HeadlessTerminal& terminal,
                       Printer& printer, FileSystem& fs) {
  RecordingStarter starter;
  FixedClock clock;
  Platform platform{terminal, printer, starter, clock, fs};
  try {
    program(platform);
  } catch (const KeyScriptExhausted& stuck) {
    state.SkipWithError(stuck.what());
    return false;
  }
  return true;
}

}  // namespace drav::bench
