#pragma once
// Today's date and the time of day from the system clock, in local time.
#include "common/platform/clock.h"

namespace drav {

class SystemClock : public Clock {
 public:
  Date today() override;
  Moment now() override;
};

}  // namespace drav
