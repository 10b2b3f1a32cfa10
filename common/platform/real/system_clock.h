#pragma once
// Today's date from the system clock, in local time.
#include "common/platform/clock.h"

namespace drav {

class SystemClock : public Clock {
 public:
  Date today() override;
};

}  // namespace drav
