// The billing summary record (DRAV.SUM and the run summaries) byte by byte, and the names of a
// run's files.
#include "receivables/billing_files.h"

#include <gtest/gtest.h>

#include "common/data/record_codec.h"
#include "tests/support/harness.h"

namespace drav::test {
namespace {

using namespace drav::receivables;

// Checks the encoding of category totals in memory, then the same record on disk as totals are
// added and cleared, and last the file names derived for a run. Offsets and sizes are written out
// as literals, so a changed layout fails here even while encoding and decoding still agree with
// each other.
TEST(BillingSummaryRecord, SlotKLiesAtEightTimesKMinusOne) {
  CategoryTotals totals{};
  for (int k = 1; k <= 23; ++k) totals[k] = k + 0.25;
  const std::string bytes = encodeCategoryTotals(totals);
  ASSERT_EQ(bytes.size(), 184u);
  // Slot 1 starts at byte 0 and slot 23 at byte 176, ending at 184.
  for (int k = 1; k <= 23; ++k) EXPECT_DOUBLE_EQ(getDouble(bytes, 8 * (k - 1)), k + 0.25) << k;
  // 1.0 as a little-endian double: the exponent bytes come last.
  totals = {};
  totals[2] = 1.0;
  // The explicit length 8 is needed because the literal starts with a NUL, which would otherwise
  // end the string at once.
  EXPECT_EQ(encodeCategoryTotals(totals).substr(8, 8), std::string("\0\0\0\0\0\0\xf0\x3f", 8));
  EXPECT_DOUBLE_EQ(decodeCategoryTotals(encodeCategoryTotals(totals))[2], 1.0);
}

TEST(BillingSummaryRecord, ShortRecordReadsAsZeros) {
  // Sixteen bytes hold slots 1 and 2 only.
  std::string bytes(16, '\0');
  putDouble(bytes, 8, 4.5);
  const CategoryTotals totals = decodeCategoryTotals(bytes);
  EXPECT_DOUBLE_EQ(totals[2], 4.5);
  EXPECT_EQ(totals[23], 0);
}

TEST(BillingSummaryFile, AddCreatesThenAddsAndClearZeroes) {
  ProgramHarness h;
  CategoryTotals statement{};
  statement[1] = 40;
  statement[21] = 1.25;
  EXPECT_FALSE(fileExists("DRAV.SUM"));
  ASSERT_TRUE(addCategoryTotals(h.files, "DRAV.SUM", statement));
  ASSERT_TRUE(addCategoryTotals(h.files, "DRAV.SUM", statement));
  std::string bytes = fileBytes("DRAV.SUM");
  ASSERT_EQ(bytes.size(), 184u);
  EXPECT_DOUBLE_EQ(getDouble(bytes, 0), 80);
  // Slot 21 lies at 8 * 20 = 160 and holds 1.25 twice.
  EXPECT_DOUBLE_EQ(getDouble(bytes, 160), 2.5);
  ASSERT_TRUE(clearCategoryTotals(h.files, "DRAV.SUM"));
  EXPECT_EQ(fileBytes("DRAV.SUM"), std::string(184, '\0'));
}

TEST(RunFileNames, DerivedFromTheTransactionFile) {
  const BillingFileNames names = billingFileNames("DATA/MAY.TRN", "DATA/");
  EXPECT_EQ(names.sortWorkFile, "DATA/MAY.SR1");
  EXPECT_EQ(names.registerFile, "DATA/MAY.REG");
  EXPECT_EQ(names.runSummaryFile, "DATA/MAY.BSM");
  EXPECT_EQ(names.labelFile, "DATA/MAY.LBL");
  EXPECT_EQ(names.billDiskFile, "DATA/MAY.BLL");
  EXPECT_EQ(names.billingSummaryFile, "DATA/DRAV.SUM");
}

}  // namespace
}  // namespace drav::test
