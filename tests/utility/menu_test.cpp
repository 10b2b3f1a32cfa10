// The utility program's start, its menu and the hand-over to the main menu.
#include <filesystem>

#include "common/text/text.h"
#include "common/data/system_fields.h"
#include "tests/utility/utility_fixture.h"

namespace drav::test {
namespace {

using UtilityMenu = UtilityTest;

// The frame is checked apart from its text: rows 6 and 19 are its edges, and columns 25 to 55 give
// its width of 31. A new option needs its row here, and the bottom edge and prompt moved down to
// match.
TEST_F(UtilityMenu, DrawsTheFramedMenuInThePackagesColours) {
  h.type("9" ENTER);  // not an option: the menu stays and waits again
  ASSERT_TRUE(waits());
  // In code page 437, 220 and 223 are the lower and upper half blocks, and 221 and 222 below are
  // the left and right ones.
  const char lower = static_cast<char>(220), upper = static_cast<char>(223);
  EXPECT_EQ(h.text(6, 25, 31), std::string(31, lower));
  EXPECT_EQ(h.text(19, 25, 31), std::string(31, upper));
  for (int row = 7; row <= 18; ++row) {
    EXPECT_EQ(h.screen().at(row, 25).ch, 221) << row;
    EXPECT_EQ(h.screen().at(row, 55).ch, 222) << row;
  }
  EXPECT_EQ(h.fg(6, 25), 12);
  const struct {
    int row, col;
    std::string text;
  } lines[] = {
      {8, 27, "UTILITY MENU"},
      {10, 27, "0 - Return to Main Menu"},
      {11, 27, "1 - System Settings"},
      {12, 27, "2 - Charge Code Maintenance"},
      {13, 27, "3 - Summary Categories"},
      {14, 27, "4 - Check Data Files"},
      {15, 27, "5 - Backups"},
      {16, 27, "6 - Aged Receivables"},
      {17, 27, "7 - Account History"},
      {18, 27, "8 - E-mail Statements"},
      {20, 28, "Option: "},
  };
  for (const auto& line : lines) {
    EXPECT_EQ(h.text(line.row, line.col, static_cast<int>(line.text.size())), line.text);
    EXPECT_EQ(h.fg(line.row, line.col), 14) << line.text;
    EXPECT_EQ(h.bg(line.row, line.col), 9) << line.text;
  }
  // The cursor waits right after the prompt: column 28 plus the 8 characters of "Option: " gives
  // 36.
  EXPECT_EQ(h.screen().cursorRow, 20);
  EXPECT_EQ(h.screen().cursorCol, 36);
}

TEST_F(UtilityMenu, MonochromeDisplayGivesTheMonochromeSet) {
  h.fixture.systemFile([](SystemRecord& r) { r.displayMode = "M"; });
  ASSERT_TRUE(waits());
  EXPECT_EQ(h.fg(8, 27), 15);
  EXPECT_EQ(h.bg(8, 27), 0);
  EXPECT_EQ(h.fg(6, 25), 7);
}

// Enter alone and ESC must act as 0 does. Each key string gets its own harness, as a script is
// played once, and no key may be left over after the hand-over.
TEST_F(UtilityMenu, ZeroEnterAndEscHandBackToTheMainMenu) {
  for (const std::string& keys : {std::string("0" ENTER), std::string(ENTER), std::string(ESC)}) {
    ProgramHarness local;
    local.fixture.systemFile();
    local.typeText(keys);
    Platform p = local.platform();
    EXPECT_EQ(utility::run(p), 0);
    EXPECT_EQ(local.starter.attempts, std::vector<std::string>{"DRAV"});
    EXPECT_EQ(local.terminal.keysLeft(), 0u);
  }
}

TEST_F(UtilityMenu, MissingMainMenuIsTriedTwiceWithOneMessage) {
  // With nothing available every start fails, though the starter still records each attempt.
  h.starter.available.clear();
  h.type("0" ENTER);
  ASSERT_TRUE(waits());
  const std::string text = "Insert the disk with DRAV.EXE and Key to CONTINUE";
  EXPECT_EQ(h.text(7, centreColumn(text), static_cast<int>(text.size())), text);
  EXPECT_EQ(h.terminal.bells, 1);

  // The first run stops at the message. This one adds a key to answer it, so the second attempt is
  // made; when that fails too, the program ends with 1 and the bell count stays at one, showing
  // that no second message came.
  ProgramHarness again;
  again.fixture.systemFile();
  again.starter.available.clear();
  again.type("0" ENTER "x");
  Platform p = again.platform();
  EXPECT_EQ(utility::run(p), 1);
  EXPECT_EQ(again.starter.attempts, (std::vector<std::string>{"DRAV", "DRAV"}));
  EXPECT_EQ(again.terminal.bells, 1);
  EXPECT_EQ(again.terminal.keysLeft(), 0u);
}

TEST_F(UtilityMenu, EachOptionOpensItsScreenAndComesBackToTheMenu) {
  const struct {
    const char* option;
    std::string title;
  } cases[] = {
      {"1" ENTER, "SYSTEM SETTINGS"},
      {"2" ENTER, "CHARGE CODE MAINTENANCE"},
      {"3" ENTER, "SUMMARY CATEGORIES"},
      {"4" ENTER, "CHECK DATA FILES"},
      {"5" ENTER, "BACKUPS"},
  };
  for (const auto& c : cases) {
    ProgramHarness local;
    local.fixture.systemFile();
    local.fixture.summary();
    local.typeText(c.option);
    EXPECT_TRUE(local.waitsForKey(utility::run)) << c.title;
    EXPECT_EQ(local.text(2, centreColumn(c.title), static_cast<int>(c.title.size())), c.title);
    EXPECT_EQ(local.fg(2, centreColumn(c.title)), 14) << c.title;

    ProgramHarness back;
    back.fixture.systemFile();
    back.fixture.summary();
    // The option is a plain char pointer, so ESC is made a std::string for the two to be joined.
    back.typeText(c.option + std::string(ESC));  // nothing changed: straight back to the menu
    EXPECT_TRUE(back.waitsForKey(utility::run)) << c.title;
    EXPECT_EQ(back.text(8, 27, 12), "UTILITY MENU") << c.title;
  }
}

TEST_F(UtilityMenu, ASystemFileOfAnOlderVersionIsNotOverwritten) {
  // One byte short of the 386 that a whole system record takes, so the length alone has it
  // refused. The key typed next answers the message.
  h.fixture.raw("DRAV.SYS", std::string(385, ' '));
  h.type("x");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(h.text(7, 20, 38), "The  SYSTEM file found is for versions");
  EXPECT_EQ(fileBytes("DRAV.SYS"), std::string(385, ' '));
  EXPECT_TRUE(h.starter.attempts.empty());
}

// Started where there is no system file.
class NewSystemFile : public UtilityTest {
 protected:
  // Left empty so that the base class's set-up does not run; calling it here would defeat the
  // tests below.
  void SetUp() override {}
};

TEST_F(NewSystemFile, IsOfferedWithTheStandardSettingsFilledIn) {
  ASSERT_TRUE(waits());
  EXPECT_EQ(h.text(7, 20, 34), "A SYSTEM file has not been found!!");
  EXPECT_EQ(h.text(9, 20, 49), "Create one with the standard settings (Y or N): Y");
  EXPECT_EQ(h.fg(9, 20), 14);
  // Enter takes the offered Y. The program starts anew for this run and meets the same question,
  // since the first run wrote nothing.
  h.type(ENTER);
  ASSERT_TRUE(waits());
  EXPECT_EQ(h.text(2, 32, 15), "NEW SYSTEM FILE");
  EXPECT_EQ(h.text(12, 10, 18) + "|" + h.text(12, 38, 6), "8. Data Path:     |DATA/ ");
  EXPECT_EQ(h.text(13, 38, 1), "C");
  EXPECT_FALSE(fileExists("DRAV.SYS"));  // nothing is written before it is saved
}

TEST_F(NewSystemFile, SavedItMakesTheDataFolderAndTheMenuFollows) {
  // Accepts the offer, fills in item 1, leaves the items with ESC and takes the save question's
  // default with the last Enter. A second ESC in its place would abort, as a later test shows.
  h.type(ENTER "1" ENTER "BAKER HARDWARE" ENTER ESC ENTER);
  ASSERT_TRUE(waits());
  EXPECT_EQ(h.text(8, 27, 12), "UTILITY MENU");
  // Comparing the whole record shows that only the name's 30 bytes at offset 0 differ from the
  // standard settings.
  std::string expected = standardSystemRecord();
  putText(expected, 0, 30, "BAKER HARDWARE");
  EXPECT_EQ(fileBytes("DRAV.SYS"), expected);
  EXPECT_TRUE(std::filesystem::is_directory("DATA"));
  Settings settings;
  ASSERT_EQ(loadSystemFile(h.files, settings), SystemFileStatus::Loaded);
  EXPECT_EQ(settings.dataPath, "DATA/");
}

// The four ways out are N or ESC at the offer, and A or ESC at the save question. An empty folder
// afterwards rules out a stray data folder as well as a system file.
TEST_F(NewSystemFile, RefusedOrAbortedItLeavesNothingAndEnds) {
  for (const std::string& keys :
       {std::string("N" ENTER), std::string(ESC), std::string(ENTER "0" ENTER "A" ENTER),
        std::string(ENTER ESC ESC)}) {
    ProgramHarness local;
    local.typeText(keys);
    Platform p = local.platform();
    EXPECT_EQ(utility::run(p), 1) << keys;
    EXPECT_TRUE(std::filesystem::is_empty(local.folder.path())) << keys;
    EXPECT_TRUE(local.starter.attempts.empty()) << keys;
    EXPECT_EQ(local.row(7), std::string(80, ' ')) << keys;
  }
}

TEST_F(NewSystemFile, ADataFolderThatCannotBeMadeIsToldAndNothingWritten) {
  // A plain file holding the name keeps the folder from being created. The save must then stop
  // before DRAV.SYS is written, or the settings would name a folder that does not exist.
  h.fixture.raw("DATA", "a file where the folder would go");
  h.type(ENTER "0" ENTER ENTER);
  ASSERT_TRUE(waits());
  EXPECT_EQ(message(), "The data folder DATA/ cannot be made ... Key to CONTINUE");
  EXPECT_FALSE(fileExists("DRAV.SYS"));
}

}  // namespace
}  // namespace drav::test
