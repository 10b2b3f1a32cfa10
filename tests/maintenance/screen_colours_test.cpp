// The colour each prompt and message of the one-account screens stands in. Where a screen names
// no colour the one in effect stays: the editors and the shown account leave the bright colour
// set, so the messages about an ID, the change screen's questions, the add screen's item
// question and the hint put back after the credit question are bright; the prompts written "in
// the text colour" are not.
#include <gtest/gtest.h>

#include "maintenance/maintenance.h"
#include "tests/support/harness.h"
#include "tests/support/maintenance_files.h"

namespace drav::test {
namespace {

constexpr int kText = 14;    // text colour of the colour set
constexpr int kBright = 15;  // bright colour of the colour set

// From the menu to the credit question: the ID, items 2 to 12 and the present balance amount.
std::string upToTheCreditQuestion() {
  return "1" ENTER "A1" ENTER + std::string(12, '\r');
}

TEST(ScreenColours, PromptsAndMessagesStandInTheirColours) {
  const struct {
    const char* name;
    std::string keys;
    int row, col, fg;
  } cases[] = {
      {"not on file", "2" ENTER "zz" ENTER, 6, 22, kBright},
      {"not on file, any key", "2" ENTER "zz" ENTER, 7, 22, kBright},
      {"already on file", "1" ENTER "ab12" ENTER, 6, 22, kBright},
      {"inactive refused", "3" ENTER "IN1" ENTER, 6, 28, kBright},
      {"inactive refused, second line", "3" ENTER "IN1" ENTER, 7, 22, kBright},
      {"inactive refused, key", "3" ENTER "IN1" ENTER, 9, 25, kBright},
      {"change item question", "3" ENTER "AB12" ENTER, 23, 13, kBright},
      {"change item question after an item", "3" ENTER "AB12" ENTER "2" ENTER "Zed" ENTER, 23, 13,
       kBright},
      {"change save question", "3" ENTER "AB12" ENTER ENTER, 23, 13, kBright},
      {"add item question", "1" ENTER + NewAccountKeys{}.keys() + "C" ENTER, 23, 13, kBright},
      {"hint after the credit question", upToTheCreditQuestion() + "N" ENTER, 23, 13, kBright},
      // Written in the text colour.
      {"add title", "1" ENTER, 1, 32, kText},
      {"add hint", "1" ENTER, 23, 13, kText},
      {"credit question", upToTheCreditQuestion(), 23, 13, kText},
      {"add save question", "1" ENTER + NewAccountKeys{}.keys(), 23, 13, kText},
      {"add save question after an item change",
       "1" ENTER + NewAccountKeys{}.keys() + "C" ENTER "0" ENTER, 23, 13, kText},
      {"view title", "2" ENTER, 1, 31, kText},
      {"view question", "2" ENTER "AB12" ENTER, 23, 13, kText},
      {"make inactive question", "4" ENTER "AB12" ENTER, 23, 12, kText},
      {"make active question", "5" ENTER "IN1" ENTER, 23, 13, kText},
  };
  for (const auto& c : cases) {
    ProgramHarness h;
    h.fixture.systemFile();
    Account inactive = account("IN1", "Ida");
    inactive.status = "I";
    h.fixture.accounts({account("AB12", "Ann"), inactive});
    h.typeText(c.keys);
    Platform p = h.platform();
    EXPECT_THROW(maintenance::run(p), KeyScriptExhausted) << c.name;
    EXPECT_NE(h.text(c.row, c.col, 1), " ") << c.name;  // the place holds the text
    EXPECT_EQ(h.fg(c.row, c.col), c.fg) << c.name;
    EXPECT_EQ(h.bg(c.row, c.col), 9) << c.name;
  }
}

}  // namespace
}  // namespace drav::test
