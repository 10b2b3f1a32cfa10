#pragma once
// An account's balance spread over the ages of the charges still owed, as of a day: payments and
// credits pay the oldest charges first, and what the charges found cannot explain is kept apart,
// so that the columns always add up to the account's total.
#include <array>
#include <string_view>
#include <vector>

#include "common/text/calendar.h"

namespace drav {

// Days since 1970-01-01 of a civil date.
long civilDay(int year, int month, int day);
// A stored YYMMDD date as its day number (50-99 are the 1900s, 00-49 the 2000s); false when it is
// no real day.
bool storedDay(std::string_view yymmdd, long& day);
// The same date as a calendar date, by the same century rule.
bool storedDate(std::string_view yymmdd, Date& date);

// A posted transaction as it moved the account's total, in cents.
struct AgeingMove {
  bool dated = false;
  long day = 0;  // civilDay of its date, when dated
  long long cents = 0;
};

enum AgeColumn { kAgeCurrent, kAge1To30, kAge31To60, kAge61To90, kAgeOver90, kAgeUndated };
inline constexpr int kAgeColumns = 6;

// Current: not yet past due, dated on the day or after it. Then 1-30, 31-60, 61-90 and over 90
// days past the charge's date. A credit balance is all in current, as a negative amount; an
// owing balance the dated charges do not reach has the rest in undated.
std::array<long long, kAgeColumns> ageBalance(std::vector<AgeingMove> moves, long long total,
                                              long asOfDay);

}  // namespace drav
