#pragma once
// Today's date, and the time of day.

namespace drav {

struct Date {
  int year = 2000;  // four digits
  int month = 1;
  int day = 1;
};

struct TimeOfDay {
  int hour = 0;  // 0-23
  int minute = 0;
  int second = 0;
};

// A date and a time of day, read together so that they agree across midnight.
struct Moment {
  Date date;
  TimeOfDay time;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date today() = 0;
  // Now, in local time. A clock that keeps no time of day says midnight.
  virtual Moment now() { return {today(), {}}; }
};

}  // namespace drav
