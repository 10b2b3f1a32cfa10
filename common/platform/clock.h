#pragma once
// Today's date.

namespace drav {

struct Date {
  int year = 2000;  // four digits
  int month = 1;
  int day = 1;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date today() = 0;
};

}  // namespace drav
