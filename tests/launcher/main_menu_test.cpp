// The main menu: its screen, the programs each option starts, the insert-disk retry, start-up.
#include <gtest/gtest.h>

#include "launcher/launcher.h"
#include "tests/support/harness.h"

namespace drav::test {
namespace {

// SetUp writes the system file before each test, because without one the launcher ends on an error
// screen and never draws the menu.
class MainMenu : public ::testing::Test {
 protected:
  void SetUp() override { h.fixture.systemFile(); }
  int run() { return launcher::run(platform); }

  ProgramHarness h;
  // Built from h, so it must stay declared after h: members are initialised in the order of their
  // declaration.
  Platform platform = h.platform();
};

TEST_F(MainMenu, DrawsTheFramedMenuInTheMaintenanceStyle) {
  h.type("9" ENTER);  // not an option: the menu stays and waits again
  // The script running out of keys is the expected end: the exception leaves the menu on the
  // screen for the checks that follow.
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(h.text(6, 25, 30), std::string(30, static_cast<char>(220)));
  EXPECT_EQ(h.text(15, 25, 30), std::string(30, static_cast<char>(223)));
  // The frame is 30 columns wide from column 25, so its right side stands at 25 + 30 - 1 = 54, on
  // the rows between the edges at 6 and 15.
  for (int row = 7; row <= 14; ++row) {
    EXPECT_EQ(h.screen().at(row, 25).ch, 221) << row;
    EXPECT_EQ(h.screen().at(row, 54).ch, 222) << row;
  }
  EXPECT_EQ(h.fg(6, 25), 12);
  const struct {
    int row, col;
    std::string text;
  } lines[] = {
      {8, 27, "DRAV MAIN MENU"},
      {10, 27, "0 - Exit"},
      {11, 27, "1 - Receivables Menu"},
      {12, 27, "2 - Transaction Menu"},
      {13, 27, "3 - Customer Maintenance"},
      {14, 27, "4 - Utility Menu"},
      {16, 28, "Option: "},
  };
  for (const auto& line : lines) {
    EXPECT_EQ(h.text(line.row, line.col, static_cast<int>(line.text.size())), line.text);
    EXPECT_EQ(h.fg(line.row, line.col), 14) << line.text;
    EXPECT_EQ(h.bg(line.row, line.col), 9) << line.text;
  }
  EXPECT_EQ(h.screen().cursorRow, 16);
  // The prompt starts at column 28 and is 8 characters long with its trailing blank, so the cursor
  // waits at 28 + 8 = 36.
  EXPECT_EQ(h.screen().cursorCol, 36);
  EXPECT_TRUE(h.starter.attempts.empty());
}

TEST_F(MainMenu, MaintenanceItemUsesTheAccountNounAndMonochromeSet) {
  h.fixture.systemFile([](SystemRecord& r) {
    // The leading blanks and the capitals are deliberate: the menu has to show this as "Member".
    r.accountNoun = "  MEMBER";
    r.displayMode = "M";
  });
  h.type("x" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(h.text(13, 27, 22), "3 - Member Maintenance");
  EXPECT_EQ(h.fg(13, 27), 15);
  EXPECT_EQ(h.bg(13, 27), 0);
  EXPECT_EQ(h.fg(6, 25), 7);
}

TEST_F(MainMenu, EachOptionStartsItsProgramByName) {
  const struct {
    const char* key;
    const char* program;
  } cases[] = {{"1" ENTER, "DRAVARM3"},
               {"2" ENTER, "DRAVTMU3"},
               {"3" ENTER, "DRAVCMU3"},
               {"4" ENTER, "DRAVUMU3"}};
  for (const auto& c : cases) {
    // A harness for each case, so that attempts and unread keys don't carry over from the one
    // before.
    ProgramHarness local;
    local.fixture.systemFile();
    // The one program added by hand; the other three are relied on to be available from the start.
    local.starter.available.insert("DRAVUMU3");
    local.typeText(c.key);
    Platform p = local.platform();
    EXPECT_EQ(launcher::run(p), 0) << c.key;
    EXPECT_EQ(local.starter.attempts, std::vector<std::string>{c.program}) << c.key;
    EXPECT_EQ(local.terminal.keysLeft(), 0u) << c.key;
  }
}

TEST_F(MainMenu, ZeroEnterAndEscExitWithoutStartingAnything) {
  // Enter alone counts as 0, and Esc acts without an Enter after it.
  for (const char* keys : {"0" ENTER, ENTER, ESC}) {
    ProgramHarness local;
    local.fixture.systemFile();
    local.typeText(keys);
    Platform p = local.platform();
    EXPECT_EQ(launcher::run(p), 0);
    EXPECT_TRUE(local.starter.attempts.empty());
    EXPECT_EQ(local.row(16), std::string(80, ' '));  // the screen is cleared on the way out
  }
}

TEST_F(MainMenu, MissingProgramShowsTheInsertDiskMessageCentredOnRowSeven) {
  h.starter.available.erase("DRAVTMU3");
  h.type("2" ENTER);  // the message waits for a key the script does not have
  EXPECT_THROW(run(), KeyScriptExhausted);
  // The message has 53 characters, which leaves 27 of the 80 columns: 13 on one side and 14 on the
  // other.
  const std::string message = "Insert the disk with DRAVTMU3.EXE and Key to CONTINUE";
  EXPECT_EQ(h.text(7, 14, static_cast<int>(message.size())), message);
  EXPECT_EQ(h.terminal.bells, 1);
}

TEST_F(MainMenu, ProgramMissingTwiceBringsTheMenuBack) {
  h.starter.available.erase("DRAVCMU3");
  // The "x" answers the message and brings the second try. That fails too, so the next keys are
  // read by the menu again, where option 1 starts its program and ends the run.
  h.type("3" ENTER
         "x"
         "1" ENTER);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(h.starter.attempts, (std::vector<std::string>{"DRAVCMU3", "DRAVCMU3", "DRAVARM3"}));
  EXPECT_EQ(h.terminal.bells, 1);  // one message for the two tries
}

// Finds the program only on the second try, as after the operator inserted the disk.
class SecondTryStarter : public ProgramStarter {
 public:
  bool start(const std::string& name) override {
    attempts.push_back(name);
    // The name is already added when the size is tested: the first call sees 1 and fails, the
    // second sees 2 and succeeds.
    return attempts.size() > 1;
  }
  std::vector<std::string> attempts;
};

TEST_F(MainMenu, ProgramFoundOnTheRetryTakesOver) {
  SecondTryStarter starter;
  // Put together by hand to swap in this starter; the keys, the screen and the system file are
  // still those of h.
  Platform p{h.terminal, h.printer, starter, h.clock, h.files};
  h.type("1" ENTER "x");
  EXPECT_EQ(launcher::run(p), 0);
  EXPECT_EQ(starter.attempts, (std::vector<std::string>{"DRAVARM3", "DRAVARM3"}));
  EXPECT_EQ(h.terminal.keysLeft(), 0u);
}

// A plain TEST, since the MainMenu fixture would write the very file that has to be absent here.
TEST(MainMenuStart, MissingSystemFileShowsItsScreenAndEndsOnAnyKey) {
  ProgramHarness h;
  h.type(ESC);
  Platform p = h.platform();
  EXPECT_EQ(launcher::run(p), 1);
  EXPECT_EQ(h.text(7, 20, 34), "A SYSTEM file has not been found!!");
  EXPECT_EQ(h.text(11, 20, 19), "Key to CONTINUE ...");
  EXPECT_TRUE(h.starter.attempts.empty());
}

TEST(MainMenuStart, ShortSystemFileShowsTheOldVersionScreen) {
  ProgramHarness h;
  // A file that exists but holds only 385 blanks gets a different screen from a missing one, with
  // the same result of 1 and nothing started.
  h.fixture.raw("DRAV.SYS", std::string(385, ' '));
  h.type("1");
  Platform p = h.platform();
  EXPECT_EQ(launcher::run(p), 1);
  EXPECT_EQ(h.text(7, 20, 38), "The  SYSTEM file found is for versions");
  EXPECT_TRUE(h.starter.attempts.empty());
}

}  // namespace
}  // namespace drav::test
