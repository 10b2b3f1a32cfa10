// Screen conventions: centring, text routines, frames, line ends, the key wait.
#include <gtest/gtest.h>

#include "common/console/console.h"
#include "common/console/editors.h"
#include "common/text/text.h"
#include "tests/console/console_fixture.h"

namespace drav::test {
namespace {

TEST(CentreColumn, NearestWholeNumberHalvesToEven) {
  // The column is 40 less half the length, and a half goes to the even neighbour: length 1 gives
  // 39.5 and so 40, length 3 gives 38.5 and so 38, length 35 gives 22.5 and so 22. A text of 80
  // characters gives 0, one less than the first screen column, so a caller cannot take the result
  // as a column that is always on the screen.
  const std::pair<int, int> cases[] = {{0, 40}, {1, 40}, {2, 39}, {3, 38}, {34, 23},
                                       {35, 22}, {33, 24}, {31, 24}, {78, 1}, {80, 0}};
  for (auto [length, column] : cases) EXPECT_EQ(centreColumn(length), column) << length;
  EXPECT_EQ(centreColumn(std::string_view("MAIN MENU")), 36);  // 35.5 goes to 36
}

TEST(TextRoutines, TrimKeepsInnerBlanks) {
  EXPECT_EQ(trim("    "), "");
  EXPECT_EQ(trim(""), "");
  EXPECT_EQ(trim("  NEW YORK  "), "NEW YORK");
  EXPECT_EQ(trim("A"), "A");
}

TEST(TextRoutines, UpperCaseChangesOnlyAToZ) {
  EXPECT_EQ(upperCase("abc xyz"), "ABC XYZ");
  EXPECT_EQ(upperCase("12 ,.-/{}`@[ AbC"), "12 ,.-/{}`@[ ABC");
  EXPECT_EQ(upperCase("\x84\xe4"), "\x84\xe4");  // letters outside a..z stay
}

TEST(TextRoutines, SqueezeAndFitWidth) {
  // Unlike trim, squeeze takes out the inner blanks too.
  EXPECT_EQ(squeeze(" AB 12 C "), "AB12C");
  EXPECT_EQ(fitWidth("ABCDEF", 3), "ABC");
  EXPECT_EQ(fitWidth("AB", 4), "AB  ");
}

using ScreenTest = ConsoleTest;

TEST_F(ScreenTest, BoxedFrameUsesHalfBlocksInTheFrameColour) {
  // The arguments are first row, last row, first column, last column, so each horizontal edge is
  // 20 - 10 + 1 = 11 cells long and the inside is 9 wide.
  console.boxedFrame(3, 7, 10, 20);
  const char lower = cp437::kLowerHalf, upper = cp437::kUpperHalf;
  EXPECT_EQ(text(3, 10, 11), std::string(11, lower));
  EXPECT_EQ(text(7, 10, 11), std::string(11, upper));
  for (int row = 4; row <= 6; ++row) {
    // In code page 437, 221 is the left half block and 222 the right half block, so the sides are
    // thin and lean to the outside of the frame.
    EXPECT_EQ(cell(row, 10).ch, 221) << row;
    EXPECT_EQ(cell(row, 20).ch, 222) << row;
    EXPECT_EQ(text(row, 11, 9), std::string(9, ' ')) << row;
  }
  expectColours(3, 10, 11, 12, 9);
  expectColours(5, 20, 1, 12, 9);
  // The cells next to the frame must stay untouched; a bound that is one too large shows up here.
  EXPECT_EQ(cell(3, 9).ch, ' ');
  EXPECT_EQ(cell(3, 21).ch, ' ');
  EXPECT_EQ(cell(8, 10).ch, ' ');
}

TEST_F(ScreenTest, ALineEndedOnTheLastRowScrollsTheScreen) {
  console.write(23, 1, "FIRST");
  console.write(24, 1, "SECOND");
  console.locate(25, 1);
  // THIRD is printed on row 25, and the line end then moves everything up by one: FIRST goes from
  // row 23 to 22, and THIRD ends on row 24 above a blank last row.
  console.printLine("THIRD");
  EXPECT_EQ(text(22, 1, 5), "FIRST");
  EXPECT_EQ(text(23, 1, 6), "SECOND");
  EXPECT_EQ(text(24, 1, 5), "THIRD");
  EXPECT_EQ(console.screen().rowText(25), std::string(80, ' '));
  EXPECT_EQ(console.cursorRow(), 25);
  EXPECT_EQ(console.cursorCol(), 1);
}

// Many more lines than the screen holds: every row shows the line printed there, in its colour,
// after the rows have gone round more than once.
TEST_F(ScreenTest, ManyScrolledLinesKeepTheirRowsAndColours) {
  console.locate(25, 1);
  // With 25 rows this makes 82 lines, each of which ends on the last row and scrolls once.
  const int lines = 3 * kScreenRows + 7;
  for (int i = 1; i <= lines; ++i) {
    console.setColours(i % 16, 1);
    console.printLine("LINE " + std::to_string(i));
  }
  for (int row = 1; row <= 24; ++row) {
    const int line = lines - 24 + row;
    const std::string expected = "LINE " + std::to_string(line);
    EXPECT_EQ(text(row, 1, static_cast<int>(expected.size())), expected) << "row " << row;
    EXPECT_EQ(cell(row, 1).fg, line % 16) << "row " << row;
  }
  EXPECT_EQ(console.screen().rowText(25), std::string(80, ' '));
  // Clearing and writing must still find the right rows after all that scrolling, so row 1 is
  // written and read back at the end.
  console.clear();
  for (int row = 1; row <= kScreenRows; ++row)
    EXPECT_EQ(console.screen().rowText(row), std::string(80, ' '));
  console.write(1, 1, "TOP");
  EXPECT_EQ(text(1, 1, 3), "TOP");
}

TEST_F(ScreenTest, PrintLineMovesToTheNextRowOnce) {
  console.locate(5, 70);
  console.printLine("ABC");
  EXPECT_EQ(console.cursorRow(), 6);
  EXPECT_EQ(console.cursorCol(), 1);
  // A text that fills column 80 has already gone on to the next row.
  console.locate(8, 71);
  // Ten characters from column 71 end exactly in column 80. The line end must not add a second
  // step, or the cursor would stand on row 10.
  console.printLine("1234567890");
  EXPECT_EQ(console.cursorRow(), 9);
  EXPECT_EQ(console.cursorCol(), 1);
}

TEST_F(ScreenTest, AColourChangeKeepsTheBackgroundAndBorder) {
  // Only the foreground is replaced; the background and the border keep the 9 they had.
  console.setColour(console.colours.bright);
  console.write(2, 1, "X");
  EXPECT_EQ(cell(2, 1).fg, 15);
  EXPECT_EQ(cell(2, 1).bg, 9);
  EXPECT_EQ(console.screen().border, 9);
}

TEST_F(ScreenTest, TheKeyWaitShowsTheScreenAndReportsEsc) {
  console.write(4, 4, "WAITING");
  // Three waits follow, one for each key, and each wait sets the flag anew: Esc raises it and the
  // next key lowers it again.
  type(KEY_F1 ESC "A");
  // A function key comes back as two bytes, a zero and its scan code. The length 2 must be given,
  // because a string built from the bare literal would stop at the zero.
  EXPECT_EQ(console.waitForKey(), std::string("\0\x3b", 2));
  EXPECT_FALSE(console.escapeFlag());
  // Nothing here asks for a present, so the text can only have reached the terminal through the
  // wait. Column 4 is index 3 of the row text.
  EXPECT_EQ(terminal.shown.rowText(4).substr(3, 7), "WAITING");
  EXPECT_EQ(console.waitForKey(), ESC);
  EXPECT_TRUE(console.escapeFlag());
  EXPECT_EQ(console.waitForKey(), "A");
  EXPECT_FALSE(console.escapeFlag());
  EXPECT_EQ(console.keyText(), "A");
}

TEST_F(ScreenTest, CtrlCAtAKeyWaitEndsTheProgram) {
  type(CTRL_C "A");
  try {
    console.waitForKey();
    FAIL() << "Ctrl-C must not come back as a key";
  } catch (const ProgramInterrupted& stop) {
    // 130 is 128 plus 2, the number of the interrupt signal, as shells report it.
    EXPECT_EQ(stop.exitStatus(), 130);
  }
  // The end was acted on once; the next wait reads the next key.
  EXPECT_FALSE(interruptRequested());
  EXPECT_EQ(console.waitForKey(), "A");
}

TEST_F(ScreenTest, AnEndAskedForBeforeAKeyWaitIsActedOnThereWithItsStatus) {
  // As a TERM signal during a batch run: the next key wait ends the program, keys unread.
  type("A");
  // Statuses follow the same rule of 128 plus the signal number: 143 for the first request, 129
  // for the second, which must not replace it.
  requestInterrupt(128 + 15);
  requestInterrupt(128 + 1);  // the first request stands
  EXPECT_TRUE(interruptRequested());
  try {
    console.waitForKey();
    FAIL() << "the wait must end the program";
  } catch (const ProgramInterrupted& stop) {
    EXPECT_EQ(stop.exitStatus(), 143);
  }
  // The request is looked at before the keyboard, so the typed A is still waiting.
  EXPECT_EQ(terminal.keysLeft(), 1u);
  // Throwing used up the request. Were it still pending, this call would end the program a second
  // time.
  EXPECT_NO_THROW(stopIfInterrupted());
}

TEST_F(ScreenTest, AnEditorEndsTooWhenCtrlCIsTyped) {
  type("AB" CTRL_C ENTER);
  // The exception passes through the editor, which returns no partial text; the Enter behind
  // Ctrl-C is not needed.
  EXPECT_THROW(textEditor(console, {5, 5, 8}), ProgramInterrupted);
}

// A terminal asked to show no colour (NO_COLOR): every colour set becomes the monochrome set.
TEST(NoColour, TheConsoleUsesTheMonochromeSetWhateverIsAssigned) {
  struct NoColourTerminal : HeadlessTerminal {
    bool noColour() const override { return true; }
  } terminal;
  Console console(terminal);
  EXPECT_TRUE(console.colours.monochrome);
  // The colour set is assigned on purpose after the console has chosen the monochrome one, and the
  // values below must still be the monochrome ones. Code that assigns colours therefore needs no
  // check of its own for such a terminal.
  console.colours = ColourSet::colour();
  const ColourSet& roles = console.colours;
  EXPECT_EQ(roles.text, 15);
  EXPECT_EQ(roles.background, 0);
  EXPECT_EQ(roles.frame, 7);
  EXPECT_EQ(roles.field, 7);
  EXPECT_EQ(roles.bright, 15);
  EXPECT_TRUE(roles.monochrome);

  // The counterpart: on an ordinary terminal the same assignment takes effect unchanged.
  HeadlessTerminal colourTerminal;
  Console colourConsole(colourTerminal);
  colourConsole.colours = ColourSet::colour();
  EXPECT_EQ(colourConsole.colours.text, 14);
  EXPECT_FALSE(colourConsole.colours.monochrome);
}

TEST_F(ScreenTest, WritesArePresentedLazilyAndAtEveryWait) {
  // Start from a presented screen, so that the count below covers only the writes of the loop.
  console.present();
  const int before = terminal.presents;
  for (int i = 0; i < 200; ++i) console.write(10, 1, "BUSY");
  // The bound is loose: it rules out one present for each write without fixing how many there are.
  EXPECT_LT(terminal.presents - before, 100);  // not once per write
  console.write(11, 1, "LAST");
  type("X");
  // However recent the last present was, a wait must bring the screen up to date before the user
  // is expected to answer.
  console.waitForKey();
  EXPECT_EQ(terminal.shown.rowText(11).substr(0, 4), "LAST");
}

TEST_F(ScreenTest, AScriptThatRunsOutShowsTheScreen) {
  console.write(3, 1, "WHERE AM I");
  try {
    console.waitForKey();
    FAIL() << "the wait must not return without a key";
  } catch (const KeyScriptExhausted& e) {
    // The exception text carries the screen contents, so a test whose key script is too short
    // tells where it stopped.
    EXPECT_NE(std::string(e.what()).find("WHERE AM I"), std::string::npos);
  }
}

}  // namespace
}  // namespace drav::test
