#pragma once
// What every benchmark of a batch run measures besides its time: the files it works on go through
// the file engine over the real disk, as in the programs (journal, syncs and all), and the peak
// memory the run adds to the process is reported as the counter "peak MB".
//
//   drav::bench::RealFiles real;
//   for (auto _ : state) { ...; drav::bench::PeakMemory peak(state); run(real.files); }
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <string>

#include "common/data/journaled_file_system.h"
#include "common/platform/file_system.h"

namespace drav::bench {

struct RealFiles {
  PosixFileSystem disk;
  JournaledFileSystem files{disk};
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

}  // namespace drav::bench
