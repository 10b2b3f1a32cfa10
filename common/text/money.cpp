#include "common/text/money.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace drav {

namespace {
// Below this whole part every count of cents is an exact double.
constexpr double kExactCents = 9.0e13;
}  // namespace

double centsRounding(double amount) {
  const double sign = amount > 0 ? 1.0 : amount < 0 ? -1.0 : 0.0;
  const double x = std::fabs(amount);
  const double whole = std::trunc(x);
  double cents = (x - whole) * 100.0;
  // The small tolerance lets a fraction that is a half cent up to rounding noise count as a half.
  const double fraction = cents - std::trunc(cents) + 0.00000000000001;
  cents = std::trunc(cents);
  if (fraction >= 0.5) cents += 1.0;
  // The nearest double to the cents value: whole cents counted exactly and divided once.
  // Adding cents / 100 to the whole part rounds twice and can land one step off (1.14 would
  // come back as 1.1400000000000001), so an amount already in whole cents would change.
  if (whole < kExactCents) return (whole * 100.0 + cents) / 100.0 * sign;
  return (cents / 100.0 + whole) * sign;
}

namespace {

// The exact decimal digits of a magnitude, split at the point. A double is a whole number times
// a power of two, so its decimal expansion ends; 53 - exponent fraction digits always suffice.
struct ExactDigits {
  std::string whole;     // no leading zeros; empty for 0
  std::string fraction;  // as many digits as asked for or more
};

ExactDigits exactDigits(double magnitude, int minFraction) {
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  const int precision = std::min(std::max(53 - exponent, minFraction + 1), 1100);
  std::array<char, 1500> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                 std::chars_format::fixed, precision);
  std::string text(buffer.data(), ec == std::errc() ? end : buffer.data());
  const std::size_t point = text.find('.');
  ExactDigits digits{text.substr(0, point),
                     point == std::string::npos ? "" : text.substr(point + 1)};
  digits.whole.erase(0, digits.whole.find_first_not_of('0'));
  if (digits.whole.find_first_not_of('0') == std::string::npos) digits.whole.clear();
  digits.fraction.resize(std::max<std::size_t>(digits.fraction.size(), minFraction + 1), '0');
  return digits;
}

// Adds one to a row of decimal digits; returns false when it carried out of the first digit.
bool incrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return true;
    }
    digits[i] = '0';
  }
  return false;
}

// The digits of a magnitude rounded to `after` decimals, half away from zero as the exact double
// decides. Most values are far from a half once scaled: the scaled double decides those (its own
// rounding error cannot cross a half); the rest are decided on the exact decimal expansion.
std::string roundedDigits(double magnitude, int after) {
  static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
  if (after >= 0 && after <= 10) {
    const double scaled = magnitude * kPowers[after];
    if (scaled < 1e15) {
      const double whole = std::floor(scaled);
      const double fraction = scaled - whole;
      // The product is within 2^-52 of itself in relative terms, and a power of ten is exact.
      const double margin = scaled * 4.5e-16 + 1e-300;
      if (std::fabs(fraction - 0.5) > margin) {
        const auto rounded = static_cast<long long>(whole) + (fraction > 0.5 ? 1 : 0);
        std::string digits = std::to_string(rounded);
        if (digits.size() < static_cast<std::size_t>(after))
          digits.insert(0, static_cast<std::size_t>(after) - digits.size(), '0');
        if (rounded == 0) digits.assign(static_cast<std::size_t>(after), '0');
        return digits;
      }
    }
  }
  ExactDigits exact = exactDigits(magnitude, after);
  std::string digits = exact.whole + exact.fraction.substr(0, after);
  const bool roundUp = exact.fraction[after] >= '5';
  if (roundUp && !incrementDigits(digits)) digits.insert(0, "1");
  return digits;
}

struct PictureShape {
  int before = 0;  // digit positions before the point
  int after = 0;   // digit positions after it
  bool point = false;
};

PictureShape shapeOf(std::string_view pictureText) {
  PictureShape shape;
  for (char c : pictureText) {
    if (c == '.') shape.point = true;
    if (c == '#') ++(shape.point ? shape.after : shape.before);
  }
  return shape;
}

// The text of a picture from the rounded magnitude's digits: `whole` without leading zeros
// (empty for 0), `decimals` exactly as many as the picture has.
std::string laidOut(const PictureShape& shape, std::string_view whole, std::string_view decimals,
                    bool negative) {
  if (whole.empty() && shape.before >= 1) whole = "0";
  const int needed = static_cast<int>(whole.size()) + (negative ? 1 : 0);
  const bool overflow = needed > shape.before;
  std::string text;
  text.reserve(static_cast<std::size_t>(std::max(needed, shape.before) + shape.after + 3));
  if (overflow)
    text += '%';
  else
    text.append(static_cast<std::size_t>(shape.before - needed), ' ');
  if (negative) text += '-';
  text += overflow && whole.empty() ? std::string_view("0") : whole;
  if (shape.point) {
    text += '.';
    text += decimals;
  }
  return text;
}

// The picture of a magnitude whose scaled value is far enough from a half that the double
// decides its rounding (see roundedDigits); false when it is not, or too large for the shortcut.
bool scaledPicture(double value, const PictureShape& shape, std::string& text) {
  static constexpr std::uint64_t kPowers[] = {1,         10,         100,         1000,
                                              10000,     100000,     1000000,     10000000,
                                              100000000, 1000000000, 10000000000};
  if (shape.after > 10) return false;
  const double scaled = std::fabs(value) * static_cast<double>(kPowers[shape.after]);
  if (!(scaled < 1e15)) return false;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  const double margin = scaled * 4.5e-16 + 1e-300;
  if (!(std::fabs(fraction - 0.5) > margin)) return false;
  const std::uint64_t rounded = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  const std::uint64_t wholePart = rounded / kPowers[shape.after];
  std::uint64_t decimalPart = rounded % kPowers[shape.after];

  std::array<char, 24> wholeDigits{};
  std::size_t wholeLength = 0;
  if (wholePart > 0) {
    auto [end, ec] =
        std::to_chars(wholeDigits.data(), wholeDigits.data() + wholeDigits.size(), wholePart);
    (void)ec;
    wholeLength = static_cast<std::size_t>(end - wholeDigits.data());
  }
  std::array<char, 10> decimals{};
  for (int i = shape.after; i-- > 0;) {
    decimals[static_cast<std::size_t>(i)] = static_cast<char>('0' + decimalPart % 10);
    decimalPart /= 10;
  }
  text = laidOut(shape, std::string_view(wholeDigits.data(), wholeLength),
                 std::string_view(decimals.data(), static_cast<std::size_t>(shape.after)),
                 value < 0 && rounded != 0);
  return true;
}

}  // namespace

// A value exactly half-way between two last decimals rounds away from zero (as on paper); the
// decision is taken on the exact stored double, so 1.005 (just below the half) shows 1.00.
std::string picture(double value, std::string_view pictureText) {
  const PictureShape shape = shapeOf(pictureText);
  if (!std::isfinite(value))
    return std::string("%") + (std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF");
  std::string text;
  if (scaledPicture(value, shape, text)) return text;

  const std::string digits = roundedDigits(std::fabs(value), shape.after);
  std::string whole = digits.substr(0, digits.size() - shape.after);
  const std::string decimals = digits.substr(digits.size() - shape.after);
  whole.erase(0, whole.find_first_not_of('0'));
  if (whole.find_first_not_of('0') == std::string::npos) whole.clear();
  // A value that rounds to zero shows no minus.
  const bool negative = value < 0 && digits.find_first_not_of('0') != std::string::npos;
  return laidOut(shape, whole, decimals, negative);
}

namespace {

// `magnitude` written with `format` (and `precision` when given); empty on failure.
template <typename Number>
std::string charsOf(Number magnitude, std::chars_format format, std::optional<int> precision = {}) {
  std::array<char, 128> buffer{};
  auto [end, ec] =
      precision ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, format,
                                *precision)
                : std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, format);
  return std::string(buffer.data(), ec == std::errc() ? end : buffer.data());
}

// Drops the trailing zeros of the digits after a point, and the point when none are left.
std::string withoutTrailingZeros(std::string digits) {
  if (digits.find('.') == std::string::npos) return digits;
  digits.erase(digits.find_last_not_of('0') + 1);
  if (digits.back() == '.') digits.pop_back();
  return digits;
}

// The shortest digits that read back, but never more than `mostDigits` significant ones (a
// value that needs more is rounded to that many), in plain form between `low` and `high`,
// otherwise in exponent form.
template <typename Number>
std::string shortestText(Number value, Number low, Number high, int mostDigits) {
  if (value == 0) return " 0";
  const Number magnitude = std::fabs(value);
  const std::string sign = std::signbit(value) ? "-" : " ";
  if (!std::isfinite(magnitude)) return sign + charsOf(magnitude, std::chars_format::general);

  // The shortest form in exponent notation gives the digit count and the decimal exponent.
  const std::string shortest = charsOf(magnitude, std::chars_format::scientific);
  const std::size_t e = shortest.find('e');
  const std::string mantissa = shortest.substr(0, e);
  const int exponent = std::atoi(shortest.c_str() + e + 1);
  const int significant =
      std::min(static_cast<int>(mantissa.size()) - (mantissa.size() > 1 ? 1 : 0), mostDigits);

  std::string digits;
  if (magnitude >= low && magnitude < high) {
    digits = withoutTrailingZeros(
        charsOf(magnitude, std::chars_format::fixed, std::max(0, significant - 1 - exponent)));
    if (digits.starts_with("0.")) digits.erase(0, 1);
  } else {
    digits = charsOf(magnitude, std::chars_format::scientific, significant - 1);
    const std::size_t at = digits.find('e');
    digits = withoutTrailingZeros(digits.substr(0, at)) + "E" + digits.substr(at + 1);
  }
  return sign + digits;
}

}  // namespace

std::string decimalText(double value) {
  return shortestText(value, 1e-7, 1e16, 16);
}

std::string decimalText(float value) {
  return shortestText(value, 1e-7f, 1e7f, 7);
}

double numericValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  auto isDigit = [&](std::size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
  };
  const std::size_t wholeStart = i;
  while (isDigit(i)) ++i;
  std::string number(text.substr(wholeStart, i - wholeStart));
  const bool hasWhole = !number.empty();
  std::string fraction;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fractionStart = ++i;
    while (isDigit(i)) ++i;
    fraction = text.substr(fractionStart, i - fractionStart);
  }
  if (!hasWhole && fraction.empty()) return 0;
  if (!hasWhole) number = "0";
  if (!fraction.empty()) number += "." + fraction;

  double value = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                   std::chars_format::fixed);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // Far too many digits: a whole part means overflow, otherwise the value is as good as 0.
    value = number.find_first_not_of('0') < number.find('.') ? HUGE_VAL : 0.0;
  }
  if (value == 0) return 0;
  return negative ? -value : value;
}

namespace {
std::string twoDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}
}  // namespace

std::string todayText(const Date& date, char dateOrder) {
  const std::string month = twoDigits(date.month), day = twoDigits(date.day);
  const std::string year = twoDigits(std::abs(date.year) % 100);
  return dateOrder == 'A' ? month + "/" + day + "/" + year : day + "/" + month + "/" + year;
}

namespace {

int monthLength(int month, int year) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return (1900 + year) % 4 == 0 ? 29 : 28;
    default:
      return 31;
  }
}

DateCheck improper() {
  return {false, "", std::string(kImproperDate)};
}

std::string leadingZero(const std::string& part) {
  return part.size() == 1 ? "0" + part : part;
}

int wholeNumber(const std::string& digits) {
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

}  // namespace

DateCheck dateCheck(std::string_view typed, char dateOrder) {
  std::string kept;
  int separators = 0;
  std::size_t first = 0, second = 0;  // 1-based positions of the separators in the kept text
  for (char c : typed) {
    const bool separator = c == '/' || c == '-';
    if (!separator && !(c >= '0' && c <= '9')) continue;
    kept += c;
    if (!separator) continue;
    ++separators;
    (separators == 1 ? first : second) = kept.size();
  }
  if (separators != 2 || kept.size() < 6 || kept.size() > 8) return improper();
  if (first < 2 || first > 3 || second - first < 2 || second - first > 3) return improper();
  if (kept.size() - second != 2) return improper();

  const std::string one = leadingZero(kept.substr(0, first - 1));
  const std::string two = leadingZero(kept.substr(first, second - first - 1));
  const std::string yearText = kept.substr(second);
  const int year = wholeNumber(yearText);
  const int month = wholeNumber(dateOrder == 'A' ? one : two);
  const int day = wholeNumber(dateOrder == 'A' ? two : one);

  if (day < 1 || month < 1 || month > 12 || year > 99 || day > monthLength(month, year))
    return improper();
  return {true, yearText + twoDigits(month) + twoDigits(day), ""};
}

std::string showDate(std::string_view yymmdd, char dateOrder) {
  // The first six characters, blanks for any missing: YY MM DD.
  char date[6] = {' ', ' ', ' ', ' ', ' ', ' '};
  yymmdd.substr(0, 6).copy(date, 6);
  const char* first = dateOrder == 'A' ? date + 2 : date + 4;
  const char* second = dateOrder == 'A' ? date + 4 : date + 2;
  return {first[0], first[1], '/', second[0], second[1], '/', date[0], date[1]};
}

}  // namespace drav
