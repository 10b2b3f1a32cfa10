/*
 * Spreads an account's total over age columns and turns stored dates into the day numbers this
 * needs. A YYMMDD text is first checked as a calendar date and then counted in days, so that an
 * age is one subtraction. The spreading sets payments against the oldest charges, then makes the
 * columns agree with the given total. No state is kept between calls.
 */
#include "common/data/ageing.h"

#include <algorithm>

namespace drav {

long civilDay(int year, int month, int day) {
  // Years run from March here, so the leap day comes last and January and February belong to the
  // year before: 1970-01-01 has y 1969, doy 306 and doe 135080, and comes out as day 0.
  const int y = year - (month <= 2);
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

namespace {

bool twoDigits(std::string_view t, int& value) {
  if (t.size() != 2 || t[0] < '0' || t[0] > '9' || t[1] < '0' || t[1] > '9') return false;
  value = (t[0] - '0') * 10 + (t[1] - '0');
  return true;
}

int columnOf(long age) {
  if (age <= 0) return kAgeCurrent;
  if (age <= 30) return kAge1To30;
  if (age <= 60) return kAge31To60;
  if (age <= 90) return kAge61To90;
  return kAgeOver90;
}

}  // namespace

bool storedDate(std::string_view yymmdd, Date& date) {
  int yy = 0, mm = 0, dd = 0;
  if (yymmdd.size() < 6 || !twoDigits(yymmdd.substr(0, 2), yy) ||
      !twoDigits(yymmdd.substr(2, 2), mm) || !twoDigits(yymmdd.substr(4, 2), dd))
    return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int year = yy < 50 ? 2000 + yy : 1900 + yy;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month is tested first, which keeps the index into kDays in range.
  if (mm < 1 || mm > 12 || dd < 1 || dd > (mm == 2 && leap ? 29 : kDays[mm - 1])) return false;
  date = {year, mm, dd};
  return true;
}

bool storedDay(std::string_view yymmdd, long& day) {
  Date date;
  if (!storedDate(yymmdd, date)) return false;
  day = civilDay(date.year, date.month, date.day);
  return true;
}

std::array<long long, kAgeColumns> ageBalance(std::vector<AgeingMove> moves, long long total,
                                              long asOfDay) {
  std::array<long long, kAgeColumns> columns{};
  if (total < 0) {
    columns[kAgeCurrent] = total;
    return columns;
  }
  // The dated charges oldest first, each with what is still owed of it.
  std::vector<AgeingMove> charges;
  long long paid = 0;
  // Undated payments count as paid; undated charges stay out of the list and can show up only
  // through kAgeUndated.
  for (const AgeingMove& m : moves) {
    if (m.cents < 0) paid -= m.cents;
    else if (m.cents > 0 && m.dated) charges.push_back(m);
  }
  std::stable_sort(charges.begin(), charges.end(),
                   [](const AgeingMove& a, const AgeingMove& b) { return a.day < b.day; });
  long long owed = 0;
  for (AgeingMove& c : charges) {
    const long long part = std::min(paid, c.cents);
    c.cents -= part;
    paid -= part;
    owed += c.cents;
  }
  // More owed than the total: what paid the rest is not on file; it pays the oldest too.
  long long unexplained = owed - total;
  // Total 100, a payment of 30, charges of 100 (95 days old) and 50 (10 days old): owed is 120 and
  // unexplained 20, so over 90 gets 50 and 1-30 gets 50. When owed is below the total, unexplained
  // is negative and takes nothing.
  for (AgeingMove& c : charges) {
    const long long part = std::min(std::max(unexplained, 0LL), c.cents);
    c.cents -= part;
    unexplained -= part;
    columns[static_cast<std::size_t>(columnOf(asOfDay - c.day))] += c.cents;
  }
  if (owed < total) columns[kAgeUndated] = total - owed;
  return columns;
}

}  // namespace drav
