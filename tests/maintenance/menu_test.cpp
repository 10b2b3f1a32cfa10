// The maintenance program's start, its menu and the hand-over to the main menu.
#include <gtest/gtest.h>

#include "maintenance/maintenance.h"
#include "tests/support/harness.h"

namespace drav::test {
namespace {

// The tests type keys into the harness and then call run(), which plays them through the program
// from its start.
class MaintenanceMenu : public ::testing::Test {
 protected:
  void SetUp() override { h.fixture.systemFile(); }
  int run() { return maintenance::run(platform); }

  ProgramHarness h;
  // Must stay below h: members are initialised in the order they are declared, and this one is
  // made from h.
  Platform platform = h.platform();
};

TEST_F(MaintenanceMenu, DrawsTheFramedMenuWithTheAccountNoun) {
  h.type("7" ENTER);  // not an option: the menu stays and waits again
  EXPECT_THROW(run(), KeyScriptExhausted);
  const char lower = static_cast<char>(220), upper = static_cast<char>(223);
  EXPECT_EQ(h.text(6, 25, 30), std::string(30, lower));
  EXPECT_EQ(h.text(17, 25, 30), std::string(30, upper));
  // The frame is 30 wide from column 25, so its right side stands in column 25 + 30 - 1 = 54.
  for (int row = 7; row <= 16; ++row) {
    EXPECT_EQ(h.screen().at(row, 25).ch, 221) << row;
    EXPECT_EQ(h.screen().at(row, 54).ch, 222) << row;
  }
  const struct {
    int row, col;
    const char* text;
  } lines[] = {
      {8, 27, "CUSTOMER MAINTENANCE MENU"},  {10, 27, "0 - Return to Main Menu"},
      {11, 27, "1 - Add New Customer Data"}, {12, 27, "2 - View Customer Data"},
      {13, 27, "3 - Change Customer Data"},  {14, 27, "4 - Make Customer Inactive"},
      {15, 27, "5 - Make Customer Active"},  {18, 28, "Option: "},
  };
  for (const auto& line : lines) {
    EXPECT_EQ(h.text(line.row, line.col, static_cast<int>(std::string(line.text).size())),
              line.text);
    // Only the first cell of each text is checked for its colours.
    EXPECT_EQ(h.fg(line.row, line.col), 14) << line.text;
    EXPECT_EQ(h.bg(line.row, line.col), 9) << line.text;
  }
  EXPECT_EQ(h.fg(6, 25), 12);
  // The typed answer, then the field waits again at column 36.
  EXPECT_EQ(h.screen().cursorRow, 18);
  // "Option: " is eight characters from column 28, so the field begins at 28 + 8 = 36.
  EXPECT_EQ(h.screen().cursorCol, 36);
}

TEST_F(MaintenanceMenu, TitleUsesTheNounFromTheSystemFile) {
  // The noun has leading blanks and small letters: the title must show it trimmed and in capitals,
  // the options trimmed with one capital.
  h.fixture.systemFile([](SystemRecord& r) { r.accountNoun = "  client"; });
  h.type("A");
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(h.text(8, 27, 23), "CLIENT MAINTENANCE MENU");
  EXPECT_EQ(h.text(11, 27, 23), "1 - Add New Client Data");
}

TEST_F(MaintenanceMenu, EnterAndEscLeaveForTheMainMenu) {
  // ENTER alone accepts the 0 already standing in the field, so it does the same as typing 0.
  for (const std::string& keys : {std::string(ENTER), std::string(ESC), std::string("0" ENTER)}) {
    RecordingStarter starter;
    ProgramHarness local;
    local.fixture.systemFile();
    local.typeText(keys);
    // Put together by hand so that the starter is the local one, whose attempts are checked below.
    Platform p{local.terminal, local.printer, starter, local.clock, local.files};
    EXPECT_EQ(maintenance::run(p), 0);
    ASSERT_EQ(starter.attempts.size(), 1u);
    EXPECT_EQ(starter.attempts[0], "DRAV");
  }
}

// Every option is run twice from a fresh start: once to stop inside its screen, once with ESC
// added to return to the menu.
TEST_F(MaintenanceMenu, EachOptionOpensItsScreenAndEscComesBackToTheMenu) {
  const struct {
    const char* option;
    const char* title;  // on row 1
  } cases[] = {
      {"1" ENTER, "ADD NEW CUSTOMER"},     {"2" ENTER, "VIEW CUSTOMER DATA"},
      {"3" ENTER, "CHANGE CUSTOMER DATA"}, {"4" ENTER, "MAKE CUSTOMER INACTIVE"},
      {"5" ENTER, "MAKE CUSTOMER ACTIVE"},
  };
  for (const auto& c : cases) {
    ProgramHarness there;
    there.fixture.systemFile();
    there.typeText(c.option);
    EXPECT_TRUE(there.waitsForKey(maintenance::run)) << c.title;
    // Searched for in the whole row, as the titles differ in length and so start in different
    // columns.
    EXPECT_NE(there.row(1).find(c.title), std::string::npos) << c.title << "\n" << there.picture();

    ProgramHarness back;
    back.fixture.systemFile();
    back.typeText(c.option + std::string(ESC));
    EXPECT_TRUE(back.waitsForKey(maintenance::run)) << c.title;
    EXPECT_EQ(back.text(8, 27, 25), "CUSTOMER MAINTENANCE MENU") << c.title;
    // ESC in a screen goes back one step only; the main menu must not have been started.
    EXPECT_TRUE(back.starter.attempts.empty()) << c.title;
  }
}

TEST_F(MaintenanceMenu, MissingMainMenuIsTriedTwiceWithOneMessage) {
  h.starter.available.clear();
  // ENTER leaves the menu and the first start fails; "x" answers the message, and after the second
  // failure the program ends with 1.
  h.type(ENTER "x");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(h.starter.attempts, (std::vector<std::string>{"DRAV", "DRAV"}));
  EXPECT_EQ(h.terminal.bells, 1);
  EXPECT_EQ(h.terminal.keysLeft(), 0u);
}

TEST_F(MaintenanceMenu, InsertDiskMessageIsCentredOnRowSeven) {
  h.starter.available.clear();
  h.type(ENTER);  // the message waits for a key the script does not have
  EXPECT_THROW(run(), KeyScriptExhausted);
  const std::string message = "Insert the disk with DRAV.EXE and Key to CONTINUE";
  // The message has 49 characters, which leaves 31 of the 80 columns: 15 blanks before it, so it
  // starts in column 16.
  EXPECT_EQ(h.text(7, 16, static_cast<int>(message.size())), message);
}

TEST_F(MaintenanceMenu, CreatesAnEmptyAccountFileWhenMissing) {
  // Leaving at once is enough, as no option has to be opened for the file to be made.
  h.type(ENTER);
  run();
  EXPECT_TRUE(fileExists("CUSTOMER.MAS"));
  EXPECT_EQ(fileBytes("CUSTOMER.MAS").size(), 0u);
}

// Does not use the fixture, which would write the system file. The last check holds the order of
// the start: without a system file the program ends before it creates an account file.
TEST(MaintenanceStart, MissingSystemFileShowsItsScreenAndEndsOnAnyKey) {
  ProgramHarness h;
  h.type(KEY_F1);
  Platform p = h.platform();
  EXPECT_EQ(maintenance::run(p), 1);
  EXPECT_EQ(h.text(7, 20, 34), "A SYSTEM file has not been found!!");
  EXPECT_TRUE(h.starter.attempts.empty());
  EXPECT_FALSE(fileExists("CUSTOMER.MAS"));
}

}  // namespace
}  // namespace drav::test
