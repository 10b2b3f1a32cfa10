/*
 * Pins down the 302-byte account record and the file that holds such records one after another,
 * numbered from 1. The record tests encode an Account, look at the bytes at fixed offsets and
 * decode them again; the balances tests then hold the partial read and store to the result of a
 * whole decode and encode. The file tests lay down files through a fixture, work on them through
 * AccountFile and check the raw bytes where the stored form matters. Searching relies on records
 * in ascending order of id, and its tests check which records are read as well as the answer.
 */
#include "common/data/account_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tests/support/harness.h"

namespace drav {
namespace {

using E = Encoding;

// The fields follow each other without a gap: each offset is the one before plus its width, up to
// 278 + 24 = 302. A changed width therefore moves all later fields and breaks files already
// written.
TEST(AccountRecordLayout, EveryFieldAtItsOffset) {
  // The names are left empty because only offset, width and encoding are compared.
  const FieldSpec expected[] = {
      {"", 0, 12, E::Text},    {"", 12, 30, E::Text},   {"", 42, 27, E::Text},
      {"", 69, 27, E::Text},   {"", 96, 25, E::Text},   {"", 121, 15, E::Text},
      {"", 136, 10, E::Text},  {"", 146, 14, E::Text},  {"", 160, 1, E::Text},
      {"", 161, 8, E::Double}, {"", 169, 8, E::Double}, {"", 177, 8, E::Double},
      {"", 185, 8, E::Double}, {"", 193, 8, E::Text},   {"", 201, 7, E::Text},
      {"", 208, 8, E::Double}, {"", 216, 8, E::Double}, {"", 224, 1, E::Text},
      {"", 225, 15, E::Text},  {"", 240, 8, E::Double}, {"", 248, 30, E::Text},
      {"", 278, 24, E::Text},
  };
  auto fields = accountRecordFields();
  // This must stop the test on a mismatch, since the loop indexes both lists by the same number.
  ASSERT_EQ(fields.size(), std::size(expected));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].offset, expected[i].offset) << "field " << i + 1;
    EXPECT_EQ(fields[i].width, expected[i].width) << "field " << i + 1;
    EXPECT_EQ(fields[i].encoding, expected[i].encoding) << "field " << i + 1;
  }
}

// Gives every member a value of its own, so that two swapped fields cannot go unnoticed. Most
// texts are shorter than their fields, which shows the padding.
Account everyField() {
  Account a;
  a.id = "AB12";
  a.name = "NAME";
  a.address1 = "ADDRESS1";
  a.address2 = "ADDRESS2";
  a.city = "CITY";
  a.state = "STATE";
  a.zip = "ZIP";
  a.telephone = "PHONE";
  a.taxExempt = "Y";
  a.charges = 1.25;
  a.presentBalance = -2.5;
  a.pastDue = 3.75;
  a.ytd = 4;
  a.paymentDate = "07/04/96";
  a.checkNo = "1234";
  a.lastPayment = 5;
  a.monthlyFinanceCharge = 0.015;
  a.status = "I";
  a.contact = "CONTACT";
  a.payments = 6;
  a.reference = "REFERENCE";
  return a;
}

TEST(AccountRecord, EachValueLandsInItsField) {
  const std::string b = encodeAccount(everyField());
  ASSERT_EQ(b.size(), 302u);
  // A short text is filled with blanks to the width of its field.
  EXPECT_EQ(b.substr(0, 12), "AB12        ");
  EXPECT_EQ(b.substr(12, 4), "NAME");
  EXPECT_EQ(b.substr(42, 8), "ADDRESS1");
  EXPECT_EQ(b.substr(69, 8), "ADDRESS2");
  EXPECT_EQ(b.substr(96, 4), "CITY");
  EXPECT_EQ(b.substr(121, 5), "STATE");
  EXPECT_EQ(b.substr(136, 10), "ZIP       ");
  EXPECT_EQ(b.substr(146, 14), "PHONE         ");
  EXPECT_EQ(b.substr(160, 1), "Y");
  EXPECT_EQ(getDouble(b, 161), 1.25);
  EXPECT_EQ(getDouble(b, 169), -2.5);
  EXPECT_EQ(getDouble(b, 177), 3.75);
  EXPECT_EQ(getDouble(b, 185), 4.0);
  EXPECT_EQ(b.substr(193, 8), "07/04/96");
  EXPECT_EQ(b.substr(201, 7), "1234   ");
  EXPECT_EQ(getDouble(b, 208), 5.0);
  EXPECT_EQ(getDouble(b, 216), 0.015);
  EXPECT_EQ(b.substr(224, 1), "I");
  EXPECT_EQ(b.substr(225, 15), "CONTACT        ");
  EXPECT_EQ(getDouble(b, 240), 6.0);
  EXPECT_EQ(b.substr(248, 30), "REFERENCE" + std::string(21, ' '));
  // The last 24 bytes belong to no member of Account and are written as blanks.
  EXPECT_EQ(b.substr(278), std::string(24, ' '));

  const Account back = decodeAccount(b);
  EXPECT_EQ(back.id, "AB12        ");  // texts come back as stored
  EXPECT_EQ(back.reference, "REFERENCE" + std::string(21, ' '));
  EXPECT_EQ(back.monthlyFinanceCharge, 0.015);
  EXPECT_EQ(back.payments, 6.0);
}

TEST(AccountRecord, TextsAreCutAtTheirWidths) {
  Account a = everyField();
  // Both texts are too long: the name is cut from 35 to 30 characters and the zip from 11 to 10.
  // The fields behind them are checked to show that nothing spills over.
  a.name = std::string(35, 'N');
  a.zip = "12345-67890";
  const std::string b = encodeAccount(a);
  ASSERT_EQ(b.size(), 302u);
  EXPECT_EQ(b.substr(12, 30), std::string(30, 'N'));
  EXPECT_EQ(b.substr(42, 8), "ADDRESS1");
  EXPECT_EQ(b.substr(136, 10), "12345-6789");
  EXPECT_EQ(b.substr(146, 5), "PHONE");
}

TEST(AccountRecord, DerivedValues) {
  Account a;
  a.id = " A B 12 ";
  EXPECT_EQ(a.squeezedId(), "AB12");
  // Only a capital Y exempts from tax; a small y, a blank and an empty field all count as taxable.
  const std::pair<std::string, bool> taxable[] = {
      {"Y", false}, {"N", true}, {" ", true}, {"y", true}, {"", true}};
  for (const auto& [field, flag] : taxable) {
    a.taxExempt = field;
    EXPECT_EQ(a.taxable(), flag) << field;
  }
  a.charges = 10;
  a.presentBalance = -4;
  a.pastDue = 2.5;
  a.payments = 100;  // not part of the total
  // 10 - 4 + 2.5 = 8.5: charges, present balance and past due are added with their signs.
  EXPECT_EQ(a.totalAccount(), 8.5);
}

// The balances patch against the whole decode and encode it stands for, over records a file may
// hold: every field set, all blanks, all zero bytes (read past a short file), zero bytes inside
// the texts, a reserved field that is not blank, the widest and negative amounts.
std::vector<std::string> balanceRecords() {
  std::vector<std::string> records;
  records.push_back(encodeAccount(everyField()));
  std::string blank(302, ' ');
  // These are the offsets of the seven number fields. Eight blanks there would read as some odd
  // double, so they are set to a true zero.
  for (int offset : {161, 169, 177, 185, 208, 216, 240}) putDouble(blank, offset, 0);
  records.push_back(blank);
  records.push_back(std::string(302, '\0'));
  std::string holes = encodeAccount(everyField());
  // The zero bytes fall at the beginning, the middle and the end of text fields: 12 is the first
  // byte of the name, 193 and 200 are the two ends of the payment date, 277 is the last byte of
  // the reference.
  for (int offset : {3, 12, 50, 160, 193, 200, 201, 224, 230, 277}) holes[offset] = '\0';
  records.push_back(holes);
  std::string reserved = encodeAccount(everyField());
  for (int i = 278; i < 302; ++i) reserved[i] = static_cast<char>(i % 3 == 0 ? '\0' : 'R');
  records.push_back(reserved);
  Account wide = everyField();
  wide.charges = 99999999999.99;
  wide.presentBalance = -99999999999.99;
  // Negative zero and the NaN below are chosen because an ordinary comparison of numbers would
  // judge them wrongly; the tests compare their bytes.
  wide.pastDue = -0.0;
  wide.ytd = 1e-300;
  wide.lastPayment = -12345.67;
  wide.payments = std::nan("");
  records.push_back(encodeAccount(wide));
  return records;
}

TEST(AccountBalances, ReadAsTheWholeDecodeReadsThem) {
  for (const std::string& bytes : balanceRecords()) {
    const Account whole = decodeAccount(bytes);
    const AccountBalances balances = readBalances(bytes);
    // Compares the bits: with == a NaN would differ from itself, and 0.0 would pass for -0.0.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    EXPECT_TRUE(same(balances.charges, whole.charges));
    EXPECT_TRUE(same(balances.presentBalance, whole.presentBalance));
    EXPECT_TRUE(same(balances.pastDue, whole.pastDue));
    EXPECT_TRUE(same(balances.ytd, whole.ytd));
    EXPECT_TRUE(same(balances.lastPayment, whole.lastPayment));
    EXPECT_TRUE(same(balances.payments, whole.payments));
    EXPECT_EQ(balances.paymentDate, whole.paymentDate);
    EXPECT_EQ(balances.checkNo, whole.checkNo);
    // Both types work out the total themselves, so the two sums are held together here.
    EXPECT_TRUE(same(balances.totalAccount(), whole.totalAccount()));
  }
}

TEST(AccountBalances, PatchedBytesAreTheEncodeOfTheChangedRecord) {
  struct Change {
    double charges, presentBalance, pastDue, ytd, lastPayment, payments;
    std::string paymentDate, checkNo;
  };
  // The texts cover the empty one, one that fills its field exactly, one that needs padding and
  // one that must be cut to 8 or 7 characters.
  const Change changes[] = {
      {0, 0, 0, 0, 0, 0, "", ""},
      {12.5, -3.25, 99999999999.99, -99999999999.99, 0.01, -0.0, "12/31/99", "1234567"},
      {-1e11, 1e11, -0.005, 7, 8, 9, "1/2/3", "12"},
      {1, 2, 3, 4, 5, 6, "TOO LONG DATE", "TOO LONG CHECK"},
  };
  for (const std::string& bytes : balanceRecords())
    for (const Change& c : changes) {
      // The same change is made along two ways: on a wholly decoded account that is encoded again,
      // and on the balances that are stored into a copy of the bytes.
      Account whole = decodeAccount(bytes);
      AccountBalances balances = readBalances(bytes);
      // Each loop sets the member in both objects from one value, so the two sides cannot drift
      // apart.
      for (auto* target : {&whole.charges, &balances.charges}) *target = c.charges;
      for (auto* target : {&whole.presentBalance, &balances.presentBalance})
        *target = c.presentBalance;
      for (auto* target : {&whole.pastDue, &balances.pastDue}) *target = c.pastDue;
      for (auto* target : {&whole.ytd, &balances.ytd}) *target = c.ytd;
      for (auto* target : {&whole.lastPayment, &balances.lastPayment}) *target = c.lastPayment;
      for (auto* target : {&whole.payments, &balances.payments}) *target = c.payments;
      whole.paymentDate = balances.paymentDate = c.paymentDate;
      whole.checkNo = balances.checkNo = c.checkNo;
      std::string patched = bytes;
      storeBalances(patched, balances);
      // All 302 bytes are compared, not just the balance fields. Storing the balances must
      // therefore also turn zero bytes in the other texts into blanks and blank the reserved
      // field, as a whole encode does; a plain overwrite of the changed fields would fail for the
      // records with holes.
      EXPECT_EQ(patched, encodeAccount(whole)) << c.paymentDate << " over " << bytes.substr(0, 12);
    }
}

TEST(AccountBalances, PatchOfARecordOfZeroBytesFollowsTheLayout) {
  std::string bytes(302, '\0');
  // Only four members are set below. The zeros expected for the other balances rest on a new
  // AccountBalances starting with its numbers at zero.
  AccountBalances balances;
  balances.charges = 12.5;
  balances.payments = -7.25;
  balances.paymentDate = "06/30/96";
  balances.checkNo = "77";
  storeBalances(bytes, balances);
  // Texts blank, the reserved field blank, numbers zero bytes but for those set.
  for (const FieldSpec& field : accountRecordFields()) {
    // Going through the field list rather than fixed offsets makes sure that each byte of the
    // record is checked.
    const std::string stored = bytes.substr(field.offset, field.width);
    if (field.name == "payment date")
      EXPECT_EQ(stored, "06/30/96");
    else if (field.name == "check no")
      EXPECT_EQ(stored, "77     ");
    else if (field.encoding == Encoding::Text)
      EXPECT_EQ(stored, std::string(field.width, ' ')) << field.name;
    else if (field.name == "charges")
      EXPECT_EQ(getDouble(bytes, field.offset), 12.5);
    else if (field.name == "payments")
      EXPECT_EQ(getDouble(bytes, field.offset), -7.25);
    else
      EXPECT_EQ(stored, std::string(8, '\0')) << field.name;
  }
}

// Gives each test a fresh folder and an AccountFile on the real file system. Members are built in
// the order of their declaration: the folder comes first and goes last, and the file system must
// stand before the fixture and the file that are given it.
class AccountFileTest : public ::testing::Test {
 protected:
  // Writes one account for each id in the order of the list. Tests that search must pass the ids
  // in ascending order, because a search skips the half that cannot hold the key.
  void write(const std::vector<std::string>& ids) {
    std::vector<Account> accounts;
    for (const auto& id : ids) accounts.push_back(test::account(id, "NAME OF " + id));
    fixture.accounts(accounts);
  }
  test::TempFolder folder;
  PosixFileSystem fs;
  test::FixtureBuilder fixture{fs};
  AccountFile file{fs, kAccountFileName};
};

TEST_F(AccountFileTest, CountingCreatesAMissingFile) {
  EXPECT_FALSE(file.exists());
  // Counting has a side effect: it leaves an empty file behind, while exists() and, as a later
  // test shows, read() create nothing.
  EXPECT_EQ(file.count(), 0);
  EXPECT_TRUE(file.exists());
  EXPECT_EQ(test::fileBytes(kAccountFileName), "");
}

TEST_F(AccountFileTest, CountRoundsWithHalvesToEven) {
  // The count is the length divided by 302, with halves going to the even number: 7.5 gives 8 and
  // 5.5 gives 6, but 4.5 gives 4. A partial record at the end is thus counted or not depending on
  // its size and on the records before it.
  const std::pair<std::size_t, int> cases[] = {
      {302 * 7, 7}, {302 * 7 + 151, 8}, {302 * 5 + 151, 6}, {302 * 4 + 151, 4}, {302 * 2 + 100, 2}};
  for (const auto& [length, count] : cases) {
    fixture.raw(kAccountFileName, std::string(length, 'A'));
    EXPECT_EQ(file.count(), count) << length;
  }
}

TEST_F(AccountFileTest, ReadWriteAndAppend) {
  EXPECT_TRUE(file.append(test::account("AB12", "ANN")));
  EXPECT_TRUE(file.append(test::account("CD34", "CARL")));
  EXPECT_EQ(file.count(), 2);
  Account a;
  ASSERT_TRUE(file.read(2, a));
  EXPECT_EQ(a.id, "CD34        ");
  a.presentBalance = 12.5;
  // Record 2 is written over record 1, so both now hold CD34; the size stays at 2 * 302 = 604
  // bytes.
  ASSERT_TRUE(file.write(1, a));
  ASSERT_TRUE(file.read(1, a));
  EXPECT_EQ(a.id, "CD34        ");
  EXPECT_EQ(a.presentBalance, 12.5);
  EXPECT_EQ(test::fileBytes(kAccountFileName).size(), 604u);
  // Record numbers begin at 1, so 0 is refused.
  EXPECT_FALSE(file.read(0, a));
}

TEST_F(AccountFileTest, WriteBeyondTheNextRecordIsRefused) {
  write({"AB12", "CD34"});
  // With two records, number 3 extends the file and is allowed; number 4 would leave a gap and is
  // refused without touching the file.
  EXPECT_FALSE(file.write(4, test::account("ZZ99")));
  EXPECT_FALSE(file.write(0, test::account("ZZ99")));
  EXPECT_EQ(test::fileBytes(kAccountFileName).size(), 604u);
  EXPECT_TRUE(file.write(3, test::account("EF56")));
  EXPECT_EQ(file.count(), 3);
}

TEST_F(AccountFileTest, ReadingAMissingFileFailsAndCreatesNothing) {
  Account a;
  EXPECT_FALSE(file.read(1, a));
  EXPECT_FALSE(file.exists());
}

TEST_F(AccountFileTest, WriteBackBlanksTheReservedField) {
  std::string bytes = encodeAccount(test::account("AB12"));
  // The text is exactly 24 characters long, so the record keeps its length.
  bytes.replace(278, 24, "OTHER TOOL WROTE THIS!!!");
  fixture.raw(kAccountFileName, bytes);
  Account a;
  ASSERT_TRUE(file.read(1, a));
  // Account has no member for the reserved bytes, so whatever stood there is lost when a record is
  // read and written back.
  ASSERT_TRUE(file.write(1, a));
  const std::string after = test::fileBytes(kAccountFileName);
  EXPECT_EQ(after.substr(0, 278), bytes.substr(0, 278));
  EXPECT_EQ(after.substr(278), std::string(24, ' '));
}

TEST_F(AccountFileTest, PartialLastRecordReadsAsBlanksAndZeros) {
  // The file is 302 + 205 = 507 bytes long, about 1.68 records, which counts as 2. Of the second
  // check number only the bytes 201 to 204 exist, and these happen to hold all of 1234.
  std::string bytes = encodeAccount(everyField()) + encodeAccount(everyField()).substr(0, 205);
  fixture.raw(kAccountFileName, bytes);
  EXPECT_EQ(file.count(), 2);
  Account a;
  ASSERT_TRUE(file.read(2, a));
  EXPECT_EQ(a.id, "AB12        ");
  EXPECT_EQ(a.checkNo, "1234   ");  // 201..207 lies partly past the end of the file
  EXPECT_EQ(a.lastPayment, 0.0);
  EXPECT_EQ(a.status, " ");
  // Record 5 lies wholly past the end, yet the read succeeds and gives blanks and zeros. A caller
  // who needs a real record has to compare the number with count() first.
  ASSERT_TRUE(file.read(5, a));
  EXPECT_EQ(a.id, std::string(12, ' '));
  EXPECT_EQ(a.charges, 0.0);
}

TEST_F(AccountFileTest, NaNAmountsReadWithoutFault) {
  std::string bytes = encodeAccount(test::account("AB12"));
  // Bytes 161 to 192 are the four amounts from charges to ytd; a double whose bytes are all 0xff
  // is a NaN.
  for (int i = 161; i < 193; ++i) bytes[static_cast<std::size_t>(i)] = '\xff';
  fixture.raw(kAccountFileName, bytes);
  Account a;
  ASSERT_TRUE(file.read(1, a));
  EXPECT_TRUE(std::isnan(a.totalAccount()));
  // A search compares ids only, so spoiled amounts do not keep an account from being found.
  EXPECT_TRUE(file.search("AB12").found);
}

TEST_F(AccountFileTest, AppendIsRefusedPastTheLastRecordNumber) {
  // 32767 is the largest signed 16-bit number and the last record number the file accepts. The
  // file has its full size, since the count is taken from the length.
  fixture.raw(kAccountFileName, std::string(302u * 32767u, ' '));
  EXPECT_EQ(file.count(), 32767);
  EXPECT_FALSE(file.append(test::account("ZZ99")));
  EXPECT_EQ(test::fileBytes(kAccountFileName).size(), 302u * 32767u);
  // Number 32768 would be the next record and leaves no gap, so it is the upper limit alone that
  // refuses it.
  EXPECT_FALSE(file.write(32768, test::account("ZZ99")));
  EXPECT_EQ(test::fileBytes(kAccountFileName).size(), 302u * 32767u);
}

// The probes are the record numbers read, in order, with repeats.
struct ProbeCase {
  std::vector<std::string> file;
  std::string key;
  bool found;
  std::vector<int> probes;
};

// A search reads the first record, then the last, and then halves the range between them, taking
// the middle as (low + high) / 2 with halves to even. The range still includes both ends, so a
// record read at the start can be read again: C1 among four reads record 4 twice, and A5 among
// five reads record 1 twice.
TEST_F(AccountFileTest, SearchProbesInItsOwnOrder) {
  const std::vector<std::string> one = {"B1"};
  const std::vector<std::string> four = {"A1", "B1", "C1", "D1"};
  const std::vector<std::string> five = {"A1", "B1", "C1", "D1", "E1"};
  const ProbeCase cases[] = {
      // One record: found at the first read, anything else fails without a third read.
      {one, "B1", true, {1}},
      {one, "A1", false, {1}},
      {one, "C1", false, {1, 1}},
      // Below the first or above the last: one or two reads.
      {four, "A0", false, {1}},
      {four, "E1", false, {1, 4}},
      {four, "A1", true, {1}},
      {four, "D1", true, {1, 4}},
      // low 1 high 4 probes 2; then low 3 high 4 probes 4 (3.5 goes to the even 4), then 3.
      {four, "B1", true, {1, 4, 2}},
      {four, "C1", true, {1, 4, 2, 4, 3}},
      {four, "B5", false, {1, 4, 2, 4, 3}},
      // low 1 high 5 probes 3; low 1 high 2 probes 2 (1.5 to 2); low 4 high 5 probes 4 (4.5 to 4).
      {five, "C1", true, {1, 5, 3}},
      {five, "B1", true, {1, 5, 3, 2}},
      {five, "D1", true, {1, 5, 3, 4}},
      {five, "D5", false, {1, 5, 3, 4, 5}},
      {five, "A5", false, {1, 5, 3, 2, 1}},
  };
  for (const auto& c : cases) {
    write(c.file);
    const AccountSearch s = file.search(c.key);
    EXPECT_EQ(s.found, c.found) << c.key << " in " << c.file.size();
    EXPECT_EQ(s.probes, c.probes) << c.key << " in " << c.file.size();
    if (c.found) {
      EXPECT_EQ(s.account.squeezedId(), c.key);
      // A search stops at the match, so the last probe is the record found.
      EXPECT_EQ(s.recordNumber, s.probes.back());
      // The name field is 30 wide: 8 characters of NAME OF with its blank, then the key, then
      // blanks for the remaining 22 less the length of the key.
      EXPECT_EQ(s.account.name, "NAME OF " + c.key + std::string(22 - c.key.size(), ' '));
    }
  }
}

TEST_F(AccountFileTest, SearchFindsEveryRecordOfFilesOfManySizes) {
  for (int size = 1; size <= 40; ++size) {
    // The ids are even numbers from 102 to at most 180. All have three digits, so their order as
    // texts is their order as numbers, and the odd numbers are free to serve as missing keys.
    std::vector<std::string> ids;
    for (int i = 1; i <= size; ++i)
      ids.push_back("K" + std::to_string(100 + 2 * i));  // K102, K104, ...
    write(ids);
    for (int i = 1; i <= size; ++i) {
      const AccountSearch s = file.search(ids[static_cast<std::size_t>(i - 1)]);
      EXPECT_TRUE(s.found) << ids[static_cast<std::size_t>(i - 1)] << " in " << size;
      EXPECT_EQ(s.recordNumber, i);
      // 101 + 2 * i is the id just after record i: for i = 1 it is K103, between K102 and K104.
      // For the last record it lies above the whole file.
      EXPECT_FALSE(file.search("K" + std::to_string(101 + 2 * i)).found) << "between, in " << size;
    }
  }
}

TEST_F(AccountFileTest, EmptyOrMissingFileFindsNothing) {
  EXPECT_FALSE(file.search("").found);
  fixture.raw(kAccountFileName, "");
  const AccountSearch s = file.search("");
  EXPECT_FALSE(s.found);
  // With no record to read there must be no probe at all, not even of the first record.
  EXPECT_TRUE(s.probes.empty());
  // Less than half a record counts as no record at all.
  fixture.raw(kAccountFileName, std::string(100, ' '));
  EXPECT_FALSE(file.search("").found);
}

TEST_F(AccountFileTest, StoredInnerBlankIsFoundByTheSqueezedKey) {
  // The blank inside the stored id is ignored in the comparison but kept in the record that comes
  // back. The order of the file has to hold for the ids without blanks: AA, AB12, AC.
  write({"AA", "AB 12", "AC"});
  const AccountSearch s = file.search("AB12");
  EXPECT_TRUE(s.found);
  EXPECT_EQ(s.recordNumber, 2);
  EXPECT_EQ(s.account.id, "AB 12       ");
}

TEST_F(AccountFileTest, IdsCompareByUnsignedCharacterCodeAndABeginningIsSmaller) {
  // The byte 0xC9 is negative where char is signed and would then sort before A; compared as
  // unsigned it comes after Z, where it stands here. AB precedes AB1 because it is its beginning.
  write({"AB", "AB1", "AB2", "Z", "\xC9"});
  for (const std::string key : {"AB", "AB1", "AB2", "Z", "\xC9"})
    EXPECT_TRUE(file.search(key).found) << key;
  // A sorts before the first record, and AB10 falls between AB1 and AB2; neither may match an id
  // that merely begins alike.
  EXPECT_FALSE(file.search("A").found);
  EXPECT_FALSE(file.search("AB10").found);
}

// Counts the opens, to see that a search keeps one file open over all its probes.
class CountingFileSystem : public PosixFileSystem {
 public:
  // Counts the call and hands it on, so the file behaves as it does with the ordinary file system.
  std::unique_ptr<FileHandle> open(const std::string& path, OpenMode mode) override {
    ++opens;
    return PosixFileSystem::open(path, mode);
  }
  int opens = 0;
};

TEST_F(AccountFileTest, SearchOpensTheFileOnceForAllItsProbes) {
  write({"A1", "B1", "C1", "D1"});
  CountingFileSystem counting;
  // Only this second AccountFile goes through the counting file system. The fixture wrote through
  // the other one, so its opens are not counted.
  AccountFile watched{counting, kAccountFileName};
  const AccountSearch s = watched.search("C1");
  EXPECT_TRUE(s.found);
  // C1 among four takes the longest way, records 1, 4, 2, 4 and 3. Opening the file for each probe
  // would give five opens instead of one.
  EXPECT_EQ(s.probes.size(), 5u);
  EXPECT_EQ(counting.opens, 1);
}

}  // namespace
}  // namespace drav
