#pragma once
// Text of the history's rows as the store itself writes it, laid out without asking the store:
// the hash of a run's rows is taken over the rows as SQLite gives them back.
#include <string>

namespace drav {

// Appends SQLite's text of the REAL `value` (as `value || ''` gives it: "12.5", "100.0",
// "-0.07") for the values money takes: a whole number of cents below 10^13 in size. False,
// with `out` unchanged, for any other value (fractions of a cent, larger amounts, negative zero,
// infinities, NaN): the caller asks SQLite for those.
bool appendMoneyAsStored(std::string& out, double value);

}  // namespace drav
