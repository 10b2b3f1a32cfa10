#pragma once
// Today's date, and the time of day.
#include "common/text/calendar.h"

namespace drav {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date today() = 0;
  // Now, in local time. A clock that keeps no time of day says midnight.
  virtual Moment now() { return {today(), {}}; }
};

}  // namespace drav
