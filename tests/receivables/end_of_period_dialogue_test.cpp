// The end of period dialogue: the missing category file, the explanation, the end of period
// menu and the year-end questions, with every way back.
#include <gtest/gtest.h>

#include "tests/receivables/end_of_period_fixture.h"
#include "tests/support/screen_recording_terminal.h"

namespace drav::test {
namespace {

// Plays key scripts against the receivables program and checks the screen it stops on, along with
// the bytes of the files the dialogue could have touched. SetUp snapshots the account and category
// files once they are written, and expectNothingChanged compares with those snapshots. Scripts
// that should stop inside the dialogue go through runUntilWaiting, and those that should end back
// at the receivables menu through runToMenu, which adds the ESC that leaves it. Loops over ways
// back use runAlone with a local harness, so that no case inherits keys, screen or files from the
// one before.
class Dialogue : public EndOfPeriodTest {
 protected:
  void SetUp() override {
    EndOfPeriodTest::SetUp();
    // A100 has charges 40, present balance 100 and past due 25. B200 has status "I", which makes
    // it the account a year end with deletion drops.
    h.fixture.accounts({amounts(account("A100"), 40, 100, 25), inactive(account("B200"))});
    // Both snapshots have to come after the base SetUp and the accounts above, or the comparison
    // would be with files the test itself still changes.
    accountsBefore = fileBytes(kAccountFileName);
    categoriesBefore = fileBytes(kCategoryFileName);
  }
  void expectNothingChanged() {
    EXPECT_EQ(fileBytes(kAccountFileName), accountsBefore);
    EXPECT_EQ(fileBytes(kCategoryFileName), categoriesBefore);
  }
  // Checks the title and the prompt but not the offered answer, which callers check at column 34:
  // 26 plus the 8 characters of "Option: ".
  void expectPeriodMenu() {
    EXPECT_EQ(h.text(7, 28, 24), "END OF PERIOD PROCESSING") << h.picture();
    EXPECT_EQ(h.text(15, 26, 8), "Option: ");
  }
  // Runs the keys in an installation of their own with these accounts, for one case of a loop:
  // the program ends waiting for a key and the account file is as it was. The caller checks the
  // screen `local` shows.
  static void runAlone(ProgramHarness& local, const std::string& keys,
                       const std::vector<Account>& accounts) {
    local.fixture.systemFile();
    local.fixture.summary();
    local.fixture.categories({category("DUES", 25, 9)});
    local.fixture.accounts(accounts);
    // A snapshot of its own, because accountsBefore belongs to the installation of h and is out of
    // reach of a static method.
    const std::string before = fileBytes(kAccountFileName);
    local.typeText(keys);
    Platform p = local.platform();
    // The exception means that the program asked for a key after the script ran out. A program
    // that ended by itself would fail here.
    EXPECT_THROW(receivables::run(p), KeyScriptExhausted);
    EXPECT_EQ(fileBytes(kAccountFileName), before);
  }

  std::string accountsBefore, categoriesBefore;
};

TEST_F(Dialogue, MissingCategoryFileIsReportedAndNothingChanges) {
  // Removed after SetUp took its snapshots, so expectNothingChanged does not fit this test; the
  // account file is compared alone.
  std::filesystem::remove(kCategoryFileName);
  runUntilWaiting("3" ENTER);
  EXPECT_EQ(h.text(7, 14, 53), "A Transaction Category file has not been found.  This");
  EXPECT_EQ(h.text(8, 14, 49), "file is necessary to do End of Period processing.");
  EXPECT_EQ(h.text(9, 14, 19), "KEY to CONTINUE ...");
  EXPECT_EQ(h.screen().cursorRow, 9);
  // The last line starts in column 14 and has 19 characters, so the cursor waits right behind it
  // in column 33.
  EXPECT_EQ(h.screen().cursorCol, 33);
  EXPECT_TRUE(h.screen().cursorVisible);
  EXPECT_EQ(h.terminal.bells, 1);
  EXPECT_EQ(fileBytes(kAccountFileName), accountsBefore);
  // Looking for the file must not leave an empty one in its place.
  EXPECT_FALSE(fileExists(kCategoryFileName));
}

TEST_F(Dialogue, MissingCategoryFileReturnsToTheReceivablesMenuOnAnyKey) {
  std::filesystem::remove(kCategoryFileName);
  // The ESC here is the key that answers the message; the one runToMenu adds then leaves the
  // receivables menu.
  runToMenu("3" ENTER ESC);
  EXPECT_EQ(fileBytes(kAccountFileName), accountsBefore);
}

TEST_F(Dialogue, ExplanationStartsEveryLineInOneColumn) {
  runUntilWaiting("3" ENTER);
  // "figures in the customer records, all summary data, and" has 54 characters: column 13.
  const struct {
    int row;
    const char* text;
  } lines[] = {
      {7, "End of Period processing should only be run after"},
      {8, "all transactions have been entered, all transactions"},
      {9, "posted, and bills prepared."},
      {11, "End of Billing Period processing will update all"},
      {12, "customer records and clear the auto billing flags in"},
      {13, "the transaction categories."},
      {15, "End of Year processing will clear all year to date"},
      {16, "figures in the customer records, all summary data, and"},
      {17, "all quantity and amount fields in the transaction"},
      {18, "categories.  Inactive customers may be deleted."},
      {20, "Do you want to proceed (Y or N): "},
  };
  for (const auto& line : lines) {
    const std::string text = line.text;
    EXPECT_EQ(h.text(line.row, 13, static_cast<int>(text.size())), text);
    // A blank in column 12 shows that the text begins at 13 and is not the tail of a longer line.
    EXPECT_EQ(h.text(line.row, 12, 1), " ") << line.row;
    EXPECT_EQ(h.fg(line.row, 13), 14) << line.row;
  }
  // The offered "N" behind the question.
  EXPECT_EQ(h.text(20, 46, 1), "N");
  EXPECT_EQ(h.screen().cursorCol, 46);
}

TEST_F(Dialogue, ExplanationColumnFollowsTheNoun) {
  h.fixture.systemFile([](SystemRecord& r) { r.accountNoun = "client  "; });
  runUntilWaiting("3" ENTER);
  // 52 characters with "client": column 14.
  EXPECT_EQ(h.text(16, 14, 52), "figures in the client records, all summary data, and");
  EXPECT_EQ(h.text(12, 14, 50), "client records and clear the auto billing flags in");
  // The noun is stored padded to 8 characters, so the blanks must go before the plural "s" is
  // added, or this would read "client  s".
  EXPECT_EQ(h.text(18, 14, 45), "categories.  Inactive clients may be deleted.");
  EXPECT_EQ(h.text(20, 14, 33), "Do you want to proceed (Y or N): ");
}

TEST_F(Dialogue, NoToTheExplanationReturnsToTheReceivablesMenu) {
  // The bare ENTER takes the offered "N".
  for (const char* keys : {"N" ENTER, "n" ENTER, ENTER}) {
    SCOPED_TRACE(keys);
    ProgramHarness local;
    runAlone(local, std::string("3" ENTER) + keys, {amounts(account("A100"), 40, 100, 25)});
    EXPECT_EQ(local.text(6, 32, 16), "RECEIVABLES MENU");
  }
}

TEST_F(Dialogue, ExplanationAsksAgainUntilYesOrNo) {
  // ESC is no answer, nor is any other letter: the question waits again on row 20.
  runUntilWaiting("3" ENTER ESC "X" ENTER "7" ENTER);
  EXPECT_EQ(h.text(20, 13, 33), "Do you want to proceed (Y or N): ");
  EXPECT_EQ(h.text(20, 46, 1), "N");
  // The explanation is still on the screen after the refused answers, not just the question.
  EXPECT_EQ(h.text(16, 13, 7), "figures");
  expectNothingChanged();
}

TEST_F(Dialogue, EndOfPeriodMenuIsFramedAroundItsItems) {
  runUntilWaiting(TO_PERIOD_MENU);
  // 220 and 223 do not fit a signed char, hence the casts before they are compared as text. The
  // sides below are compared as numbers.
  const char lower = static_cast<char>(220), upper = static_cast<char>(223);
  EXPECT_EQ(h.text(8, 20, 41), std::string(41, lower));
  EXPECT_EQ(h.text(14, 20, 41), std::string(41, upper));
  // The sides fill the rows between the two edges; 41 columns from column 20 end at column 60.
  for (int row = 9; row <= 13; ++row) {
    EXPECT_EQ(h.screen().at(row, 20).ch, 221) << row;
    EXPECT_EQ(h.screen().at(row, 60).ch, 222) << row;
  }
  EXPECT_EQ(h.fg(8, 20), 12);
  expectPeriodMenu();
  EXPECT_EQ(h.text(10, 22, 23), "0 - Return to Main Menu");
  EXPECT_EQ(h.text(11, 22, 36), "1 - End of Billing Period Processing");
  EXPECT_EQ(h.text(12, 22, 26), "2 - End of Year Processing");
  EXPECT_EQ(h.fg(11, 22), 14);
  EXPECT_EQ(h.text(15, 34, 1), "0");
}

TEST_F(Dialogue, EveryWayOutOfTheEndOfPeriodMenuLeavesTheFilesAlone) {
  // ENTER alone takes the offered "0", and ESC leaves without any ENTER.
  for (const char* keys : {"0" ENTER, ENTER, ESC}) {
    SCOPED_TRACE(keys);
    ProgramHarness local;
    runAlone(local, std::string(TO_PERIOD_MENU) + keys, {amounts(account("A100"), 40, 100, 25)});
    EXPECT_EQ(local.text(6, 32, 16), "RECEIVABLES MENU");
  }
}

TEST_F(Dialogue, OtherOptionsAskAgainWithTheMenuOnScreen) {
  runUntilWaiting(TO_PERIOD_MENU "3" ENTER "x" ENTER);
  expectPeriodMenu();
  EXPECT_EQ(h.text(15, 34, 1), "0");
  expectNothingChanged();
}

TEST_F(Dialogue, EmptiedOptionIsNoAnswerAndAsksAgain) {
  // BACKSPACE or a cursor key removes the offered "0"; ENTER on the emptied field is no option.
  runUntilWaiting(TO_PERIOD_MENU BACKSPACE ENTER KEY_LEFT ENTER);
  expectPeriodMenu();
  EXPECT_EQ(h.text(15, 34, 1), "0");
  expectNothingChanged();
}

TEST_F(Dialogue, ProcessingNamesEachFileAsItIsUpdated) {
  const struct {
    const char* name;
    std::string keys;
    bool summary;  // only a year end updates the summary files
  } closes[] = {
      {"billing period", BILLING_CLOSE ESC, false},
      {"year end", YEAR_END_KEEP ESC, true},
  };
  for (const auto& close : closes) {
    SCOPED_TRACE(close.name);
    // The loop stays in one installation, so the year end runs on files the billing close has
    // already updated. That is enough here, as just the progress lines are checked. The noun
    // stored as "CLIENT  " has to appear as "Client".
    h.fixture.systemFile([](SystemRecord& r) { r.accountNoun = "CLIENT  "; });
    // The progress lines are gone once the program has returned to its menu, so a terminal that
    // remembers earlier screens is needed.
    ScreenRecordingTerminal terminal;
    terminal.type(close.keys);
    Platform p{terminal, h.printer, h.starter, h.clock, h.files};
    EXPECT_EQ(receivables::run(p), 0);
    EXPECT_TRUE(terminal.everShowed(7, 10, "Updating Transaction Category File"));
    EXPECT_TRUE(terminal.everShowed(8, 10, "Updating Client Files"));
    // Compared with the flag, so a billing close that announced the summary files would fail too.
    EXPECT_EQ(terminal.everShowed(9, 10, "Updating Summary Files"), close.summary);
  }
}

TEST_F(Dialogue, YearEndConfirmation) {
  runUntilWaiting(TO_PERIOD_MENU "2" ENTER);
  EXPECT_EQ(h.text(7, 10, 50), "Are you sure you want to do End of Year (Y or N): ");
  EXPECT_EQ(h.text(7, 60, 1), "N");
  EXPECT_EQ(h.row(11), std::string(80, ' '));  // the menu is gone
}

TEST_F(Dialogue, NoOrEscAtTheYearEndQuestionsGoesBackToTheEndOfPeriodMenu) {
  const char* ways[] = {
      "2" ENTER "N" ENTER,                // not sure
      "2" ENTER ENTER,                    // the offered "N"
      "2" ENTER ESC,                      // ESC at the confirmation
      "2" ENTER "Y" ENTER ESC,            // ESC at the deletion question
  };
  for (const char* keys : ways) {
    SCOPED_TRACE(keys);
    ProgramHarness local;
    runAlone(local, std::string(TO_PERIOD_MENU) + keys,
             {amounts(account("A100"), 40, 100, 25), inactive(account("B200"))});
    EXPECT_EQ(local.text(7, 28, 24), "END OF PERIOD PROCESSING") << local.picture();
  }
}

TEST_F(Dialogue, YearEndQuestionsAskAgainInTheSamePlace) {
  runUntilWaiting(TO_PERIOD_MENU "2" ENTER "Q" ENTER);
  EXPECT_EQ(h.text(7, 10, 50), "Are you sure you want to do End of Year (Y or N): ");
  EXPECT_EQ(h.text(7, 60, 1), "N");
  EXPECT_EQ(h.screen().cursorRow, 7);
  // The question has 50 characters from column 10, which puts the answer in column 60 on both
  // attempts.
  EXPECT_EQ(h.screen().cursorCol, 60);
}

TEST_F(Dialogue, DeletionQuestionNamesTheAccountNoun) {
  runUntilWaiting(TO_PERIOD_MENU "2" ENTER "y" ENTER "Q" ENTER);
  EXPECT_EQ(h.text(9, 10, 55), "Delete inactive customers with zero balances (Y or N): ");
  EXPECT_EQ(h.text(9, 65, 1), "N");
  EXPECT_EQ(h.screen().cursorCol, 65);
  // The confirmation has been accepted by now, yet nothing may be written until the deletion
  // question is answered.
  expectNothingChanged();
}

TEST_F(Dialogue, LowerCaseAnswersCount) {
  runToMenu("3" ENTER "y" ENTER "2" ENTER "y" ENTER "y" ENTER);
  // Had the last "y" been refused or taken as the offered "N", B200 would still be in the file.
  EXPECT_EQ(idsIn(kAccountFileName), std::vector<std::string>{"A100"});
}

}  // namespace
}  // namespace drav::test
