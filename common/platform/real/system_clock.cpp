/*
 * Reads the system clock as local time; today() takes its date from now(), so both follow the same
 * conversion.
 */
#include "common/platform/real/system_clock.h"

#include <ctime>

namespace drav {

Date SystemClock::today() { return now().date; }

Moment SystemClock::now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr) return {};
  return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
          {local.tm_hour, local.tm_min, local.tm_sec}};
}

}  // namespace drav
