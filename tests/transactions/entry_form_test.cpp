// The entry form: its labels, the balance panel, the category list and its paging keys.
#include <gtest/gtest.h>

#include "common/text/text.h"
#include "transactions/entry_steps.h"
#include "tests/transactions/entry_fixture.h"

namespace drav::test {
namespace {

// Plays key scripts into the program, then reads characters, colours and cursor off the simulated
// screen. SetUp writes the installation first, a test may then overwrite the system file or the
// categories, and the run comes last. A screen script here stops in the middle of the form:
// running out of keys throws KeyScriptExhausted, and the screen stays as it stood at that wait.
// The last four tests need no screen and call the paging and entry rule functions directly with
// plain values.
class EntryForm : public TransactionsProgram {
 protected:
  // Categories numbered by their own names: "ITEM 1", "ITEM 2", ...
  void manyCategories(int count) {
    std::vector<TransactionCategory> list;
    for (int n = 1; n <= count; ++n) list.push_back(category("ITEM " + std::to_string(n), n, 10));
    // The new list replaces the fixture's eleven categories, so this has to be called before the
    // run. Item n also costs n: ITEM 41 has the price 41.00.
    h.fixture.categories(list);
  }
  // One list entry is 35 wide: the number right-aligned in four columns, a blank, and the
  // description padded to 30.
  std::string entry(int row, int col) const { return h.text(row, col, 35); }
};

TEST_F(EntryForm, LabelsFrameAndRecordNumber) {
  h.type(ENTER_NEW_FILE);
  runToWait();
  EXPECT_EQ(h.text(2, 31, 18), "ENTER TRANSACTIONS");
  // Half blocks of code page 437 draw the frame. The values lie above 127, so the edges are cast
  // to char to build strings, while the sides below are compared as integers.
  const char lower = static_cast<char>(220), upper = static_cast<char>(223);
  EXPECT_EQ(h.text(3, 15, 49), std::string(49, lower));
  EXPECT_EQ(h.text(13, 15, 49), std::string(49, upper));
  // The sides stand under the ends of the 49-wide edges: 15 + 49 - 1 = 63.
  for (int row = 4; row <= 12; ++row) {
    EXPECT_EQ(h.screen().at(row, 15).ch, 221) << row;
    EXPECT_EQ(h.screen().at(row, 63).ch, 222) << row;
  }
  const struct {
    int row, col;
    const char* text;
  } labels[] = {
      {5, 17, "   Customer Id: "},          {5, 48, "Record No: "},
      {6, 17, "1. (MM/DD/YY): "},           {7, 17, "2. Transaction Category: "},
      {8, 17, "   Description: "},          {9, 17, "3. Amount or Quantity: "},
      {10, 17, "   Taxable (Y or N): "},    {11, 17, "4. Comment: "},
      {14, 20, "ESC to EXIT"},
  };
  for (const auto& l : labels) {
    EXPECT_EQ(h.text(l.row, l.col, static_cast<int>(std::string(l.text).size())), l.text);
    EXPECT_EQ(h.fg(l.row, l.col), 14) << l.text;
  }
  EXPECT_EQ(h.text(5, 59, 3), "  1");
  EXPECT_EQ(h.fg(5, 61), 15);
  // The account field waits empty at column 33.
  EXPECT_EQ(h.screen().cursorRow, 5);
  EXPECT_EQ(h.screen().cursorCol, 33);
  // An unfilled field shows the shade character 176 over its full width, here the 12 characters of
  // an account ID.
  EXPECT_EQ(h.text(5, 33, 12), std::string(12, static_cast<char>(176)));
}

TEST_F(EntryForm, DayFirstOrderLabelsTheDateSo) {
  // Order "E" is day first, as is the "B" used in the entry tests. The run's today is 4 July 1996,
  // which reads 07/04/96 without this setting.
  h.fixture.systemFile([](SystemRecord& r) { r.dateOrder = "E"; });
  h.type(ENTER_NEW_FILE "AB12" ENTER);
  runToWait();
  EXPECT_EQ(h.text(6, 17, 15), "1. (DD/MM/YY): ");
  EXPECT_EQ(h.text(6, 37, 8), "04/07/96");
}

TEST_F(EntryForm, BalancePanelShowsTheAccount) {
  h.type(ENTER_NEW_FILE "AB12" ENTER);
  runToWait();
  EXPECT_EQ(h.text(4, 36, 9), "ANN BROWN");
  EXPECT_EQ(h.fg(4, 36), 11);
  // The total adds past due, present balance and charges: 20.00 + 100.00 + 12.50 = 132.50. The
  // payments of 30.00 are shown but not subtracted.
  const struct {
    int row;
    const char* text;
  } panel[] = {
      {4, "PD:      20.00"}, {5, "PB:     100.00"}, {6, "Ch:      12.50"}, {7, "     ---------"},
      {8, "Tot:    132.50"}, {10, "Py:      30.00"}, {11, "Dt:   06/01/96"}, {12, "Am:      30.00"},
  };
  for (const auto& p : panel) {
    EXPECT_EQ(h.text(p.row, 65, 14), p.text);
    EXPECT_EQ(h.fg(p.row, 65), 14) << p.text;
  }
  // The date field offers today.
  EXPECT_EQ(h.text(6, 37, 8), "07/04/96");
  EXPECT_EQ(h.bg(6, 37), 11);
}

TEST_F(EntryForm, LastAccountIsOfferedAndEnterShowsItsPanelAgain) {
  // After the quantity, the ENTERs leave the comment empty, save the record and accept the offered
  // account. Record number 2 proves that the first transaction was written.
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "1" ENTER "1" ENTER ENTER ENTER ENTER);
  runToWait();
  EXPECT_EQ(h.text(5, 33, 4), "AB12");
  EXPECT_EQ(h.text(4, 65, 14), "PD:      20.00");
  EXPECT_EQ(h.text(5, 59, 3), "  2");
}

TEST_F(EntryForm, CategoryListShowsTheFirstPageInTwoColumns) {
  h.type(ENTER_NEW_FILE);
  runToWait();
  EXPECT_EQ(h.row(15), std::string(28, '-') + " TRANSACTION CATEGORIES" + " " + std::string(28, '-'));
  EXPECT_EQ(h.fg(15, 1), 12);
  // A page holds 20 numbers: 1 to 10 down rows 16 to 25 at column 2, then 11 to 20 at column 46.
  // Numbers beyond the fixture's eleven categories are still printed, with a blank description.
  EXPECT_EQ(entry(16, 2), "   1 " + fitWidth("WIDGETS", 30));
  EXPECT_EQ(entry(25, 2), "  10 " + fitWidth("SERVICE CHARGE", 30));
  EXPECT_EQ(entry(16, 46), "  11 " + fitWidth("CREDIT", 30));
  EXPECT_EQ(entry(17, 46), "  12 " + std::string(30, ' '));  // past the last category
  EXPECT_EQ(entry(25, 46), "  20 " + std::string(30, ' '));
}

TEST_F(EntryForm, AutomaticCategoriesAreLightGreen) {
  h.type(ENTER_NEW_FILE);
  runToWait();
  // Category n of the first ten stands on row 15 + n, so 8 is on row 23. Categories 7 and 11 serve
  // as ordinary neighbours in colour 14.
  EXPECT_EQ(h.fg(23, 2), 10);  // 8 RENT
  EXPECT_EQ(h.fg(23, 10), 10);
  EXPECT_EQ(h.fg(22, 2), 14);
  EXPECT_EQ(h.fg(16, 46), 14);
}

TEST_F(EntryForm, AutomaticCategoriesAreWhiteInMonochrome) {
  h.fixture.systemFile([](SystemRecord& r) { r.displayMode = "M"; });
  h.type(ENTER_NEW_FILE);
  runToWait();
  // Without colour the difference is one of brightness: 7 for the automatic category, the brighter
  // 15 for an ordinary one.
  EXPECT_EQ(h.fg(23, 2), 7);
  EXPECT_EQ(h.fg(22, 2), 15);
}

TEST_F(EntryForm, KeyHelpShowsWhileTheCategoryIsAskedAndBlinks) {
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER);
  runToWait();
  EXPECT_EQ(h.text(17, 38, 7), "DISPLAY");
  EXPECT_EQ(h.text(18, 38, 7), "CONTROL");
  EXPECT_FALSE(h.screen().at(17, 38).blink);
  EXPECT_EQ(h.fg(17, 38), 7);
  // The help fills the gap between the two list columns. The headings above are steady; the key
  // names blink.
  const char* keysHelp[] = {"PgDn", "PgUp", "Home", "End", "Up Dn"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(h.text(20 + i, 39, static_cast<int>(std::string(keysHelp[i]).size())), keysHelp[i]);
    EXPECT_TRUE(h.screen().at(20 + i, 39).blink) << keysHelp[i];
    EXPECT_EQ(h.fg(20 + i, 39), 7);
  }
}

TEST_F(EntryForm, KeyHelpIsErasedOnceACategoryIsAccepted) {
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "1" ENTER);
  runToWait();
  EXPECT_EQ(h.text(17, 38, 7), std::string(7, ' '));
  EXPECT_EQ(h.text(20, 39, 5), std::string(5, ' '));
  // Blinking belongs to the cell, not to its character, so a blank written with the old attribute
  // would still fail here.
  EXPECT_FALSE(h.screen().at(20, 39).blink);
  EXPECT_EQ(h.text(8, 33, 7), "WIDGETS");
  EXPECT_EQ(h.text(10, 38, 1), "Y");
  EXPECT_EQ(h.fg(8, 33), 15);
}

TEST_F(EntryForm, PageDownTurnsTheListAndKeepsTheCursorInTheField) {
  manyCategories(45);  // three pages
  // Redrawing the list must neither lose the digit already typed nor leave the cursor in the list.
  // The 4 stays at column 44 and the cursor returns to 45.
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "4" KEY_PGDN);
  runToWait();
  EXPECT_EQ(entry(16, 2), "  21 " + fitWidth("ITEM 21", 30));
  EXPECT_EQ(entry(16, 46), "  31 " + fitWidth("ITEM 31", 30));
  EXPECT_EQ(h.screen().cursorRow, 7);
  EXPECT_EQ(h.screen().cursorCol, 45);  // behind the digit typed
  EXPECT_EQ(h.text(7, 44, 1), "4");
}

TEST_F(EntryForm, EndShowsTheShortLastPage) {
  manyCategories(45);
  // Page 3 covers the numbers 41 to 60, of which 46 to 60 have no category.
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER KEY_END);
  runToWait();
  EXPECT_EQ(entry(16, 2), "  41 " + fitWidth("ITEM 41", 30));
  EXPECT_EQ(entry(20, 2), "  45 " + fitWidth("ITEM 45", 30));
  EXPECT_EQ(entry(21, 2), "  46 " + std::string(30, ' '));
  EXPECT_EQ(entry(25, 46), "  60 " + std::string(30, ' '));
}

TEST_F(EntryForm, PagingKeysMixWithTheDigitsTyped) {
  manyCategories(45);
  // Paging keys do not end the field, so "4" and "1" join to 41, which is accepted although Home
  // has put page 1 back on the screen. The remaining keys save the record and stop at the category
  // of the next one.
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "4" KEY_PGDN KEY_END KEY_HOME "1" ENTER "1" ENTER ENTER
             ENTER ENTER ENTER);
  runToWait();
  EXPECT_EQ(entry(16, 2), "   1 " + fitWidth("ITEM 1", 30));
  EXPECT_EQ(trim(records()[0].description), "ITEM 41");
}

TEST_F(EntryForm, PageStaysForTheNextTransaction) {
  manyCategories(45);
  // The saved category 25 lies on page 2, and the program now waits for the next account. The list
  // must not fall back to page 1.
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER KEY_PGDN "25" ENTER "1" ENTER ENTER ENTER);
  runToWait();
  EXPECT_EQ(entry(16, 2), "  21 " + fitWidth("ITEM 21", 30));
}

TEST_F(EntryForm, EmptyCategoryFileStillListsPageOneAndRefusesEveryNumber) {
  // With no categories there are 0 pages, yet page 1 stays the lowest, so PgDn and End must leave
  // the blank numbers 1 to 20 in place.
  h.fixture.raw("TRANS.CAT", "");
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER KEY_PGDN KEY_END "1" ENTER);
  runToWait();
  EXPECT_EQ(entry(16, 2), "   1 " + std::string(30, ' '));
  EXPECT_EQ(entry(25, 46), "  20 " + std::string(30, ' '));
  const std::string message = "Transaction Category Not On File";
  EXPECT_EQ(h.text(1, centreColumn(message), static_cast<int>(message.size())), message);
}

TEST(CategoryPages, KeysTurnToTheirPages) {
  // PgUp and PgDn move one page, with Ctrl five, and the result is held between 1 and the last
  // page: Ctrl+PgUp goes from 7 to 2, but from 5 to 1. Up and Down have no fixed step: of 7 pages,
  // Up leads from both 5 and 3 to 2, and Down from both 1 and 2 to 4. With 0 pages the answer is
  // 1, and a key that does not page, such as Left, changes nothing.
  const struct {
    std::string key;
    int page, pages, expected;
  } cases[] = {
      {keys::kHome, 4, 7, 1},     {keys::kHome, 1, 7, 1},     {keys::kEnd, 4, 7, 7},
      {keys::kEnd, 7, 7, 7},      {keys::kEnd, 1, 1, 1},      {keys::kPgUp, 4, 7, 3},
      {keys::kPgUp, 1, 7, 1},     {keys::kPgDn, 4, 7, 5},     {keys::kPgDn, 7, 7, 7},
      {keys::kCtrlPgUp, 7, 7, 2}, {keys::kCtrlPgUp, 5, 7, 1}, {keys::kCtrlPgUp, 1, 7, 1},
      {keys::kCtrlPgDn, 4, 7, 7}, {keys::kCtrlPgDn, 1, 7, 6}, {keys::kCtrlPgDn, 7, 7, 7},
      {keys::kUp, 5, 7, 2},       {keys::kUp, 3, 7, 2},       {keys::kUp, 1, 7, 1},
      {keys::kDown, 1, 7, 4},     {keys::kDown, 2, 7, 4},     {keys::kDown, 7, 7, 7},
      {keys::kPgDn, 1, 0, 1},     {keys::kEnd, 1, 0, 1},      {keys::kDown, 1, 0, 1},
      {keys::kLeft, 3, 7, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pageAfterKey(c.key, c.page, c.pages), c.expected)
        << "scan " << int(c.key[1]) << " from " << c.page << " of " << c.pages;
}

TEST(CategoryPages, CountIsRoundedUp) {
  // At 20 categories a page, the 41st opens a third page. An empty list gives 0, the case behind
  // the 0-page rows of the paging table.
  EXPECT_EQ(categoryPageCount(41), 3);
  EXPECT_EQ(categoryPageCount(40), 2);
  EXPECT_EQ(categoryPageCount(0), 0);
}

TEST(EntryRules, SummaryCategoryAndSalesTax) {
  using namespace transactions;
  // Summary 7 holds for a taxed sale; untaxed, it is stored as 8. Another summary such as 9 passes
  // unchanged.
  EXPECT_EQ(storedSummaryCategory(7, false), 8);
  EXPECT_EQ(storedSummaryCategory(7, true), 7);
  EXPECT_EQ(storedSummaryCategory(9, false), 9);
  TransactionCategory taxable = category("X", 1, 7);
  taxable.taxable = "Y";
  TransactionCategory plain = category("X", 1, 7);
  // Tax needs both a taxable category and the true flag. The exact comparison also pins that 0.725
  // is not rounded to cents.
  EXPECT_EQ(salesTaxFor(10, taxable, true, 0.0725), 10 * 0.0725);
  EXPECT_EQ(salesTaxFor(10, taxable, false, 0.0725), 0.0);
  EXPECT_EQ(salesTaxFor(10, plain, true, 0.0725), 0.0);
}

TEST(EntryRules, FigureDescriptionsAndComments) {
  using namespace transactions;
  EXPECT_EQ(figureDescription("2.5", "-HOURS LABOUR"), "2.5 HOURS LABOUR");
  // The figure takes the place of the leading minus and the whole is cut at 30: "123456.5 " uses
  // 9, which leaves room for 21 of the 29 letters.
  EXPECT_EQ(figureDescription("123456.5", "-" + std::string(29, 'A')), "123456.5 " + std::string(21, 'A'));
  EXPECT_EQ(perUnitPriceComment(12.5), "Per Unit Price is $12.5");
  // The price is written without a zero before the point or padding after it.
  EXPECT_EQ(perUnitPriceComment(.25), "Per Unit Price is $.25");
  // The prefix needs text that begins with a number other than zero. It takes 10 of the 30
  // characters, so the last case keeps 20 of what was typed.
  EXPECT_EQ(paymentComment("1234"), "Check No. 1234");
  EXPECT_EQ(paymentComment("ABC"), "ABC");
  EXPECT_EQ(paymentComment("0"), "0");
  EXPECT_EQ(paymentComment("12 PAID IN FULL AT THE DESK"), "Check No. 12 PAID IN FULL AT T");
}

}  // namespace
}  // namespace drav::test
