// Leaving for another program: two tries at most, the insert-disk message between them, and what
// each program's own message and ending add to that.
#include "common/program/hand_over.h"

#include "common/text/text.h"
#include "tests/console/console_fixture.h"

namespace drav::test {
namespace {

// Finds the program at the given try (0: never) and keeps rows of the screen shown at each try.
class WatchingStarter : public ProgramStarter {
 public:
  // Only the terminal's address is kept, so the terminal must outlive the starter.
  explicit WatchingStarter(const HeadlessTerminal& terminal) : terminal_(&terminal) {}
  bool start(const std::string& name) override {
    attempts.push_back(name);
    // Copies the screen as presented at this moment, so what is drawn later does not alter the
    // kept rows.
    shown.push_back(terminal_->shown);
    // The name is pushed first, so tries count from 1 and a foundAtTry of 0 matches none. With 2,
    // the first call compares 1 and fails, the second compares 2 and succeeds.
    return static_cast<int>(attempts.size()) == foundAtTry;
  }
  int foundAtTry = 0;
  std::vector<std::string> attempts;
  std::vector<ScreenBuffer> shown;  // the screen presented as each try began

 private:
  // A pointer rather than a reference, because a reference member would rule out the assignment
  // that gives a test a new starter midway.
  const HeadlessTerminal* terminal_;
};

class HandOverTest : public ConsoleTest {
 protected:
  // The menu text on row 5 is the marker: a blank row 5 later proves that the screen was cleared.
  HandOverTest() {
    console.write(5, 3, "THE MENU");
    console.present();
  }
  bool run(const HandOver& how) { return handOver(console, starter, how); }
  bool rowIsBlank(const ScreenBuffer& screen, int row) const {
    return screen.rowText(row) == std::string(80, ' ');
  }
  // Every cell empty, in the text colour on the background colour.
  void expectEmptyScreen() const {
    // Reads what the terminal was shown, not the console's own buffer, so a clear that was not
    // presented fails here. Colours are sampled in column 1.
    for (int row = 1; row <= kScreenRows; ++row) {
      EXPECT_TRUE(rowIsBlank(terminal.shown, row)) << row;
      EXPECT_EQ(terminal.shown.at(row, 1).fg, console.colours.text) << row;
      EXPECT_EQ(terminal.shown.at(row, 1).bg, console.colours.background) << row;
    }
  }

  const std::string mainMenuMessage = "Insert the disk with DRAV.EXE and Key to CONTINUE";
  WatchingStarter starter{terminal};
};

// No key is typed, so any wait would throw KeyScriptExhausted instead of returning true.
TEST_F(HandOverTest, TheFirstTryThatSucceedsNeedsNoKey) {
  starter.foundAtTry = 1;
  EXPECT_TRUE(run(insertDiskWith("DRAV")));
  EXPECT_EQ(starter.attempts, std::vector<std::string>{"DRAV"});
  EXPECT_EQ(terminal.bells, 0);
  ASSERT_EQ(starter.shown.size(), 1u);
  EXPECT_TRUE(rowIsBlank(starter.shown[0], 5));  // the screen is cleared before the start
}

TEST_F(HandOverTest, AProgramFoundAfterTheMessageTakesOver) {
  // The one key answers the message between the tries; keysLeft at 0 proves that it was read.
  starter.foundAtTry = 2;
  type(" ");
  EXPECT_TRUE(run(insertDiskWith("DRAVARM3")));
  EXPECT_EQ(starter.attempts, (std::vector<std::string>{"DRAVARM3", "DRAVARM3"}));
  EXPECT_EQ(terminal.bells, 1);
  EXPECT_EQ(terminal.keysLeft(), 0u);
  // The message was cleared away before the second try.
  ASSERT_EQ(starter.shown.size(), 2u);
  EXPECT_TRUE(rowIsBlank(starter.shown[1], 7));
}

TEST_F(HandOverTest, TwoFailuresTellItOnceCentredOnRowSevenAndLeaveTheScreenEmpty) {
  // One key is enough for two failures: a message after the second would find the script empty and
  // throw.
  type("x");
  EXPECT_FALSE(run(insertDiskWith("DRAV")));
  EXPECT_EQ(starter.attempts, (std::vector<std::string>{"DRAV", "DRAV"}));
  EXPECT_EQ(terminal.bells, 1);
  EXPECT_EQ(terminal.keysLeft(), 0u);
  expectEmptyScreen();
}

TEST_F(HandOverTest, TheMessageIsCentredWithTheBell) {
  // With no key typed, the wait throws and leaves the message on the screen to be examined.
  EXPECT_THROW(run(insertDiskWith("DRAV")), KeyScriptExhausted);
  const int col = centreColumn(mainMenuMessage);
  // The message has 49 characters, which leaves 31 blanks: 15 to the left and 16 to the right, so
  // it starts in column 16.
  EXPECT_EQ(col, 16);
  EXPECT_EQ(text(7, col, static_cast<int>(mainMenuMessage.size())), mainMenuMessage);
  EXPECT_TRUE(rowIsBlank(console.screen(), 5));  // on an empty screen
  EXPECT_EQ(cell(7, col).fg, console.colours.text);
  EXPECT_EQ(terminal.bells, 1);
}

TEST_F(HandOverTest, TheMessageCanStandAtAColumnWithoutTheBell) {
  const std::string message = "Insert the disk containing DRAV.EXE and hit any key to CONTINUE";
  // These 63 characters would start in column 9 if centred, so the blank columns 1 to 9 checked
  // below prove that column 10 was used.
  const HandOver how{.program = "DRAV", .message = message, .messageColumn = 10, .bell = false};
  EXPECT_THROW(run(how), KeyScriptExhausted);
  EXPECT_EQ(text(7, 10, static_cast<int>(message.size())), message);
  EXPECT_EQ(text(7, 1, 9), std::string(9, ' '));
  EXPECT_EQ(terminal.bells, 0);
}

TEST_F(HandOverTest, ASecondFailureCanBeToldTooBeforeTheEnd) {
  const HandOver how{.program = "DRAVARM3",
                     .message = "Insert the disk containing DRAVARM3.EXE and Key to CONTINUE",
                     .messageAfterSecondFailure = true};
  type("a");
  EXPECT_THROW(run(how), KeyScriptExhausted);  // the second message waits for a second key
  EXPECT_EQ(text(7, centreColumn(how.message), static_cast<int>(how.message.size())), how.message);
  EXPECT_EQ(starter.attempts.size(), 2u);

  // Assigning keeps the same terminal object under the console but starts its keys and bells
  // afresh. The starter is renewed too, or its attempts would add up to 4.
  terminal = HeadlessTerminal("ab");
  starter = WatchingStarter(terminal);
  EXPECT_FALSE(run(how));
  EXPECT_EQ(starter.attempts.size(), 2u);
  EXPECT_EQ(terminal.bells, 2);
  EXPECT_EQ(terminal.keysLeft(), 0u);
  expectEmptyScreen();
}

TEST_F(HandOverTest, WithoutClearingTheFirstTryShowsTheScreenAsItStandsAndTheSecondTheMessage) {
  HandOver how = insertDiskWith("DRAVTMU3");
  how.clearBeforeTry = false;
  type("x");
  EXPECT_FALSE(run(how));
  ASSERT_EQ(starter.shown.size(), 2u);
  // Column 3 is index 2 in the row's text.
  EXPECT_EQ(starter.shown[0].rowText(5).substr(2, 8), "THE MENU");
  // Showing the message empties the screen even when the tries themselves do not, so the menu is
  // gone while the message still stands.
  EXPECT_TRUE(rowIsBlank(starter.shown[1], 5));
  EXPECT_NE(starter.shown[1].rowText(7).find(how.message), std::string::npos);
  expectEmptyScreen();
}

TEST_F(HandOverTest, CtrlCAtTheMessageEndsWithoutASecondTry) {
  type(CTRL_C);
  // The interrupt passes through handOver to its caller, so no result is returned and the single
  // attempt stays the last.
  EXPECT_THROW(run(insertDiskWith("DRAV")), ProgramInterrupted);
  EXPECT_EQ(starter.attempts, std::vector<std::string>{"DRAV"});
}

}  // namespace
}  // namespace drav::test
