/*
 * Pins the byte layout of the category and summary files by encoding known values and checking the
 * raw bytes, then by decoding altered bytes back. The record tests work on strings alone: a record
 * goes through encodeCategory, is patched at fixed offsets, and is read with decodeCategory, so
 * they need no folder. The CategoryFilesTest cases go through real files in a temporary folder,
 * comparing file bytes before and after. The writer passed to encodeCategory decides what happens
 * from byte 77 on, and several tests differ only in that choice.
 */
#include "common/data/category_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>

#include "common/data/random_file.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

using E = Encoding;

// Names are not compared, so the expected lists leave them empty. The size is asserted first
// because the loop indexes fields by position; a failed assertion returns from this helper only,
// and the calling test goes on.
void expectLayout(std::span<const FieldSpec> fields, std::initializer_list<FieldSpec> expected) {
  ASSERT_EQ(fields.size(), expected.size());
  std::size_t i = 0;
  for (const FieldSpec& e : expected) {
    EXPECT_EQ(fields[i].offset, e.offset) << "field " << i + 1;
    EXPECT_EQ(fields[i].width, e.width) << "field " << i + 1;
    EXPECT_EQ(fields[i].encoding, e.encoding) << "field " << i + 1;
    ++i;
  }
}

// Each offset is the previous offset plus the previous width, with no padding between: 0 + 20 =
// 20, 20 + 8 = 28, and the flag at 28 ends a 29-byte summary record. The category fields end the
// same way at 79 + 122 = 201.
TEST(CategoryLayouts, EveryFieldAtItsOffset) {
  expectLayout(summaryRecordFields(),
               {{"", 0, 20, E::Text}, {"", 20, 8, E::Double}, {"", 28, 1, E::Text}});
  expectLayout(categoryRecordFields(), {{"", 0, 30, E::Text},
                                        {"", 30, 8, E::Double},
                                        {"", 38, 1, E::Text},
                                        {"", 39, 1, E::Text},
                                        {"", 40, 12, E::Text},
                                        {"", 52, 3, E::Text},
                                        {"", 55, 4, E::Single},
                                        {"", 59, 8, E::Double},
                                        {"", 67, 8, E::Double},
                                        {"", 75, 1, E::Text},
                                        {"", 76, 1, E::Text},
                                        {"", 77, 2, E::Int16},
                                        {"", 79, 122, E::Text}});
}

// A record made in memory, with neither unitPriceBytes nor tail set, unlike one that comes from
// decodeCategory. The count and the quantity are both 3 but stay distinguishable in the bytes: the
// count is a single at 55, the quantity a double at 67.
TransactionCategory everyField() {
  TransactionCategory c;
  c.description = "DUES";
  c.unitPrice = 12.5;
  c.taxable = "Y";
  c.autoBilling = "Y";
  c.autoAccountId = "AB12";
  c.summaryCategory = 12;
  c.postedCount = 3;
  c.postedAmount = 37.5;
  c.postedQuantity = 3;
  c.autoStatus = "A";
  c.pendingFlag = "1";
  c.autoBillingDay = 15;
  return c;
}

TEST(CategoryRecord, EachValueLandsInItsField) {
  const std::string b = encodeCategory(everyField(), CategoryWriter::Transactions);
  ASSERT_EQ(b.size(), 201u);
  EXPECT_EQ(b.substr(0, 30), "DUES" + std::string(26, ' '));
  EXPECT_EQ(getDouble(b, 30), 12.5);
  // Three fields in one look: the two one-byte flags at 38 and 39, then the account ID padded with
  // blanks to its 12 bytes.
  EXPECT_EQ(b.substr(38, 14), "YYAB12        ");
  EXPECT_EQ(b.substr(52, 3), " 12");
  EXPECT_EQ(getSingle(b, 55), 3.0f);
  EXPECT_EQ(getDouble(b, 59), 37.5);
  EXPECT_EQ(getDouble(b, 67), 3.0);
  EXPECT_EQ(b.substr(75, 2), "A1");
  EXPECT_EQ(getInt16(b, 77), 15);
  EXPECT_EQ(b.substr(79), std::string(122, ' '));
}

TEST(CategoryRecord, SummaryCategoryIsWrittenAsDecimalTextCutToThree) {
  // The text has a blank in front of the digits, so 7 becomes " 7" and is padded to " 7 ", while
  // 12 fills the three bytes as " 12".
  const std::pair<float, std::string> cases[] = {
      {7, " 7 "}, {12, " 12"}, {23, " 23"}, {1, " 1 "}, {0, " 0 "}};
  for (const auto& [number, text] : cases) {
    TransactionCategory c = everyField();
    c.summaryCategory = number;
    EXPECT_EQ(encodeCategory(c, CategoryWriter::Transactions).substr(52, 3), text) << number;
  }
}

TEST(CategoryRecord, SummaryCategoryIsReadByTheNumericValueRule) {
  // Blanks around the digits do not matter, and reading stops at the first character that is no
  // part of a number: "1x2" gives 1 and "ab1" gives 0. Each text is exactly three bytes, so
  // replacing it leaves the later offsets where they are.
  const std::pair<std::string, float> cases[] = {
      {" 12", 12}, {" 7 ", 7}, {"7  ", 7}, {"23 ", 23},
      {"   ", 0},  {"ab1", 0}, {"1x2", 1}, {std::string(3, '\0'), 0}};
  for (const auto& [text, number] : cases) {
    std::string b = encodeCategory(everyField(), CategoryWriter::Transactions);
    b.replace(52, 3, text);
    EXPECT_EQ(decodeCategory(b).summaryCategory, number) << text;
  }
}

TEST(CategoryRecord, BillingDayOutsideTheMonthReadsAsDayOne) {
  // Days 0 to 27 are kept, so 0 stays 0 and is not turned into 1. Anything else, from 28 up or
  // below zero, reads as 1.
  const std::pair<int, int> cases[] = {{28, 1}, {-5, 1},    {0, 0},     {27, 27},
                                       {1, 1},  {32767, 1}, {-32768, 1}};
  for (const auto& [stored, read] : cases) {
    std::string b = encodeCategory(everyField(), CategoryWriter::Transactions);
    putInt16(b, 77, static_cast<std::int16_t>(stored));
    const TransactionCategory c = decodeCategory(b);
    EXPECT_EQ(c.autoBillingDay, read) << stored;
    // The transactions program writes back the day it read.
    EXPECT_EQ(getInt16(encodeCategory(c, CategoryWriter::Transactions), 77), read) << stored;
  }
}

TEST(CategoryRecord, UnitPriceBytesAndTailAreKeptAsStored) {
  std::string b = encodeCategory(everyField(), CategoryWriter::Transactions);
  putInt16(b, 77, 5);  // 05 00: a zero byte that must survive
  b.replace(79, 10, "OTHER TOOL");
  const TransactionCategory c = decodeCategory(b);
  EXPECT_EQ(c.unitPriceBytes, b.substr(30, 8));
  // The tail starts at the billing day, not after it: 2 bytes of day plus 122 reserved bytes make
  // 124. The day is therefore held twice, as stored bytes here and as a number in autoBillingDay.
  EXPECT_EQ(c.tail, b.substr(77));
  ASSERT_EQ(c.tail.size(), 124u);
}

TEST(CategoryRecord, ReceivablesRewriteKeepsBytes77To200) {
  std::string b = encodeCategory(everyField(), CategoryWriter::Transactions);
  putInt16(b, 77, 28);  // a day the transactions program would read as 1
  b.replace(79, 20, "RESERVED BY ANOTHER ");
  b[150] = '\0';
  // After this the record holds two different days: autoBillingDay is 1, while the tail still has
  // the stored 28. The receivables writer must take bytes 77 to 200 from the tail, or the day
  // would change on disk.
  TransactionCategory c = decodeCategory(b);
  c.pendingFlag = "1";
  c.postedCount = 0;
  c.postedAmount = 0;
  c.postedQuantity = 0;
  const std::string back = encodeCategory(c, CategoryWriter::Receivables);
  ASSERT_EQ(back.size(), 201u);
  EXPECT_EQ(back.substr(77), b.substr(77));
  // Only the bytes before the posted count at 55 are compared, because the posted fields from
  // there on were set to zero above.
  EXPECT_EQ(back.substr(0, 55), b.substr(0, 55));
  EXPECT_EQ(getDouble(back, 59), 0.0);

  // The transactions program writes the day and blanks instead.
  const std::string mine = encodeCategory(c, CategoryWriter::Transactions);
  EXPECT_EQ(getInt16(mine, 77), 1);
  EXPECT_EQ(mine.substr(79), std::string(122, ' '));
}

// With no bytes read from a file to carry over, this writer falls back to the day in
// autoBillingDay and blanks after it.
TEST(CategoryRecord, ReceivablesWriteOfARecordBuiltInMemory) {
  const std::string b = encodeCategory(everyField(), CategoryWriter::Receivables);
  EXPECT_EQ(getInt16(b, 77), 15);
  EXPECT_EQ(b.substr(79), std::string(122, ' '));
}

// This writer stands between the other two: the day at 77 comes from autoBillingDay, so an edit
// takes effect, while the bytes from 79 on come from the tail.
TEST(CategoryRecord, UtilityWriteKeepsTheReservedBytesAndWritesTheBillingDay) {
  std::string b = encodeCategory(everyField(), CategoryWriter::Transactions);
  putInt16(b, 77, 28);  // read as day 1, as the transactions program reads it
  b.replace(79, 20, "RESERVED BY ANOTHER ");
  b[150] = '\0';
  TransactionCategory c = decodeCategory(b);
  c.description = "NEW NAME";
  c.autoBillingDay = 12;
  const std::string back = encodeCategory(c, CategoryWriter::Utility);
  ASSERT_EQ(back.size(), 201u);
  EXPECT_EQ(back.substr(79), b.substr(79));
  EXPECT_EQ(getInt16(back, 77), 12);
  EXPECT_EQ(back.substr(0, 30), "NEW NAME" + std::string(22, ' '));
  // Bytes 30 to 76, from the unit price to the pending flag, pass through decoding and encoding
  // unchanged.
  EXPECT_EQ(back.substr(30, 47), b.substr(30, 47));
  // A record made on the screen has no bytes of its own there yet.
  EXPECT_EQ(encodeCategory(everyField(), CategoryWriter::Utility).substr(79),
            std::string(122, ' '));
}

TEST(CategoryRecord, OddBytesReadWithoutFault) {
  // Eight bytes of FF form a double that is not a number, two form the integer -1, and three as
  // text hold no digits.
  const std::string junk(201, '\xff');
  const TransactionCategory c = decodeCategory(junk);
  EXPECT_TRUE(std::isnan(c.unitPrice));
  EXPECT_EQ(c.summaryCategory, 0.0f);
  EXPECT_EQ(c.autoBillingDay, 1);  // -1
  // A record cut short is filled out by kind: text with blanks, the price with zero bytes. The
  // tail still gets its full 124 bytes.
  const TransactionCategory shortRecord = decodeCategory("DUES");
  EXPECT_EQ(shortRecord.description, "DUES" + std::string(26, ' '));
  EXPECT_EQ(shortRecord.unitPriceBytes, std::string(8, '\0'));
  EXPECT_EQ(shortRecord.tail.size(), 124u);
}

class CategoryFilesTest : public ::testing::Test {
 protected:
  // Values follow from the record number, so a test can tell which record it got: record 3 costs
  // 4.5, is taxable as an odd number and bills automatically as a multiple of 3.
  void categories(int count) {
    std::vector<TransactionCategory> list;
    for (int i = 1; i <= count; ++i) {
      TransactionCategory c = test::category("CATEGORY " + std::to_string(i), i * 1.5, 8);
      c.taxable = i % 2 ? "Y" : "N";
      c.autoBilling = i % 3 ? "N" : "Y";
      list.push_back(c);
    }
    fixture.categories(list);
  }
  // Order matters: members are built from top to bottom, and both fixture and file take fs. The
  // folder comes first, so it is also destroyed last.
  test::TempFolder folder;
  PosixFileSystem fs;
  test::FixtureBuilder fixture{fs};
  CategoryFile file{fs, kCategoryFileName};
};

TEST_F(CategoryFilesTest, SummaryTablesStoreAndLoad) {
  SummaryCategories tables;
  EXPECT_FALSE(loadSummaryCategories(fs, kSummaryFileName, tables));
  EXPECT_FALSE(test::fileExists(kSummaryFileName));

  SummaryCategories stored = test::summaryCategories();
  stored.names[1] = "PAYMENTS RECEIVED - A LONG NAME";
  stored.amounts[7] = 123.45;
  stored.updateFlags[7] = "U";
  ASSERT_TRUE(storeSummaryCategories(fs, kSummaryFileName, stored));
  const std::string bytes = test::fileBytes(kSummaryFileName);
  ASSERT_EQ(bytes.size(), 23u * 29u);
  EXPECT_EQ(bytes.substr(0, 20), "PAYMENTS RECEIVED - ");
  EXPECT_EQ(bytes.substr(29, 20), "CATEGORY 2          ");
  // Entry n of the tables is record n counted from 1, at (n - 1) * 29; slot 0 of the arrays has no
  // record. The amount of entry 7 is at 174 + 20 = 194.
  EXPECT_EQ(getDouble(bytes, 6 * 29 + 20), 123.45);
  EXPECT_EQ(bytes.substr(6 * 29 + 28, 1), "U");
  EXPECT_EQ(bytes.substr(22 * 29, 20), "CATEGORY 23         ");

  ASSERT_TRUE(loadSummaryCategories(fs, kSummaryFileName, tables));
  EXPECT_EQ(tables.names[1], "PAYMENTS RECEIVED - ");
  EXPECT_EQ(tables.names[23], "CATEGORY 23         ");
  EXPECT_EQ(tables.amounts[7], 123.45);
  EXPECT_EQ(tables.updateFlags[7], "U");
  EXPECT_EQ(tables.updateFlags[8], "N");
}

TEST_F(CategoryFilesTest, ShortSummaryFileLeavesTheMissingEntriesBlank) {
  SummaryCategories stored = test::summaryCategories();
  ASSERT_TRUE(storeSummaryCategories(fs, kSummaryFileName, stored));
  // Keeps 155 bytes: five whole records and half the name of the sixth.
  fixture.raw(kSummaryFileName, test::fileBytes(kSummaryFileName).substr(0, 5 * 29 + 10));
  SummaryCategories tables = test::summaryCategories();
  // A value left from before the load, which must be cleared for an entry the file does not reach.
  tables.amounts[9] = 99;
  ASSERT_TRUE(loadSummaryCategories(fs, kSummaryFileName, tables));
  EXPECT_EQ(tables.names[5], "CATEGORY 5          ");
  EXPECT_EQ(tables.names[6], "CATEGORY 6" + std::string(10, ' '));  // the first 10 bytes survived
  EXPECT_EQ(tables.amounts[6], 0.0);
  EXPECT_EQ(tables.names[9], std::string(20, ' '));
  EXPECT_EQ(tables.amounts[9], 0.0);
  EXPECT_EQ(tables.updateFlags[23], " ");
}

TEST_F(CategoryFilesTest, AFailedStoreLeavesTheOldTables) {
  SummaryCategories old = test::summaryCategories();
  old.amounts[7] = 1;
  ASSERT_TRUE(storeSummaryCategories(fs, kSummaryFileName, old));
  const std::string before = test::fileBytes(kSummaryFileName);
  SummaryCategories changed = old;
  changed.amounts[7] = 2;
  // Fails the write, the flush and the rename in turn, with a new file system each time so that
  // the first call of that kind is the one to fail. The old bytes must survive all three.
  for (int fault = 0; fault < 3; ++fault) {
    FaultyFileSystem faulty;
    if (fault == 0) faulty.failWriteAt = 1;
    if (fault == 1) faulty.failFlushAt = 1;
    if (fault == 2) faulty.failRenameAt = 1;
    EXPECT_FALSE(storeSummaryCategories(faulty, kSummaryFileName, changed)) << fault;
    EXPECT_EQ(test::fileBytes(kSummaryFileName), before) << fault;
  }
  // The temporary file goes with the failure.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(CategoryFilesTest, CountRoundsAndCreatesAMissingFile) {
  EXPECT_EQ(file.count(), 0);
  EXPECT_TRUE(file.exists());
  // The length is divided by 201 and rounded to the nearest whole number: 703 bytes are 3.498
  // records and count as 3, 704 are 3.502 and count as 4. The last record counted can therefore be
  // incomplete.
  const std::pair<std::size_t, int> cases[] = {
      {201 * 41, 41}, {201 * 3 + 100, 3}, {201 * 3 + 101, 4}, {0, 0}};
  for (const auto& [length, count] : cases) {
    fixture.raw(kCategoryFileName, std::string(length, ' '));
    EXPECT_EQ(file.count(), count) << length;
  }
}

TEST_F(CategoryFilesTest, ReadAndWriteRecordN) {
  categories(3);
  TransactionCategory c;
  ASSERT_TRUE(file.read(2, c));
  EXPECT_EQ(c.description, "CATEGORY 2" + std::string(20, ' '));
  EXPECT_EQ(c.unitPrice, 3.0);
  EXPECT_EQ(c.summaryCategory, 8.0f);
  c.summaryCategory = 7;
  c.postedAmount = 10;
  ASSERT_TRUE(file.write(2, c, CategoryWriter::Transactions));
  const std::string bytes = test::fileBytes(kCategoryFileName);
  ASSERT_EQ(bytes.size(), 603u);
  EXPECT_EQ(bytes.substr(201 + 52, 3), " 7 ");
  EXPECT_EQ(getDouble(bytes, 201 + 59), 10.0);
  EXPECT_EQ(bytes.substr(0, 10), "CATEGORY 1");
  EXPECT_EQ(bytes.substr(402, 10), "CATEGORY 3");
  EXPECT_FALSE(file.read(0, c));
  EXPECT_FALSE(file.write(0, c, CategoryWriter::Transactions));
}

TEST_F(CategoryFilesTest, SaveWritesOneWholeRecordToDiskAndStopsAtTheLastRecordNumber) {
  categories(2);
  TransactionCategory c = test::category("DUES", 25, 10);
  // Saving one past the end lengthens the file from 402 to 603 bytes.
  ASSERT_TRUE(file.save(3, c));  // a new record after the last
  const std::string bytes = test::fileBytes(kCategoryFileName);
  ASSERT_EQ(bytes.size(), 603u);
  EXPECT_EQ(bytes.substr(402, 4), "DUES");
  EXPECT_FALSE(file.save(0, c));
  EXPECT_FALSE(file.save(kMaxRecords + 1, c));
  EXPECT_EQ(test::fileBytes(kCategoryFileName), bytes);

  FaultyFileSystem faulty;
  faulty.failFlushAt = 1;
  CategoryFile flushed(faulty, kCategoryFileName);
  EXPECT_FALSE(flushed.save(1, c));  // the save is reported only once it is on disk
}

TEST_F(CategoryFilesTest, SummaryNamesChangeAndEveryOtherByteStays) {
  SummaryCategories tables = test::summaryCategories();
  tables.amounts[7] = 12.5;
  tables.updateFlags[7] = "U";
  ASSERT_TRUE(storeSummaryCategories(fs, kSummaryFileName, tables));
  std::string before = test::fileBytes(kSummaryFileName);
  before[29 * 3 + 15] = '\0';  // a byte another tool left in a name that is not changed
  fixture.raw(kSummaryFileName, before);
  // Indexed by summary number, with slot 0 unused. An empty optional means the name is left alone,
  // which is why the zero byte in name 4 has to survive.
  std::array<std::optional<std::string>, 24> names{};
  names[7] = "RETAIL SALES";
  names[23] = "A NAME OF MORE THAN TWENTY";
  ASSERT_TRUE(storeSummaryNames(fs, kSummaryFileName, names));
  const std::string after = test::fileBytes(kSummaryFileName);
  std::string expected = before;
  expected.replace(29 * 6, 20, "RETAIL SALES        ");
  expected.replace(29 * 22, 20, "A NAME OF MORE THAN ");
  EXPECT_EQ(after, expected);
}

TEST_F(CategoryFilesTest, SummaryNamesAreNotWrittenIntoAShortOrLongFile) {
  std::array<std::optional<std::string>, 24> names{};
  names[1] = "CASH";
  EXPECT_FALSE(storeSummaryNames(fs, kSummaryFileName, names));  // missing
  EXPECT_FALSE(test::fileExists(kSummaryFileName));
  // Only 667 bytes, 23 records of 29, are accepted; one byte less or more is refused and the file
  // stays untouched. Loading is more lenient and fills in what a short file lacks.
  for (std::size_t length : {29u * 22, 29u * 23 - 1, 29u * 23 + 1, 29u * 24}) {
    const std::string bytes(length, 'x');
    fixture.raw(kSummaryFileName, bytes);
    EXPECT_FALSE(storeSummaryNames(fs, kSummaryFileName, names)) << length;
    EXPECT_EQ(test::fileBytes(kSummaryFileName), bytes) << length;
  }
}

TEST_F(CategoryFilesTest, PagesOfTwentyCategories) {
  // The page count rounds up, so 20 categories fit one page and the 21st opens a second.
  const std::pair<int, int> pages[] = {{0, 0}, {1, 1}, {20, 1}, {21, 2}, {40, 2}, {41, 3}};
  for (const auto& [count, number] : pages) EXPECT_EQ(categoryPageCount(count), number) << count;

  categories(41);
  const int count = file.count();
  ASSERT_EQ(count, 41);
  const CategoryPage first = loadCategoryPage(fs, kCategoryFileName, 1, count);
  EXPECT_EQ(first.description[1], "CATEGORY 1" + std::string(20, ' '));
  EXPECT_EQ(first.description[20], "CATEGORY 20" + std::string(19, ' '));
  EXPECT_EQ(first.taxable[1], "Y");
  EXPECT_EQ(first.autoBilling[3], "Y");
  // The page carries prices as their eight stored bytes, so the expected price of record 3 is
  // built as bytes too. The string has its full size before putDouble writes into it.
  std::string price(8, '\0');
  putDouble(price, 0, 4.5);
  EXPECT_EQ(first.unitPriceBytes[3], price);

  const CategoryPage second = loadCategoryPage(fs, kCategoryFileName, 2, count);
  EXPECT_EQ(second.description[1], "CATEGORY 21" + std::string(19, ' '));
  EXPECT_EQ(second.description[20], "CATEGORY 40" + std::string(19, ' '));

  const CategoryPage third = loadCategoryPage(fs, kCategoryFileName, 3, count);
  EXPECT_EQ(third.description[1], "CATEGORY 41" + std::string(19, ' '));
  EXPECT_EQ(third.taxable[1], "Y");
  // Record 41 is alone on page 3. Entries past the count are empty strings, not blanks, so they
  // differ from a stored category with a blank description.
  for (int entry = 2; entry <= 20; ++entry) {
    EXPECT_EQ(third.description[entry], "");
    EXPECT_EQ(third.unitPriceBytes[entry], "");
    EXPECT_EQ(third.taxable[entry], "");
    EXPECT_EQ(third.autoBilling[entry], "");
  }
}

}  // namespace
}  // namespace drav
