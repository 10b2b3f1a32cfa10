// System Settings: the form pages, an item picked by number, the checks the setup tool uses, the
// save question, and the record written whole with every other byte kept.
#include <filesystem>

#include "common/data/record_codec.h"
#include "common/data/system_fields.h"
#include "tests/console/console_fixture.h"
#include "tests/utility/utility_fixture.h"

namespace drav::test {
namespace {

// A system file whose reserved fields and bytes after the record hold bytes of another tool.
std::string systemBytes() {
  std::string bytes = encodeSystemRecord(defaultSystemRecord());
  putDouble(bytes, 326, 42.5);  // reserved double
  bytes[361] = '\x07';          // reserved byte
  bytes.replace(362, 24, std::string(24, '\xfe'));
  return bytes + "AFTER THE RECORD";  // a longer file is read for its first 386 bytes
}

class SystemSettings : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    h.fixture.raw("DRAV.SYS", systemBytes());
  }
  // A run from the start into the settings and on with `keys`; true when it waits for more.
  bool settingsAfter(const std::string& keys) {
    h.typeText("1" ENTER + keys);
    return waits();
  }
};

TEST_F(SystemSettings, TwoFramedPagesNumberEveryField) {
  ASSERT_TRUE(settingsAfter(""));
  EXPECT_EQ(h.text(2, 32, 15), "SYSTEM SETTINGS");
  EXPECT_EQ(h.text(3, 7, 69), std::string(69, static_cast<char>(220)));
  EXPECT_EQ(h.text(22, 7, 69), std::string(69, static_cast<char>(223)));
  EXPECT_EQ(h.fg(3, 7), 12);
  EXPECT_EQ(h.text(4, 63, 11), "Page 1 of 2");
  const struct {
    int row, col;
    std::string label, value;
  } page1[] = {
      {5, 10, "1. Company Name:", "ACME SUPPLY CO."},
      {8, 10, "4. City:", "SPRINGFIELD"},
      {12, 10, "8. Data Path:", ""},
      {13, 10, "9. Display Mode:", "C"},
      {14, 9, "10. Omit Company Heading:", "N"},
      {16, 9, "12. Last Statement Number:", "0"},
  };
  for (const auto& line : page1) {
    EXPECT_EQ(h.text(line.row, line.col, static_cast<int>(line.label.size())), line.label);
    EXPECT_EQ(h.fg(line.row, line.col), 14) << line.label;
    EXPECT_EQ(h.text(line.row, 38, static_cast<int>(line.value.size()) + 1), line.value + " ");
  }
  EXPECT_EQ(h.fg(5, 38), 15);
  EXPECT_EQ(h.text(23, 13, 27), "Item to Change (0 = DONE): ");

  ASSERT_TRUE(settingsAfter(std::string(KEY_PGDN, 2)));
  EXPECT_EQ(h.text(4, 63, 11), "Page 2 of 2");
  const struct {
    int row;
    std::string label, value;
  } page2[] = {
      {5, "13. Sales Tax Rate:", "0 (0%)"},  {6, "14. Date Order:", "A"},
      {7, "15. Currency Symbol:", "$ "},     {14, "22. Minimum Payment Amount:", "0"},
      {15, "23. Account Noun:", "customer"}, {16, "24. Noun Abbreviation:", "CUS"},
  };
  for (const auto& line : page2) {
    EXPECT_EQ(h.text(line.row, 9, static_cast<int>(line.label.size())), line.label);
    EXPECT_EQ(h.text(line.row, 38, static_cast<int>(line.value.size())), line.value);
  }
  // No page after the last one; Home goes back to the first.
  ASSERT_TRUE(settingsAfter(std::string(KEY_PGDN KEY_PGDN, 4)));
  EXPECT_EQ(h.text(4, 63, 11), "Page 2 of 2");
  ASSERT_TRUE(settingsAfter(std::string(KEY_PGDN KEY_HOME, 4)));
  EXPECT_EQ(h.text(4, 63, 11), "Page 1 of 2");
}

TEST_F(SystemSettings, AnItemOffersItsValueAndShowsItsMeaning) {
  ASSERT_TRUE(settingsAfter("13" ENTER));
  // Item 13 lies on page 2, which is shown for it.
  EXPECT_EQ(h.text(4, 63, 11), "Page 2 of 2");
  EXPECT_EQ(h.text(5, 38, 2), "0 ");
  EXPECT_EQ(h.bg(5, 38), 11);  // offered: bright on the field colour
  EXPECT_EQ(h.text(19, 9, 59), "sales tax rate: a fraction (0.0625) or a percentage (6.25%)");
  EXPECT_EQ(h.screen().cursorRow, 5);
  EXPECT_EQ(h.screen().cursorCol, 38);
}

TEST_F(SystemSettings, ANewValueIsSavedIntoItsOwnBytesOnly) {
  const std::string keys = "13" ENTER "7.25%" ENTER "1" ENTER "BAKER & SONS" ENTER "0" ENTER;
  ASSERT_TRUE(settingsAfter(keys));
  EXPECT_EQ(h.text(23, 13, 24), "S to SAVE, A to ABORT: S");
  ASSERT_TRUE(settingsAfter(keys + ENTER));
  EXPECT_EQ(h.text(8, 27, 12), "UTILITY MENU");
  std::string expected = systemBytes();
  putDouble(expected, 183, 0.0725);
  putText(expected, 0, 30, "BAKER & SONS");
  EXPECT_EQ(fileBytes("DRAV.SYS"), expected);
  // Written whole: no temporary file is left.
  EXPECT_FALSE(fileExists("DRAV.SYS.new"));
}

TEST_F(SystemSettings, EscLeavesTheFormAskingWhetherToSave) {
  const std::string keys = "1" ENTER "NEW NAME" ENTER ESC;
  ASSERT_TRUE(settingsAfter(keys));
  EXPECT_EQ(h.text(23, 13, 24), "S to SAVE, A to ABORT: S");
  ASSERT_TRUE(settingsAfter(keys + "A" ENTER));
  EXPECT_EQ(h.text(8, 27, 12), "UTILITY MENU");
  EXPECT_EQ(fileBytes("DRAV.SYS"), systemBytes());
}

TEST_F(SystemSettings, ValuesKeptAsOfferedChangeNothingNotEvenDamagedBytes) {
  std::string damaged = systemBytes();
  damaged[3] = '\x01';  // no screen could type it; keeping the value keeps it
  h.fixture.raw("DRAV.SYS", damaged);
  ASSERT_TRUE(settingsAfter("1" ENTER ENTER "13" ENTER ENTER ESC));
  // Nothing changed: no save question.
  EXPECT_EQ(h.text(8, 27, 12), "UTILITY MENU");
  EXPECT_EQ(fileBytes("DRAV.SYS"), damaged);
}

TEST_F(SystemSettings, BadValuesAreRefusedOnTheMessageLineAndNothingIsWritten) {
  const struct {
    const char* item;
    const char* typed;
    std::string message;
  } cases[] = {
      {"13", "150%", "A rate is a fraction from 0 to 1 (0.0625, or 6.25%)"},
      {"13", "-1", "\"-1\": a rate cannot be below 0 (0.0625, or 6.25%)"},
      {"22", "-5", "\"-5\": an amount cannot be below 0"},
      {"21", "2", "A rate is a fraction from 0 to 1 (0.0625, or 6.25%)"},
      {"21", "abc", "\"abc\" is not a number"},
      {"22", "10.005", "An amount has at most two decimals"},
      {"12", "1.5", "\"1.5\" is not a whole number"},
      {"9", "X", "\"X\" is not one of C or M"},
      {"14", "B", "\"B\" is not one of A or E"},
      {"11", "1", "\"1\" is not a form code (a letter A-Z, or blank)"},
      // The separator the path needs makes it one character too long.
      {"8", "DDDDDDDDDDDDDDDDDDDD",
       "\"DDDDDDDDDDDDDDDDDDDD/\" is 21 characters; the field holds 20"},
      {"8", "MY DATA", "A data path cannot hold blanks"},
  };
  for (const auto& c : cases) {
    const std::string keys = std::string(c.item) + ENTER + c.typed + ENTER;
    const int bells = h.terminal.bells;
    ASSERT_TRUE(settingsAfter(keys)) << c.item;
    // A message with its ending too long for the 78 columns of row 1 ends in row 2.
    const bool oneRow = c.message.size() + 20 <= 78;
    const std::string text = oneRow ? c.message + " ... Key to CONTINUE" : c.message;
    EXPECT_EQ(message(), text) << c.item;
    if (!oneRow) EXPECT_EQ(trim(h.row(2)), "... Key to CONTINUE") << c.item;
    EXPECT_EQ(h.fg(1, centreColumn(text)), 15);
    EXPECT_EQ(h.terminal.bells, bells + 1);
    // After a key the field asks again; ESC then leaves without a save question.
    ASSERT_TRUE(settingsAfter(keys + "x" ESC)) << c.item;
    EXPECT_EQ(h.text(8, 27, 12), "UTILITY MENU") << c.item;
    EXPECT_EQ(fileBytes("DRAV.SYS"), systemBytes()) << c.item;
  }
}

TEST_F(SystemSettings, ARefusedValueIsAskedAgainShadedInItsFieldWithTheQuestionRowSayingSo) {
  const std::string refused = "13" ENTER "150%" ENTER "x";
  ASSERT_TRUE(settingsAfter(refused));
  // The value held is offered on the shaded field, ten wide as while a rate is typed.
  EXPECT_EQ(h.text(5, 38, 1), "0");
  EXPECT_EQ(h.bg(5, 38), 11);
  EXPECT_EQ(h.text(5, 39, 9), shades(9));
  EXPECT_EQ(h.screen().cursorRow, 5);
  EXPECT_EQ(h.screen().cursorCol, 38);
  // Row 23 no longer holds the item question answered before.
  EXPECT_EQ(trim(h.row(23)), "Item 13: type it again");
  EXPECT_EQ(h.text(2, 32, 15), "SYSTEM SETTINGS");
  // A value typed afresh starts on the shades; once it is taken the item question is back.
  ASSERT_TRUE(settingsAfter(refused + "7"));
  EXPECT_EQ(h.text(5, 38, 10), "7" + shades(9));
  ASSERT_TRUE(settingsAfter(refused + "7%" ENTER));
  EXPECT_EQ(h.text(5, 38, 10), "0.07 (7%) ");
  EXPECT_EQ(trim(h.row(23)), "Item to Change (0 = DONE): 0");
}

TEST_F(SystemSettings, AcceptedWordsAndPercentagesAreStoredAsTheProgramsReadThem) {
  // The key after the save answers the message about the new data path.
  ASSERT_TRUE(settingsAfter("9" ENTER "m" ENTER "11" ENTER " " ENTER "21" ENTER "10%" ENTER
                            "8" ENTER "AR" ENTER "0" ENTER ENTER "x"));
  std::string expected = systemBytes();
  putText(expected, 172, 1, "M");
  putText(expected, 174, 1, " ");
  putDouble(expected, 334, 0.1);
  putText(expected, 152, 20, "AR/");
  EXPECT_EQ(fileBytes("DRAV.SYS"), expected);
  // The new display mode shows at once, and the data path's folder is there.
  EXPECT_EQ(h.fg(8, 27), 15);
  EXPECT_EQ(h.bg(8, 27), 0);
  EXPECT_TRUE(std::filesystem::is_directory("AR"));
}

TEST_F(SystemSettings, ANewDataPathIsToldBecauseTheDataFilesStayWhereTheyAre) {
  ASSERT_TRUE(settingsAfter("8" ENTER "NEWDATA" ENTER "0" ENTER ENTER));
  EXPECT_EQ(message(), "The data files are now looked for in NEWDATA/ ... Key to CONTINUE");
  EXPECT_TRUE(fileExists("SUMMARY.CAT"));  // not moved
}

TEST_F(SystemSettings, AFailedWriteIsToldAndLeavesTheOldFile) {
  const std::string keys = "1" ENTER "NEW NAME" ENTER "0" ENTER ENTER;
  h.files.failRenameAt = h.files.renames + 1;
  ASSERT_TRUE(settingsAfter(keys));
  EXPECT_EQ(message(), "DRAV.SYS cannot be written ... Key to CONTINUE");
  EXPECT_EQ(fileBytes("DRAV.SYS"), systemBytes());
  EXPECT_FALSE(fileExists("DRAV.SYS.new"));
  // Back at the items, the change still on the form, to save again or leave.
  h.files.failRenameAt = h.files.renames + 1;
  ASSERT_TRUE(settingsAfter(keys + "x"));
  EXPECT_EQ(h.text(23, 13, 27), "Item to Change (0 = DONE): ");
  EXPECT_EQ(h.text(5, 38, 8), "NEW NAME");
}

TEST_F(SystemSettings, AFailedWriteSaysWhyWhenTheDiskSaysIt) {
  const std::string keys = "1" ENTER "NEW NAME" ENTER "0" ENTER ENTER;
  const struct {
    FileError kind;
    bool readOnly;
    std::string message;
  } cases[] = {
      {FileError::DiskFull, false, "The disk is full: DRAV.SYS cannot be written"},
      {FileError::Other, true, "DRAV.SYS cannot be written (read-only)"},
      {FileError::Other, false, "DRAV.SYS cannot be written"},
  };
  for (const auto& c : cases) {
    h.files.failKind = c.kind;
    h.files.readOnly = c.readOnly;
    h.files.failWriteAt = h.files.writes + 1;
    ASSERT_TRUE(settingsAfter(keys)) << c.message;
    EXPECT_EQ(message(), c.message + " ... Key to CONTINUE");
    EXPECT_EQ(fileBytes("DRAV.SYS"), systemBytes()) << c.message;
    h.files.readOnly = false;
    h.files.failWriteAt = 0;
  }
}

TEST_F(SystemSettings, ADataFolderThatCannotBeMadeSaysWhy) {
  h.files.readOnly = true;
  ASSERT_TRUE(settingsAfter("8" ENTER "NEWDATA" ENTER "0" ENTER ENTER));
  EXPECT_EQ(message(), "The data folder NEWDATA/ cannot be made (read-only) ... Key to CONTINUE");
  h.files.readOnly = false;
}

TEST(SystemSettingsForm, EveryLabelAndMeaningFitsThePage) {
  for (const SystemField& field : systemFields()) {
    EXPECT_LE(field.label.size(), 22u) << field.name;    // "NN. " + label + ":" ends by column 36
    EXPECT_LE(field.meaning.size(), 66u) << field.name;  // the hint row inside the frame
  }
}

}  // namespace
}  // namespace drav::test
