// The receivables program's start-up checks, its menu and the hand-overs to the transaction menu
// and the main menu.
#include "receivables/receivables.h"
#include "tests/receivables/billing_fixture.h"

namespace drav::test {
namespace {

// Runs the receivables program from its start-up checks and tells its endings apart:
// KeyScriptExhausted when it waits for a key, 0 when it has handed over to another program, and 1
// when it has to give up. The names it tries to start collect in h.starter.attempts. SetUp writes
// what the checks look for, and a test removes one file or program to reach the matching message.
// Tests that run the program twice give h a new terminal in between, and clear the attempts where
// they compare them afterwards. The plain tests at the end build their own harness.
class ReceivablesMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    h.fixture.systemFile();
    h.fixture.summary();
    h.fixture.accounts({account("AB12", "ANN BROWN")});
  }
  int run() {
    // Built anew on each call, so a test can reset h.terminal and run the program again in the
    // same installation.
    Platform platform = h.platform();
    return receivables::run(platform);
  }
  std::string at(int row, int col, const std::string& text) const {
    // Reads just as many cells as the expected text has, so whatever stands behind it on the row
    // goes unnoticed.
    return h.text(row, col, static_cast<int>(text.size()));
  }
  ProgramHarness h;
};

TEST_F(ReceivablesMenu, DrawsTheFramedMenu) {
  // With no keys typed, the program stops at its first question, which is the menu.
  EXPECT_THROW(run(), KeyScriptExhausted);
  const char lower = static_cast<char>(220), upper = static_cast<char>(223);
  EXPECT_EQ(h.text(7, 24, 32), std::string(32, lower));
  // Both edges have 32 columns from column 24, which puts the right side in column 55.
  EXPECT_EQ(h.text(15, 24, 32), std::string(32, upper));
  for (int row = 8; row <= 14; ++row) {
    EXPECT_EQ(h.screen().at(row, 24).ch, 221) << row;
    EXPECT_EQ(h.screen().at(row, 55).ch, 222) << row;
  }
  EXPECT_EQ(h.fg(7, 24), 12);
  const struct {
    int row, col;
    const char* text;
  } lines[] = {
      {6, 32, "RECEIVABLES MENU"},
      {9, 26, "0 - Exit to Main Menu"},
      {10, 26, "1 - Transaction Menu"},
      {11, 26, "2 - Billing"},
      {12, 26, "3 - End of Period Processing"},
      {13, 26, "4 - Total Receivables Report"},
      {16, 26, "Option: "},
  };
  for (const auto& line : lines) {
    EXPECT_EQ(at(line.row, line.col, line.text), line.text);
    EXPECT_EQ(h.fg(line.row, line.col), 14) << line.text;
    EXPECT_EQ(h.bg(line.row, line.col), 9) << line.text;
  }
  // The offered "0", highlighted, with the cursor on it.
  EXPECT_EQ(h.text(16, 34, 1), "0");
  EXPECT_EQ(h.fg(16, 34), 15);
  EXPECT_EQ(h.bg(16, 34), 11);
  EXPECT_EQ(h.screen().cursorRow, 16);
  EXPECT_EQ(h.screen().cursorCol, 34);
}

TEST_F(ReceivablesMenu, OtherAnswersAskAgainAtTheSamePlace) {
  // "5" is one past the last option.
  h.type("5" ENTER "Q" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(at(16, 26, "Option: 0"), "Option: 0");
  EXPECT_EQ(h.screen().cursorCol, 34);
  // Neither refused answer may have started a program on the way.
  EXPECT_TRUE(h.starter.attempts.empty());
}

TEST_F(ReceivablesMenu, ZeroEscAndAnEmptyAnswerLeaveForTheMainMenu) {
  // The last script types a letter and takes it back, which leaves the field empty. Here an
  // emptied field counts as leaving, while the end of period menu asks again.
  for (const std::string& keys : {std::string("0" ENTER), std::string(ESC), std::string(ENTER),
                                  std::string("x" BACKSPACE ENTER)}) {
    // Without this, the second round would see "DRAV" twice and fail the comparison.
    h.starter.attempts.clear();
    h.terminal = HeadlessTerminal();
    h.typeText(keys);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(h.starter.attempts, std::vector<std::string>{"DRAV"}) << keys;
  }
}

TEST_F(ReceivablesMenu, ChoiceOneStartsTheTransactionMenu) {
  h.type("1" ENTER);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(h.starter.attempts, std::vector<std::string>{"DRAVTMU3"});
}

TEST_F(ReceivablesMenu, EachActivityOpensItsFirstScreenAndComesBackToTheMenu) {
  // End of period processing needs a category file; without one, option 3 would show the missing
  // file message in place of its explanation.
  h.fixture.categories({category("DUES", 25, 10)});
  const struct {
    const char* option;
    const char* shows;  // somewhere on the activity's first screen
    const char* back;   // the answer that returns to the menu
  } cases[] = {
      {"2" ENTER, "Billing will be performed ONLY on transactions posted.", ESC},
      {"3" ENTER, "figures in the customer records, all summary data, and", "N" ENTER},
      {"4" ENTER, "This report should only be run after all", ESC},
  };
  // Two runs for each activity: the first stops on its opening screen, the second plays the same
  // option again with the answer that goes back.
  for (const auto& c : cases) {
    h.terminal = HeadlessTerminal();
    h.typeText(c.option);
    EXPECT_THROW(run(), KeyScriptExhausted) << c.option;
    EXPECT_NE(h.picture().find(c.shows), std::string::npos) << c.option << "\n" << h.picture();

    h.terminal = HeadlessTerminal();
    h.typeText(c.option + std::string(c.back));
    EXPECT_THROW(run(), KeyScriptExhausted) << c.option;
    EXPECT_EQ(at(6, 32, "RECEIVABLES MENU"), "RECEIVABLES MENU") << c.option;
    // The menu title alone would not show that the activity's text has been cleared away.
    EXPECT_EQ(h.picture().find(c.shows), std::string::npos) << c.option;
  }
  // Covers all the runs of the loop: these activities work inside this program and start no other.
  EXPECT_TRUE(h.starter.attempts.empty());
}

TEST_F(ReceivablesMenu, TransactionMenuThatCannotBeFoundIsTriedOnceMoreThenTheProgramEnds) {
  // A program that is not in available cannot be started, which brings up the disk prompt.
  h.starter.available.erase("DRAVTMU3");
  h.type("1" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(at(7, 10, "Insert the disk containing DRAVTMU3.EXE and hit any key to CONTINUE"),
            "Insert the disk containing DRAVTMU3.EXE and hit any key to CONTINUE");
  // The first run has already tried once and stopped at the prompt, so the attempts are cleared
  // below to count the second run alone.
  h.terminal = HeadlessTerminal();
  h.starter.attempts.clear();
  // "x" is the key that answers the prompt and brings the second attempt.
  h.type("1" ENTER "x");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(h.starter.attempts, (std::vector<std::string>{"DRAVTMU3", "DRAVTMU3"}));
  EXPECT_EQ(h.row(7), std::string(80, ' '));  // the screen is cleared, the menu not shown again
}

TEST_F(ReceivablesMenu, MainMenuThatCannotBeFoundIsTriedOnceMoreThenTheProgramEnds) {
  // Clears the whole list, where the test above took out one program.
  h.starter.available.clear();
  h.type(ESC);
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(at(7, 10, "Insert the disk containing DRAV.EXE and hit any key to CONTINUE"),
            "Insert the disk containing DRAV.EXE and hit any key to CONTINUE");
  h.terminal = HeadlessTerminal();
  h.starter.attempts.clear();
  h.type(ESC "x");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(h.starter.attempts, (std::vector<std::string>{"DRAV", "DRAV"}));
}

TEST_F(ReceivablesMenu, MissingSummaryCategoriesShowTheirMessageAndLeave) {
  std::filesystem::remove("SUMMARY.CAT");
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(at(7, 16, "A Summary Category file has not been found.  You"),
            "A Summary Category file has not been found.  You");
  EXPECT_EQ(at(8, 16, "cannot process receivables without having summary"),
            "cannot process receivables without having summary");
  EXPECT_EQ(at(9, 16, "categories defined.  KEY to CONTINUE ..."),
            "categories defined.  KEY to CONTINUE ...");
  // Checked before the terminal is replaced, because the count of bells goes with it.
  EXPECT_EQ(h.terminal.bells, 1);
  h.terminal = HeadlessTerminal();
  h.type("x");
  // Unlike a missing system file, this still hands over to the main menu and ends with 0.
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(h.starter.attempts, std::vector<std::string>{"DRAV"});
}

TEST_F(ReceivablesMenu, MissingAccountFileShowsItsMessageAndLeaves) {
  std::filesystem::remove("CUSTOMER.MAS");
  // The noun appears as "Client" in the first line of the message and as the plural "clients" in
  // the second.
  h.fixture.systemFile([](SystemRecord& r) { r.accountNoun = "client"; });
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(at(1, 15, "A Client File Has Not Been Found!!  There must"),
            "A Client File Has Not Been Found!!  There must");
  EXPECT_EQ(at(2, 15, "be clients on file before any receivables can be"),
            "be clients on file before any receivables can be");
  EXPECT_EQ(at(3, 15, "processed.  Key to CONTINUE ..."), "processed.  Key to CONTINUE ...");
  h.terminal = HeadlessTerminal();
  h.type("x");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(h.starter.attempts, std::vector<std::string>{"DRAV"});
  // The check must not create an empty account file by looking for it.
  EXPECT_FALSE(fileExists("CUSTOMER.MAS"));
}

TEST_F(ReceivablesMenu, MissingSystemFileEndsTheProgram) {
  std::filesystem::remove("DRAV.SYS");
  h.type(ESC);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(at(7, 20, "A SYSTEM file has not been found!!"), "A SYSTEM file has not been found!!");
  // Not even the main menu is tried without a system file.
  EXPECT_TRUE(h.starter.attempts.empty());
}

TEST_F(ReceivablesMenu, LeavingRemovesTheSortWorkFileOfTheLastRun) {
  h.fixture.transactions("MAY.TRN", {posted("AB12", "960701", "HARDWARE", 1, 9)});
  h.type("2" ENTER "Y" ENTER "MAY" ENTER ESC ESC);
  EXPECT_THROW(run(), KeyScriptExhausted);  // back at the menu, the work file is there
  // The exception left the program while it waited at the menu, before the clean-up on leaving, so
  // the work file is still there.
  EXPECT_TRUE(fileExists("MAY.SR1"));
  h.terminal = HeadlessTerminal();
  h.type("2" ENTER "Y" ENTER "MAY" ENTER ESC ESC ESC ESC);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(fileExists("MAY.SR1"));
  // Just the work file goes; the transactions it was made from have to stay.
  EXPECT_TRUE(fileExists("MAY.TRN"));
}

TEST_F(ReceivablesMenu, BillingComesBackToTheMenuDrawnAfresh) {
  h.type("2" ENTER ESC);
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(at(6, 32, "RECEIVABLES MENU"), "RECEIVABLES MENU");
  // Row 11 now holds a menu item, so leftover billing text would show that the screen was not
  // cleared.
  EXPECT_EQ(h.row(11).find("Billing will be performed"), std::string::npos);
}

TEST(ReceivablesToday, TodayTextFollowsTheDateOrder) {
  const struct {
    const char* order;
    const char* text;
  } cases[] = {{"A", "03/07/92"}, {"B", "07/03/92"}, {" ", "07/03/92"}};
  for (const auto& c : cases) {
    ProgramHarness h;
    // 7 March 1992 gives different texts for the two orders: 03/07/92 with the month first for
    // "A", 07/03/92 with the day first for "B" and for a blank.
    h.clock.set({1992, 3, 7});
    h.fixture.systemFile([&](SystemRecord& r) { r.dateOrder = c.order; });
    h.fixture.summary();
    h.fixture.accounts({account("AB12", "ANN")});
    // Dated 1 March, so neither 03/01/92 nor 01/03/92 from the transaction can pass for today's
    // date.
    Transaction t = posted("AB12", "920301", "HARDWARE", 1, 9);
    h.fixture.transactions("MAY.TRN", {t});
    h.type("2" ENTER "Y" ENTER "MAY" ENTER ENTER ENTER "N" ENTER ENTER "N" ENTER ENTER);
    // Past the notice of the snapshot: the check knows no date order but A and E.
    if (std::string(c.order) != "A") h.type(" ");
    h.type(ESC);
    Platform platform = h.platform();
    // The result is not checked; the two files written on the way are the evidence.
    receivables::run(platform);
    // The blanks before the date and the " No. " behind it tie the match to one place in the
    // bills.
    EXPECT_NE(fileBytes("MAY.BLL").find(std::string("  ") + c.text + " No. "), std::string::npos)
        << c.order;
    EXPECT_NE(fileBytes("MAY.REG").find(c.text), std::string::npos) << c.order;
  }
}

TEST(ReceivablesHeading, EmptyOverrideFilePrintsEmptyHeadingLines) {
  ProgramHarness h;
  h.fixture.systemFile();
  h.fixture.summary();
  h.fixture.accounts({account("AB12", "ANN")});
  h.fixture.transactions("MAY.TRN", {posted("AB12", "960701", "HARDWARE", 1, 9)});
  // The file exists but has no bytes, which is not the same as having no override file: the
  // heading is expected with empty lines.
  h.fixture.raw("DRAV.CNM", "");
  h.type("2" ENTER "Y" ENTER "MAY" ENTER ENTER ENTER "N" ENTER "N" ENTER ENTER ENTER "x" ENTER ESC);
  Platform platform = h.platform();
  receivables::run(platform);
  // As this is a plain test, at is not the fixture's method that reads the screen but a helper
  // that builds a line of print.
  const std::string heading = printed({at(6, "").at(61, "Page ").then(" 1"), at(6, ""),
                                       at(6, "").at(43, "CUSTOMER: AB12"), at(6, ""), at(6, "")},
                                      false);
  EXPECT_NE(h.printer.bytes.find("\r\n\r\n" + heading), std::string::npos);
}

}  // namespace
}  // namespace drav::test
