#include "common/platform/real/cp437.h"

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

}  // namespace
}  // namespace drav
