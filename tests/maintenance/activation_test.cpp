// Make inactive and make active.
#include <gtest/gtest.h>

#include "common/text/text.h"
#include "maintenance/maintenance.h"
#include "tests/support/harness.h"
#include "tests/support/maintenance_files.h"

namespace drav::test {
namespace {

// Runs the whole program from typed keys against a master file of two accounts, AB12 active and
// IN1 inactive, and then looks at the screen or at the bytes left on file. A test that wants to
// see a screen lets the keys run out there and expects KeyScriptExhausted; a test of the outcome
// types on until run() returns 0.
class Activation : public ::testing::Test {
 protected:
  void SetUp() override {
    h.fixture.systemFile();
    Account inactive = account("IN1", "Ida");
    inactive.status = "I";
    h.fixture.accounts({account("AB12", "Ann"), inactive});
  }
  int run() { return maintenance::run(platform); }
  // n counts records from 1: statusOf(2) reads index 1, the account IN1.
  std::string statusOf(int n) { return accountsOnFile()[static_cast<std::size_t>(n - 1)].status; }

  // platform is made from h, and members are initialised in the order of their declaration, so h
  // has to stand first.
  ProgramHarness h;
  Platform platform = h.platform();
};

TEST_F(Activation, MakeInactiveAsksOnRow23FromColumn12) {
  h.type("4" ENTER "ab12" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  // "MAKE CUSTOMER INACTIVE" (22 characters) centred: column 29.
  EXPECT_EQ(h.text(1, 29, 22), "MAKE CUSTOMER INACTIVE");
  // The question is 38 characters (columns 12 to 49); the answer takes its last blank.
  EXPECT_EQ(h.text(23, 12, 38), "Make this customer INACTIVE (Y or N):Y");
  EXPECT_EQ(h.screen().cursorRow, 23);
  EXPECT_EQ(h.screen().cursorCol, 49);
  EXPECT_EQ(h.text(5, 19, 3), "Ann");
}

TEST_F(Activation, MakeActiveAsksOnRow23FromColumn13) {
  h.type("5" ENTER "in1" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(h.text(1, 30, 20), "MAKE CUSTOMER ACTIVE");
  EXPECT_EQ(h.text(23, 13, 36), "Make this customer ACTIVE (Y or N):Y");
  // 36 characters from column 13 end at column 48, where the answer stands.
  EXPECT_EQ(h.screen().cursorCol, 48);
  EXPECT_EQ(h.text(5, 19, 3), "Ida");  // inactive accounts are shown here
  EXPECT_EQ(h.row(24), std::string(80, ' '));
}

// ENTER alone takes the Y that stands there as the default. After the answer the next ID is asked,
// so the scripts end with ESC to reach the menu and ENTER to leave it.
TEST_F(Activation, YOrTheDefaultChangesTheStatus) {
  const struct {
    const char* script;
    int record;
    const char* status;
  } cases[] = {
      {"4" ENTER "AB12" ENTER ENTER ESC ENTER, 1, "I"},
      {"4" ENTER "AB12" ENTER "y" ENTER ESC ENTER, 1, "I"},
      {"4" ENTER "a b 12" ENTER "Y" ENTER ESC ENTER, 1, "I"},
      {"5" ENTER "IN1" ENTER ENTER ESC ENTER, 2, "A"},
      {"5" ENTER "in 1" ENTER "y" ENTER ESC ENTER, 2, "A"},
      // The present status is not tested: the record is written again as it is.
      {"5" ENTER "AB12" ENTER ENTER ESC ENTER, 1, "A"},
      {"4" ENTER "IN1" ENTER ENTER ESC ENTER, 2, "I"},
  };
  for (const auto& c : cases) {
    ProgramHarness local;
    local.fixture.systemFile();
    Account inactive = account("IN1", "Ida");
    inactive.status = "I";
    std::string bytes = encodeAccount(account("AB12", "Ann")) + encodeAccount(inactive);
    // The 24 reserved bytes are filled with # to show which record was written: its field turns
    // blank, while the other record keeps its marks.
    bytes.replace(278, 24, std::string(24, '#'));
    bytes.replace(302 + 278, 24, std::string(24, '#'));
    local.fixture.raw("CUSTOMER.MAS", bytes);
    local.typeText(c.script);
    Platform p = local.platform();
    EXPECT_EQ(maintenance::run(p), 0) << c.script;
    const std::string after = fileBytes("CUSTOMER.MAS");
    // Only the status changes, and the reserved field of the record written becomes blanks.
    std::string expected = bytes;
    // For record 2, at is 302, so its status lies at byte 526 and its reserved field starts at
    // byte 580.
    const std::size_t at = static_cast<std::size_t>(c.record - 1) * 302;
    expected.replace(at + 224, 1, c.status);
    expected.replace(at + 278, 24, std::string(24, ' '));
    EXPECT_EQ(after, expected) << c.script;
  }
}

TEST_F(Activation, AnyOtherAnswerOrEscLeavesTheAccount) {
  // Read before a local harness exists; the fileBytes call in the loop looks at the file of that
  // local harness.
  const std::string before = fileBytes("CUSTOMER.MAS");
  // A letter other than Y goes on to the next ID, which takes an ESC of its own. The fourth script
  // has its one ESC at the question, and the ENTER after it already leaves the menu.
  for (const char* script :
       {"4" ENTER "AB12" ENTER "N" ENTER ESC ENTER, "4" ENTER "AB12" ENTER "n" ENTER ESC ENTER,
        "4" ENTER "AB12" ENTER "x" ENTER ESC ENTER, "4" ENTER "AB12" ENTER ESC ENTER,
        "5" ENTER "IN1" ENTER "q" ENTER ESC ENTER}) {
    ProgramHarness local;
    local.fixture.systemFile();
    local.fixture.raw("CUSTOMER.MAS", before);
    local.typeText(script);
    Platform p = local.platform();
    EXPECT_EQ(maintenance::run(p), 0) << script;
    EXPECT_EQ(fileBytes("CUSTOMER.MAS"), before) << script;
  }
}

TEST_F(Activation, NextIdIsAskedAfterTheAnswer) {
  h.type("4" ENTER "AB12" ENTER "N" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(h.text(4, 26, 12), std::string(12, static_cast<char>(176)));
  EXPECT_EQ(h.text(23, 13, 11), "ESC to EXIT");
}

// The first ESC goes back to the menu within the same run, so the change screen must see the
// status just written; with the old status it would refuse the account.
TEST_F(Activation, AccountMadeActiveCanBeChangedAtOnce) {
  h.type("5" ENTER "IN1" ENTER ENTER ESC "3" ENTER "IN1" ENTER "2" ENTER "Ivy" ENTER "0" ENTER
         "S" ENTER ESC ENTER);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(statusOf(2), "A");
  EXPECT_EQ(accountsOnFile()[1].name, fitWidth("Ivy", 30));
}

TEST_F(Activation, AccountMadeInactiveIsRefusedByTheChangeScreen) {
  h.type("4" ENTER "AB12" ENTER ENTER ESC "3" ENTER "AB12" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(h.text(7, 22, 36), "An INACTIVE record CANNOT be changed");
  EXPECT_EQ(statusOf(1), "I");
}

TEST_F(Activation, QuestionUsesTheAccountNoun) {
  // Replaces the system file from SetUp before the program starts. The noun is shown without its
  // padding, in capitals in the title.
  h.fixture.systemFile([](SystemRecord& r) { r.accountNoun = "member  "; });
  h.type("4" ENTER "AB12" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(h.text(1, 30, 20), "MAKE MEMBER INACTIVE");
  EXPECT_EQ(h.text(23, 12, 36), "Make this member INACTIVE (Y or N): ");
  // The answer column does not move with the noun: this question ends at column 47, yet the answer
  // stands at 49, as it does for the longer "customer".
  EXPECT_EQ(h.text(23, 49, 1), "Y");
}

}  // namespace
}  // namespace drav::test
