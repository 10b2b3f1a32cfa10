// The fixed meanings of the summary category numbers and the names of a new installation.
#include "common/data/summary_categories.h"

#include <gtest/gtest.h>

namespace drav {
namespace {

// The pairs sit on the edges of the ranges: 1 and 6 are payments, 9 and 20 are ordinary charges. 0
// and 24 lie beyond the fixed numbers on either side and must still give Charge, so summaryKind
// has an answer for them too.
TEST(SummaryCategories, EachNumberHasTheKindPostingGivesIt) {
  const struct {
    int number;
    SummaryKind kind;
  } cases[] = {
      {1, SummaryKind::Payment},    {6, SummaryKind::Payment},        {7, SummaryKind::TaxableSale},
      {8, SummaryKind::ExemptSale}, {9, SummaryKind::Charge},         {20, SummaryKind::Charge},
      {21, SummaryKind::SalesTax},  {22, SummaryKind::ServiceCharge}, {23, SummaryKind::Credit},
      {0, SummaryKind::Charge},     {24, SummaryKind::Charge},
  };
  for (const auto& c : cases) EXPECT_EQ(summaryKind(c.number), c.kind) << c.number;
}

TEST(SummaryCategories, FixedNumbersSayWhatTheyMeanAndOrdinaryChargesSayNothing) {
  for (int n : {1, 2, 6, 7, 8, 21, 22, 23}) EXPECT_FALSE(summaryMeaning(n).empty()) << n;
  // 9 to 20 must give an empty text, so a caller can tell from empty() that the number has no
  // fixed meaning.
  for (int n = 9; n <= 20; ++n) EXPECT_TRUE(summaryMeaning(n).empty()) << n;
  // Posting also takes credits off category 1.
  EXPECT_NE(summaryMeaning(1).find("credits"), std::string_view::npos);
}

TEST(SummaryCategories, ANewInstallationNamesTheFixedNumbersForTheirMeaning) {
  const SummaryCategories tables = standardSummaryCategories();
  EXPECT_EQ(tables.names[1], "CASH PAYMENTS");
  EXPECT_EQ(tables.names[7], "TAXABLE SALES");
  EXPECT_EQ(tables.names[8], "TAX-EXEMPT SALES");
  EXPECT_EQ(tables.names[21], "SALES TAX");
  EXPECT_EQ(tables.names[22], "SERVICE CHARGES");
  EXPECT_EQ(tables.names[23], "CREDITS");
  // Counting starts at 1 because the tables are indexed by the category number itself. A name may
  // have 20 characters at most.
  for (int n = 1; n <= kSummaryCategories; ++n) {
    EXPECT_FALSE(tables.names[n].empty()) << n;
    EXPECT_LE(tables.names[n].size(), 20u) << n;
    EXPECT_EQ(tables.amounts[n], 0) << n;
    EXPECT_EQ(tables.updateFlags[n], "N") << n;
  }
}

}  // namespace
}  // namespace drav
