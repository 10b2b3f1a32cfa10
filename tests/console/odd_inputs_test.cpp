// Numbers and texts no operator types and no healthy file holds (NaN, infinities, the largest and
// smallest doubles, rows of hundreds of digits, random bytes) pass through the number and date
// routines without fault and give texts of the promised form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "common/text/money.h"

namespace drav {
namespace {

using Limits = std::numeric_limits<double>;

const double kOddValues[] = {
    Limits::quiet_NaN(), -Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity(),
    Limits::max(),       -Limits::max(),       Limits::min(),       Limits::denorm_min(),
    -Limits::denorm_min(), -0.0,               9.0e13,              -9.0e13 - 0.005,
    1e16,                4503599627370495.5,   2147483648.0,        -2147483649.0,
    1e300,               0.005,                -0.0049999999999999,  1.7976931348623157e308 / 3,
};

const char* const kPictures[] = {"", ".", "#", "##", ".##", "###", "######.##",
                                 "#.#############################", "###################.#"};

// What a picture may give: the width it gives 0, or "%" and the whole number.
void checkPictureText(double value, const std::string& pictureText) {
  const std::string text = picture(value, pictureText);
  if (text.starts_with("%")) return;
  EXPECT_EQ(text.size(), picture(0, pictureText).size()) << value << " in \"" << pictureText << '"';
}

TEST(OddNumbers, PicturesOfAnyDouble) {
  for (double value : kOddValues)
    for (const char* pictureText : kPictures) checkPictureText(value, pictureText);
  // A picture of many decimals asks for more digits than the number has.
  EXPECT_EQ(picture(Limits::denorm_min(), "#." + std::string(1200, '#')).size(), 1202u);
}

TEST(OddNumbers, DecimalTextOfAnyDoubleOrSingleHasItsSignPosition) {
  for (double value : kOddValues) {
    const std::string text = decimalText(value);
    ASSERT_GE(text.size(), 2u) << value;
    EXPECT_TRUE(text[0] == ' ' || text[0] == '-') << text;
  }
  using Single = std::numeric_limits<float>;
  for (float value : {Single::quiet_NaN(), Single::max(), -Single::max(), Single::denorm_min(),
                      -Single::infinity(), 1e7f, 9999999.0f, -0.0f}) {
    const std::string text = decimalText(value);
    ASSERT_GE(text.size(), 2u) << value;
    EXPECT_TRUE(text[0] == ' ' || text[0] == '-') << text;
  }
}

TEST(OddNumbers, CentsRoundingOfAnyDouble) {
  for (double value : kOddValues) {
    const double rounded = centsRounding(value);
    if (!std::isfinite(value)) continue;
    EXPECT_TRUE(std::isfinite(rounded)) << value;
    // Whole cents are at most half a cent away (or, for the largest values, one step).
    EXPECT_LE(std::fabs(rounded - value), std::max(0.0051, std::fabs(value) * 1e-15)) << value;
  }
}

TEST(OddNumbers, NumericValueOfOddTexts) {
  const std::string longDigits(5000, '7');
  const std::string texts[] = {
      "",
      " ",
      "+",
      "-",
      ".",
      "-.",
      "+-5",
      "1e308",
      "1E999",
      "nan",
      "inf",
      "-infinity",
      "0x1F",
      longDigits,
      "-" + longDigits,
      longDigits + "." + longDigits,
      "." + longDigits,
      "0." + std::string(5000, '0') + "1",
      std::string(5000, '0') + "12.5",
      std::string(1000, ' ') + "3",
      std::string("\0\xff" "5", 3),
  };
  for (const std::string& text : texts) {
    const double value = numericValue(text);
    EXPECT_FALSE(std::isnan(value)) << text.substr(0, 20);
  }
  EXPECT_EQ(numericValue(std::string(5000, '0') + "12.5"), 12.5);
  EXPECT_EQ(numericValue("nan"), 0);
  EXPECT_EQ(numericValue("1e308"), 1);
  EXPECT_EQ(numericValue("-" + longDigits), -HUGE_VAL);
}

TEST(OddNumbers, NumericValueOfRandomBytes) {
  std::mt19937 engine(31);
  for (int trial = 0; trial < 2000; ++trial) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, 40)(engine), ' ');
    // Mostly the characters a number is made of, so that the reading goes some way.
    for (char& c : text) {
      const int pick = std::uniform_int_distribution<int>(0, 15)(engine);
      c = pick < 10 ? static_cast<char>('0' + pick)
          : pick == 10 ? '.'
          : pick == 11 ? '-'
          : pick == 12 ? ' '
                       : static_cast<char>(std::uniform_int_distribution<int>(0, 255)(engine));
    }
    EXPECT_FALSE(std::isnan(numericValue(text))) << text;
  }
}

TEST(OddDates, DateCheckOfRandomTextsIsValidOrImproper) {
  std::mt19937 engine(32);
  const std::string alphabet = "0123456789/-/-  x\xff";
  for (int trial = 0; trial < 3000; ++trial) {
    std::string typed(std::uniform_int_distribution<std::size_t>(0, 14)(engine), ' ');
    for (char& c : typed)
      c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(engine)];
    for (char order : {'A', 'B', '\0'}) {
      const DateCheck check = dateCheck(typed, order);
      if (!check.valid) {
        EXPECT_EQ(check.message, kImproperDate) << typed;
        continue;
      }
      ASSERT_EQ(check.yymmdd.size(), 6u) << typed;
      EXPECT_EQ(check.yymmdd.find_first_not_of("0123456789"), std::string::npos) << typed;
      EXPECT_EQ(showDate(check.yymmdd, order).size(), 8u);
    }
  }
}

TEST(OddDates, StoredDatesOfAnyLengthShowInEightCharacters) {
  for (std::string_view stored : {"", "9", "96070", "960704", "96070412345", "\xff\xff\xff"})
    for (char order : {'A', 'B'}) EXPECT_EQ(showDate(stored, order).size(), 8u) << stored;
}

}  // namespace
}  // namespace drav
