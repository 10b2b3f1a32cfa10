// A write back that fails (a file that cannot be written) is said on the screen, and the file
// keeps its old bytes, on the change screen and on both activation screens.
#include <gtest/gtest.h>

#include "common/data/file_checks.h"
#include "maintenance/maintenance.h"
#include "tests/support/harness.h"
#include "tests/support/maintenance_files.h"

namespace drav::test {
namespace {

TEST(FailedWriteBack, IsSaidAndLeavesTheFileAsItWas) {
  const struct {
    const char* name;
    const char* keys;  // up to the answer that writes the account back
  } cases[] = {
      {"change", "3" ENTER "AB12" ENTER "2" ENTER "Zed" ENTER "0" ENTER "S" ENTER},
      {"make inactive", "4" ENTER "AB12" ENTER "Y" ENTER},
      {"make active", "5" ENTER "ab 12" ENTER ENTER},
  };
  for (const auto& c : cases) {
    ProgramHarness h;
    h.fixture.systemFile();
    h.fixture.accounts({account("AB12", "Ann")});
    const std::string before = fileBytes("CUSTOMER.MAS");
    h.files.writes = 0;
    h.files.failWriteAt = 1;
    h.typeText(c.keys);
    Platform p = h.platform();
    EXPECT_THROW(maintenance::run(p), KeyScriptExhausted) << c.name;
    EXPECT_EQ(h.text(6, 22, 33), "CUSTOMER AB12 COULD NOT BE SAVED!") << c.name;
    EXPECT_EQ(h.text(7, 22, 23), "Any Key to Continue ...") << c.name;
    EXPECT_EQ(h.terminal.bells, 1) << c.name;
    EXPECT_EQ(fileBytes("CUSTOMER.MAS"), before) << c.name;
    EXPECT_EQ(checkAccountFile(h.files, "CUSTOMER.MAS"), FileProblems{}) << c.name;
  }
}

// After the message any key leads to the next ID, as after a save.
TEST(FailedWriteBack, AnyKeyAsksForTheNextId) {
  ProgramHarness h;
  h.fixture.systemFile();
  h.fixture.accounts({account("AB12", "Ann")});
  h.files.writes = 0;
  h.files.failWriteAt = 1;
  h.type("4" ENTER "AB12" ENTER "Y" ENTER "x");
  Platform p = h.platform();
  EXPECT_THROW(maintenance::run(p), KeyScriptExhausted);
  EXPECT_EQ(h.text(1, 29, 22), "MAKE CUSTOMER INACTIVE");
  EXPECT_EQ(h.text(4, 26, 12), std::string(12, static_cast<char>(176)));
}

}  // namespace
}  // namespace drav::test
