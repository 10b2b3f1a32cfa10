// Charge Code Maintenance: the list and its pages, adding a code and an automatic charge, viewing
// and changing one, and every refusal, with TRANS.CAT written one whole record at a time.
#include "common/data/random_file.h"
#include "common/data/record_codec.h"
#include "tests/console/console_fixture.h"
#include "tests/utility/utility_fixture.h"

namespace drav::test {
namespace {

// A code's number is its place in this list, and the tests rely on it: code 1 is a payment, code 2
// the automatic charge to ADAMS, and a new code becomes number 4.
std::vector<TransactionCategory> starterCodes() {
  TransactionCategory rent = category("SHOP RENT", 250, 10);
  rent.autoBilling = "Y";
  rent.autoAccountId = "ADAMS";
  rent.autoBillingDay = 1;
  return {category("CASH PAYMENT", 1, 1), rent, category("'NOTE", 0, 19)};
}

// Each test types a whole key sequence from the utility menu, then reads the screen where the keys
// ran out. To look at a later step it runs the same keys again with more added. TRANS.CAT stays on
// disk between the runs of one test, so a run that saves has to come after those that expect the
// old file.
class ChargeCodes : public UtilityTest {
 protected:
  // ADAMS and BAKER have to be on file because the account item refuses an ID it cannot find.
  void SetUp() override {
    UtilityTest::SetUp();
    h.fixture.accounts({account("ADAMS", "Adams Supply"), account("BAKER", "Baker & Sons")});
    h.fixture.categories(starterCodes());
    // Read after the categories are written, so it holds their exact bytes. A test that writes
    // other categories and compares with `before` has to read it again.
    before = fileBytes("TRANS.CAT");
  }
  // A run from the start into Charge Code Maintenance and on with `keys`.
  bool codesAfter(const std::string& keys) {
    h.typeText("2" ENTER + keys);
    return waits();
  }
  // Record `n` counts from 1, so record 4 starts at byte 3 * 201 = 603. A start beyond the end of
  // the file makes substr throw, which fails the test.
  std::string record(int n) const {
    return fileBytes("TRANS.CAT").substr(static_cast<std::size_t>(n - 1) * 201, 201);
  }

  std::string before;  // TRANS.CAT as the fixture wrote it
};

TEST_F(ChargeCodes, TheListShowsEachCodesSettings) {
  ASSERT_TRUE(codesAfter(""));
  EXPECT_EQ(h.text(2, 28, 23), "CHARGE CODE MAINTENANCE");
  // Number, description, unit price, taxable, summary category, automatic billing, and for an
  // automatic charge its account, status and billing day.
  EXPECT_EQ(h.row(3).substr(0, 79),
            "  No. Description                   Unit Price Tax Sum Auto Account      St Day");
  EXPECT_EQ(h.fg(3, 3), 12);
  // A code without automatic billing leaves account, status and day blank, though its record does
  // hold a status and a day.
  EXPECT_EQ(h.row(4),
            "    1 CASH PAYMENT                        1.00  N    1   N" + std::string(22, ' '));
  EXPECT_EQ(h.row(5),
            "    2 SHOP RENT                         250.00  N   10   Y  ADAMS         A   1 ");
  EXPECT_EQ(h.fg(4, 7), 14);
  EXPECT_EQ(h.fg(5, 7), 10);  // an automatic charge in light green
  // Three codes fill rows 4 to 6, so row 7 is the first that must stay empty.
  EXPECT_EQ(h.row(7), std::string(80, ' '));
  EXPECT_EQ(h.text(24, 2, 49), "Number to VIEW or CHANGE, A to ADD, ESC to EXIT: ");
  EXPECT_EQ(h.text(25, 2, 37), "PgDn PgUp Home End Up Dn: other pages");
  EXPECT_EQ(h.text(25, 66, 11), "Page 1 of 1");
  EXPECT_EQ(h.screen().cursorRow, 24);
  // The prompt starts in column 2 and is 49 characters long, so the answer field begins in column
  // 51.
  EXPECT_EQ(h.screen().cursorCol, 51);
}

TEST_F(ChargeCodes, TwentyCodesAPageTurnedByThePagingKeys) {
  std::vector<TransactionCategory> many;
  // 41 codes make two full pages of 20 and a third holding a single code, which tests both a full
  // page and a nearly empty one.
  for (int n = 1; n <= 41; ++n) many.push_back(category("CODE " + std::to_string(n), n, 9));
  h.fixture.categories(many);
  // The lengths given to std::string count two bytes a key. With a length the constructor takes
  // every byte, where without one it would stop at the first zero byte. The blank ending each
  // first code keeps "CODE 1 " from matching CODE 10.
  const struct {
    std::string keys;
    std::string page;
    std::string firstCode;
    int lastRow;  // the row of the page's last code
  } cases[] = {
      {"", "Page 1 of 3", "CODE 1 ", 23},
      {std::string(KEY_PGDN, 2), "Page 2 of 3", "CODE 21 ", 23},
      {std::string(KEY_END, 2), "Page 3 of 3", "CODE 41 ", 4},
      {std::string(KEY_END KEY_PGDN, 4), "Page 3 of 3", "CODE 41 ", 4},
      {std::string(KEY_END KEY_UP, 4), "Page 2 of 3", "CODE 21 ", 23},
      {std::string(KEY_PGDN KEY_HOME, 4), "Page 1 of 3", "CODE 1 ", 23},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(codesAfter(c.keys)) << c.page;
    EXPECT_EQ(h.text(25, 66, 11), c.page);
    EXPECT_EQ(h.text(4, 7, static_cast<int>(c.firstCode.size())), c.firstCode) << c.page;
    EXPECT_NE(h.text(c.lastRow, 7, 4), "    ") << c.page;
    // Only a short page has a list row below its last code; under a full page, row 24 holds the
    // prompt.
    if (c.lastRow < 23) {
      EXPECT_EQ(h.row(c.lastRow + 1), std::string(80, ' ')) << c.page;
    }
    // The cursor stays in the answer field.
    EXPECT_EQ(h.screen().cursorRow, 24);
  }
}

TEST_F(ChargeCodes, ANewCodeIsAddedAsTheNextRecordWithBlankReservedBytes) {
  // The answers are description, price, taxable and summary category, then ENTER for the offered N
  // of automatic billing. That skips account, status and day and goes straight to the save
  // question, where S is offered.
  const std::string keys = "A" ENTER "SHOP SUPPLIES" ENTER "12.5" ENTER "y" ENTER "15" ENTER ENTER;
  ASSERT_TRUE(codesAfter(keys));
  EXPECT_EQ(h.text(2, 32, 15), "ADD CHARGE CODE");
  EXPECT_EQ(h.text(4, 10, 15) + h.text(4, 41, 1), "Charge Code No:4");
  EXPECT_EQ(h.text(9, 41, 16), "15 CATEGORY 15  ");
  EXPECT_EQ(h.text(7, 41, 11), "$     12.50");
  EXPECT_EQ(h.text(23, 13, 37), "S to SAVE, C to CHANGE, A to ABORT: S");
  ASSERT_TRUE(codesAfter(keys + ENTER));
  EXPECT_EQ(h.row(7).substr(0, 58), "    4 SHOP SUPPLIES                      12.50  Y   15   N");

  const std::string bytes = fileBytes("TRANS.CAT");
  ASSERT_EQ(bytes.size(), 4u * 201);
  // Adding only appends: the three records already there must stay the same byte for byte.
  EXPECT_EQ(bytes.substr(0, 3 * 201), before);
  // The fields follow one another without gaps: description at 0, price at 30, the two flags at
  // 38, account at 40, summary category at 52, the posted counts from 55 to 74, status and pending
  // flag at 75, billing day at 77. The reserved bytes from 79 on fill the record: 79 + 122 = 201.
  const std::string added = record(4);
  EXPECT_EQ(added.substr(0, 30), fitWidth("SHOP SUPPLIES", 30));
  EXPECT_EQ(getDouble(added, 30), 12.5);
  // The taxable answer was typed as a small y and is stored as a capital.
  EXPECT_EQ(added.substr(38, 2), "YN");
  EXPECT_EQ(added.substr(40, 12), std::string(12, ' '));
  EXPECT_EQ(added.substr(52, 3), " 15");
  EXPECT_EQ(getSingle(added, 55), 0.0f);
  EXPECT_EQ(getDouble(added, 59), 0.0);
  EXPECT_EQ(getDouble(added, 67), 0.0);
  EXPECT_EQ(added.substr(75, 2), "A1");  // due this period
  // The billing day is stored as 1 even though this code is not automatic and was never asked for
  // one.
  EXPECT_EQ(getInt16(added, 77), 1);
  EXPECT_EQ(added.substr(79), std::string(122, ' '));
}

TEST_F(ChargeCodes, AnAutomaticChargeNamesAnAccountOnFileAndItsDay) {
  // The ID is typed in small letters with a blank inside and must still find BAKER. The ENTER
  // after it takes the offered status A, and 5 is the billing day.
  const std::string keys = "A" ENTER "MONTHLY SERVICE" ENTER "45" ENTER ENTER "11" ENTER "Y" ENTER
                           "ba ker" ENTER ENTER "5" ENTER;
  ASSERT_TRUE(codesAfter(keys));
  EXPECT_EQ(h.text(12, 41, 12), "BAKER       ");
  EXPECT_EQ(h.text(12, 54, 12), "Baker & Sons");
  EXPECT_EQ(h.text(14, 41, 2), " 5");
  ASSERT_TRUE(codesAfter(keys + ENTER));
  const TransactionCategory added = decodeCategory(record(4));
  EXPECT_EQ(added.autoBilling, "Y");
  EXPECT_EQ(added.autoAccountId, "BAKER       ");  // as the account file keeps the ID
  EXPECT_EQ(added.autoStatus, "A");
  EXPECT_EQ(added.pendingFlag, "1");
  EXPECT_EQ(added.autoBillingDay, 5);
  EXPECT_EQ(added.summaryCategory, 11.0f);
}

TEST_F(ChargeCodes, ARefusedValueIsAskedAgainShadedInItsField) {
  // Item 2 of code 2 (row 7), changed by number: the question row then says what is asked.
  const std::string refused = "2" ENTER "2" ENTER "1.234" ENTER "x";
  ASSERT_TRUE(codesAfter(refused));
  // The field shows the price still in force, not the refused text: 250 and seven shades fill its
  // ten columns.
  EXPECT_EQ(h.text(7, 41, 10), "250" + shades(7));
  EXPECT_EQ(h.bg(7, 41), 11);
  EXPECT_EQ(trim(h.row(23)), "Item 2: type it again");
  ASSERT_TRUE(codesAfter(refused + "9.5" ENTER));
  EXPECT_EQ(trim(h.row(23)), "Item to Change (0 = DONE): 0");
  // Adding: the items follow one another, and the row is blank again for the next one.
  const std::string adding = "A" ENTER "DUES" ENTER "-5" ENTER "x";
  ASSERT_TRUE(codesAfter(adding));
  EXPECT_EQ(h.text(7, 41, 10), "1" + shades(9));  // a new code offers a price of 1
  EXPECT_EQ(trim(h.row(23)), "Item 2: type it again");
  ASSERT_TRUE(codesAfter(adding + "5" ENTER));
  // Had the note stayed, it would name item 2 while item 3 is being asked.
  EXPECT_EQ(h.row(23), std::string(80, ' '));
}

TEST_F(ChargeCodes, ACodeNotWrittenOnAFullDiskSaysSo) {
  h.files.failKind = FileError::DiskFull;
  // Counted from the writes made so far, so the next write is the one that fails, whatever the
  // fixture wrote before. The failure kind decides the message: without it, the same failure reads
  // only "cannot be written".
  h.files.failWriteAt = h.files.writes + 1;
  ASSERT_TRUE(codesAfter("2" ENTER "1" ENTER "RENT" ENTER "0" ENTER ENTER));
  EXPECT_EQ(message(), "The disk is full: TRANS.CAT cannot be written ... Key to CONTINUE");
  EXPECT_EQ(fileBytes("TRANS.CAT"), before);
}

TEST_F(ChargeCodes, BadValuesAreRefusedOnTheMessageLineAndNothingIsWritten) {
  // To each item of a new code, with the values before it accepted.
  const std::string description = "A" ENTER;
  const std::string price = description + "DUES" ENTER;
  const std::string taxable = price + ENTER;
  const std::string summary = taxable + ENTER;
  const std::string automatic = summary + "10" ENTER;
  const std::string account = automatic + "Y" ENTER;
  const std::string status = account + "ADAMS" ENTER;
  const std::string day = status + ENTER;
  const struct {
    std::string keys;
    std::string message;
  } cases[] = {
      {description + ENTER, "A charge code needs a description"},
      {description + "   " ENTER, "A charge code needs a description"},
      {price + "1000000" ENTER, "The largest amount is 999999.99"},
      {price + "1.234" ENTER, "An amount has at most two decimals"},
      {price + "-5" ENTER, "\"-5\": an amount cannot be below 0"},
      {summary + ENTER, "The summary category is a number from 1 to 23"},
      {summary + "24" ENTER, "The summary category is a number from 1 to 23"},
      {summary + "21" ENTER, "Summary category 21 holds the sales tax that posting adds"},
      {summary + "22" ENTER, "Summary category 22 is kept for the late charges"},
      {price + ENTER "Y" ENTER "3" ENTER, "Payments and credits carry no sales tax"},
      {price + ENTER "Y" ENTER "23" ENTER, "Payments and credits carry no sales tax"},
      {price + ENTER "Y" ENTER "8" ENTER, "Summary category 8 is for tax-exempt sales"},
      {summary + "2" ENTER "Y" ENTER, "An automatic charge must be a charge (summary 7 to 20)"},
      {account + ENTER, "An automatic charge needs an account"},
      {account + "NOBODY" ENTER, "Customer NOBODY Not on File"},
      {status + "X" ENTER, "The status is A (charged) or I (stopped)"},
      {day + "28" ENTER, "The billing day is 0 (every run) or a day from 1 to 27"},
      {day + "1x" ENTER, "The billing day is 0 (every run) or a day from 1 to 27"},
  };
  for (const auto& c : cases) {
    // The bell count keeps growing over the runs, so each case compares with the count just before
    // it.
    const int bells = h.terminal.bells;
    ASSERT_TRUE(codesAfter(c.keys)) << c.message;
    EXPECT_EQ(message(), c.message + " ... Key to CONTINUE");
    EXPECT_EQ(h.terminal.bells, bells + 1) << c.message;
    // After a key the item is asked again; ESC abandons the new code.
    ASSERT_TRUE(codesAfter(c.keys + "x" ESC)) << c.message;
    EXPECT_EQ(h.text(24, 2, 25), "Number to VIEW or CHANGE,") << c.message;
    EXPECT_EQ(fileBytes("TRANS.CAT"), before) << c.message;
  }
}

TEST_F(ChargeCodes, ACodeIsViewedWholeWithWhatPostingCounted) {
  std::vector<TransactionCategory> codes = starterCodes();
  codes[1].postedCount = 3;
  codes[1].postedAmount = 750;
  codes[1].postedQuantity = 3;
  h.fixture.categories(codes);
  // The file was just written again with counts in code 2, so the copy from SetUp no longer
  // matches it.
  before = fileBytes("TRANS.CAT");
  ASSERT_TRUE(codesAfter("2" ENTER));
  const struct {
    int row;
    std::string label, value;
  } lines[] = {
      {4, "Charge Code No:", "2"},
      {6, "1. Description:", "SHOP RENT"},
      {7, "2. Unit Price:", "$    250.00"},
      {8, "3. Taxable (Y or N):", "N"},
      {9, "4. Summary Category:", "10 CATEGORY 10"},
      {11, "5. Automatic Billing (Y or N):", "Y"},
      {12, "6. Account ID:", "ADAMS        Adams Supply"},
      {13, "7. Status (A or I):", "A"},
      {14, "8. Billing Day (0-27):", " 1"},
      {16, "Posted Count:", "     3"},
      {17, "Posted Amount:", "$    750.00"},
      {18, "Posted Quantity:", "     3.00"},
  };
  for (const auto& line : lines) {
    EXPECT_EQ(h.text(line.row, 10, static_cast<int>(line.label.size())), line.label);
    EXPECT_EQ(h.text(line.row, 41, static_cast<int>(line.value.size())), line.value) << line.label;
  }
  EXPECT_EQ(h.text(2, 27, 26), "VIEW OR CHANGE CHARGE CODE");
  EXPECT_EQ(h.text(23, 13, 29), "Item to Change (0 = DONE): 0 ");
  // Nothing changed: ENTER goes back to the list without a question.
  ASSERT_TRUE(codesAfter("2" ENTER ENTER));
  EXPECT_EQ(h.text(24, 2, 25), "Number to VIEW or CHANGE,");
  EXPECT_EQ(fileBytes("TRANS.CAT"), before);
}

TEST_F(ChargeCodes, AChangeRewritesOnlyItsRecordAndKeepsTheReservedBytesAndCounts) {
  // Code 2 starts at byte 201. Its reserved area gets foreign text and a zero byte, which a
  // rewrite that rebuilt the record from its known fields, or cut text at a zero, would lose. The
  // counts and the pending flag are set away from a new code's values so that a reset would show.
  std::string bytes = before;
  bytes.replace(201 + 79, 19, "ANOTHER TOOL'S DATA");
  bytes[201 + 150] = '\0';
  putSingle(bytes, 201 + 55, 3);
  putDouble(bytes, 201 + 59, 750);
  putText(bytes, 201 + 76, 1, "0");  // charged this period already
  h.fixture.raw("TRANS.CAT", bytes);
  // Item 2 becomes 275 and item 8 becomes 0; the last 0 ends the changes and brings up the save
  // question.
  const std::string keys = "2" ENTER "2" ENTER "275" ENTER "8" ENTER "0" ENTER "0" ENTER;
  ASSERT_TRUE(codesAfter(keys));
  EXPECT_EQ(h.text(23, 13, 24), "S to SAVE, A to ABORT: S");
  ASSERT_TRUE(codesAfter(keys + ENTER));
  // Starts from the planted bytes and alters just the price at 30 and the billing day at 77, so
  // the comparison covers every other byte of the file.
  std::string expected = bytes;
  putDouble(expected, 201 + 30, 275);
  putInt16(expected, 201 + 77, 0);
  EXPECT_EQ(fileBytes("TRANS.CAT"), expected);
}

TEST_F(ChargeCodes, EscAtAChangedCodeAsksWhetherToSave) {
  const std::string keys = "1" ENTER "1" ENTER "CASH" ENTER ESC;
  ASSERT_TRUE(codesAfter(keys));
  EXPECT_EQ(h.text(23, 13, 24), "S to SAVE, A to ABORT: S");
  // The abort comes before the save, since it has to find the file still as the fixture wrote it.
  ASSERT_TRUE(codesAfter(keys + "A" ENTER));
  EXPECT_EQ(fileBytes("TRANS.CAT"), before);
  ASSERT_TRUE(codesAfter(keys + ENTER));
  EXPECT_EQ(record(1).substr(0, 30), fitWidth("CASH", 30));
}

// Setting item 5 to Y leads on through items 6, 7 and 8 before another item can be chosen.
// Otherwise the code could reach the save question as an automatic charge without an account.
TEST_F(ChargeCodes, TurningAutomaticBillingOnAsksForItsAccountStatusAndDay) {
  h.fixture.categories({category("LOCKER", 10, 12)});
  before = fileBytes("TRANS.CAT");
  ASSERT_TRUE(codesAfter("1" ENTER "5" ENTER "Y" ENTER));
  EXPECT_EQ(h.screen().cursorRow, 12);
  EXPECT_EQ(h.screen().cursorCol, 41);
  const std::string keys = "1" ENTER "5" ENTER "Y" ENTER "ADAMS" ENTER "I" ENTER "0" ENTER;
  ASSERT_TRUE(codesAfter(keys));
  EXPECT_EQ(h.text(23, 13, 27), "Item to Change (0 = DONE): ");
  // The first ENTER takes the offered 0, meaning done, and the second takes the offered S.
  ASSERT_TRUE(codesAfter(keys + ENTER ENTER));
  const TransactionCategory changed = decodeCategory(record(1));
  EXPECT_EQ(changed.autoBilling, "Y");
  EXPECT_EQ(changed.autoAccountId, "ADAMS       ");
  EXPECT_EQ(changed.autoStatus, "I");
  EXPECT_EQ(changed.autoBillingDay, 0);
}

TEST_F(ChargeCodes, ANumberNotOnFileIsRefused) {
  // With three codes on file, 4 is the first number past the end, 0 lies below the first, and
  // 99999 is beyond the 32,767 records the file can hold.
  for (const char* number : {"4", "0", "99999"}) {
    ASSERT_TRUE(codesAfter(std::string(number) + ENTER)) << number;
    EXPECT_EQ(message(), "Charge Code " + std::string(number) + " Not On File ... Key to CONTINUE");
  }
}

TEST_F(ChargeCodes, ThirtyTwoThousandSevenHundredSixtySevenCodesAreTheMost) {
  // Blank records are enough here, since the limit is on how many there are. At 20 a page, 32,767
  // codes need 1,639 pages, the last holding 7.
  const std::string full(static_cast<std::size_t>(kMaxRecords) * 201, ' ');
  h.fixture.raw("TRANS.CAT", full);
  // The refusal comes as soon as A is answered, before a description is asked for.
  ASSERT_TRUE(codesAfter("A" ENTER));
  EXPECT_EQ(message(), "TRANS.CAT holds 32,767 charge codes, the most it can ... Key to CONTINUE");
  EXPECT_EQ(h.text(25, 66, 14), "Page 1 of 1639");
  EXPECT_EQ(fileBytes("TRANS.CAT").size(), full.size());
}

TEST_F(ChargeCodes, ADamagedFileIsRefusedAndLeftAsItIs) {
  // Three records and 50 bytes make 653, which is not a multiple of 201. The screen must go back
  // to the menu without cutting off or filling up the odd bytes.
  const std::string damaged = before + std::string(50, 'x');
  h.fixture.raw("TRANS.CAT", damaged);
  ASSERT_TRUE(codesAfter(""));
  EXPECT_EQ(message(),
            "TRANS.CAT is damaged: it is not whole 201-byte records ... Key to CONTINUE");
  ASSERT_TRUE(codesAfter("x"));
  EXPECT_EQ(h.text(8, 27, 12), "UTILITY MENU");
  EXPECT_EQ(fileBytes("TRANS.CAT"), damaged);
}

TEST_F(ChargeCodes, AFailedWriteIsToldAndLeavesNoPartialRecord) {
  // No failure kind is set here, so the plain message is expected instead of the one for a full
  // disk.
  h.files.failWriteAt = h.files.writes + 1;
  ASSERT_TRUE(codesAfter("A" ENTER "DUES" ENTER ENTER ENTER "12" ENTER ENTER ENTER));
  EXPECT_EQ(message(), "TRANS.CAT cannot be written ... Key to CONTINUE");
  EXPECT_EQ(fileBytes("TRANS.CAT"), before);
}

TEST_F(ChargeCodes, WithoutACategoryFileTheFirstCodeMakesIt) {
  // A missing file counts as one with no codes, whereas a damaged one is refused.
  std::filesystem::remove("TRANS.CAT");
  ASSERT_TRUE(codesAfter("A" ENTER "CASH PAYMENT" ENTER ENTER ENTER "1" ENTER ENTER ENTER));
  EXPECT_EQ(fileBytes("TRANS.CAT").size(), 201u);
  EXPECT_EQ(record(1).substr(0, 12), "CASH PAYMENT");
}

TEST_F(ChargeCodes, WithoutSummaryCategoriesTheStandardOnesAreOffered) {
  std::filesystem::remove("SUMMARY.CAT");
  ASSERT_TRUE(codesAfter(""));
  EXPECT_EQ(h.text(7, 20, 34), "A SUMMARY file has not been found!");
  EXPECT_EQ(h.text(9, 20, 53), "Create the 23 standard summary categories (Y or N): Y");
  // N has to be tried first: the run that accepts the offer writes SUMMARY.CAT, and the question
  // would not come up again.
  ASSERT_TRUE(codesAfter("N" ENTER));
  EXPECT_EQ(h.text(8, 27, 12), "UTILITY MENU");
  EXPECT_FALSE(fileExists("SUMMARY.CAT"));
  ASSERT_TRUE(codesAfter(ENTER "2" ENTER));
  // Code 2 has summary category 10, which now shows its standard name instead of the fixture's
  // CATEGORY 10.
  EXPECT_EQ(h.text(9, 41, 10), "10 RENTALS");
  SummaryCategories tables;
  ASSERT_TRUE(loadSummaryCategories(h.files, "SUMMARY.CAT", tables));
  // The names are indexed by category number itself, so 21 is the category posting uses for sales
  // tax.
  EXPECT_EQ(tables.names[21], fitWidth("SALES TAX", 20));
}

}  // namespace
}  // namespace drav::test
