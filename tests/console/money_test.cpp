/*
 * Checks the helpers that turn amounts and dates into text and back: rounding to cents, numbers
 * laid out by a picture, the shortest decimal text, reading a number from typed text, and dates in
 * two orders. Most tests run a table of cases through one function and add the input to the
 * failure message, so a failing row can be found. Doubles are compared exactly, without a margin,
 * so a result one bit away from the written figure fails. The tests share no state and can run in
 * any order.
 */
#include "common/text/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace drav {
namespace {

struct RoundingCase {
  double amount;
  double expected;
};

// Halves go away from zero on both sides: 0.125 gives 0.13 and -0.125 gives -0.13. The double for
// 1.015 also lies just below its half cent, but within the tolerance, so it still rounds up to
// 1.02.
TEST(CentsRounding, RoundsToWholeCentsOnTheMagnitude) {
  const RoundingCase cases[] = {
      {0.125, 0.13},     {0.005, 0.01},    {1.015, 1.02},
      // These doubles lie below the half cent by more than the tolerance.
      {1.005, 1.00},     {2.675, 2.67},
      {99.995, 100.00},  {-2.5051, -2.51}, {-0.125, -0.13},
      {0.0049, 0.00},    {12.3449, 12.34}, {7.0, 7.0},
      {1234.5678, 1234.57},
  };
  for (const auto& c : cases) EXPECT_EQ(centsRounding(c.amount), c.expected) << c.amount;
}

TEST(CentsRounding, ZeroStaysZero) {
  EXPECT_EQ(centsRounding(0.0), 0.0);
  // -0.0 compares equal to 0.0, so only the sign bit can tell that no negative zero came back.
  EXPECT_FALSE(std::signbit(centsRounding(0.0)));
  EXPECT_EQ(centsRounding(0.004), 0.0);
}

// Rounding an amount that is already in whole cents must change no bit, so rounding it again and
// again cannot make it drift.
TEST(CentsRounding, WholeCentsComeBackUnchanged) {
  for (double amount : {0.01, 0.07, 0.1, 0.29, 12.34, -19.99, 100.0, 999999.99, -0.57, 32767.01,
                        1.14, 1.36, 1.39, 1.57, 1.59, 1.61, 1.64, 1.66, 1.68, 1.82, -1.14})
    EXPECT_EQ(centsRounding(amount), amount) << amount;
}

TEST(CentsRounding, TheResultIsTheDoubleNearestToTheCents) {
  // Each expected value is the double the cents figure is written as.
  const RoundingCase cases[] = {
      {1.1449, 1.14}, {1.3649, 1.36}, {1.676, 1.68}, {-1.5701, -1.57}, {1.8151, 1.82},
  };
  for (const auto& c : cases) EXPECT_EQ(centsRounding(c.amount), c.expected) << c.amount;
}

TEST(CentsRounding, ProductsOfQuantityAndPrice) {
  // In doubles 3 * 1.15 falls one step below the double written as 3.45; rounding brings it back
  // to exactly that one.
  EXPECT_EQ(centsRounding(3 * 1.15), 3.45);
  EXPECT_EQ(centsRounding(125.50 * 0.015), 1.88);   // 1.8825
  EXPECT_EQ(centsRounding(-200.0 * 0.0125), -2.5);  // a credit rounds like a charge
}

struct PictureCase {
  const char* picture;
  double value;
  const char* expected;
};

// Each # and the point take one position, and the number stands at the right. The minus uses up a
// position: -12.34 has 6 characters, so in the 9 of ######.## it gets 3 blanks before it.
TEST(Picture, WritesThePicturesInUse) {
  const PictureCase cases[] = {
      {"######.##", 1234.5, "  1234.50"},
      {"######.##", 0.5, "     0.50"},
      {"######.##", -12.34, "   -12.34"},
      {"######.##", 0, "     0.00"},
      {"######.##", 123456.78, "123456.78"},
      {"######.##", -12345.6, "-12345.60"},
      {"##", 7, " 7"},
      {"##", 21, "21"},
      {"##", 0, " 0"},
      {"##", -5, "-5"},
      {"###", 5, "  5"},
      {"###", 123, "123"},
      {"####", 12, "  12"},
      {"######", 32767, " 32767"},
      {"#.##", 0.5, "0.50"},
      {"#.##", 9.99, "9.99"},
      {"##.##", 5.25, " 5.25"},
      {"###.##", -1.5, " -1.50"},
      {"####.##", 999.1, " 999.10"},
      {"#####.##", 12345.67, "12345.67"},
      {"#####.##", -0.5, "   -0.50"},
      {"###.####", 1.2345, "  1.2345"},
      {"###.####", 0.0625, "  0.0625"},
      {"#.######", 0.015, "0.015000"},
      {"#.######", 0.0000004, "0.000000"},
      {"##.######", 12.345678, "12.345678"},
      {"##.######", 0.5, " 0.500000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(picture(c.value, c.picture), c.expected) << c.picture << " " << c.value;
}

// A number too wide for its picture is not cut; the result grows longer than the picture instead.
// The width is judged after rounding: 9.999 becomes 10.00, which needs two whole positions where
// #.## has one.
TEST(Picture, OverflowIsWrittenInFullAfterAPercentSign) {
  const PictureCase cases[] = {
      {"#.##", 12.5, "%12.50"},
      {"##", 100, "%100"},
      {"######.##", 1234567, "%1234567.00"},
      // The minus needs a position of its own.
      {"######.##", -123456, "%-123456.00"},
      {"##", -10, "%-10"},
      {"#.##", -0.5, "%-0.50"},
      // Rounding up can carry into a new position.
      {"#.##", 9.999, "%10.00"},
      {"##", 99.7, "%100"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(picture(c.value, c.picture), c.expected) << c.picture << " " << c.value;
}

// 2.5, 0.5, 0.125 and 0.03125 are exact in binary, so they are true ties. Rounding ties to the
// even digit would give 2, 0, 0.12 and 0.0312 instead.
TEST(Picture, RoundsToThePicturesDecimals) {
  const PictureCase cases[] = {
      {"######.##", 12.344, "    12.34"},
      {"######.##", 12.346, "    12.35"},
      {"###.##", 0.004, "  0.00"},
      {"######", 1234.6, "  1235"},
      {"##", 7.4, " 7"},
      // The decision is taken on the stored double: 1.005 lies below the half.
      {"#.##", 1.005, "1.00"},
      // A value exactly on a half rounds away from zero.
      {"##", 2.5, " 3"},
      {"##", 0.5, " 1"},
      {"##", -2.5, "-3"},
      {"######.##", 0.125, "     0.13"},
      {"###.####", 0.03125, "  0.0313"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(picture(c.value, c.picture), c.expected) << c.picture << " " << c.value;
}

// The sign is settled after rounding. A minus kept on -0.0 would not fit #.## beside the zero and
// would turn the result into an overflow.
TEST(Picture, AValueRoundedToZeroShowsNoMinus) {
  EXPECT_EQ(picture(-0.004, "######.##"), "     0.00");
  EXPECT_EQ(picture(-0.4, "##"), " 0");
  EXPECT_EQ(picture(-0.0, "#.##"), "0.00");
}

// With no position before the point the leading zero is dropped, so 0.5 fits. A minus has no place
// to go, so -0.5 overflows and is written in full, zero included.
TEST(Picture, APictureWithoutWholePositionsStaysSane) {
  EXPECT_EQ(picture(0.5, ".##"), ".50");
  EXPECT_EQ(picture(12, ".##"), "%12.00");
  EXPECT_EQ(picture(-0.5, ".##"), "%-0.50");
}

// 1e20 is written with all its 21 digits, not with an exponent, and 5e-324 is the smallest double
// above zero. For infinity and NaN just the percent sign is checked; the text after it is left
// open.
TEST(Picture, ValuesBeyondAnyAmountDoNotBreakIt) {
  EXPECT_EQ(picture(1e20, "##"), "%100000000000000000000");
  EXPECT_EQ(picture(5e-324, "#.##"), "0.00");
  EXPECT_EQ(picture(INFINITY, "##").front(), '%');
  EXPECT_EQ(picture(NAN, "######.##").front(), '%');
}

struct TextCase {
  double value;
  const char* expected;
};

// The first position belongs to the sign, a blank when there is no minus. A zero before the point
// is left out, so 0.25 gives a blank and .25, while zero itself keeps its digit.
TEST(DecimalText, ShortestTextWithSignPosition) {
  const TextCase cases[] = {
      {25, " 25"},
      {-3.5, "-3.5"},
      {0.25, " .25"},
      {0.5, " .5"},
      {0, " 0"},
      {-0.0, " 0"},
      {100, " 100"},
      {1234.5, " 1234.5"},
      {-0.05, "-.05"},
      {123456.78, " 123456.78"},
      {0.1, " .1"},
      {0.015, " .015"},
      {32767, " 32767"},
      // A double whose shortest text would need 17 digits is written with 16.
      {0.1 + 0.2, " .3"},
  };
  for (const auto& c : cases) EXPECT_EQ(decimalText(c.value), c.expected) << c.value;
}

// Holds for values that sixteen digits can identify. It would fail for 0.1 + 0.2, which is written
// as .3 and reads back as a different double.
TEST(DecimalText, ReadsBackExactly) {
  for (double value : {1234.5678, 1.0 / 3, -2.675, 999999.99, 123456.78, 1e-6, 0.07, -12.34})
    EXPECT_EQ(numericValue(decimalText(value)), value) << decimalText(value);
}

// The limit hides noise in the last bit: 28.999999999999996 has seventeen digits, rounds at
// sixteen to 29.00000000000000 and loses its trailing zeros. 56.99999999999999 has just sixteen
// and so stays as it is.
TEST(DecimalText, AtMostSixteenSignificantDigitsForADouble) {
  const TextCase cases[] = {
      {0.0175 * 100, " 1.75"},                 // 1.7500000000000002
      {0.29 * 100, " 29"},                     // 28.999999999999996
      {1.1 * 1.1, " 1.21"},                    // 1.2100000000000002
      {0.57 * 100, " 56.99999999999999"},      // needs only sixteen
      {0.1 + 0.7, " .7999999999999999"},       // needs only sixteen
      {-(0.1 + 0.2), "-.3"},
      {1e15 + 0.25, " 1000000000000000"},      // the .25 lies past the sixteenth digit
      {2.0 / 3, " .6666666666666666"},         // sixteen digits, the last not rounded up
  };
  for (const auto& c : cases) EXPECT_EQ(decimalText(c.value), c.expected) << c.value;
}

TEST(DecimalText, HugeAndTinyMagnitudesUseExponentForm) {
  EXPECT_NE(decimalText(1e20).find('E'), std::string::npos);
  EXPECT_NE(decimalText(-1e-20).find('E'), std::string::npos);
  EXPECT_EQ(decimalText(-1e-20).front(), '-');
}

// The f suffix matters: it selects the digits of a single. Widened to a double first, 12.34f would
// show the extra digits of its stored value.
TEST(DecimalText, SinglesUseTheirOwnShortestForm) {
  EXPECT_EQ(decimalText(0.1f), " .1");
  EXPECT_EQ(decimalText(2.5f), " 2.5");
  EXPECT_EQ(decimalText(-0.75f), "-.75");
  EXPECT_EQ(decimalText(0.0f), " 0");
  EXPECT_EQ(decimalText(12.34f), " 12.34");  // not the double's 12.340000152587890625
  // Seven significant digits at most: 1.00000012 needs eight to read back.
  EXPECT_EQ(decimalText(std::nextafter(1.0f, 2.0f)), " 1");
  EXPECT_EQ(decimalText(-std::nextafter(0.5f, 1.0f)), "-.5000001");  // .50000006
}

struct ValueCase {
  const char* text;
  double expected;
};

// Skips leading blanks, takes the longest number it can and ignores the rest, so 1.2.3 reads as
// 1.2. Without a digit the result is 0, and a blank after the minus ends the number before it has
// one.
TEST(NumericValue, ReadsADecimalNumberFromItsStart) {
  const ValueCase cases[] = {
      {"", 0},          {".", 0},         {"-", 0},         {"5.", 5},
      {"-12.5", -12.5}, {"  42", 42},     {"12abc", 12},    {"abc", 0},
      {"+3", 3},        {"1.2.3", 1.2},   {".25", 0.25},    {"-.5", -0.5},
      {" - 5", 0},      {"007", 7},       {"1 2", 1},       {"123456.7", 123456.7},
      {"-0", 0},        {"99.995", 99.995},
  };
  for (const auto& c : cases) EXPECT_EQ(numericValue(c.text), c.expected) << '"' << c.text << '"';
}

// 400 zeros after the point put the 1 far below the smallest double, giving 0; 400 nines exceed
// the largest, giving infinity. Neither may throw.
TEST(NumericValue, AbsurdlyLongDigitRowsDoNotBreakIt) {
  EXPECT_EQ(numericValue("." + std::string(400, '0') + "1"), 0);
  EXPECT_TRUE(std::isinf(numericValue(std::string(400, '9'))));
}

// Order A puts the month first and B the day. Each part has two digits, so the year 2000 shows as
// 00.
TEST(TodayText, FollowsTheDateOrder) {
  EXPECT_EQ(todayText({1996, 7, 4}, 'A'), "07/04/96");
  EXPECT_EQ(todayText({1996, 7, 4}, 'B'), "04/07/96");
  EXPECT_EQ(todayText({2000, 1, 9}, 'A'), "01/09/00");
  EXPECT_EQ(todayText({2023, 12, 31}, 'B'), "31/12/23");
}

// The parts are taken by position: year, month, day, two characters each. Missing characters
// become blanks, so 96 fills just the year and the slashes keep their places.
TEST(ShowDate, StoredDateInDisplayOrder) {
  EXPECT_EQ(showDate("960704", 'A'), "07/04/96");
  EXPECT_EQ(showDate("960704", 'B'), "04/07/96");
  EXPECT_EQ(showDate("991231", 'A'), "12/31/99");
  EXPECT_EQ(showDate("96", 'A'), "  /  /96");  // a short text does not break it
  EXPECT_EQ(showDate("", 'B'), "  /  /  ");
  // The stored field is YYMMDD and two blanks: only the first six count.
  EXPECT_EQ(showDate("960704  ", 'B'), "04/07/96");
  EXPECT_EQ(showDate("9607041299", 'A'), "07/04/96");
}

struct DateCase {
  const char* typed;
  char order;
  // Also chooses the branch in the loop below: a null pointer expects a refusal with the message,
  // a text expects that stored date.
  const char* yymmdd;  // nullptr: improper
};

// Two separators must give three parts. Day and month may have one digit and are padded, so 1/5/99
// becomes 990105, but the year needs exactly two. Dropped characters do not count towards a part's
// length, which is why 12a passes as 12. The order decides which part is the month: 12/31/99 is
// good in A, but in B it asks for month 31.
TEST(DateCheck, ValidAndImproperDates) {
  const DateCase cases[] = {
      {"02/29/96", 'A', "960229"},
      {"02-29-00", 'A', "000229"},
      {"02/29/97", 'A', nullptr},
      {"02/28/97", 'A', "970228"},
      {"12/31/1999", 'A', nullptr},
      {"1/5/99", 'A', "990105"},
      {"31/12/99", 'B', "991231"},
      {"29/02/96", 'B', "960229"},
      {"12/31/99", 'B', nullptr},
      {"04/30/99", 'A', "990430"},
      {"04/31/99", 'A', nullptr},
      {"06/31/99", 'A', nullptr},
      {"09/31/99", 'A', nullptr},
      {"11/31/99", 'A', nullptr},
      {"01/31/99", 'A', "990131"},
      {"13/01/99", 'A', nullptr},
      {"00/10/99", 'A', nullptr},
      {"01/00/99", 'A', nullptr},
      {"7/04/96", 'A', "960704"},
      {"07/4/96", 'A', "960704"},
      // The separators may be mixed; other characters are dropped.
      {"12/31-99", 'A', "991231"},
      {"12a/31/99", 'A', "991231"},
      {" 12 / 31 / 99 ", 'A', "991231"},
      {"123199", 'A', nullptr},
      {"12/31", 'A', nullptr},
      {"1/2/3/4", 'A', nullptr},
      {"123/1/99", 'A', nullptr},
      {"12/123/9", 'A', nullptr},
      {"12/1/999", 'A', nullptr},
      {"12/31/9", 'A', nullptr},
      {"//99", 'A', nullptr},
      {"", 'A', nullptr},
  };
  for (const auto& c : cases) {
    const DateCheck check = dateCheck(c.typed, c.order);
    if (c.yymmdd) {
      EXPECT_TRUE(check.valid) << c.typed;
      EXPECT_EQ(check.yymmdd, c.yymmdd) << c.typed;
    } else {
      EXPECT_FALSE(check.valid) << c.typed;
      EXPECT_EQ(check.message, "Improper Date Format ... Key to CONTINUE") << c.typed;
    }
  }
}

}  // namespace
}  // namespace drav
