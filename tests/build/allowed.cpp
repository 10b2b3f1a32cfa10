// The seams compile, and so do names that only look like the forbidden ones.
#include <chrono>
#include <string>

#include "common/platform/clock.h"
#include "common/platform/file_system.h"

struct Settings {
  int time = 0;
  std::string system;
  bool exit = false;
};

int f(drav::Clock& clock, drav::FileSystem& files, Settings& s) {
  const auto started = std::chrono::steady_clock::now();
  const drav::Moment now = clock.now();
  std::time_t stamp = 0;
  (void)started;
  (void)stamp;
  return now.time.hour + (files.isFolder(s.system) ? s.time : 0) + (s.exit ? 1 : 0);
}
