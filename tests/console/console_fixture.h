#pragma once
// A console on the headless terminal, cleared in the colour set, with key scripts typed in.
#include <gtest/gtest.h>

#include <string>

#include "common/console/console.h"
#include "common/platform/test_platform.h"
#include "tests/support/harness.h"

namespace drav::test {

inline const std::string kShade(1, cp437::kLightShade);
inline std::string shades(int n) { return std::string(n, cp437::kLightShade); }

class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() {
    console.colours = ColourSet::colour();
    console.setColour(console.colours.text);
    console.clear();
  }

  // Literals keep their zero bytes: type(KEY_UP "5" ENTER).
  template <std::size_t N>
  void type(const char (&keys)[N]) {
    terminal.type(std::string(keys, N - 1));
  }
  void useMonochrome() {
    console.colours = ColourSet::mono();
    console.setColour(console.colours.text);
    console.clear();
  }

  std::string text(int row, int col, int length) const {
    return console.screen().rowText(row).substr(col - 1, length);
  }
  const Cell& cell(int row, int col) const { return console.screen().at(row, col); }
  // Every cell of a run has this foreground and background.
  void expectColours(int row, int col, int length, int fg, int bg) const {
    for (int c = col; c < col + length; ++c) {
      EXPECT_EQ(cell(row, c).fg, fg) << "row " << row << " col " << c;
      EXPECT_EQ(cell(row, c).bg, bg) << "row " << row << " col " << c;
    }
  }

  HeadlessTerminal terminal;
  Console console{terminal};
};

}  // namespace drav::test
