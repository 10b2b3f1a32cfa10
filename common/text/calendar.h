#pragma once
// A date and a time of day as plain values, for the texts that show them and the clock that
// tells them.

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

}  // namespace drav
