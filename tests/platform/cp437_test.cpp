#include "common/text/cp437.h"

#include <gtest/gtest.h>

namespace drav {
namespace {

struct Glyph {
  int byte;
  char32_t unicode;
};

TEST(Cp437, FramesFieldsAndTheHouseShowAsTheirGlyphs) {
  const Glyph glyphs[] = {
      {220, U'\u2584'},  // lower half block: the top edge of a menu frame
      {221, U'\u258C'},  // left half block
      {222, U'\u2590'},  // right half block
      {223, U'\u2580'},  // upper half block: the bottom edge
      {219, U'\u2588'},  // full block
      {176, U'\u2591'},  // light shade: an empty input field
      {177, U'\u2592'}, {178, U'\u2593'}, {193, U'\u2534'}, {194, U'\u252C'},
      {196, U'\u2500'}, {179, U'\u2502'}, {201, U'\u2554'}, {205, U'\u2550'},
      {188, U'\u255D'}, {127, U'\u2302'},  // the house
      {128, U'\u00C7'}, {130, U'\u00E9'}, {156, U'\u00A3'}, {225, U'\u00DF'},
      {227, U'\u03C0'}, {241, U'\u00B1'}, {248, U'\u00B0'}, {253, U'\u00B2'},
      {254, U'\u25A0'}, {255, U'\u00A0'}, {1, U'\u263A'},   {3, U'\u2665'},
      {16, U'\u25BA'},  {26, U'\u2192'},  {31, U'\u25BC'},
  };
  for (const Glyph& g : glyphs)
    EXPECT_EQ(cp437ToUnicode(static_cast<unsigned char>(g.byte)), g.unicode) << "byte " << g.byte;
}

TEST(Cp437, PrintableAsciiIsItselfAndByteZeroABlank) {
  for (int byte = 32; byte <= 126; ++byte)
    EXPECT_EQ(cp437ToUnicode(static_cast<unsigned char>(byte)), static_cast<char32_t>(byte));
  EXPECT_EQ(cp437ToUnicode(0), U' ');
}

TEST(Cp437, EveryByteHasItsOwnGlyph) {
  for (int a = 1; a <= 255; ++a)
    for (int b = a + 1; b <= 255; ++b)
      ASSERT_NE(cp437ToUnicode(static_cast<unsigned char>(a)),
                cp437ToUnicode(static_cast<unsigned char>(b)))
          << a << " and " << b;
}

TEST(Cp437, TypedCharactersMapBackToTheUpperHalfOnly) {
  EXPECT_EQ(unicodeToCp437(U'A'), 'A');
  EXPECT_EQ(unicodeToCp437(U'\u00E9'), 130);
  EXPECT_EQ(unicodeToCp437(U'\u2584'), 220);
  EXPECT_EQ(unicodeToCp437(U'\u00A0'), 255);
  // Symbols of the control range and the house never come back as control bytes or DEL.
  EXPECT_EQ(unicodeToCp437(U'\u2022'), std::nullopt);
  EXPECT_EQ(unicodeToCp437(U'\u2302'), std::nullopt);
  EXPECT_EQ(unicodeToCp437(U'\u2603'), std::nullopt);  // no such character in the code page
}

TEST(Cp437, FramesBoxesAndShadesHaveLineDrawingAndAsciiStandIns) {
  struct Case {
    int byte;
    char lineDrawing;
    char ascii;
  };
  const Case cases[] = {
      {220, 'q', '-'}, {223, 'q', '-'}, {221, 'x', '|'}, {222, 'x', '|'},  // the menu frames
      {176, 'a', '#'}, {177, 'a', '#'}, {178, 'a', '#'}, {219, '0', '#'},  // shades, the block
      {196, 'q', '-'}, {205, 'q', '-'}, {179, 'x', '|'}, {186, 'x', '|'},  // lines
      {218, 'l', '+'}, {191, 'k', '+'}, {192, 'm', '+'}, {217, 'j', '+'},  // corners
      {201, 'l', '+'}, {187, 'k', '+'}, {200, 'm', '+'}, {188, 'j', '+'},
      {195, 't', '+'}, {180, 'u', '+'}, {193, 'v', '+'}, {194, 'w', '+'},  // tees
      {197, 'n', '+'}, {206, 'n', '+'},                                    // crosses
      {127, '`', '*'},                                                     // the progress marker
  };
  for (const Case& c : cases) {
    const auto standIn = lineDrawingStandIn(static_cast<unsigned char>(c.byte));
    ASSERT_TRUE(standIn.has_value()) << "byte " << c.byte;
    EXPECT_EQ(standIn->lineDrawing, c.lineDrawing) << "byte " << c.byte;
    EXPECT_EQ(standIn->ascii, c.ascii) << "byte " << c.byte;
  }
  // Letters and signs are shown as themselves where the character set has them, else as "?".
  for (int byte : {65, 32, 129, 130, 156, 225, 0})  // A, blank, u, e, the pound, sharp s
    EXPECT_FALSE(lineDrawingStandIn(static_cast<unsigned char>(byte)).has_value()) << byte;
}

}  // namespace
}  // namespace drav
