// The amount, price and record number editors.
#include <gtest/gtest.h>

#include "common/console/editors.h"
#include "tests/console/console_fixture.h"

namespace drav::test {
namespace {

// Tests the editors for amounts, prices and record numbers by scripting keys and then checking the
// result, the screen cells and the colours. Keys are queued before the editor is called. A script
// that ends in ENTER or ESC lets the editor return; one without either makes it throw
// KeyScriptExhausted, which the tests use to look at a field in the middle of an entry. The
// fixtures hold the field or the default arguments, and some tests change the field before
// editing.
class AmountEditorTest : public ConsoleTest {
 protected:
  AmountField field{10, 20, 8, 20, AmountMode::None};
  AmountResult edit(Flavour flavour = Flavour::Maintenance) {
    return amountEditor(console, flavour, field, "F");
  }
};

struct TypingCase {
  const char* keys;
  const char* text;
  double number;
};

// The point counts toward the width: 12.345678 stops at 12.34567, which is eight characters.
TEST_F(AmountEditorTest, LengthRules) {
  const TypingCase cases[] = {
      {"1234567", "123456", 123456},          // the seventh digit before a point is refused
      {"123456.78", "123456.7", 123456.7},    // the width of 8 leaves one decimal
      {"1.2.3", "1.23", 1.23},                // a second point is ignored
      {"12.345678", "12.34567", 12.34567},
      {".5", ".5", 0.5},
      {"", "", 0},
      {".", ".", 0},
      {"5.", "5.", 5},
      {"12a -+,3", "123", 123},               // the maintenance program takes no minus
  };
  for (const auto& c : cases) {
    terminal.type(std::string(c.keys) + ENTER);
    AmountResult result = edit();
    EXPECT_EQ(result.text, c.text) << c.keys;
    EXPECT_EQ(result.number, c.number) << c.keys;
    EXPECT_FALSE(result.escaped);
  }
}

// Taking the point back must allow another one and bring back the limit of six digits; on an empty
// field BACKSPACE does nothing.
TEST_F(AmountEditorTest, BackspaceDropsTheLastCharacterAndThePoint) {
  const TypingCase cases[] = {
      {BACKSPACE BACKSPACE "7", "7", 7},
      {"12." BACKSPACE "5", "125", 125},
      {"1." BACKSPACE ".5", "1.5", 1.5},
      {"9" BACKSPACE "3", "3", 3},
      {"." BACKSPACE "4.4", "4.4", 4.4},
      {"123456." BACKSPACE "7", "123456", 123456},  // six before the point again
  };
  for (const auto& c : cases) {
    terminal.type(std::string(c.keys) + ENTER);
    AmountResult result = edit();
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.number, c.number);
  }
}

TEST_F(AmountEditorTest, FunctionAndControlKeysAreIgnored) {
  type(KEY_F1 "1" KEY_UP "\x01\t" "2" ENTER);
  EXPECT_EQ(edit().text, "12");
}

TEST_F(AmountEditorTest, TheFieldIsEightShadesWide) {
  // The width of 3 has no effect in this mode: eight shades are drawn, and the ninth cell stays
  // blank.
  field.width = 3;
  type("12");
  EXPECT_THROW(edit(), KeyScriptExhausted);
  EXPECT_EQ(text(10, 20, 9), "12" + shades(6) + " ");
  expectColours(10, 20, 2, 15, 9);
  expectColours(10, 22, 6, 11, 9);
}

// After ESC the amount is not rewritten: the typed digits and the shades stay on the screen.
TEST_F(AmountEditorTest, EscLeavesTheShadeField) {
  type("12" ESC);
  AmountResult result = edit();
  EXPECT_TRUE(result.escaped);
  EXPECT_TRUE(console.escapeFlag());
  EXPECT_EQ(text(10, 20, 8), "12" + shades(6));
}

TEST_F(AmountEditorTest, BackspaceOnTheScreen) {
  type("123" BACKSPACE);
  EXPECT_THROW(edit(), KeyScriptExhausted);
  EXPECT_EQ(text(10, 20, 8), "12" + shades(6));
  // The erased cell is a shade again, in the shade colour 11 and not the text colour 15.
  EXPECT_EQ(cell(10, 22).fg, 11);
}

TEST_F(AmountEditorTest, MaintenanceRewritesWithTheCurrencySymbol) {
  console.write(10, 1, std::string(40, '#'));
  // The symbol and nine amount positions fill columns 17 to 26, while the shades ran from 20 to
  // 27; so column 27 has to be blanked and 28 must keep its mark.
  field.displayColumn = 17;
  type("1234.5" ENTER);
  edit();
  EXPECT_EQ(text(10, 17, 10), "F  1234.50");
  expectColours(10, 17, 10, 15, 9);
  EXPECT_EQ(text(10, 27, 1), " ");  // the rest of the shade field is blanked
  EXPECT_EQ(text(10, 28, 1), "#");
}

// The "F" handed over by the fixture is not used by these two flavours.
TEST_F(AmountEditorTest, TheOtherProgramsRewriteWithADollar) {
  type("7" ENTER);
  edit(Flavour::Transactions);
  EXPECT_EQ(text(10, 20, 10), "$     7.00");
  type("8" ENTER);
  edit(Flavour::Receivables);
  EXPECT_EQ(text(10, 20, 10), "$     8.00");
}

// With the point ignored, 1.5 is read as 15; a single digit is set right in its two positions.
TEST_F(AmountEditorTest, IntegerModeIgnoresThePointAndWritesTwoPositions) {
  field = {23, 40, 2, 40, AmountMode::Integer};
  type("1.5" ENTER);
  AmountResult result = edit();
  EXPECT_EQ(result.text, "15");
  EXPECT_EQ(result.number, 15);
  EXPECT_EQ(text(23, 40, 3), "15 ");
  type("7" ENTER);
  edit();
  EXPECT_EQ(text(23, 40, 3), " 7 ");
}

// Here the field's own width of 2 does limit the entry, so the third digit is refused.
TEST_F(AmountEditorTest, IntegerModeUsesTheCallersWidth) {
  field = {23, 40, 2, 40, AmountMode::Integer};
  type("123");
  EXPECT_THROW(edit(), KeyScriptExhausted);
  EXPECT_EQ(text(23, 40, 3), "12 ");
}

TEST_F(AmountEditorTest, ShortAmountModeWritesTwoColumnsOn) {
  // The display column is 38, but the eight amount positions begin at 40, over the typed field.
  field = {9, 40, 8, 38, AmountMode::ShortAmount};
  type("12.5" ENTER);
  edit(Flavour::Transactions);
  EXPECT_EQ(text(9, 38, 10), "     12.50");
}

TEST_F(AmountEditorTest, RateModeWritesSixDecimals) {
  field = {18, 39, 8, 37, AmountMode::Rate};
  type(".015" ENTER);
  AmountResult result = edit();
  EXPECT_EQ(result.number, 0.015);
  EXPECT_EQ(text(18, 39, 8), "0.015000");
}

TEST_F(AmountEditorTest, WithAFirstKey) {
  drawShadeField(console, {10, 20, 8});
  type("5" ENTER);
  // The first key counts as already typed: 4 handed over and 5 from the script make 45.
  AmountResult result = amountEditorWithFirstKey(console, Flavour::Maintenance, field, "F", "4");
  EXPECT_EQ(result.text, "45");
  EXPECT_EQ(text(10, 20, 10), "F    45.00");
}

TEST_F(AmountEditorTest, TransactionsMinusRules) {
  const TypingCase cases[] = {
      {"5-3", "53", 53},                           // a minus only as the first character
      {"--5", "-5", -5},
      {"-1234567", "-12345", -12345},              // the minus is one of the six
      {"-12345.678", "-12345.67", -12345.67},      // but not of the width
      {"-" BACKSPACE "-5", "-5", -5},              // back to empty allows a new minus
      {"-5" BACKSPACE BACKSPACE "-7", "-7", -7},
      {"-5" BACKSPACE "-3", "-3", -3},             // while the minus stands, no second one
      {"-", "-", 0},
      {"-.5", "-.5", -0.5},
  };
  for (const auto& c : cases) {
    terminal.type(std::string(c.keys) + ENTER);
    AmountResult result = edit(Flavour::Transactions);
    EXPECT_EQ(result.text, c.text) << c.keys;
    EXPECT_EQ(result.number, c.number) << c.keys;
  }
}

TEST_F(AmountEditorTest, AMinusWhereNoneIsAllowedIsRefusedWithTheBell) {
  // Maintenance and receivables amounts hold no sign: the minus is not taken, and heard.
  for (Flavour flavour : {Flavour::Maintenance, Flavour::Receivables}) {
    // Only the difference is checked, because the bell count runs on through the loop.
    const int bells = terminal.bells;
    type("-1" ENTER);
    const AmountResult result = edit(flavour);
    EXPECT_EQ(result.text, "1");
    EXPECT_EQ(terminal.bells, bells + 1);
  }
  // Where a minus is allowed nothing changes: a second one is ignored without a sound.
  const int bells = terminal.bells;
  type("--5" ENTER);
  EXPECT_EQ(edit(Flavour::Transactions).text, "-5");
  EXPECT_EQ(terminal.bells, bells);
}

// Were the erased sign still counted, the first entry would keep only five digits before the
// point.
TEST_F(AmountEditorTest, AMinusTakenBackGivesTheWidthBack) {
  type("-" BACKSPACE "123456.78" ENTER);
  EXPECT_EQ(edit(Flavour::Transactions).text, "123456.7");
  type(BACKSPACE "-12345.678" ENTER);  // BACKSPACE on an empty field leaves the sign clear
  EXPECT_EQ(edit(Flavour::Transactions).text, "-12345.67");
}

TEST_F(AmountEditorTest, ANegativeEntryOneWiderThanTheFieldIsBlankedWhole) {
  field = {9, 40, 8, 38, AmountMode::ShortAmount};
  // The entry has nine characters, in columns 40 to 48, but the rewritten amount only eight, so
  // column 48 must be blanked.
  type("-1234.567" ENTER);
  AmountResult result = edit(Flavour::Transactions);
  EXPECT_EQ(result.number, -1234.567);
  EXPECT_EQ(text(9, 40, 9), "-1234.57 ");
}

// Edits a field that already offers a stored amount; unless a test says otherwise it is nine wide
// and in the maintenance flavour.
class DefaultAmountEditorTest : public ConsoleTest {
 protected:
  AmountResult edit(double current, int width = 9, Flavour flavour = Flavour::Maintenance) {
    return defaultAmountEditor(console, flavour, 12, 30, width, current, "######.##", "F");
  }
};

TEST_F(DefaultAmountEditorTest, OffersTheStoredAmountHighlighted) {
  EXPECT_THROW(edit(25.5, 10), KeyScriptExhausted);
  EXPECT_EQ(text(12, 30, 10), "    25.50 ");
  expectColours(12, 30, 10, 15, 11);
  EXPECT_EQ(console.cursorCol(), 30);
}

// The values are compared exactly: 0.1 + 0.2 is not 0.3 as a double, so reading the number back
// from the shown text would fail.
TEST_F(DefaultAmountEditorTest, EnterKeepsTheStoredValueExactly) {
  for (double current : {0.1 + 0.2, 1234.5678, 25.0, 0.0}) {
    type(ENTER);
    AmountResult result = edit(current);
    EXPECT_EQ(result.number, current);
    EXPECT_FALSE(result.escaped);
  }
  type(ENTER);
  AmountResult result = edit(0.1 + 0.2);
  // The offered text has at most 16 digits; the number itself is the stored one.
  EXPECT_EQ(result.text, ".3");
  EXPECT_EQ(result.number, 0.1 + 0.2);
  EXPECT_EQ(text(12, 30, 9), "     0.30");
  expectColours(12, 30, 9, 15, 9);
}

TEST_F(DefaultAmountEditorTest, ADigitDiscardsTheStoredValue) {
  type("7" ENTER);
  AmountResult result = edit(25.5);
  EXPECT_EQ(result.number, 7);
  EXPECT_EQ(result.text, "7");
  EXPECT_EQ(text(12, 30, 10), "F     7.00");
}

// An up arrow throws the offered amount away but does not end the editor.
TEST_F(DefaultAmountEditorTest, ACursorKeyClearsTheFieldAndWaits) {
  type(KEY_UP);
  EXPECT_THROW(edit(25.5), KeyScriptExhausted);
  EXPECT_EQ(text(12, 30, 9), shades(9));
  expectColours(12, 30, 9, 11, 9);
}

TEST_F(DefaultAmountEditorTest, AfterACursorKeyTypingGoesOn) {
  type(KEY_UP "8" ENTER);
  EXPECT_EQ(edit(25.5).number, 8);
}

// Unlike the plain editor, which stops at 123456.7, this one takes its width from the caller: nine
// characters, then three.
TEST_F(DefaultAmountEditorTest, AFreshEntryHasTheGivenWidth) {
  type("123456.78" ENTER);
  EXPECT_EQ(edit(1, 9).text, "123456.78");
  type("12345" ENTER);
  EXPECT_EQ(edit(1, 3).text, "123");
}

TEST_F(DefaultAmountEditorTest, EscReturnsWithTheFlag) {
  type(ESC);
  AmountResult result = edit(25.5);
  EXPECT_TRUE(result.escaped);
  EXPECT_TRUE(console.escapeFlag());
}

TEST_F(DefaultAmountEditorTest, MonochromeHighlight) {
  useMonochrome();
  EXPECT_THROW(edit(25.5), KeyScriptExhausted);
  expectColours(12, 30, 9, 15, 0);
}

// The offer begins at column 39 but the retyped rate at 41, since rate mode writes two columns
// after the display column.
TEST_F(DefaultAmountEditorTest, ARateRetypedIsRewrittenInRateMode) {
  const AmountField rate{18, 39, 9, 39, AmountMode::Rate};
  EXPECT_THROW(defaultAmountEditor(console, Flavour::Maintenance, rate, 0.015, "##.######", "F"),
               KeyScriptExhausted);
  EXPECT_EQ(text(18, 39, 9), " 0.015000");
  type(".02" ENTER);
  AmountResult result = defaultAmountEditor(console, Flavour::Maintenance, rate, 0.015, "##.######", "F");
  EXPECT_EQ(result.number, 0.02);
  EXPECT_EQ(text(18, 41, 8), "0.020000");
}

TEST_F(DefaultAmountEditorTest, TransactionsRetypeThroughThePriceEditor) {
  // The filler shows where writing stops: nine positions from column 30, no currency symbol, and
  // the mark in column 39 untouched.
  console.write(12, 1, std::string(60, '#'));
  type("12.5" ENTER);
  AmountResult result = edit(3, 8, Flavour::Transactions);
  EXPECT_EQ(result.number, 12.5);
  EXPECT_EQ(result.text, "12.5");
  EXPECT_EQ(text(12, 30, 10), "    12.50#");
  expectColours(12, 30, 9, 15, 9);
  // The line is not ended.
  EXPECT_EQ(console.cursorRow(), 12);
  EXPECT_EQ(console.cursorCol(), 39);
}

// The call gives a width of 8, yet nine characters are taken: this editor has limits of its own.
TEST_F(DefaultAmountEditorTest, ThePriceEditorTakesFiveBeforeAPointAndNine) {
  const TypingCase cases[] = {
      {"123456", "12345", 12345},
      {"12345.6789", "12345.678", 12345.678},   // nine characters
      {"-123456.6789", "-1234.6789", -1234.6789},  // the minus is one of five, not of nine
      {"5-", "5", 5},
      {"1.2.", "1.2", 1.2},
  };
  for (const auto& c : cases) {
    terminal.type(std::string(c.keys) + ENTER);
    AmountResult result = edit(3, 8, Flavour::Transactions);
    EXPECT_EQ(result.text, c.text) << c.keys;
    EXPECT_EQ(result.number, c.number) << c.keys;
  }
}

TEST_F(ConsoleTest, PriceEditorWithAFirstKey) {
  const FieldPosition field{9, 40, 9};
  drawShadeField(console, field);
  type("5" ENTER);
  AmountResult result = priceEditorWithFirstKey(console, field, "######.##", "2");
  EXPECT_EQ(result.number, 25);
  EXPECT_EQ(text(9, 40, 9), "    25.00");
}

// The first key is on the screen although the script held only ESC, and no amount is written over
// it.
TEST_F(ConsoleTest, PriceEditorEscKeepsTheShades) {
  const FieldPosition field{9, 40, 9};
  drawShadeField(console, field);
  type(ESC);
  AmountResult result = priceEditorWithFirstKey(console, field, "######.##", "2");
  EXPECT_TRUE(result.escaped);
  EXPECT_EQ(text(9, 40, 9), "2" + shades(8));
}

class RecordNumberEditorTest : public ConsoleTest {
 protected:
  FieldPosition field{5, 30, 4};
  RecordNumberResult edit(int current = 12) { return recordNumberEditor(console, field, current); }
};

TEST_F(RecordNumberEditorTest, OffersTheCurrentNumberHighlighted) {
  EXPECT_THROW(edit(), KeyScriptExhausted);
  EXPECT_EQ(text(5, 30, 3), " 12");
  expectColours(5, 30, 3, 15, 11);
}

TEST_F(RecordNumberEditorTest, EnterKeepsTheCurrentNumber) {
  type(ENTER);
  RecordNumberResult result = edit();
  EXPECT_EQ(result.number, 12);
  EXPECT_FALSE(result.escaped);
  EXPECT_EQ(text(5, 30, 3), " 12");
  expectColours(5, 30, 3, 15, 9);
}

TEST_F(RecordNumberEditorTest, TypedDigitsOnly) {
  // The letter, point, minus and function key are dropped, so 7 and 0 remain. The number takes
  // three cells and the fourth is blanked.
  type("7" "a.-" KEY_F1 "0" ENTER);
  RecordNumberResult result = edit();
  EXPECT_EQ(result.number, 70);
  EXPECT_EQ(text(5, 30, 4), " 70 ");
  expectColours(5, 30, 3, 15, 9);
}

// The smaller of the two limits wins: width 8 still stops at six digits, width 2 at two.
TEST_F(RecordNumberEditorTest, AtMostSixDigitsAndAtMostTheWidth) {
  field.width = 8;
  type("12345678" ENTER);
  EXPECT_EQ(edit().number, 123456);
  field.width = 2;
  type("123" ENTER);
  EXPECT_EQ(edit().number, 12);
}

TEST_F(RecordNumberEditorTest, BackspaceAndAnEmptyEntry) {
  type("45" BACKSPACE "6" ENTER);
  EXPECT_EQ(edit().number, 46);
  // A cursor key clears the offered 12, so ENTER now gives 0 and not the current number.
  type(KEY_DOWN ENTER);
  EXPECT_EQ(edit().number, 0);
}

TEST_F(RecordNumberEditorTest, ACursorKeyClearsTheField) {
  type(KEY_DOWN);
  EXPECT_THROW(edit(), KeyScriptExhausted);
  EXPECT_EQ(text(5, 30, 4), shades(4));
}

TEST_F(RecordNumberEditorTest, EscAtOnceOrAfterTyping) {
  type(ESC);
  EXPECT_TRUE(edit().escaped);
  EXPECT_TRUE(console.escapeFlag());
  type("5" ESC);
  EXPECT_TRUE(edit().escaped);
}

}  // namespace
}  // namespace drav::test
