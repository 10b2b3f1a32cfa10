/*
 * Checks the system file from its bytes up to what the operator sees. The layout tests pin the
 * fixed 386-byte record, first as a table of offsets and then by encoding and decoding a filled
 * record. The file tests write such records to disk, load them into a Settings object and look at
 * the values derived from them, and they check the one update made in place. The heading tests
 * need only a data path in those settings. The screen tests queue a key first, because the failure
 * screen waits for one before it returns.
 */
#include "common/program/installation_screens.h"
#include "common/data/system_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/console/console.h"
#include "common/platform/test_platform.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

using E = Encoding;

// Only offset, width and encoding are compared, so the names in the table stay empty. Each field
// starts where the one before it ends, and the last, at 362 with 24 bytes, ends at 386. Widening a
// field moves all those behind it and makes existing files unreadable.
TEST(SystemRecordLayout, EveryFieldAtItsOffset) {
  const FieldSpec expected[] = {
      {"", 0, 30, E::Text},    {"", 30, 29, E::Text},   {"", 59, 29, E::Text},
      {"", 88, 25, E::Text},   {"", 113, 15, E::Text},  {"", 128, 10, E::Text},
      {"", 138, 14, E::Text},  {"", 152, 20, E::Text},  {"", 172, 1, E::Text},
      {"", 173, 1, E::Text},   {"", 174, 1, E::Text},   {"", 175, 8, E::Double},
      {"", 183, 8, E::Double}, {"", 191, 1, E::Text},   {"", 192, 2, E::Text},
      {"", 194, 30, E::Text},  {"", 224, 30, E::Text},  {"", 254, 12, E::Text},
      {"", 266, 30, E::Text},  {"", 296, 30, E::Text},  {"", 326, 8, E::Double},
      {"", 334, 8, E::Double}, {"", 342, 8, E::Double}, {"", 350, 8, E::Text},
      {"", 358, 3, E::Text},   {"", 361, 1, E::Text},   {"", 362, 24, E::Text},
  };
  auto fields = systemRecordFields();
  // The counts must match before the loop, which indexes the expected table by the number of
  // actual fields.
  ASSERT_EQ(fields.size(), std::size(expected));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].offset, expected[i].offset) << "field " << i + 1;
    EXPECT_EQ(fields[i].width, expected[i].width) << "field " << i + 1;
    EXPECT_EQ(fields[i].encoding, expected[i].encoding) << "field " << i + 1;
  }
}

// Each member gets a value of its own, so two fields that change places cannot pass. The reserved
// members are filled too, since they must survive encoding like the others.
TEST(SystemRecordLayout, EachValueLandsInItsField) {
  SystemRecord r;
  r.companyName = "COMPANY";
  r.address1 = "ADDRESS1";
  r.address2 = "ADDRESS2";
  r.city = "CITY";
  r.state = "STATE";
  r.zip = "ZIP";
  r.telephone = "PHONE";
  r.dataPathField = "C:\\AR\\";
  r.displayMode = "M";
  r.omitHeading = "Y";
  r.formCode = "F";
  r.lastStatementNumber = 1234;
  r.salesTaxRate = 0.0625;
  r.dateOrder = "A";
  r.currency = "$";
  r.serviceMessage1 = "SERVICE1";
  r.serviceMessage2 = "%SERVICE2";
  r.billingPeriod = "MONTH";
  r.lateCharge1 = "LATE1";
  r.lateCharge2 = "LATE2";
  r.reserved21 = 9;
  r.minimumPaymentRate = 0.1;
  r.minimumPaymentAmount = 10;
  r.accountNoun = "customer";
  r.nounAbbreviation = "CUS";
  r.reserved26 = "R";
  r.reserved27 = "RESERVED";
  const std::string b = encodeSystemRecord(r);
  ASSERT_EQ(b.size(), 386u);
  EXPECT_EQ(b.substr(0, 30), "COMPANY" + std::string(23, ' '));
  EXPECT_EQ(b.substr(30, 8), "ADDRESS1");
  EXPECT_EQ(b.substr(59, 8), "ADDRESS2");
  EXPECT_EQ(b.substr(88, 4), "CITY");
  EXPECT_EQ(b.substr(113, 5), "STATE");
  EXPECT_EQ(b.substr(128, 10), "ZIP       ");
  EXPECT_EQ(b.substr(138, 14), "PHONE         ");
  EXPECT_EQ(b.substr(152, 20), "C:\\AR\\" + std::string(14, ' '));
  // Three one-byte fields lie side by side here: display mode, omit heading and form code.
  EXPECT_EQ(b.substr(172, 3), "MYF");
  EXPECT_EQ(getDouble(b, 175), 1234.0);
  EXPECT_EQ(getDouble(b, 183), 0.0625);
  // The date order takes one byte and the currency two, so "$" is followed by its padding blank.
  EXPECT_EQ(b.substr(191, 3), "A$ ");
  EXPECT_EQ(b.substr(194, 8), "SERVICE1");
  EXPECT_EQ(b.substr(224, 9), "%SERVICE2");
  EXPECT_EQ(b.substr(254, 12), "MONTH       ");
  EXPECT_EQ(b.substr(266, 5), "LATE1");
  EXPECT_EQ(b.substr(296, 5), "LATE2");
  EXPECT_EQ(getDouble(b, 326), 9.0);
  EXPECT_EQ(getDouble(b, 334), 0.1);
  EXPECT_EQ(getDouble(b, 342), 10.0);
  EXPECT_EQ(b.substr(350, 8), "customer");
  // The three-byte abbreviation is followed directly by the one-byte reserved field, so "CUS" and
  // "R" read as one text.
  EXPECT_EQ(b.substr(358, 4), "CUSR");
  EXPECT_EQ(b.substr(362), "RESERVED" + std::string(16, ' '));

  const SystemRecord back = decodeSystemRecord(b);
  EXPECT_EQ(back.address1, "ADDRESS1" + std::string(21, ' '));  // texts keep their trailing blanks
  EXPECT_EQ(back.minimumPaymentAmount, 10.0);
  EXPECT_EQ(back.reserved27, "RESERVED" + std::string(16, ' '));
}

// The tests change the record member, write it out and load it, and the result lands in settings.
// Both live as long as one test, so a loop over cases carries over whatever a case does not set
// again.
class SystemFileTest : public ::testing::Test {
 protected:
  void write(const SystemRecord& r, std::size_t length = 386) {
    std::string bytes = encodeSystemRecord(r);
    // A length under 386 cuts the record off, and a longer one adds "Z" bytes, which differ from
    // the blanks used as padding.
    bytes.resize(length, 'Z');
    fixture.raw(kSystemFileName, bytes);
  }
  SystemFileStatus load() { return loadSystemFile(fs, settings); }

  test::TempFolder folder;
  PosixFileSystem fs;
  test::FixtureBuilder fixture{fs};
  SystemRecord record = test::defaultSystemRecord();
  Settings settings;
};

// Only the length is judged: 386 bytes or more load, anything shorter is TooShort, and an empty
// file counts as too short and not as missing.
TEST_F(SystemFileTest, LengthDecidesBetweenLoadedAndOldVersion) {
  EXPECT_EQ(load(), SystemFileStatus::Missing);

  write(record, 386);
  EXPECT_EQ(load(), SystemFileStatus::Loaded);

  write(record, 385);
  EXPECT_EQ(load(), SystemFileStatus::TooShort);

  write(record, 0);
  EXPECT_EQ(load(), SystemFileStatus::TooShort);

  // The last field covers bytes 362 to 385, right before the extra bytes. Reading it back as ten
  // letters and 14 blanks shows that no "Z" gets into the record.
  record.reserved27 = "LAST FIELD";
  write(record, 400);  // the 14 extra bytes are "Z"
  EXPECT_EQ(load(), SystemFileStatus::Loaded);
  EXPECT_EQ(settings.record.reserved27, "LAST FIELD" + std::string(14, ' '));
}

TEST_F(SystemFileTest, TheSystemFileIsOpenedByItsBareName) {
  // A data path never leads to the system file; a data folder holding one does not count.
  std::filesystem::create_directory("DATA");
  record.dataPathField = "DATA/";
  write(record);
  std::filesystem::rename(kSystemFileName, std::string("DATA/") + kSystemFileName);
  EXPECT_EQ(load(), SystemFileStatus::Missing);
}

// Blanks inside the path go as well as those at the ends, so " D A T A / " becomes "DATA/". A
// blank field gives an empty path, and files are then opened by their bare names.
TEST_F(SystemFileTest, DataPathLosesEveryBlank) {
  const std::pair<std::string, std::string> cases[] = {
      {"  C:\\ A R\\   ", "C:\\AR\\"},
      {std::string(20, ' '), ""},
      {"C:\\AR\\", "C:\\AR\\"},
      {" D A T A / ", "DATA/"},
  };
  for (const auto& [field, path] : cases) {
    record.dataPathField = field;
    write(record);
    ASSERT_EQ(load(), SystemFileStatus::Loaded);
    EXPECT_EQ(settings.dataPath, path) << field;
    // The name is simply put behind the path, so the path has to bring its own separator.
    EXPECT_EQ(settings.dataFile("CUSTOMER.MAS"), path + "CUSTOMER.MAS");
  }
}

// The noun is trimmed and then recased from scratch: "MeMbEr" gives "MEMBER", "Member" and
// "member", whatever the stored case. The abbreviation is trimmed and put in capitals. Blank
// fields must give empty texts, with no first letter to capitalise.
TEST_F(SystemFileTest, NounInThreeFormsAndTheAbbreviation) {
  struct Case {
    std::string field, abbreviation, NOUN, Noun, noun, abbreviated;
  };
  const Case cases[] = {
      {"customer", "CUS", "CUSTOMER", "Customer", "customer", "CUS"},
      {"client  ", "cl ", "CLIENT", "Client", "client", "CL"},
      {"  vendor", " vn", "VENDOR", "Vendor", "vendor", "VN"},
      {"MeMbEr", "Mb", "MEMBER", "Member", "member", "MB"},
      {"        ", "   ", "", "", "", ""},
  };
  for (const auto& c : cases) {
    record.accountNoun = c.field;
    record.nounAbbreviation = c.abbreviation;
    write(record);
    ASSERT_EQ(load(), SystemFileStatus::Loaded);
    EXPECT_EQ(settings.NOUN, c.NOUN);
    EXPECT_EQ(settings.Noun, c.Noun);
    EXPECT_EQ(settings.noun, c.noun);
    EXPECT_EQ(settings.nounAbbreviation, c.abbreviated);
  }
}

// The loader compares with a capital "M" exactly, so a stored "m" means colour. Setting the field
// by command turns "m" into "M" beforehand, which is why typing the small letter still works
// there.
TEST_F(SystemFileTest, OnlyDisplayModeMSelectsMonochrome) {
  const std::pair<std::string, bool> cases[] = {
      {"M", true}, {"m", false}, {"C", false}, {" ", false}};
  for (const auto& [mode, mono] : cases) {
    record.displayMode = mode;
    write(record);
    ASSERT_EQ(load(), SystemFileStatus::Loaded);
    EXPECT_EQ(settings.colours.monochrome, mono) << mode;
    const ColourSet expected =
        mono ? ColourSet{15, 0, 7, 7, 15, true} : ColourSet{14, 9, 12, 11, 15, false};
    EXPECT_EQ(settings.colours.text, expected.text);
    EXPECT_EQ(settings.colours.background, expected.background);
    EXPECT_EQ(settings.colours.frame, expected.frame);
    EXPECT_EQ(settings.colours.field, expected.field);
    EXPECT_EQ(settings.colours.bright, expected.bright);
  }
}

// Trimming changes the loaded copy, so settings.record is not byte for byte what the file holds.
// The address keeps its 14 blanks behind 15 letters, the full 29 of its field.
TEST_F(SystemFileTest, CompanyNameIsTrimmedOtherTextsKeepTheirBlanks) {
  record.companyName = "   SMITH & SONS  ";
  record.lastStatementNumber = 1500;
  record.salesTaxRate = 0.07;
  write(record);
  ASSERT_EQ(load(), SystemFileStatus::Loaded);
  EXPECT_EQ(settings.record.companyName, "SMITH & SONS");
  EXPECT_EQ(settings.record.address1, "100 MAIN STREET" + std::string(14, ' '));
  EXPECT_EQ(settings.record.currency, "$ ");
  EXPECT_EQ(settings.dateOrder(), 'A');
  EXPECT_EQ(settings.record.lastStatementNumber, 1500.0);
  EXPECT_EQ(settings.record.salesTaxRate, 0.07);
}

TEST_F(SystemFileTest, OddBytesInTheRecordLoadWithoutFault) {
  std::string bytes(386, '\0');
  // Bytes 175 to 190 are the two doubles that hold the last statement number and the tax rate.
  // With every bit set, both are NaN.
  for (std::size_t i = 175; i < 191; ++i) bytes[i] = '\xff';  // NaN doubles
  fixture.raw(kSystemFileName, bytes);
  ASSERT_EQ(load(), SystemFileStatus::Loaded);
  // The text fields hold zero bytes and not blanks, and these must not end up in the path or the
  // company name.
  EXPECT_EQ(settings.dataPath, "");
  EXPECT_EQ(settings.record.companyName, "");
}

// The number is written over bytes 175 to 182 in place. The file is 400 bytes long here so that
// rewriting just the 386 known bytes and losing the rest would show.
TEST_F(SystemFileTest, LastStatementNumberRewritesOnlyItsEightBytes) {
  record.reserved27 = "KEEP";
  write(record, 400);
  const std::string before = test::fileBytes(kSystemFileName);
  ASSERT_TRUE(writeLastStatementNumber(fs, 4321));
  const std::string after = test::fileBytes(kSystemFileName);
  ASSERT_EQ(after.size(), 400u);
  EXPECT_EQ(after.substr(0, 175), before.substr(0, 175));
  EXPECT_EQ(getDouble(after, 175), 4321.0);
  EXPECT_EQ(after.substr(183), before.substr(183));
}

// The write fails when there is no file, and must not create one: a file holding only this number
// would be too short to load. A file of 385 bytes is refused as well and keeps its length.
TEST_F(SystemFileTest, LastStatementNumberNeedsAWholeSystemFile) {
  EXPECT_FALSE(writeLastStatementNumber(fs, 1));
  EXPECT_FALSE(test::fileExists(kSystemFileName));
  write(record, 385);
  EXPECT_FALSE(writeLastStatementNumber(fs, 1));
  EXPECT_EQ(test::fileBytes(kSystemFileName).size(), 385u);
}

// Builds on the system file fixture for its folder and settings, but loads no system file. The
// data path is set directly, and load() here hides the one of the base class.
class HeadingOverrideTest : public SystemFileTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directory("DATA");
    settings.dataPath = "DATA\\";  // the file seam reads "\" as "/"
  }
  CompanyHeadingOverride load() { return loadCompanyHeadingOverride(fs, settings); }
};

TEST_F(HeadingOverrideTest, MissingFileLeavesTheFlagClear) {
  const auto heading = load();
  EXPECT_FALSE(heading.active);
  // The slots must be empty as well as the flag clear, so that code reading them without the flag
  // prints nothing.
  for (const auto& slot : heading.slots) EXPECT_EQ(slot, "");
}

// Lines fill slots 1 to 5, counted from 1, and the sixth and seventh line are dropped. Commas,
// quotes and blanks at either end stay, so a line is read whole and not as a list of
// comma-separated values. Only the line ending is removed.
TEST_F(HeadingOverrideTest, AtMostFiveLinesEachExactlyAsStored) {
  fixture.raw(
      "DATA/DRAV.CNM",
      "Smith, Jones and Co.\r\n  \"Quoted\" line\r\nthree  \r\nfour\r\nfive\r\nsix\r\nseven\r\n");
  const auto heading = load();
  EXPECT_TRUE(heading.active);
  EXPECT_EQ(heading.slots[1], "Smith, Jones and Co.");
  EXPECT_EQ(heading.slots[2], "  \"Quoted\" line");
  EXPECT_EQ(heading.slots[3], "three  ");
  EXPECT_EQ(heading.slots[4], "four");
  EXPECT_EQ(heading.slots[5], "five");
  EXPECT_EQ(heading.slots[6], "");
}

TEST_F(HeadingOverrideTest, ShortAndEmptyFiles) {
  fixture.raw("DATA/DRAV.CNM", "ONLY LINE\r\n");
  auto heading = load();
  EXPECT_TRUE(heading.active);
  EXPECT_EQ(heading.slots[1], "ONLY LINE");
  EXPECT_EQ(heading.slots[2], "");

  fixture.raw("DATA/DRAV.CNM", "");
  heading = load();
  // The file being there sets the flag, not its content, so an empty file gives an active heading
  // of blank lines. Slot 1 must not keep "ONLY LINE" from the load before.
  EXPECT_TRUE(heading.active);
  for (const auto& slot : heading.slots) EXPECT_EQ(slot, "");
}

class FailureScreenTest : public ::testing::Test {
 protected:
  // The row as the screen holds it: the text from column 20, blanks elsewhere.
  static std::string at20(const std::string& text) {
    // Columns count from 1, so 19 blanks put the text at column 20. The row is then filled to the
    // 80 columns that rowText returns.
    std::string row(19, ' ');
    row += text;
    row.resize(80, ' ');
    return row;
  }
  // The terminal has to be declared before the console, which is built on it.
  HeadlessTerminal terminal;
  Console console{terminal};
};

TEST_F(FailureScreenTest, MissingFileScreen) {
  // The key is queued before the call because showing the screen ends with a wait for one. Zero
  // keys left afterwards proves that it was taken.
  terminal.type(std::string(1, '\x1b'));
  console.setColour(3);
  // Text and a colour are left over on purpose: row 5 must be blank afterwards, and the new text
  // must not come out in colour 3.
  console.write(5, 1, "left over");
  showSystemFileFailure(console, SystemFileStatus::Missing);
  EXPECT_EQ(terminal.keysLeft(), 0u);
  const ScreenBuffer& s = console.screen();
  EXPECT_EQ(s.rowText(5), std::string(80, ' '));
  EXPECT_EQ(s.rowText(7), at20("A SYSTEM file has not been found!!"));
  EXPECT_EQ(s.rowText(8), at20("Go to the Utility Menu to create"));
  EXPECT_EQ(s.rowText(9), at20("a SYSTEM file."));
  EXPECT_EQ(s.rowText(10), std::string(80, ' '));
  EXPECT_EQ(s.rowText(11), at20("Key to CONTINUE ..."));
  EXPECT_EQ(s.rowText(12), std::string(80, ' '));
  EXPECT_EQ(s.at(7, 20).fg, 15);
  EXPECT_EQ(s.at(7, 20).bg, 0);
  EXPECT_EQ(s.at(1, 1).bg, 0);
  EXPECT_EQ(s.border, 0);
  // No system file has set the colours at this point, so the failure screen itself switches the
  // console to monochrome.
  EXPECT_TRUE(console.colours.monochrome);
}

TEST_F(FailureScreenTest, OldVersionScreenLeavesTheCursorBehindItsLastLine) {
  terminal.type(keys::f(1));  // a function key counts as any key
  showSystemFileFailure(console, SystemFileStatus::TooShort);
  EXPECT_EQ(terminal.keysLeft(), 0u);
  const ScreenBuffer& s = console.screen();
  EXPECT_EQ(s.rowText(7), at20("The  SYSTEM file found is for versions"));
  EXPECT_EQ(s.rowText(8), at20("of DRAV before 3.00 and will not work."));
  EXPECT_EQ(s.rowText(9), at20("You must convert your system file and"));
  EXPECT_EQ(s.rowText(10), at20("all your data files with CNVDRAV.EXE "));
  EXPECT_EQ(s.rowText(11), at20("before you can proceed."));
  EXPECT_EQ(s.rowText(12), std::string(80, ' '));
  EXPECT_EQ(s.rowText(13), at20("Hit any key to CONTINUE ..."));
  EXPECT_EQ(s.cursorRow, 13);
  // The last line starts at column 20 and has 27 characters, so the cursor stands at 47, directly
  // behind it.
  EXPECT_EQ(s.cursorCol, 47);
  EXPECT_EQ(s.at(13, 20).fg, 15);
  EXPECT_EQ(s.at(13, 20).bg, 0);
  // The screen the operator saw when the key was awaited.
  EXPECT_EQ(terminal.shown.rowText(13), at20("Hit any key to CONTINUE ..."));
}

}  // namespace
}  // namespace drav
