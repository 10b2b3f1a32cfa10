#pragma once
// The utility program run on the headless harness, in an installation with a system file (data
// path empty, the data files beside it) and the summary categories "CATEGORY n".
#include <gtest/gtest.h>

#include <string>

#include "common/text/text.h"
#include "tests/support/harness.h"
#include "utility/utility.h"

namespace drav::test {

class UtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.fixture.systemFile();
    h.fixture.summary();
  }
  // Runs the program with the keys typed so far; true when it waits for one more.
  bool waits() { return h.waitsForKey(utility::run); }
  int run() {
    Platform p = h.platform();
    return utility::run(p);
  }
  // The message on the message line, centred on row 1, blanks trimmed.
  std::string message() const {
    const std::string row = h.row(1);
    const std::size_t first = row.find_first_not_of(' ');
    return first == std::string::npos ? ""
                                      : row.substr(first, row.find_last_not_of(' ') - first + 1);
  }

  ProgramHarness h;
};

}  // namespace drav::test
