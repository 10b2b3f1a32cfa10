#pragma once
// What every benchmark of a run measures: the files it works on go through the file engine over
// the real disk, as in the programs (journal, syncs and all); its time is the run's own (from the
// key that starts it to the next key wait, for a run driven through a program's screens); beside
// it, in the same iteration and on the same disk, its I/O limit (io_limit.h), and what it read,
// wrote and synced.
//
//   drav::bench::RealFiles real;
//   drav::bench::RunMeter meter(state, &real);
//   for (auto _ : state) {
//     reset the files;
//     drav::bench::TimedTerminal terminal(keysUpToTheRun, "", keysAfter);
//     meter.watch(terminal);
//     run the program on terminal;
//   }
//   meter.report();
//
// A benchmark using a meter is registered with UseManualTime(): its time is the run's.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/io_limit.h"
#include "common/data/journaled_file_system.h"
#include "common/platform/file_system.h"
#include "common/platform/test_platform.h"

namespace drav::bench {

struct RealFiles {
  PosixFileSystem disk;
  UsedFiles used{disk};
  JournaledFileSystem files{used};
};

// The resident set's high-water mark is reset when the object is made; when it goes, the peak
// above the resident set at the start is kept (the largest of the iterations).
class PeakMemory {
 public:
  explicit PeakMemory(benchmark::State& state) : state_(state) {
    // Memory freed earlier goes back to the system first, so that the run's own use shows.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    start_ = kilobytes("VmRSS:");
  }
  ~PeakMemory() {
    const double added = (kilobytes("VmHWM:") - start_) / 1024.0;
    auto& counter = state_.counters["peak MB"];
    if (added > counter.value) counter = added;
  }
  PeakMemory(const PeakMemory&) = delete;
  PeakMemory& operator=(const PeakMemory&) = delete;

 private:
  static double kilobytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size()));
    return 0;
  }
  benchmark::State& state_;
  double start_ = 0;
};

// A key script that times the run: from the moment the program has the key that starts it (the
// last key of `upToTheRun`) to its next key wait, or its last when it stops on its way. The time
// between every other key and the wait after it is kept apart, so that a script cut in the wrong
// place shows. With DRAV_BENCH_SCREENS set, every screen a key is waited on goes to stderr, to fit
// a script to the program.
class TimedTerminal : public HeadlessTerminal {
 public:
  // `during`: the keys the run waits for on its way (questions it asks between two of its steps,
  // a "Key to CONTINUE"); the time after each of them is the run's too. `after` leaves.
  TimedTerminal(const std::string& upToTheRun, const std::string& during, const std::string& after)
      : HeadlessTerminal(upToTheRun + during + after),
        startKey_(splitKeys(upToTheRun).size()),
        lastKey_(startKey_ + splitKeys(during).size()) {}
  std::string readKey() override {
    closeGap();
    if (std::getenv("DRAV_BENCH_SCREENS")) showScreen();
    std::string key = HeadlessTerminal::readKey();
    ++given_;
    if (given_ == startKey_ && atRunStart) atRunStart();
    since_ = Clock::now();
    open_ = true;
    return key;
  }
  // For a program that ends on the run's last key: the gap is closed when it returns.
  void finish() { closeGap(); }
  double runSeconds() const { return run_; }
  double otherSeconds() const { return other_; }

  // Called, untimed, when the program has the run's first key and at the wait after its last.
  std::function<void()> atRunStart, atRunEnd;

 private:
  using Clock = std::chrono::steady_clock;
  // The rows of the screen that hold anything, and the time the key before took.
  void showScreen() const {
    std::cerr << "--- wait " << given_ << " after " << lastGap_ << " s\n";
    std::istringstream rows(screenPicture(shown));
    for (std::string row; std::getline(rows, row);)
      if (row.find_first_not_of(' ', 3) != row.size() - 1) std::cerr << row << "\n";
  }
  void closeGap() {
    if (!open_) return;
    open_ = false;
    const std::chrono::duration<double> gap = Clock::now() - since_;
    (given_ >= startKey_ && given_ <= lastKey_ ? run_ : other_) += gap.count();
    lastGap_ = gap.count();
    if (given_ == lastKey_ && atRunEnd) atRunEnd();
  }
  std::size_t startKey_;
  std::size_t lastKey_;
  std::size_t given_ = 0;
  Clock::time_point since_;
  bool open_ = false;
  double run_ = 0;
  double other_ = 0;
  double lastGap_ = 0;
};

// Times a call on its own.
template <typename Run>
double secondsOf(Run&& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

// Per iteration: what the run needed and its limit, timed after it; what it read, wrote and
// synced. report() turns the sums into counters, each an average over the iterations:
//   limit s       the I/O limit;  ratio  the run's time over it
//   need MB       what the limit reads and writes (need read MB, need write MB)
//   read MB, written MB, syncs   what the file engine asked of the disk (its own counters)
//   fsyncs        every fsync of the process: the engine's, the snapshot's, the printer's
//   all read MB, all written MB, rw calls   the process's reads and writes (/proc/self/io),
//                 the snapshot's copies and the printer's writes among them
//   snapshot MB   the bytes the snapshot the run took copied
//   other keys s  the time between every other key and the next wait (driven runs)
//   peak MB       the memory the run added to the process at its highest (PeakMemory)
class RunMeter {
 public:
  explicit RunMeter(benchmark::State& state, RealFiles* real = nullptr)
      : state_(state), real_(real) {}

  // Untimed, just before the run: the folder as it stands; no snapshots left from earlier runs,
  // so every run takes its own and none drops an old one.
  void begin();
  // Untimed, just after it: the run's time becomes the iteration's. `wholeFilesRead`: files the
  // run read whole besides what it read through `real` (a run that opens its files itself), by
  // path from the current folder.
  void end(double runSeconds, const std::vector<std::string>& wholeFilesRead = {});
  // A run within a program's script: begun when the program has the key that starts it, ended
  // at the wait that closes it, whatever the program does before and after.
  void watch(TimedTerminal& terminal);
  void addOther(double seconds) { sums_.other += seconds; }
  // For a run that works on a snapshot made before it (a restore).
  void keepSnapshots() { keepSnapshots_ = true; }
  void report();

 private:
  struct Sums {
    double run = 0, limit = 0, other = 0;
    double needRead = 0, needWrite = 0;
    double engineRead = 0, engineWritten = 0, engineSyncs = 0;
    double fsyncs = 0, rwCalls = 0, allRead = 0, allWritten = 0, snapshot = 0;
  };
  benchmark::State& state_;
  RealFiles* real_;
  FolderBytes before_;
  IoCounts engineBefore_;
  ProcessIo processBefore_;
  Sums sums_;
  int runs_ = 0;
  std::optional<PeakMemory> peak_;
  bool keepSnapshots_ = false;
  std::set<std::string> snapshotsBefore_;  // over the run alone, not the meter's copies of the folder
};

}  // namespace drav::bench
