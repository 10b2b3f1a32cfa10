#pragma once
// The receivables program run on a key script in a temporary installation, for the tests that
// drive it from its menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receivables/receivables.h"
#include "tests/support/harness.h"

namespace drav::test {

class ReceivablesProgramTest : public ::testing::Test {
 protected:
  // Runs the program on the script, which should end back at the receivables menu; ESC there
  // leaves for the main menu.
  template <std::size_t N>
  void runToMenu(const char (&keys)[N]) {
    h.type(keys);
    h.type(ESC);
    EXPECT_EQ(receivables::run(platform), 0) << h.picture();
    EXPECT_EQ(h.starter.attempts, std::vector<std::string>{"DRAV"});
  }

  // Runs the script and expects the program to wait for a key it does not have.
  template <std::size_t N>
  void runUntilWaiting(const char (&keys)[N]) {
    h.type(keys);
    EXPECT_THROW(receivables::run(platform), KeyScriptExhausted);
  }

  ProgramHarness h;
  Platform platform = h.platform();
};

}  // namespace drav::test
