// Summary Categories: the 23 names with their amounts and update flags, renaming, the meanings
// posting keeps, and the file's other bytes left as they were.
#include "common/data/summary_categories.h"

#include <filesystem>

#include "common/text/money.h"
#include "tests/console/console_fixture.h"
#include "tests/utility/utility_fixture.h"

namespace drav::test {
namespace {

// Every test starts from a SUMMARY.CAT with three values that differ from the rest: an amount and
// a "U" flag in category 7 and a negative amount in 23. The tests run the program on keys, then
// compare the screen or the file's bytes with what was there.
class SummaryScreen : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    // The arrays are indexed by category number, so slot 7 is category 7 and slot 0 is no category
    // on the screen.
    SummaryCategories tables = test::summaryCategories();
    tables.amounts[7] = 1250.5;
    tables.updateFlags[7] = "U";
    tables.amounts[23] = -15;
    h.fixture.summary(tables);
    // Read back only after the changed tables are written, so that `before` is the exact file the
    // program will open.
    before = fileBytes("SUMMARY.CAT");
  }
  // Goes through menu item 3 and on with `keys`; true when the program waits for another key. A
  // test that wants to see one step further passes the whole sequence again with more keys at its
  // end, as with `keys` and `keys + ENTER`.
  bool summaryAfter(const std::string& keys) {
    h.typeText("3" ENTER + keys);
    return waits();
  }
  std::string before;
};

TEST_F(SummaryScreen, ShowsEachNameWithItsAmountAndUpdateFlag) {
  ASSERT_TRUE(summaryAfter(""));
  EXPECT_EQ(h.text(2, 31, 18), "SUMMARY CATEGORIES");
  // Number, name (20), amount ("######.##") and flag, a blank between them.
  EXPECT_EQ(h.text(3, 2, 37), "No Name" + std::string(20, ' ') + "Amount Upd");
  EXPECT_EQ(h.fg(3, 2), 12);
  // Numbers 1 to 12 on the left, 13 to 23 on the right.
  EXPECT_EQ(h.text(4, 2, 35), " 1 " + fitWidth("CATEGORY 1", 20) + "      0.00 N");
  // On the left, category n stands in row n + 3, on the right in row n - 9: 7 is in row 10 and 23
  // in row 14. The 35 columns are number 2, name 20, amount 9 and flag 1, with three blanks
  // between them.
  EXPECT_EQ(h.text(10, 2, 35), " 7 " + fitWidth("CATEGORY 7", 20) + "   1250.50 U");
  EXPECT_EQ(h.text(15, 2, 35), "12 " + fitWidth("CATEGORY 12", 20) + "      0.00 N");
  EXPECT_EQ(h.text(4, 42, 35), "13 " + fitWidth("CATEGORY 13", 20) + "      0.00 N");
  EXPECT_EQ(h.text(14, 42, 35), "23 " + fitWidth("CATEGORY 23", 20) + "    -15.00 N");
  // A 24th category would stand here; the right side ends one row before the left.
  EXPECT_EQ(h.text(15, 42, 35), std::string(35, ' '));
  // The numbers posting gives a meaning stand out.
  EXPECT_EQ(h.fg(4, 2), 15);
  EXPECT_EQ(h.fg(12, 2), 14);  // 9, an ordinary charge
  EXPECT_EQ(h.text(24, 2, 32), "Category to Rename (0 = DONE): 0");
}

TEST_F(SummaryScreen, TheMeaningsPostingKeepsAreListed) {
  ASSERT_TRUE(summaryAfter(""));
  EXPECT_EQ(h.text(16, 2, 37), "Numbers kept for posting and billing:");
  const struct {
    int row;
    std::string numbers;
    int number;  // one of them, for its meaning
  } lines[] = {{17, "1 ", 1},  {18, "2-6", 2}, {19, "7 ", 7}, {20, "8 ", 8},
               {21, "21", 21}, {22, "22", 22}, {23, "23", 23}};
  // The meaning is compared with what summaryMeaning gives, so a reworded meaning needs no change
  // here. For "2-6" number 2 answers for the whole range.
  for (const auto& line : lines) {
    EXPECT_EQ(h.text(line.row, 4, static_cast<int>(line.numbers.size())), line.numbers);
    const std::string meaning(summaryMeaning(line.number));
    EXPECT_EQ(h.text(line.row, 10, static_cast<int>(meaning.size())), meaning);
  }
  // Posting takes credits off category 1 too, and category 7 becomes 8 for exempt accounts.
  EXPECT_NE(h.row(17).find("credits"), std::string::npos);
  EXPECT_NE(h.row(19).find("tax-exempt"), std::string::npos);
}

TEST_F(SummaryScreen, ARenamedCategoryChangesOnlyItsNameBytes) {
  const std::string keys = "7" ENTER "RETAIL SALES" ENTER "21" ENTER "STATE TAX" ENTER "0" ENTER;
  ASSERT_TRUE(summaryAfter(keys));
  // Without the last ENTER the run stops at the question, with S already offered; the next run
  // adds the ENTER that accepts it.
  EXPECT_EQ(h.text(24, 2, 24), "S to SAVE, A to ABORT: S");
  ASSERT_TRUE(summaryAfter(keys + ENTER));
  EXPECT_EQ(h.text(8, 27, 12), "UTILITY MENU");
  std::string expected = before;
  // Record n starts at byte (n - 1) * 29 with its 20-byte name, so 7 starts at 174 and 21 at 580.
  // The name is padded to all 20 bytes; the other nine bytes of the record must stay as they were.
  expected.replace(6 * 29, 20, fitWidth("RETAIL SALES", 20));
  expected.replace(20 * 29, 20, fitWidth("STATE TAX", 20));
  EXPECT_EQ(fileBytes("SUMMARY.CAT"), expected);
}

TEST_F(SummaryScreen, ANumberWithAFixedMeaningSaysItStaysWhileItIsRenamed) {
  ASSERT_TRUE(summaryAfter("21" ENTER));
  EXPECT_EQ(h.text(25, 2, 55), "21 stays: sales tax: posting adds the tax of every sale");
  // Column 45 is the right side's start, 42, plus the two-digit number and a blank.
  EXPECT_EQ(h.text(12, 45, 11), "CATEGORY 21");  // offered at its place
  EXPECT_EQ(h.bg(12, 45), 11);
  // Category 9 has no fixed meaning, so row 25 must stay blank.
  ASSERT_TRUE(summaryAfter("9" ENTER));
  EXPECT_EQ(h.row(25), std::string(80, ' '));
}

TEST_F(SummaryScreen, NamesNotWrittenToAReadOnlyFileSaySo) {
  h.files.readOnly = true;
  // The last ENTER accepts the offered S, so the write is really tried.
  ASSERT_TRUE(summaryAfter("5" ENTER "CASH" ENTER "0" ENTER ENTER));
  EXPECT_EQ(message(), "SUMMARY.CAT cannot be written (read-only) ... Key to CONTINUE");
  h.files.readOnly = false;
  EXPECT_EQ(fileBytes("SUMMARY.CAT"), before);
}

TEST_F(SummaryScreen, AnEmptyNameIsRefusedAndAbortingWritesNothing) {
  ASSERT_TRUE(summaryAfter("5" ENTER " " ENTER));
  EXPECT_EQ(message(), "A summary category needs a name ... Key to CONTINUE");
  // Asked again on the shaded field, the question row saying so.
  ASSERT_TRUE(summaryAfter("5" ENTER " " ENTER "x"));
  EXPECT_EQ(h.text(8, 5, 20), "CATEGORY 5" + shades(10));
  EXPECT_EQ(trim(h.row(24)), "Category 5: type it again");
  // CASH is accepted this time, so ESC brings the save question, and A must drop a change that was
  // really made.
  ASSERT_TRUE(summaryAfter("5" ENTER " " ENTER "x"
                           "CASH" ENTER ESC "A" ENTER));
  EXPECT_EQ(h.text(8, 27, 12), "UTILITY MENU");
  EXPECT_EQ(fileBytes("SUMMARY.CAT"), before);
  // Nothing renamed: no question on the way out.
  ASSERT_TRUE(summaryAfter("3" ENTER ENTER "0" ENTER));
  EXPECT_EQ(h.text(8, 27, 12), "UTILITY MENU");
  EXPECT_EQ(fileBytes("SUMMARY.CAT"), before);
}

TEST_F(SummaryScreen, AShortOrLongFileIsRefusedAndLeftAsItIs) {
  // One record too few (638 bytes) and one byte too many (668), either side of the right 667.
  for (const std::string& damaged : {before.substr(0, 22 * 29), before + "x"}) {
    h.fixture.raw("SUMMARY.CAT", damaged);
    ASSERT_TRUE(summaryAfter(""));
    EXPECT_EQ(message(),
              "SUMMARY.CAT is damaged: it is not 23 records of 29 bytes ... Key to CONTINUE");
    ASSERT_TRUE(summaryAfter("x"));
    EXPECT_EQ(h.text(8, 27, 12), "UTILITY MENU");
    EXPECT_EQ(fileBytes("SUMMARY.CAT"), damaged);
  }
}

TEST_F(SummaryScreen, AMissingFileIsOfferedWithTheStandardNames) {
  std::filesystem::remove("SUMMARY.CAT");
  // The ENTER accepts the offer, after which the new file is on disk at its full size.
  ASSERT_TRUE(summaryAfter(ENTER));
  EXPECT_EQ(h.text(4, 2, 35), " 1 " + fitWidth("CASH PAYMENTS", 20) + "      0.00 N");
  EXPECT_EQ(h.text(12, 42, 35), "21 " + fitWidth("SALES TAX", 20) + "      0.00 N");
  EXPECT_EQ(fileBytes("SUMMARY.CAT").size(), 23u * 29);
}

}  // namespace
}  // namespace drav::test
