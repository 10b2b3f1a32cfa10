/*
 * Prints the screen, the colours around the field and the cursor after -1 is entered for item 13.
 */
#include <iostream>
#include "tests/utility/utility_fixture.h"
namespace drav::test {
TEST_F(UtilityTest, Scratch) {
  h.type("1" ENTER "13" ENTER "-1" ENTER);
  waits();
  std::cout << h.picture() << "\n";
  for (int c = 36; c < 42; ++c) std::cout << h.fg(5,c) << "/" << h.bg(5,c) << " ";
  std::cout << "\n" << h.screen().cursorRow << "," << h.screen().cursorCol << "\n";
}
}
