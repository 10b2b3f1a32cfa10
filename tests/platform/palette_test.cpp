/*
 * Checks how palette numbers become curses colours, singly and then as the foreground, background
 * and bold flag terminalColours picks for a terminal's colour count. With 16 or 256 colours a
 * bright number keeps its own colour; with 8 it falls to its twin 8 lower, and a bright foreground
 * is told apart by bold.
 */
#include "common/platform/real/palette.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace drav {
namespace {

TEST(Palette, EachPaletteColourHasItsTerminalColour) {
  // The two numberings differ: palette 1 is blue and 4 red, curses has red 1 and blue 4.
  const int expected[16] = {
      COLOR_BLACK,     COLOR_BLUE,        COLOR_GREEN,      COLOR_CYAN,
      COLOR_RED,       COLOR_MAGENTA,     COLOR_YELLOW,     COLOR_WHITE,  // 6 brown is dim yellow
      COLOR_BLACK + 8, COLOR_BLUE + 8,    COLOR_GREEN + 8,  COLOR_CYAN + 8,
      COLOR_RED + 8,   COLOR_MAGENTA + 8, COLOR_YELLOW + 8, COLOR_WHITE + 8,
  };
  for (int palette = 0; palette < 16; ++palette)
    EXPECT_EQ(cursesColour(palette), expected[palette]) << "palette " << palette;
}

TEST(Palette, SixteenColourTerminalsShowBrightColoursAsThemselves) {
  // Yellow text on light blue, the colour set's ordinary text.
  TerminalColours c = terminalColours(14, 9, 256);
  EXPECT_EQ(c.foreground, COLOR_YELLOW + 8);
  EXPECT_EQ(c.background, COLOR_BLUE + 8);
  EXPECT_FALSE(c.bold);
  c = terminalColours(11, 9, 16);
  EXPECT_EQ(c.foreground, COLOR_CYAN + 8);
  EXPECT_FALSE(c.bold);
}

TEST(Palette, EightColourTerminalsUseBoldAndTheDimTwin) {
  TerminalColours c = terminalColours(14, 9, 8);
  EXPECT_EQ(c.foreground, COLOR_YELLOW);
  EXPECT_TRUE(c.bold);
  EXPECT_EQ(c.background, COLOR_BLUE);
  c = terminalColours(7, 0, 8);  // the monochrome frame colour stays plain
  EXPECT_EQ(c.foreground, COLOR_WHITE);
  EXPECT_EQ(c.background, COLOR_BLACK);
  EXPECT_FALSE(c.bold);
  // Background 15 becomes 15 - 8 = 7, plain white.
  c = terminalColours(12, 15, 8);
  EXPECT_EQ(c.foreground, COLOR_RED);
  EXPECT_TRUE(c.bold);
  EXPECT_EQ(c.background, COLOR_WHITE);
}

}  // namespace
}  // namespace drav
