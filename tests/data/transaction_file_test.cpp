/*
 * Checks transaction records byte by byte, the numbered file built of them, the kind each summary
 * category gives, and the cleaning of typed file names. The record tests encode a Transaction at a
 * given position, look at the raw bytes by offset and decode them again. The file tests write
 * through a TransactionFile in the fixture's folder and also look at the bytes on disk, so a
 * mistake shared by encoder and decoder still shows.
 */
#include "common/data/transaction_file.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/text/text.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

using E = Encoding;

// The fields lie end to end: each offset is the one before plus its width, as 12 + 8 = 20, and the
// last, 116 + 1, gives the record length of 117.
TEST(TransactionRecordLayout, EveryFieldAtItsOffset) {
  const FieldSpec expected[] = {
      {"", 0, 12, E::Text},    {"", 12, 8, E::Text},   {"", 20, 2, E::Int16},
      {"", 22, 30, E::Text},   {"", 52, 30, E::Text},  {"", 82, 8, E::Double},
      {"", 90, 8, E::Double},  {"", 98, 4, E::Single}, {"", 102, 8, E::Double},
      {"", 110, 4, E::Single}, {"", 114, 1, E::Text},  {"", 115, 1, E::Text},
      {"", 116, 1, E::Text},
  };
  auto fields = transactionRecordFields();
  ASSERT_EQ(fields.size(), std::size(expected));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].offset, expected[i].offset) << "field " << i + 1;
    EXPECT_EQ(fields[i].width, expected[i].width) << "field " << i + 1;
    EXPECT_EQ(fields[i].encoding, expected[i].encoding) << "field " << i + 1;
  }
}

// Every number here is exact in binary floating point, so the tests can compare with plain
// equality.
Transaction sample(const std::string& id = "AB12") {
  Transaction t;
  t.accountId = id;
  t.date = "910605";
  t.description = "DUES";
  t.comment = "Check No. 123";
  t.amount = 25;
  t.salesTax = 1.75;
  t.summaryCategory = 7;
  t.quantity = 2;
  t.category = 4;
  return t;
}

TEST(TransactionRecord, EachValueLandsInItsField) {
  Transaction t = sample();
  t.posted = '0';
  t.billed = '1';
  t.deleted = '0';
  t.recordNumber = 99;  // the position given wins
  const std::string b = encodeTransaction(t, 3);
  ASSERT_EQ(b.size(), 117u);
  EXPECT_EQ(b.substr(0, 12), "AB12        ");
  EXPECT_EQ(b.substr(12, 8), "910605  ");
  // The low byte comes first. The length 2 is given because a plain literal would end at its zero
  // byte.
  EXPECT_EQ(b.substr(20, 2), std::string("\x03\x00", 2));
  EXPECT_EQ(b.substr(22, 30), "DUES" + std::string(26, ' '));
  EXPECT_EQ(b.substr(52, 30), "Check No. 123" + std::string(17, ' '));
  EXPECT_EQ(getDouble(b, 82), 25.0);
  EXPECT_EQ(getDouble(b, 90), 1.75);
  EXPECT_EQ(getSingle(b, 98), 7.0f);
  EXPECT_EQ(getDouble(b, 102), 2.0);
  EXPECT_EQ(getSingle(b, 110), 4.0f);
  EXPECT_EQ(b.substr(114), "010");

  const Transaction back = decodeTransaction(b);
  // The account id keeps its padding to 12 characters, unlike the date.
  EXPECT_EQ(back.accountId, "AB12        ");
  EXPECT_EQ(back.date, "910605");  // trimmed of its trailing blanks
  EXPECT_EQ(back.recordNumber, 3);
  EXPECT_EQ(back.summaryCategory, 7.0f);
  EXPECT_EQ(back.category, 4.0f);
  EXPECT_EQ(back.posted, '0');
  EXPECT_EQ(back.billed, '1');
  EXPECT_EQ(back.deleted, '0');
}

TEST(TransactionRecord, NewRecordsHaveAllThreeFlagsOne) {
  EXPECT_EQ(encodeTransaction(Transaction{}, 1).substr(114), "111");
}

TEST(TransactionRecord, DamagedRecordsReadWithoutFault) {
  // With every bit set, a double is a NaN and a two-byte signed integer is -1.
  std::string b(117, '\xff');
  const Transaction t = decodeTransaction(b);
  EXPECT_TRUE(std::isnan(t.amount));
  EXPECT_EQ(t.recordNumber, -1);
  // These 16 bytes hold the 12 of the account id and only 4 of the date's 8; every later field
  // lies past the end.
  const Transaction shortRecord = decodeTransaction("AB12        9106");
  EXPECT_EQ(shortRecord.date, "9106");
  EXPECT_EQ(shortRecord.posted, ' ');
  EXPECT_EQ(shortRecord.amount, 0.0);
}

// A record read into one read before holds nothing of the earlier one: every field is the
// later record's, whatever was longer or set before (a short record reads blanks and zeros).
TEST(TransactionRecord, ReadIntoARecordReadBeforeKeepsNothingOfIt) {
  Transaction longer = sample();
  longer.description = std::string(30, 'D');
  longer.comment = std::string(30, 'C');
  longer.posted = '0';
  Transaction cleared;
  cleared.accountId = "Z";
  cleared.date = "960704";
  const std::string inputs[] = {encodeTransaction(cleared, 2), encodeTransaction(sample(), 9),
                                std::string(117, '\xff'), "AB12        9106", ""};
  for (const std::string& bytes : inputs) {
    Transaction into = decodeTransaction(encodeTransaction(longer, 5));
    decodeTransactionInto(bytes, into);
    const Transaction fresh = decodeTransaction(bytes);
    // Encoded bytes are compared because a NaN amount never equals itself. The encoding takes its
    // number from the position argument and pads the date, so a stale record number or leftover
    // blanks would not show here; the next two checks look at those directly.
    EXPECT_EQ(encodeTransaction(into, 1), encodeTransaction(fresh, 1)) << visibleBytes(bytes);
    EXPECT_EQ(into.recordNumber, fresh.recordNumber) << visibleBytes(bytes);
    EXPECT_EQ(into.date, fresh.date) << visibleBytes(bytes);
  }
}

class TransactionFileTest : public ::testing::Test {
 protected:
  test::TempFolder folder;
  PosixFileSystem fs;
  test::FixtureBuilder fixture{fs};
  TransactionFile file{fs, "JUNE.TRN"};
};

TEST_F(TransactionFileTest, EmptyFileCountsNoneAndAppendingStartsAtOne) {
  EXPECT_EQ(file.count(), 0);
  EXPECT_FALSE(file.exists());  // counting does not create the file
  ASSERT_TRUE(file.write(1, sample()));
  ASSERT_TRUE(file.write(2, sample("CD34")));
  EXPECT_EQ(file.count(), 2);
  const std::string bytes = test::fileBytes("JUNE.TRN");
  ASSERT_EQ(bytes.size(), 234u);
  EXPECT_EQ(getInt16(bytes, 20), 1);
  // Record n starts at 117 * (n - 1) and its number lies 20 bytes in, so the second one is at 137.
  EXPECT_EQ(getInt16(bytes, 117 + 20), 2);
  Transaction t;
  ASSERT_TRUE(file.read(2, t));
  EXPECT_EQ(t.accountId, "CD34        ");
  EXPECT_EQ(t.recordNumber, 2);
}

// With one record in the file, position 1 rewrites it and 2 would append, while 3 would leave a
// gap. A refused write neither creates nor lengthens the file.
TEST_F(TransactionFileTest, WritesOnlyInPlaceOrOnePastTheEnd) {
  EXPECT_FALSE(file.write(2, sample()));
  EXPECT_FALSE(file.exists());
  ASSERT_TRUE(file.write(1, sample()));
  EXPECT_FALSE(file.write(0, sample()));
  EXPECT_FALSE(file.write(-1, sample()));
  EXPECT_FALSE(file.write(3, sample()));
  EXPECT_EQ(test::fileBytes("JUNE.TRN").size(), 117u);
}

TEST_F(TransactionFileTest, DeletedRecordKeepsItsNumberAndTheNextAppendTakesCountPlusOne) {
  fixture.transactions("JUNE.TRN", {sample("A1"), sample("A2"), sample("A3")});
  Transaction t;
  ASSERT_TRUE(file.read(2, t));
  // Deleting only sets this flag to '0'; all three records stay in place, so the append goes to 3
  // + 1 = 4.
  t.deleted = '0';
  ASSERT_TRUE(file.write(2, t));
  ASSERT_TRUE(file.write(file.count() + 1, sample("A4")));
  ASSERT_EQ(file.count(), 4);
  ASSERT_TRUE(file.read(2, t));
  EXPECT_EQ(t.deleted, '0');
  EXPECT_EQ(t.recordNumber, 2);
  ASSERT_TRUE(file.read(4, t));
  EXPECT_EQ(t.accountId, "A4          ");
  EXPECT_EQ(t.recordNumber, 4);
}

TEST_F(TransactionFileTest, ReadsOfMissingFilesFail) {
  Transaction t;
  EXPECT_FALSE(file.read(1, t));
  EXPECT_FALSE(file.exists());
}

TEST_F(TransactionFileTest, AppendIsRefusedPastTheLastRecordNumber) {
  // Blank records count like any others, so this fills the file up to 32767, the largest value the
  // two-byte number field holds. Number 32768 would not fit, but the last record, at offset 117 *
  // 32766, can still be rewritten in place.
  fixture.raw("JUNE.TRN", std::string(117u * 32767u, ' '));
  EXPECT_EQ(file.count(), 32767);
  EXPECT_FALSE(file.write(32768, sample()));
  EXPECT_EQ(test::fileBytes("JUNE.TRN").size(), 117u * 32767u);
  EXPECT_TRUE(file.write(32767, sample()));
  EXPECT_EQ(getInt16(test::fileBytes("JUNE.TRN"), 117 * 32766 + 20), 32767);
}

TEST(TransactionKinds, BySummaryCategory) {
  for (int s = 1; s <= 6; ++s) EXPECT_EQ(kindOf(s), TransactionKind::Payment) << s;
  for (int s = 7; s <= 22; ++s) EXPECT_EQ(kindOf(s), TransactionKind::Charge) << s;
  EXPECT_EQ(kindOf(23), TransactionKind::Credit);
  EXPECT_EQ(kindOf(0), TransactionKind::Charge);
  EXPECT_EQ(kindOf(24), TransactionKind::Charge);
  EXPECT_EQ(kindOf(-1), TransactionKind::Charge);
}

// The cut to 8 characters comes before blanks are removed: three blanks and abcdefgh are cut to
// three blanks and abcde, which gives ABCDE. Blanks inside a name go too, and nothing from the
// first dot on is kept.
TEST(TransactionFileName, TypedNamesAreCleaned) {
  const std::pair<std::string, std::string> cases[] = {
      {"june.trn", "JUNE"},
      {"ju ne", "JUNE"},
      {".", ""},
      {"", ""},
      {"        ", ""},
      {"  may  ", "MAY"},
      {"abcdefghij", "ABCDEFGH"},  // the field takes 8 characters
      {"   abcdefgh", "ABCDE"},    // ... before blanks are trimmed
      {"1234567.TRN", "1234567"},
      {"a.b.c", "A"},
      {"$_-~!#%&", "$_-~!#%&"},
      {"'()@^{}", "'()@^{}"},
  };
  for (const auto& [typed, name] : cases) EXPECT_EQ(cleanTransactionFileName(typed), name) << typed;
}

TEST(TransactionFileName, NothingLeadsOutOfTheDataFolder) {
  // Unwanted characters are dropped, not replaced, so a/b gives AB, while ../x gives nothing
  // because the name ends at its first dot. The literal with \x1b is split because a following b
  // would be read as one more hex digit.
  const std::pair<std::string, std::string> cases[] = {
      {"../x", ""},
      {"a/b", "AB"},
      {"a\\b", "AB"},
      {"/etc", "ETC"},
      {"c:x", "CX"},
      {std::string("a\0b", 3), "AB"},
      {"a\x01\x1b"
       "b",
       "AB"},
      {"a*?<>|\"b", "AB"},
      {"\xC9t\xE9", "T"},
  };
  for (const auto& [typed, name] : cases) EXPECT_EQ(cleanTransactionFileName(typed), name) << typed;
}

}  // namespace
}  // namespace drav
