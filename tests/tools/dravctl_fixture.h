#pragma once
// The fixture of the dravctl tests: a temporary folder that is the current folder, a command
// line run with its output kept, and the demo installation in a line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tools/dravctl.h"
#include "tools/installation.h"

namespace drav::ctl {

class DravctlTest : public ::testing::Test {
 protected:
  // `dravctl init --demo` in the current folder, on 4 July 1996.
  void makeDemo() {
    CreateRequest request;
    request.demo = true;
    request.today = {1996, 7, 4};
    std::ostringstream ignored;
    ASSERT_TRUE(createInstallation(fs, request, ignored).ok());
  }
  // Runs the command line (without the tool's name) on `today`; out and err hold its output.
  int run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return runDravctl(args, out, err, today);
  }

  Date today{1996, 7, 4};

  test::TempFolder temp;
  PosixFileSystem fs;
  FixedClock clock;  // for the snapshots a test takes itself
  std::ostringstream out, err;
};

// The same with the demo installation made before each test.
class DemoTest : public DravctlTest {
 protected:
  void SetUp() override { makeDemo(); }
};

}  // namespace drav::ctl
