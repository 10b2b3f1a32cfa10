#include "common/data/history_text.h"

#include <cmath>

namespace drav {

// SQLite writes a REAL with 15 significant digits, trailing zeros dropped and ".0" kept for a
// whole number. An amount of whole cents below 10^13 has at most 15 digits, and the double
// nearest such a decimal always rounds back to it at 15 digits, so its text is the decimal
// itself.
bool appendMoneyAsStored(std::string& out, double value) {
  constexpr double kLimit = 1e13;
  if (!(std::fabs(value) < kLimit) || (value == 0 && std::signbit(value))) return false;
  const long long cents = std::llround(value * 100);
  // Only a value that is the double nearest its cents (division is correctly rounded).
  if (static_cast<double>(cents) / 100 != value) return false;
  unsigned long long magnitude = cents < 0 ? 0ULL - static_cast<unsigned long long>(cents)
                                           : static_cast<unsigned long long>(cents);
  char digits[24];
  char* end = digits + sizeof digits;
  char* at = end;
  const unsigned fraction = static_cast<unsigned>(magnitude % 100);
  if (fraction == 0) {
    *--at = '0';
  } else {
    if (fraction % 10 != 0) *--at = static_cast<char>('0' + fraction % 10);
    *--at = static_cast<char>('0' + fraction / 10);
  }
  *--at = '.';
  unsigned long long whole = magnitude / 100;
  do {
    *--at = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (cents < 0) *--at = '-';
  out.append(at, end);
  return true;
}

}  // namespace drav
