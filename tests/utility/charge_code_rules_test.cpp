// The rules of a charge code's values, without a screen.
#include "utility/charge_code_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace drav::utility {
namespace {

// An empty string from summaryMisfit means a fit. The rows cross both flags: 1 and 23 pass only
// with neither set, 8 may be automatic but not taxable, and 7 and 20 take both at once.
TEST(ChargeCodeRules, TheSummaryCategoryFitsWhatTheCodeCharges) {
  const struct {
    int summary;
    bool taxable, automatic;
    bool fits;
  } cases[] = {
      {1, false, false, true},  {6, false, false, true},  {23, false, false, true},
      {1, true, false, false},  {23, true, false, false}, {1, false, true, false},
      {23, false, true, false}, {7, true, true, true},    {8, false, true, true},
      {8, true, false, false},  {9, true, false, true},   {20, true, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(summaryMisfit(c.summary, c.taxable, c.automatic).empty(), c.fits)
        << c.summary << " taxable " << c.taxable << " automatic " << c.automatic;
}

// The readers return the message to show, empty when the text is accepted, and write the number
// only then.
TEST(ChargeCodeRules, SummaryNumbersAreOneToTwentyThreeButNotThePostingSlots) {
  for (const char* text : {"1", "7", "20", "23", " 12 "}) {
    // Starts outside the accepted range, so a number of 1 or more shows that it was stored.
    int n = 0;
    EXPECT_EQ(readSummaryNumber(text, n), "") << text;
    EXPECT_GE(n, 1);
  }
  for (const char* text : {"", "0", "24", "21", "22", "7.5", "-3", "x"}) {
    int n = 99;
    EXPECT_NE(readSummaryNumber(text, n), "") << text;
    EXPECT_EQ(n, 99) << text;
  }
}

TEST(ChargeCodeRules, BillingDaysAreZeroToTwentySeven) {
  for (const auto& [text, day] : {std::pair{"0", 0}, std::pair{"1", 1}, std::pair{"27", 27}}) {
    // Starts at -1 because 0 is itself an accepted day.
    int read = -1;
    EXPECT_EQ(readBillingDay(text, read), "");
    EXPECT_EQ(read, day);
  }
  for (const char* text : {"28", "99", "-1", "", "1.5", "a"}) {
    int read = -1;
    EXPECT_NE(readBillingDay(text, read), "") << text;
    EXPECT_EQ(read, -1) << text;
  }
}

TEST(ChargeCodeRules, UnitPricesFollowTheAmountRules) {
  // Starts at -1 so that the 0 read from an empty answer is seen to be written.
  double price = -1;
  EXPECT_EQ(readUnitPrice("", price), "");
  EXPECT_EQ(price, 0);
  EXPECT_EQ(readUnitPrice("999999.99", price), "");
  EXPECT_EQ(price, 999999.99);
  EXPECT_EQ(readUnitPrice("3.95", price), "");
  EXPECT_EQ(price, 3.95);
  for (const char* text : {"1000000", "0.125", "-1", "1e3", "12,50"}) {
    // Set back each time, since the accepted reads above left 3.95 here.
    price = -1;
    EXPECT_NE(readUnitPrice(text, price), "") << text;
    EXPECT_EQ(price, -1) << text;
  }
}

// The category is stored as a float, so NaN and infinity can turn up in a record. Converting
// either to int is undefined in C++; both must come out as 0, as 24 and -1 do.
TEST(ChargeCodeRules, AStoredSummaryNumberOutsideOneToTwentyThreeIsNone) {
  const struct {
    float stored;
    int number;
  } cases[] = {{7, 7},
               {23, 23},
               {0, 0},
               {24, 0},
               {-1, 0},
               {std::numeric_limits<float>::quiet_NaN(), 0},
               {std::numeric_limits<float>::infinity(), 0}};
  for (const auto& c : cases) {
    TransactionCategory code;
    code.summaryCategory = c.stored;
    EXPECT_EQ(summaryNumber(code), c.number) << c.stored;
  }
}

TEST(ChargeCodeRules, AnAutomaticChargeIsSavedOnlyWithItsAccount) {
  TransactionCategory code = newChargeCode();
  EXPECT_EQ(saveProblem(code), "");
  code.autoBilling = "Y";
  // Blanks as wide as the account field count as no account, just as an empty ID would.
  code.autoAccountId = "            ";
  EXPECT_NE(saveProblem(code), "");
  code.autoAccountId = "ADAMS";
  EXPECT_EQ(saveProblem(code), "");
}

}  // namespace
}  // namespace drav::utility
