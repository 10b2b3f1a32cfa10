// Account IDs with letters beyond ASCII: the add screen upper-cases them as code page 437 has
// them, one routine for every screen that reads an ID, and the account import takes the same
// IDs (it refuses what the screens would have upper-cased).
#include <gtest/gtest.h>

#include "common/text/text.h"
#include "maintenance/account_lookup.h"
#include "maintenance/maintenance.h"
#include "tests/support/harness.h"
#include "tests/support/maintenance_files.h"

namespace drav::test {
namespace {

TEST(IdLetters, CodePage437LettersTakeTheirCapitalWhereItHoldsOne) {
  const struct {
    const char *typed, *stored;
  } cases[] = {
      {"abc xyz", "ABC XYZ"},
      {"\x82\x81\x84\x86\x87\x91\x94\xA4", "\x90\x9A\x8E\x8F\x80\x92\x99\xA5"},  // éüäåçæöñ
      {"\x90\x9A\x8E\x8F\x80\x92\x99\xA5", "\x90\x9A\x8E\x8F\x80\x92\x99\xA5"},  // capitals stay
      {"\x85\x88\x93\xA0\xE1", "\x85\x88\x93\xA0\xE1"},  // à ê ô á ß: no capital in the page
      {"1-2/#", "1-2/#"},
  };
  for (const auto& c : cases) EXPECT_EQ(upperCaseId(c.typed), c.stored) << c.typed;
}

TEST(IdLetters, TheAddScreenStoresTheIdUpperCasedAndFindsItTypedEitherWay) {
  ProgramHarness h;
  h.fixture.systemFile();
  // "aé" typed on the add screen.
  h.typeText("1" ENTER + typedAccount("a\x82").keys() + "S" ENTER ESC ENTER);
  Platform platform = h.platform();
  EXPECT_EQ(maintenance::run(platform), 0);
  const std::vector<Account> accounts = accountsOnFile();
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].squeezedId(), "A\x90");
  // Typed again in any case, on any lookup screen, it is found.
  PosixFileSystem disk;
  AccountFile file(disk, "CUSTOMER.MAS");
  for (const char* typed : {"a\x82", "A\x82", "a\x90", " A \x90"})
    EXPECT_TRUE(file.search(maintenance::searchKey(typed)).found) << typed;
}

}  // namespace
}  // namespace drav::test
