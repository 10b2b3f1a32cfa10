#pragma once
// Money rounding, number pictures, the decimal text of a number and back, dates as text.
#include <string>
#include <string_view>

#include "common/text/calendar.h"

namespace drav {

// Brings an amount to whole cents, halves away from zero, with a tolerance of 1e-14 on the
// fraction of a cent.
double centsRounding(double amount);

// Writes a number through a picture such as "######.##": right-aligned whole part, a "0" before
// the point for a whole part of 0, "-" in front of the first digit, "%" in front of a number too
// wide for the picture (the text is then wider than the picture).
std::string picture(double value, std::string_view pictureText);

// The plain decimal text of a number: a blank (zero or more) or "-", then the shortest digits that
// read back (at most 16 significant ones), no leading zero before the point, no trailing zeros or
// point (25 -> " 25", 0.25 -> " .25", -3.5 -> "-3.5").
std::string decimalText(double value);
// The same for a 4-byte single (at most 7 significant digits).
std::string decimalText(float value);

// Leading blanks skipped, optional sign, digits, optional point and digits; reading stops at the
// first other character; no digits gives 0.
double numericValue(std::string_view text);

// MM/DD/YY with date order "A", otherwise DD/MM/YY.
std::string todayText(const Date& date, char dateOrder);

// Checks a typed date. Valid: `yymmdd` holds the date; improper: `message` holds the text to show.
struct DateCheck {
  bool valid = false;
  std::string yymmdd;
  std::string message;
};
inline constexpr std::string_view kImproperDate = "Improper Date Format ... Key to CONTINUE";
DateCheck dateCheck(std::string_view typed, char dateOrder);

// A stored YYMMDD date shown as MM/DD/YY ("A") or DD/MM/YY.
std::string showDate(std::string_view yymmdd, char dateOrder);

}  // namespace drav
