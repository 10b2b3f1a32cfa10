// The view and change screens and the look-up they share.
#include <gtest/gtest.h>

#include <memory>

#include "common/text/text.h"
#include "maintenance/maintenance.h"
#include "tests/support/harness.h"
#include "tests/support/maintenance_files.h"

namespace drav::test {
namespace {

// Drives maintenance::run from its first menu with scripted keys: 2 opens the view and 3 the
// change screen, and the account id follows. A test puts accounts on file, types a script and lets
// the program run until it returns or asks for a key the script no longer has; then it reads the
// screen or CUSTOMER.MAS. A further script starts again in another harness, on a copy of the file
// or a fresh one. File names are relative, so the harness current at that moment decides which
// CUSTOMER.MAS is read. kShade is the character that fills an empty input field.
const std::string kShade(1, static_cast<char>(176));

// The amounts differ in size and sign so that the total shows which were added: 10 - 25 + 100 =
// 85. The negative present balance is a credit.
Account ann() {
  Account a = account("AB12", "Ann Brown");
  a.city = "Springfield";
  a.state = "IL";
  a.zip = "62701";
  a.charges = 10;
  a.presentBalance = -25;
  a.pastDue = 100;
  return a;
}

// Ann stands second of three, so her record is stored(2) and starts one record length into the
// file. A test that needs other accounts replaces the three before it types.
class AccountScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    h.fixture.systemFile();
    h.fixture.accounts({account("AA", "Al"), ann(), account("CD34", "Cy")});
  }
  int run() { return maintenance::run(platform); }
  // Running out of keys is the expected end here: the exception leaves the screen as it stood when
  // the program asked for its next key, and the checks after the call read that screen.
  void expectWaiting() { EXPECT_THROW(run(), KeyScriptExhausted); }

  // A whole script from the program's start, on a copy of the data files in a folder of its
  // own; the copy's harness is current until it is destroyed.
  std::unique_ptr<ProgramHarness> rerun(const std::string& keys) {
    // Read before the new harness exists; after that the same relative name would point into the
    // new folder.
    const std::string accounts = fileBytes("CUSTOMER.MAS");
    auto local = std::make_unique<ProgramHarness>();
    local->fixture.systemFile();
    local->fixture.raw("CUSTOMER.MAS", accounts);
    local->typeText(keys);
    return local;
  }
  static bool waits(ProgramHarness& local) { return local.waitsForKey(maintenance::run); }
  // `n` counts from 1, while the vector counts from 0. The file is read anew at each call, from
  // the folder of the harness that is current.
  Account stored(int n) { return accountsOnFile()[static_cast<std::size_t>(n - 1)]; }
  // Ann alone on file in a fresh installation of its own, with `keys` to type from the program's
  // start; the copy's harness is current until it is destroyed.
  static std::unique_ptr<ProgramHarness> annAlone(const std::string& keys) {
    auto local = std::make_unique<ProgramHarness>();
    local->fixture.systemFile();
    local->fixture.accounts({ann()});
    local->typeText(keys);
    return local;
  }
  // `changes` typed at the item question of Ann's change screen, then saved and the program left:
  // Ann as stored afterwards.
  static Account annAfterChanging(const std::string& changes) {
    // After `changes`, 0 ends the item questions and ENTER takes the offered S; ESC and ENTER then
    // leave the program. A script too short for that makes run throw, which fails the test instead
    // of returning an unsaved account.
    auto local = annAlone("3" ENTER "AB12" ENTER + changes + "0" ENTER ENTER ESC ENTER);
    Platform p = local->platform();
    maintenance::run(p);
    return accountsOnFile()[0];
  }

  // Must stay above `platform`, whose initializer calls it: members are built in the order of
  // their declaration.
  ProgramHarness h;
  Platform platform = h.platform();
};

// --- look up and show --------------------------------------------------------------------

TEST_F(AccountScreens, IdIsFoundWhateverItsCaseAndBlanks) {
  // All four come down to AB12: letters are raised and blanks dropped wherever they stand, in
  // front, inside or between the digits.
  for (const char* typed : {"AB12", "ab12", "a b12", " Ab 1 2"}) {
    ProgramHarness local;
    local.fixture.systemFile();
    local.fixture.accounts({account("AA", "Al"), ann(), account("CD34", "Cy")});
    local.typeText(std::string("2" ENTER) + typed + ENTER);
    Platform p = local.platform();
    EXPECT_THROW(maintenance::run(p), KeyScriptExhausted) << typed;
    EXPECT_EQ(local.text(5, 19, 9), "Ann Brown") << typed;
    EXPECT_EQ(local.text(4, 26, 12), "AB12        ") << typed;
  }
}

// Blanks are dropped from the stored id as well, so "ab" and the stored "A B" both compare as AB.
// The id field then shows the cleaned answer, AB, and not the spelling on file.
TEST_F(AccountScreens, StoredIdWithAnInnerBlankIsFoundAndShownAsTyped) {
  h.fixture.accounts({account("A B", "Spaced")});
  h.type("2" ENTER "ab" ENTER);
  expectWaiting();
  EXPECT_EQ(h.text(5, 19, 6), "Spaced");
  EXPECT_EQ(h.text(4, 26, 12), "AB          ");
}

TEST_F(AccountScreens, IdNotOnFileIsSaidAndAskedAgainOnANewForm) {
  h.type("2" ENTER "zz 9" ENTER);
  expectWaiting();
  // The message names the id as it was looked up, "zz 9" having become ZZ9.
  EXPECT_EQ(h.text(6, 22, 25), "CUSTOMER ZZ9 NOT ON FILE!");
  EXPECT_EQ(h.text(7, 22, 23), "Any Key to Continue ...");
  EXPECT_EQ(h.screen().cursorRow, 7);
  EXPECT_EQ(h.screen().cursorCol, 52);
  EXPECT_EQ(h.terminal.bells, 1);

  // The length is given so that both bytes of the key arrive whatever their values; without it the
  // string would end at the first NUL. The one key press brings back an empty form, with no trace
  // of ZZ9.
  auto next = rerun(std::string("2" ENTER "zz 9" ENTER) + std::string(KEY_F1, 2));  // any key
  EXPECT_TRUE(waits(*next));
  EXPECT_EQ(next->text(1, 31, 18), "VIEW CUSTOMER DATA");
  EXPECT_EQ(next->text(4, 26, 12), std::string(12, kShade[0]));
}

TEST_F(AccountScreens, EmptyFileFindsNothing) {
  // Takes the place of the three accounts from SetUp. The look-up is made from the change screen
  // this time and ends in the same message as in the view.
  h.fixture.accounts({});
  h.type("3" ENTER "AB12" ENTER);
  expectWaiting();
  EXPECT_EQ(h.text(6, 22, 26), "CUSTOMER AB12 NOT ON FILE!");
}

// --- view ----------------------------------------------------------------------------------

TEST_F(AccountScreens, ViewShowsTheAccountAndWaitsForMore) {
  h.type("2" ENTER "ab12" ENTER);
  expectWaiting();
  EXPECT_EQ(h.text(23, 13, 29), "ESC to QUIT, ENTER for more: ");
  // The question has 29 characters from column 13, so the answer is awaited in column 13 + 29 =
  // 42.
  EXPECT_EQ(h.screen().cursorRow, 23);
  EXPECT_EQ(h.screen().cursorCol, 42);
  EXPECT_EQ(h.row(24), std::string(80, ' '));
  // The view keeps the minus sign of a credit, and the total below counts it as one: 10 - 25 + 100
  // = 85.
  EXPECT_EQ(h.text(12, 31, 11), "$    -25.00");
  EXPECT_EQ(h.text(13, 31, 11), "$     85.00");

  // ENTER leads straight to the next look-up; the script has no menu choice between the two ids.
  auto next = rerun("2" ENTER "ab12" ENTER ENTER "cd34" ENTER);  // the next account
  EXPECT_TRUE(waits(*next));
  // Compared over 30 columns, so that letters of "Ann Brown" left standing behind "Cy" would be
  // noticed.
  EXPECT_EQ(next->text(5, 19, 30), fitWidth("Cy", 30));
  EXPECT_EQ(next->text(4, 26, 12), "CD34        ");
}

TEST_F(AccountScreens, ViewOfAnInactiveAccountWarnsOnRow24) {
  Account inactive = ann();
  inactive.status = "I";
  h.fixture.accounts({inactive});
  h.type("2" ENTER "AB12" ENTER);
  expectWaiting();
  // "CUSTOMER AB12 IS INACTIVE" is 25 characters ending in column 39.
  EXPECT_EQ(h.row(24), std::string(14, ' ') + "CUSTOMER AB12 IS INACTIVE" + std::string(41, ' '));
  EXPECT_EQ(h.fg(24, 15), 15);
  EXPECT_EQ(h.terminal.bells, 1);
  // An inactive account is still shown in full here; the change screen refuses it.
  EXPECT_EQ(h.text(5, 19, 9), "Ann Brown");
}

TEST_F(AccountScreens, EscLeavesViewForTheMenu) {
  h.type("2" ENTER "AB12" ENTER ESC ESC);
  EXPECT_EQ(run(), 0);
  // Leaving through the menu asks the starter for DRAV once.
  EXPECT_EQ(h.starter.attempts, (std::vector<std::string>{"DRAV"}));
}

// --- change --------------------------------------------------------------------------------

TEST_F(AccountScreens, ChangedItemIsSavedWithTheReservedFieldBlank) {
  std::string bytes = fileBytes("CUSTOMER.MAS");
  // A record has 302 bytes and Ann's is the second, so it starts at byte 302. Its last 24 bytes,
  // 278 to 301, are the reserved field; filling them with # shows whether a save blanks them.
  bytes.replace(302 + 278, 24, std::string(24, '#'));
  h.fixture.raw("CUSTOMER.MAS", bytes);
  h.type("3" ENTER "AB12" ENTER "2" ENTER "Anne Black" ENTER "0" ENTER "S" ENTER ESC ENTER);
  EXPECT_EQ(run(), 0);
  const std::string after = fileBytes("CUSTOMER.MAS");
  EXPECT_EQ(after.substr(302 + 12, 30), fitWidth("Anne Black", 30));
  EXPECT_EQ(after.substr(302 + 278, 24), std::string(24, ' '));
  // Everything else of the record and the other records stay.
  std::string expected = bytes;
  // Built from the bytes before the run with just these two fields replaced, so a change anywhere
  // else, or another file length, fails the comparison.
  expected.replace(302 + 12, 30, fitWidth("Anne Black", 30));
  expected.replace(302 + 278, 24, std::string(24, ' '));
  EXPECT_EQ(after, expected);
}

TEST_F(AccountScreens, SaveQuestionSavesOnlyForS) {
  // ENTER alone saves because S is the offered answer. An answer that is neither S nor A, such as
  // x, drops the changes like A does.
  const struct {
    const char* answer;
    bool saved;
  } cases[] = {{"S" ENTER, true},  {"s" ENTER, true},  {ENTER, true},
               {"A" ENTER, false}, {"x" ENTER, false}, {ESC, false}};
  for (const auto& c : cases) {
    // The second ENTER after Zed accepts the offered item 0, which brings up the save question.
    auto local = annAlone("3" ENTER "AB12" ENTER "2" ENTER "Zed" ENTER ENTER +
                          std::string(c.answer) + ESC ENTER);
    Platform p = local->platform();
    EXPECT_EQ(maintenance::run(p), 0) << c.answer;
    EXPECT_EQ(accountsOnFile()[0].name, fitWidth(c.saved ? "Zed" : "Ann Brown", 30)) << c.answer;
  }
}

TEST_F(AccountScreens, SaveQuestionStandsOnRow23) {
  h.type("3" ENTER "AB12" ENTER ENTER);
  expectWaiting();
  EXPECT_EQ(h.text(23, 13, 24), "S to SAVE, A to ABORT: S");
  // The item question before it is longer and reaches column 41, while this one ends in column 36;
  // its tail must be wiped.
  EXPECT_EQ(h.text(23, 37, 31), std::string(31, ' '));
}

TEST_F(AccountScreens, ItemQuestionAsksAgainFor15AndAbove21) {
  // 15 lies inside the range and is refused all the same, like the numbers above 21.
  for (const char* typed : {"15", "22", "99"}) {
    auto local = annAlone("3" ENTER "AB12" ENTER + std::string(typed) + ENTER);
    EXPECT_TRUE(waits(*local)) << typed;
    EXPECT_EQ(local->text(23, 13, 29), "Item to Change (0 = DONE): 0 ") << typed;
  }
}

TEST_F(AccountScreens, ItemQuestionTakesTextThatIsNoNumberAsZero) {
  // Such text ends the changes just as 0 does, so "ab" leads to the save question and not to a
  // second try.
  for (const char* typed : {"0" ENTER, ENTER, "ab" ENTER, "x" ENTER}) {
    auto local = annAlone("3" ENTER "AB12" ENTER + std::string(typed));
    EXPECT_TRUE(waits(*local)) << typed;
    EXPECT_EQ(local->text(23, 13, 23), "S to SAVE, A to ABORT: ") << typed;
  }
}

// Item 1 and values that round below 1 change nothing; the next item is asked.
TEST_F(AccountScreens, ItemsThatNameNothingAskForTheNextItem) {
  // ".4" rounds to 0 and yet does not end the changes as a typed 0 does: the item question
  // returns, not the save question.
  for (const char* typed : {"1", ".4", "-3", "01"}) {
    auto local = annAlone("3" ENTER "AB12" ENTER + std::string(typed) + ENTER);
    EXPECT_TRUE(waits(*local)) << typed;
    EXPECT_EQ(local->text(23, 13, 29), "Item to Change (0 = DONE): 0 ") << typed;
    EXPECT_EQ(local->text(4, 26, 4), "AB12") << typed;
  }
}

TEST_F(AccountScreens, ItemNumberIsTheNumericValueOfTheAnswer) {
  // "2." is item 2; " 2" too.
  h.type("3" ENTER "AB12" ENTER "2." ENTER "Zed" ENTER ENTER "S" ENTER ESC ENTER);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(stored(2).name, fitWidth("Zed", 30));
}

TEST_F(AccountScreens, EscDuringAChangeLosesTheChanges) {
  const std::string before = fileBytes("CUSTOMER.MAS");
  // ESC is pressed at three depths: at the next item question, inside the name field, and at the
  // credit question after the amount of item 13 was accepted.
  for (const char* script : {"3" ENTER "AB12" ENTER "2" ENTER "Zed" ENTER ESC ENTER,
                             "3" ENTER "AB12" ENTER "2" ENTER "Zed" ESC ENTER,
                             "3" ENTER "AB12" ENTER "13" ENTER ENTER ESC ENTER}) {
    ProgramHarness local;
    local.fixture.systemFile();
    local.fixture.raw("CUSTOMER.MAS", before);
    local.typeText(script);
    Platform p = local.platform();
    EXPECT_EQ(maintenance::run(p), 0);
    EXPECT_EQ(fileBytes("CUSTOMER.MAS"), before);
  }
}

TEST_F(AccountScreens, TextItemOffersItsTrimmedValue) {
  h.type("3" ENTER "AB12" ENTER "5" ENTER);
  expectWaiting();
  EXPECT_EQ(h.text(8, 19, 11), "Springfield");
  EXPECT_EQ(h.bg(8, 19), 11);
  // The 11 letters of Springfield fill columns 19 to 29, so column 30 is the first one behind
  // them, although the stored city is 25 wide.
  EXPECT_EQ(h.bg(8, 30), 9);  // only the trimmed value is highlighted
  EXPECT_EQ(h.screen().cursorCol, 19);
}

// With nothing stored to offer, the field appears as 27 shade characters instead of a highlighted
// value.
TEST_F(AccountScreens, EmptyTextItemIsTypedIntoAShadeField) {
  h.type("3" ENTER "AB12" ENTER "3" ENTER);
  expectWaiting();
  EXPECT_EQ(h.text(6, 23, 27), std::string(27, kShade[0]));
}

TEST_F(AccountScreens, ChangedTextItemsAreStoredAsTypedExceptTheState) {
  // A single ENTER after item 5 keeps the city. The state "oh" is raised to OH, while the zip
  // "k1a" keeps its small letters.
  h.type("3" ENTER "AB12" ENTER "5" ENTER ENTER "6" ENTER "oh" ENTER "7" ENTER "k1a" ENTER "9" ENTER
         "555" ENTER "0" ENTER ENTER ESC ENTER);
  EXPECT_EQ(run(), 0);
  const Account a = stored(2);
  EXPECT_EQ(a.city, fitWidth("Springfield", 25));  // kept with ENTER
  EXPECT_EQ(a.state, fitWidth("OH", 15));
  EXPECT_EQ(a.zip, fitWidth("k1a", 10));
  EXPECT_EQ(a.telephone, fitWidth("555", 14));
}

TEST_F(AccountScreens, TaxExemptIsOfferedAndBecomesYOrN) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{"y" ENTER, "Y"}, {"x" ENTER, "N"}, {ENTER, "N"}};
  for (const auto& c : cases)
    EXPECT_EQ(annAfterChanging("10" ENTER + std::string(c.typed)).taxExempt, c.stored) << c.typed;
}

// The minus sign is left out because the credit question that follows item 13 decides it anew.
TEST_F(AccountScreens, CreditBalanceIsOfferedWithoutItsSign) {
  h.type("3" ENTER "AB12" ENTER "13" ENTER);
  expectWaiting();
  EXPECT_EQ(h.text(12, 34, 9), "    25.00");
  EXPECT_EQ(h.bg(12, 34), 11);
}

// The first answer is the amount, the second says whether it is a credit. The old sign has no say:
// Ann's -25 turns into 25 when both questions are passed with ENTER.
TEST_F(AccountScreens, PresentBalanceSignFollowsTheCreditQuestion) {
  const struct {
    const char* keys;
    double stored;
  } cases[] = {
      {ENTER "N" ENTER, 25},        // kept, not a credit: the sign goes
      {ENTER ENTER, 25},            // the default answer is N
      {ENTER "Y" ENTER, -25},       // kept as a credit
      {"40" ENTER "y" ENTER, -40},  // typed anew
      {"40" ENTER "N" ENTER, 40},
  };
  for (const auto& c : cases)
    EXPECT_EQ(annAfterChanging("13" ENTER + std::string(c.keys)).presentBalance, c.stored)
        << c.keys;
}

TEST_F(AccountScreens, CreditAnswerIsShownWithTheNewTotal) {
  h.type("3" ENTER "AB12" ENTER "13" ENTER ENTER "N" ENTER);
  expectWaiting();
  EXPECT_EQ(h.text(12, 31, 11), "$     25.00");
  // The total follows the new sign before the next item is asked: 10 + 25 + 100 = 135, where it
  // was 85.
  EXPECT_EQ(h.text(13, 31, 11), "$    135.00");
  EXPECT_EQ(h.text(23, 13, 29), "Item to Change (0 = DONE): 0 ");
}

TEST_F(AccountScreens, OtherNegativeAmountsAreKeptWithoutTheirSign) {
  Account a = ann();
  a.charges = -5;
  a.ytd = -7.25;
  h.fixture.accounts({a});
  // The item number 16 follows directly on the kept amount of item 11: no credit question comes in
  // between, so accepting -5 stores 5.
  h.type("3" ENTER "AB12" ENTER "11" ENTER ENTER "16" ENTER ENTER "0" ENTER ENTER ESC ENTER);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(stored(1).charges, 5);
  EXPECT_EQ(stored(1).ytd, 7.25);
}

TEST_F(AccountScreens, AmountTypedAnewReplacesTheStoredOne) {
  h.type("3" ENTER "AB12" ENTER "14" ENTER "1234.5" ENTER);
  expectWaiting();
  EXPECT_EQ(h.text(12, 60, 11), "$   1234.50");
  EXPECT_EQ(h.text(13, 31, 11), "$   1219.50");  // 10 - 25 + 1234.50

  // The first script stopped at a wait with nothing saved, so the whole change is typed again on
  // the copy.
  auto saved = rerun("3" ENTER "AB12" ENTER "14" ENTER "1234.5" ENTER "0" ENTER ENTER ESC ENTER);
  // False means that the program ended by itself; stored(2) then reads the copy, as `saved` is
  // still alive.
  EXPECT_FALSE(waits(*saved));
  EXPECT_EQ(stored(2).pastDue, 1234.5);
}

TEST_F(AccountScreens, RateIsOfferedInItsWiderPicture) {
  Account a = ann();
  a.monthlyFinanceCharge = 0.015;
  h.fixture.accounts({a});
  h.type("3" ENTER "AB12" ENTER "20" ENTER);
  expectWaiting();
  // Six decimals are offered; with the two of the amounts, 0.015 could not be shown exactly.
  EXPECT_EQ(h.text(18, 39, 9), " 0.015000");

  auto saved = rerun("3" ENTER "AB12" ENTER "20" ENTER ".02" ENTER "0" ENTER ENTER ESC ENTER);
  EXPECT_FALSE(waits(*saved));
  EXPECT_EQ(stored(1).monthlyFinanceCharge, 0.02);
}

TEST_F(AccountScreens, InactiveAccountCannotBeChanged) {
  Account inactive = ann();
  inactive.status = "I";
  h.fixture.accounts({inactive});
  const std::string before = fileBytes("CUSTOMER.MAS");
  h.type("3" ENTER "ab12" ENTER);
  expectWaiting();
  // "Customer AB12 is INACTIVE " is 26 characters: column 27; the second line 36: column 22.
  EXPECT_EQ(h.row(6), std::string(26, ' ') + "Customer AB12 is INACTIVE " + std::string(28, ' '));
  EXPECT_EQ(h.text(7, 22, 36), "An INACTIVE record CANNOT be changed");
  EXPECT_EQ(h.text(9, 25, 15), "key to CONTINUE");
  EXPECT_EQ(h.screen().cursorRow, 9);
  EXPECT_EQ(h.screen().cursorCol, 40);
  EXPECT_EQ(h.terminal.bells, 1);
  // The form is cleared before the refusal is shown, unlike in the view, where the account stays
  // visible.
  for (int r : {1, 4, 5, 23}) EXPECT_EQ(h.row(r), std::string(80, ' ')) << r;

  auto menu = rerun("3" ENTER "ab12" ENTER "x" ENTER);  // back to the menu, which leaves
  EXPECT_FALSE(waits(*menu));
  EXPECT_EQ(menu->starter.attempts, (std::vector<std::string>{"DRAV"}));
  EXPECT_EQ(fileBytes("CUSTOMER.MAS"), before);
}

}  // namespace
}  // namespace drav::test
