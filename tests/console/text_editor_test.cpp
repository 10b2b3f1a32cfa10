// The text editors, the value display and the message line.
#include <gtest/gtest.h>

#include "common/console/editors.h"
#include "tests/console/console_fixture.h"

namespace drav::test {
namespace {

// Runs the editor on a field at row 6 covering columns 20 to 22. Keys have to be typed before
// edit() is called: when the script runs out the wait throws KeyScriptExhausted, which several
// tests use to look at the screen as it stands at that moment.
class TextEditorTest : public ConsoleTest {
 protected:
  const FieldPosition field{6, 20, 3};
  TextResult edit() { return textEditor(console, field); }
};

TEST_F(TextEditorTest, DrawsAShadeFieldInTheFieldColour) {
  // The X stands in column 23, just past the field, and must survive the drawing of the shades.
  console.write(6, 23, "X");
  EXPECT_THROW(edit(), KeyScriptExhausted);
  EXPECT_EQ(text(6, 20, 4), shades(3) + "X");
  expectColours(6, 20, 3, 11, 9);
  EXPECT_EQ(console.cursorRow(), 6);
  EXPECT_EQ(console.cursorCol(), 20);
}

TEST_F(TextEditorTest, TypedCharactersAreBrightAndStopAtTheWidth) {
  // The field is full after C, so D is dropped; the editor does not end by itself but goes on to
  // wait for Enter.
  type("ABCD" ENTER);
  TextResult result = edit();
  EXPECT_EQ(result.text, "ABC");
  EXPECT_FALSE(result.escaped);
  EXPECT_EQ(text(6, 20, 4), "ABC ");
  expectColours(6, 20, 3, 15, 9);
}

// Esc does not discard the text: the caller gets AB and has to look at the escaped mark to know
// that the entry was given up.
TEST_F(TextEditorTest, EscKeepsWhatWasTypedAndSetsTheFlag) {
  type("AB" ESC);
  TextResult result = edit();
  EXPECT_TRUE(result.escaped);
  EXPECT_TRUE(console.escapeFlag());
  EXPECT_EQ(result.text, "AB");
}

TEST_F(TextEditorTest, BackspaceOnAnEmptyFieldDoesNothing) {
  type(BACKSPACE BACKSPACE "A" ENTER);
  EXPECT_EQ(edit().text, "A");
  EXPECT_EQ(text(6, 20, 3), "A" + shades(2));
}

TEST_F(TextEditorTest, BackspacePutsAShadeBack) {
  // Two backspaces leave A, then X lands in column 21. Column 22 is a shade again and must also
  // have its field colour back, while X is bright.
  type("ABC" BACKSPACE BACKSPACE "X" ENTER);
  EXPECT_EQ(edit().text, "AX");
  EXPECT_EQ(text(6, 20, 3), "AX" + kShade);
  EXPECT_EQ(cell(6, 22).fg, 11);
  EXPECT_EQ(cell(6, 21).fg, 15);
}

TEST_F(TextEditorTest, ControlFunctionAndCursorKeysAreIgnored) {
  // The function key, the control byte, the cursor key, the delete code and the tab are all passed
  // over. The tilde and the blank are kept, and the closing blank is not trimmed.
  type(KEY_F1 "\x01" KEY_LEFT "\x7f\t~ " ENTER);
  EXPECT_EQ(edit().text, "~ ");
  EXPECT_FALSE(console.escapeFlag());
}

TEST_F(TextEditorTest, CodePageLettersAreStoredAndShownAsTheirBytes) {
  // "Müller Café": u with diaeresis is byte 129, e acute 130.
  type("M\x81ller Caf\x82" ENTER);
  // The text has 11 characters and the field 12, so one shade remains at the end.
  const TextResult result = textEditor(console, {6, 20, 12});
  EXPECT_EQ(result.text, "M\x81ller Caf\x82");
  EXPECT_EQ(text(6, 20, 12), "M\x81ller Caf\x82" + kShade);
  EXPECT_EQ(cell(6, 21).ch, 129);
  EXPECT_EQ(cell(6, 21).fg, 15);
}

TEST_F(TextEditorTest, WithAFirstKeyTheKeyIsTheFirstCharacter) {
  // This editor gets a field that is drawn already and a key that the caller has read already; the
  // key is handled as if it had been typed in the field.
  drawShadeField(console, field);
  type("R" ENTER);
  TextResult result = textEditorWithFirstKey(console, field, "Q");
  EXPECT_EQ(result.text, "QR");
  EXPECT_EQ(text(6, 20, 3), "QR" + kShade);
}

TEST_F(TextEditorTest, WithAFirstEscTheEditorEndsAtOnce) {
  drawShadeField(console, field);
  // No keys are typed, so any further wait would throw; the call has to return from the first key
  // alone.
  TextResult result = textEditorWithFirstKey(console, field, ESC);
  EXPECT_TRUE(result.escaped);
  EXPECT_TRUE(result.text.empty());
}

// The default editor takes no position: its field starts at the cursor, so edit() places the
// cursor first on every call. With the width of 5 the field covers columns 10 to 14.
class DefaultTextEditorTest : public ConsoleTest {
 protected:
  TextResult edit(const std::string& current = "ABC", int width = 5) {
    console.locate(5, 10);
    return defaultTextEditor(console, current, width);
  }
};

TEST_F(DefaultTextEditorTest, OffersTheValueBrightOnTheFieldColour) {
  EXPECT_THROW(edit(), KeyScriptExhausted);
  EXPECT_EQ(text(5, 10, 3), "ABC");
  // Until a key comes, the offered value stands out by having the field colour, 11, as its
  // background.
  expectColours(5, 10, 3, 15, 11);
  EXPECT_EQ(console.cursorRow(), 5);
  EXPECT_EQ(console.cursorCol(), 10);
}

TEST_F(DefaultTextEditorTest, MonochromeOffersBrightOnTheBackground) {
  useMonochrome();
  EXPECT_THROW(edit(), KeyScriptExhausted);
  expectColours(5, 10, 3, 15, 0);
}

TEST_F(DefaultTextEditorTest, EnterKeepsTheValueWithoutHighlight) {
  // The marks run over columns 10 to 18, so those in 15 to 18 show that only the five cells of the
  // field are rewritten.
  console.write(5, 10, "#########");
  type(ENTER);
  TextResult result = edit();
  EXPECT_EQ(result.text, "ABC");
  EXPECT_FALSE(result.escaped);
  // The key text now holds the whole answer, not the Enter key that was read last.
  EXPECT_EQ(console.keyText(), "ABC");
  EXPECT_EQ(text(5, 10, 9), "ABC  ####");
  expectColours(5, 10, 5, 15, 9);
}

TEST_F(DefaultTextEditorTest, AnyOtherKeyStartsAFreshEntry) {
  // The first character replaces the offered ABC rather than adding to it, and the rest of the
  // field turns to shades.
  type("xy" ENTER);
  TextResult result = edit();
  EXPECT_EQ(result.text, "xy");
  EXPECT_EQ(console.keyText(), "xy");
  EXPECT_EQ(text(5, 10, 5), "xy" + shades(3));
  expectColours(5, 12, 3, 11, 9);
}

TEST_F(DefaultTextEditorTest, ACursorKeyClearsTheOfferedValueAndWaits) {
  type(KEY_UP);
  EXPECT_THROW(edit(), KeyScriptExhausted);
  EXPECT_EQ(text(5, 10, 5), shades(5));
  expectColours(5, 10, 5, 11, 9);
}

TEST_F(DefaultTextEditorTest, AfterAnIgnoredFirstKeyTypingGoesOn) {
  // Even a key that enters nothing withdraws the offered value. Enter after it gives an empty
  // text, as the second case shows, not ABC again.
  type(BACKSPACE "Z" ENTER);
  EXPECT_EQ(edit().text, "Z");
  type(KEY_DOWN ENTER);
  EXPECT_EQ(edit().text, "");
}

TEST_F(DefaultTextEditorTest, EscReturnsWithTheFlag) {
  type(ESC);
  TextResult result = edit();
  EXPECT_TRUE(result.escaped);
  EXPECT_TRUE(console.escapeFlag());
}

TEST_F(DefaultTextEditorTest, AOneCharacterAnswer) {
  // With a width of 1 the y already fills the field, so n is dropped and Enter is still needed.
  type("y" "n" ENTER);
  EXPECT_EQ(edit("N", 1).text, "y");
  type(ENTER);
  EXPECT_EQ(edit("N", 1).text, "N");
}

TEST_F(ConsoleTest, ShowValueBlanksTheFieldAndEndsTheLine) {
  console.write(4, 1, std::string(20, '#'));
  // The field covers columns 5 to 10: AB is filled up with four blanks, and the marks on both
  // sides stay.
  showValue(console, {4, 5, 6}, "AB");
  EXPECT_EQ(text(4, 1, 12), "####AB    ##");
  EXPECT_EQ(cell(4, 5).fg, 15);
  EXPECT_EQ(console.foreground(), 15);
  EXPECT_EQ(console.cursorRow(), 5);
  EXPECT_EQ(console.cursorCol(), 1);
}

// Fills row 1 with marks and puts a text on row 2, so that a message that erases too much, or a
// line end that scrolls or blanks a row, can be seen.
class MessageLineTest : public ConsoleTest {
 protected:
  MessageLineTest() {
    console.write(1, 1, std::string(80, '#'));
    console.write(2, 1, "ROW TWO");
  }
};

TEST_F(MessageLineTest, ShowsTheMessageBrightWithABell) {
  // With no key typed the wait throws, which leaves the message on the screen for the checks
  // below.
  EXPECT_THROW(messageLine(console, "Hello World"), KeyScriptExhausted);
  // 11 characters: 40 - 5.5 = 34.5, the even neighbour is 34.
  EXPECT_EQ(text(1, 34, 11), "Hello World");
  expectColours(1, 34, 11, 15, 9);
  EXPECT_EQ(terminal.bells, 1);
  EXPECT_EQ(console.cursorRow(), 1);
  EXPECT_EQ(console.cursorCol(), 45);
}

TEST_F(MessageLineTest, AKeyErasesOnlyTheMessage) {
  type("X");
  messageLine(console, "Hello World");
  // The message covers columns 34 to 44, which leaves 33 marks before it and 36 after it.
  EXPECT_EQ(text(1, 1, 33), std::string(33, '#'));
  EXPECT_EQ(text(1, 34, 11), std::string(11, ' '));
  // The blanks are written in the ordinary text colour, 14, and not in the bright 15 of the
  // message.
  expectColours(1, 34, 11, 14, 9);
  EXPECT_EQ(text(1, 45, 36), std::string(36, '#'));
  EXPECT_EQ(text(2, 1, 7), "ROW TWO");
  EXPECT_EQ(console.cursorRow(), 1);
}

}  // namespace
}  // namespace drav::test
