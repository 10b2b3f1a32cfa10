// The add screen: typing new accounts, the ID rules, the save question, the item change, the
// carry-over values, and the sort whenever the screen is left after a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "common/text/text.h"
#include "common/data/file_checks.h"
#include "common/data/random_file.h"
#include "maintenance/maintenance.h"
#include "tests/support/harness.h"
#include "tests/support/maintenance_files.h"

namespace drav::test {
namespace {

// Bytes laid out by the record table: texts blank-padded, doubles little-endian.
void putTextAt(std::string& record, int offset, const std::string& text) {
  // Nothing is padded or checked here: the record must already hold blanks, and offset plus length
  // must stay inside it.
  std::memcpy(record.data() + offset, text.data(), text.size());
}
// Shifting the bits out from the lowest byte gives the same layout on a host of either byte order.
// For example, 100 is 0x4059000000000000, so six zero bytes come first, then 0x59 and 0x40.
void putDoubleAt(std::string& record, int offset, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i)
    record[static_cast<std::size_t>(offset + i)] = static_cast<char>(bits >> (8 * i));
}

// Types accounts into the add screen of the whole program and compares the screen or the master
// file with what was typed. h serves the test's main run; a test that needs a second start, or one
// for each case, takes a harness from freshInstallation() and passes it to runIn(). Helpers
// without a harness argument, such as accountsOnFile(), read the folder of the current harness, so
// the order in which harnesses are made and destroyed matters.
class AddAccounts : public ::testing::Test {
 protected:
  void SetUp() override { h.fixture.systemFile(); }

  // Option 1, the accounts each typed and saved with "S", ESC at the next ID, ENTER at the menu.
  void addAndLeave(std::initializer_list<NewAccountKeys> accounts) {
    // The keys are queued as one script before the program starts, so one key too many or too few
    // shifts the answers that follow it.
    h.type("1" ENTER);
    for (const auto& a : accounts) h.typeText(a.keys() + "S" ENTER);
    h.type(ESC ENTER);
    EXPECT_EQ(run(), 0);
  }
  int run() { return maintenance::run(platform); }
  // Running out of keys shows that the program is asking for another one, and leaves the screen as
  // it stood at that prompt.
  void expectWaiting() { EXPECT_THROW(run(), KeyScriptExhausted); }

  // A fresh installation (the system file alone) in a folder of its own, with `keys` to type from
  // the program's start; its harness is current until it is destroyed.
  static std::unique_ptr<ProgramHarness> freshInstallation(const std::string& keys) {
    // Nothing runs yet: the caller can still put an account file in place before runIn() starts
    // the program.
    auto local = std::make_unique<ProgramHarness>();
    local->fixture.systemFile();
    local->typeText(keys);
    return local;
  }
  static int runIn(ProgramHarness& local) {
    // The screen and the files belong to the harness, so they can be examined after this platform
    // is gone.
    Platform p = local.platform();
    return maintenance::run(p);
  }
  // `a` typed and saved in a fresh installation, then the program left: the accounts on file.
  static std::vector<Account> savedAlone(const NewAccountKeys& a) {
    // local has to live until accountsOnFile() has read its folder. The exit code is not tested
    // here; callers check the number of accounts instead.
    auto local = freshInstallation("1" ENTER + a.keys() + "S" ENTER ESC ENTER);
    runIn(*local);
    return accountsOnFile();
  }

  ProgramHarness h;
  // Made from h, which must therefore be declared before it.
  Platform platform = h.platform();
};

TEST_F(AddAccounts, SavesTheTypedAccountByteForByte) {
  NewAccountKeys a;
  a.id = "ab 12";
  a.name = "Ann Brown";
  a.address1 = "12 Elm Street";
  a.address2 = "Suite 4";
  a.city = "Springfield";
  a.state = "il";
  a.zip = "k1a 0b1";
  a.contact = "Bob";
  a.telephone = "555-0100";
  a.taxExempt = "y";
  a.charges = "12.5";
  a.payments = "3";
  a.presentBalance = "25";
  a.credit = "Y";
  a.pastDue = "100";
  a.ytd = "1234.56";
  a.lastPayment = "40";
  a.paymentDate = "07/01/96";
  a.checkNo = "1001";
  a.rate = ".015";
  a.reference = "REF 7";
  addAndLeave({a});

  // The record does not follow the typing order: contact and payments, typed early, lie at 225 and
  // 240, behind the status. Bytes not set below must come out blank, among them the reserved field
  // from 278 to the end.
  std::string expected(302, ' ');
  putTextAt(expected, 0, "AB12");
  putTextAt(expected, 12, "Ann Brown");
  putTextAt(expected, 42, "12 Elm Street");
  putTextAt(expected, 69, "Suite 4");
  putTextAt(expected, 96, "Springfield");
  putTextAt(expected, 121, "IL");
  putTextAt(expected, 136, "K1A 0B1");
  putTextAt(expected, 146, "555-0100");
  putTextAt(expected, 160, "Y");
  putDoubleAt(expected, 161, 12.5);
  // Typed as 25; the Y at the credit question makes it negative.
  putDoubleAt(expected, 169, -25);
  putDoubleAt(expected, 177, 100);
  putDoubleAt(expected, 185, 1234.56);
  putTextAt(expected, 193, "07/01/96");
  putTextAt(expected, 201, "1001");
  putDoubleAt(expected, 208, 40);
  putDoubleAt(expected, 216, 0.015);
  putTextAt(expected, 224, "A");
  putTextAt(expected, 225, "Bob");
  putDoubleAt(expected, 240, 3);
  putTextAt(expected, 248, "REF 7");
  EXPECT_EQ(fileBytes("CUSTOMER.MAS"), expected);
}

// The default keys give the ID A1 and nothing but ENTER elsewhere, so this shows what a field
// holds when its prompt is passed over.
TEST_F(AddAccounts, EmptyEntriesStoreBlanksZerosAndNoTaxExemption) {
  addAndLeave({NewAccountKeys{}});
  const auto accounts = accountsOnFile();
  ASSERT_EQ(accounts.size(), 1u);
  const Account& a = accounts[0];
  EXPECT_EQ(a.id, "A1          ");
  EXPECT_EQ(a.name, std::string(30, ' '));
  EXPECT_EQ(a.taxExempt, "N");
  EXPECT_EQ(a.status, "A");
  for (double amount : {a.charges, a.payments, a.presentBalance, a.pastDue, a.ytd, a.lastPayment,
                        a.monthlyFinanceCharge})
    EXPECT_EQ(amount, 0.0);
  EXPECT_EQ(accountBytes(1).substr(278), std::string(24, ' '));
}

TEST_F(AddAccounts, TaxExemptIsYOnlyForY) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{"y", "Y"}, {"Y", "Y"}, {"n", "N"}, {"x", "N"}, {"", "N"}};
  for (const auto& c : cases) {
    NewAccountKeys a;
    a.taxExempt = c.typed;
    const auto accounts = savedAlone(a);
    ASSERT_EQ(accounts.size(), 1u) << c.typed;
    EXPECT_EQ(accounts[0].taxExempt, c.stored) << c.typed;
  }
}

// The amount is typed without a sign. An answer other than Y or y, including ENTER alone, leaves
// it positive.
TEST_F(AddAccounts, CreditQuestionDecidesTheSignOfThePresentBalance) {
  const struct {
    const char* credit;
    double stored;
  } cases[] = {{"Y", -25}, {"y", -25}, {"N", 25}, {"", 25}, {"Q", 25}};
  for (const auto& c : cases) {
    NewAccountKeys a;
    a.presentBalance = "25";
    a.credit = c.credit;
    const auto accounts = savedAlone(a);
    ASSERT_EQ(accounts.size(), 1u) << c.credit;
    EXPECT_EQ(accounts[0].presentBalance, c.stored) << c.credit;
  }
}

TEST_F(AddAccounts, CreditBalanceIsShownWithItsSignAndTheTotalSubtractsIt) {
  NewAccountKeys a;
  a.charges = "10";
  a.presentBalance = "25";
  a.credit = "Y";
  a.pastDue = "100";
  h.type("1" ENTER);
  h.typeText(a.keys());  // the save question waits
  expectWaiting();
  EXPECT_EQ(h.text(12, 31, 11), "$    -25.00");
  // 10 in charges, less the credit of 25, plus 100 past due gives 85.
  EXPECT_EQ(h.text(13, 31, 11), "$     85.00");
  // The answer takes the place of the question's last blank.
  EXPECT_EQ(h.text(23, 13, 36), "S to SAVE, C to CHANGE, A to ABORT:S");
}

TEST_F(AddAccounts, CreditQuestionAsksOnRow23AndPutsTheHintBack) {
  NewAccountKeys a;
  a.presentBalance = "25";
  h.type("1" ENTER);
  // Up to the present balance amount: the credit question waits.
  const std::string keys = a.keys();
  // Counts ENTERs to find where to cut the script: the ID is the first entry and the present
  // balance the 13th, so at ends just behind the 13th ENTER and the credit answer is not typed
  // yet.
  std::size_t enters = 0, at = 0;
  while (enters < 13) enters += keys[at++] == '\r';
  h.typeText(keys.substr(0, at));
  expectWaiting();
  EXPECT_EQ(h.text(23, 13, 35), "Is this a CREDIT BALANCE (Y or N): ");
  EXPECT_EQ(h.text(23, 48, 1), "N");

  auto after = freshInstallation("1" ENTER + keys.substr(0, at) + "Y" ENTER);  // past due waits
  EXPECT_THROW(runIn(*after), KeyScriptExhausted);
  // The question and its answer filled 36 columns from 13; the 11 characters of the hint and 25
  // blanks cover the same columns, so no remnant of the question may stay.
  EXPECT_EQ(after->text(23, 13, 36), "ESC to EXIT" + std::string(25, ' '));
  EXPECT_EQ(after->text(12, 31, 11), "$    -25.00");
}

TEST_F(AddAccounts, IdIsUpperCasedAndSqueezed) {
  NewAccountKeys a;
  a.id = " a b 1 2 ";
  addAndLeave({a});
  EXPECT_EQ(idsOnFile(), (std::vector<std::string>{"AB12"}));
  EXPECT_EQ(checkAccountFile(h.files, "CUSTOMER.MAS"), FileProblems{});
}

TEST_F(AddAccounts, IdDifferingOnlyByBlanksOrCaseIsAlreadyOnFile) {
  h.fixture.accounts({account("AB12", "Ann")});
  h.type("1" ENTER "a b12" ENTER);
  expectWaiting();
  EXPECT_EQ(h.text(6, 22, 30), "CUSTOMER AB12 ALREADY ON FILE!");
  EXPECT_EQ(h.text(7, 22, 23), "Any Key to Continue ...");
  EXPECT_EQ(h.screen().cursorRow, 7);
  EXPECT_EQ(h.screen().cursorCol, 52);
  EXPECT_EQ(h.terminal.bells, 1);

  // Any key: a new, empty form; nothing was added.
  auto again = freshInstallation("1" ENTER "ab12" ENTER "x");
  // The keys are queued but not read yet, so the account is on file when the program starts.
  again->fixture.accounts({account("AB12", "Ann")});
  EXPECT_THROW(runIn(*again), KeyScriptExhausted);
  EXPECT_EQ(again->text(1, 32, 16), "ADD NEW CUSTOMER");
  EXPECT_EQ(again->text(4, 26, 12), std::string(12, static_cast<char>(176)));
  EXPECT_EQ(idsOnFile(), (std::vector<std::string>{"AB12"}));
}

// ENTER with nothing typed is no ID at all, unlike typed blanks, which are accepted as one.
TEST_F(AddAccounts, EmptyIdIsAskedAgainInTheSamePlace) {
  h.type("1" ENTER ENTER ENTER);
  expectWaiting();
  EXPECT_EQ(h.screen().cursorRow, 4);
  EXPECT_EQ(h.screen().cursorCol, 26);
  EXPECT_EQ(h.text(5, 19, 1), " ");  // item 2 not reached
  EXPECT_EQ(h.terminal.bells, 0);
}

// Squeezing takes out the typed blanks, and the empty ID that remains is stored as twelve blanks.
// A blank has a lower code than a letter, so the record moves ahead of B and C.
TEST_F(AddAccounts, BlankIdIsSavedAsTwelveBlanksAndSortsFirst) {
  h.fixture.accounts({account("B"), account("C")});
  NewAccountKeys blank;
  blank.id = "   ";
  blank.name = "Nobody";
  addAndLeave({blank});
  EXPECT_EQ(accountBytes(1).substr(0, 12), std::string(12, ' '));
  EXPECT_EQ(idsOnFile(), (std::vector<std::string>{"", "B", "C"}));
  EXPECT_EQ(checkAccountFile(h.files, "CUSTOMER.MAS"), FileProblems{});

  // Typing blanks again finds it.
  h.type("1" ENTER "  " ENTER);
  expectWaiting();
  EXPECT_EQ(h.text(6, 22, 26), "CUSTOMER  ALREADY ON FILE!");
}

// The records saved go to the end, so the file reads D, C, A, B until the screen is left.
TEST_F(AddAccounts, AccountsAddedInOneVisitAreSortedOnLeaving) {
  h.fixture.accounts({account("D")});
  NewAccountKeys c, a, b;
  c.id = "C";
  a.id = "A";
  b.id = "B";
  addAndLeave({c, a, b});
  EXPECT_EQ(idsOnFile(), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(checkAccountFile(h.files, "CUSTOMER.MAS"), FileProblems{});
}

// Every way out of the add screen sorts the file when accounts were saved.
TEST_F(AddAccounts, EveryWayOutSortsAfterASave) {
  // Each leave starts at the prompt for the fourth ID and ends at the menu, where the ENTER added
  // in the loop ends the program. For the credit question, the ENTER after E and twelve more pass
  // the 13 entries up to the present balance. Account E is not saved in any of these ways.
  const struct {
    const char* name;
    std::string leave;  // typed after B, C and A were saved
  } ways[] = {
      {"ESC at the ID", ESC},
      {"A at the save question", typedAccount("E").keys() + "A" ENTER},
      {"ESC at the save question", typedAccount("E").keys() + ESC},
      {"ESC in an item", "E" ENTER "Eve" ENTER ESC},
      {"ESC at the credit question", "E" ENTER + std::string(12, '\r') + ESC},
      {"ESC at the item change", typedAccount("E").keys() + "C" ENTER ESC},
      {"ESC in an item changed", typedAccount("E").keys() + "C" ENTER "2" ENTER ESC},
  };
  for (const auto& way : ways) {
    std::string script = "1" ENTER;
    for (const char* id : {"B", "C", "A"}) script += typedAccount(id).keys() + "S" ENTER;
    auto local = freshInstallation(script + way.leave + ENTER);
    EXPECT_EQ(runIn(*local), 0) << way.name;
    EXPECT_EQ(idsOnFile(), (std::vector<std::string>{"A", "B", "C"})) << way.name;
    EXPECT_EQ(checkAccountFile(local->files, "CUSTOMER.MAS"), FileProblems{}) << way.name;
  }
}

// After the abort or the ESC the program is back at the menu, so a single ENTER ends it.
TEST_F(AddAccounts, AbortAndEscSaveNothing) {
  for (const std::string& answer :
       {std::string("A" ENTER), std::string("a" ENTER), std::string(ESC)}) {
    auto local = freshInstallation("1" ENTER + NewAccountKeys{}.keys() + answer + ENTER);
    EXPECT_EQ(runIn(*local), 0);
    EXPECT_EQ(fileBytes("CUSTOMER.MAS").size(), 0u);
  }
}

// If x were taken as a choice, the s after it would answer some other prompt and A1 would not be
// saved.
TEST_F(AddAccounts, SaveQuestionTakesLowerCaseSAndAsksAgainForOtherAnswers) {
  h.typeText("1" ENTER + NewAccountKeys{}.keys() + "x" ENTER "s" ENTER ESC ENTER);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(idsOnFile(), (std::vector<std::string>{"A1"}));
}

// The save question comes back after each item, so each change needs its own C. Item 0 changes
// nothing, and the S after it saves. The state typed again goes through the same capitals as the
// first time.
TEST_F(AddAccounts, ChangeChoiceTypesOneItemAgain) {
  NewAccountKeys a;
  a.name = "Ann";
  a.state = "il";
  h.typeText("1" ENTER + a.keys() +
             "C" ENTER "2" ENTER "Anne" ENTER "C" ENTER "6" ENTER "oh" ENTER "C" ENTER "10" ENTER
             "y" ENTER "C" ENTER "0" ENTER "S" ENTER ESC ENTER);
  EXPECT_EQ(run(), 0);
  const auto accounts = accountsOnFile();
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].name, fitWidth("Anne", 30));
  EXPECT_EQ(accounts[0].state, fitWidth("OH", 15));
  EXPECT_EQ(accounts[0].taxExempt, "Y");
}

TEST_F(AddAccounts, ChangeChoiceAsksForTheItemOnRow23) {
  h.typeText("1" ENTER + NewAccountKeys{}.keys() + "C" ENTER);
  expectWaiting();
  // The prompt has 27 characters and its field 2; the 26 blanks after them show that the longer
  // save question was wiped from the row.
  EXPECT_EQ(h.text(23, 13, 55), "Item to change (0 = DONE): " +
                                    std::string(2, static_cast<char>(176)) + std::string(26, ' '));
}

// Apart from 0, the way out, these numbers open no field: the save question is back at once, and
// the total still shows the 5.00 of the charges.
TEST_F(AddAccounts, ChangeChoiceOutsideTheItemsReturnsToTheQuestion) {
  for (const char* item : {"0", "22", "99", "1", "15"}) {
    auto local = freshInstallation("1" ENTER +
                                   typedAccount("A1").with(&NewAccountKeys::charges, "5").keys() +
                                   "C" ENTER + item + ENTER);
    EXPECT_THROW(runIn(*local), KeyScriptExhausted) << item;
    EXPECT_EQ(local->text(23, 13, 36), "S to SAVE, C to CHANGE, A to ABORT:S") << item;
    EXPECT_EQ(local->text(13, 31, 11), "$      5.00") << item;
  }
}

// The total was 5 + 1 = 6; with charges of 7 it has to become 8 without another key.
TEST_F(AddAccounts, ChangingAnAmountShowsTheTotalAgain) {
  h.typeText("1" ENTER +
             typedAccount("A1")
                 .with(&NewAccountKeys::charges, "5")
                 .with(&NewAccountKeys::pastDue, "1")
                 .keys() +
             "C" ENTER "11" ENTER "7" ENTER);
  expectWaiting();
  EXPECT_EQ(h.text(11, 31, 11), "$      7.00");
  EXPECT_EQ(h.text(13, 31, 11), "$      8.00");
}

// The second account types nothing at these three prompts, and gets the state and ZIP in the
// capitals they were stored in.
TEST_F(AddAccounts, CityStateAndZipCarryOverToTheNextAccount) {
  NewAccountKeys first;
  first.id = "A";
  first.city = "Springfield";
  first.state = "il";
  first.zip = "k1a";
  NewAccountKeys second;  // ENTER at city, state and ZIP keeps the offered values
  second.id = "B";
  addAndLeave({first, second});
  const auto accounts = accountsOnFile();
  ASSERT_EQ(accounts.size(), 2u);
  for (const Account& a : accounts) {
    EXPECT_EQ(a.city, fitWidth("Springfield", 25));
    EXPECT_EQ(a.state, fitWidth("IL", 15));
    EXPECT_EQ(a.zip, fitWidth("K1A", 10));
  }
}

TEST_F(AddAccounts, CarryOverIsOfferedHighlightedAndReplacedByTyping) {
  NewAccountKeys first;
  first.id = "A";
  first.city = "Springfield";
  // After B for the ID, three ENTERs pass the name and both address lines, so the keys end at the
  // city.
  h.typeText("1" ENTER + first.keys() + "S" ENTER "B" ENTER ENTER ENTER ENTER);
  expectWaiting();  // the city of account B is offered
  EXPECT_EQ(h.text(8, 19, 11), "Springfield");
  EXPECT_EQ(h.bg(8, 19), 11);
  EXPECT_EQ(h.fg(8, 19), 15);

  NewAccountKeys second;
  second.id = "B";
  second.city = "Dover";
  auto typed =
      freshInstallation("1" ENTER + first.keys() + "S" ENTER + second.keys() + "S" ENTER ESC ENTER);
  runIn(*typed);
  // The whole offered value has to go: typing over its start alone would leave "Dovergfield". B is
  // the second record after the sort.
  EXPECT_EQ(accountsOnFile()[1].city, fitWidth("Dover", 25));
}

// The value carried over is the one typed at the first pass through the form, so A is saved with
// Dover while B is still offered Springfield.
TEST_F(AddAccounts, CityTypedAgainThroughChangeDoesNotBecomeTheCarryOver) {
  NewAccountKeys first;
  first.id = "A";
  first.city = "Springfield";
  h.typeText("1" ENTER + first.keys() + "C" ENTER "5" ENTER "Dover" ENTER "S" ENTER +
             typedAccount("B").keys() + "S" ENTER ESC ENTER);
  run();
  const auto accounts = accountsOnFile();
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].city, fitWidth("Dover", 25));
  EXPECT_EQ(accounts[1].city, fitWidth("Springfield", 25));
}

// Same keys as a plain carry-over, except that ESC and option 1 come between the two accounts;
// ENTER at the city then stores blanks.
TEST_F(AddAccounts, CarryOverIsEmptiedWhenTheMenuIsEnteredAgain) {
  NewAccountKeys first;
  first.id = "A";
  first.city = "Springfield";
  h.typeText("1" ENTER + first.keys() + "S" ENTER ESC "1" ENTER + typedAccount("B").keys() +
             "S" ENTER ESC ENTER);
  run();
  const auto accounts = accountsOnFile();
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[1].city, std::string(25, ' '));
}

// The ESC comes at the first address line, when the ID and name are already typed.
TEST_F(AddAccounts, EscInAnItemSavesNothingOfThatAccount) {
  h.type("1" ENTER "AB" ENTER "Ann" ENTER ESC ENTER);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fileBytes("CUSTOMER.MAS").size(), 0u);
}

// M was appended in this visit and the screen has not been left, so the check has to look at the
// file as it stands, not as it was when the screen opened.
TEST_F(AddAccounts, SavedLastIsFoundByTheDuplicateCheckBeforeSorting) {
  h.fixture.accounts({account("A")});
  h.typeText("1" ENTER + typedAccount("M").keys() + "S" ENTER "m" ENTER);
  expectWaiting();
  EXPECT_EQ(h.text(6, 22, 27), "CUSTOMER M ALREADY ON FILE!");
}

// While the accounts saved in this visit stand unsorted at the end of the file, the bisection
// alone would miss accounts on both sides of them; the check still finds every one.
TEST_F(AddAccounts, DuplicateCheckFindsEveryAccountWhileTheFileIsUnsorted) {
  // The file stands as A, C, E, G, Z, B. E and G come from the sorted part, Z and B from the saved
  // ones; B is the hardest, since its place by order is between A and C but it is record 6.
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"E", "CUSTOMER E ALREADY ON FILE!"},
               {"g", "CUSTOMER G ALREADY ON FILE!"},
               {"b", "CUSTOMER B ALREADY ON FILE!"},
               {"z", "CUSTOMER Z ALREADY ON FILE!"}};
  for (const auto& c : cases) {
    auto local = freshInstallation("1" ENTER + typedAccount("Z").keys() + "S" ENTER +
                                   typedAccount("B").keys() + "S" ENTER + c.typed + ENTER);
    local->fixture.accounts({account("A"), account("C"), account("E"), account("G")});
    EXPECT_THROW(runIn(*local), KeyScriptExhausted) << c.typed;
    EXPECT_EQ(local->text(6, 22, 27), c.shown);
    // Four accounts and the two saved; the refused one added nothing.
    EXPECT_EQ(fileBytes("CUSTOMER.MAS").size(), 6u * 302);
  }
}

// The record numbers are 16-bit: account 32,768 is refused and nothing is written.
TEST_F(AddAccounts, FileOfMostAccountsRefusesTheNextOne) {
  std::vector<Account> accounts;
  // Stops one short of kMaxRecords, so that one more account fits. The zero-padded numbers make
  // the text order equal to the number order, which puts the file in key order from the start.
  for (int n = 1; n < kMaxRecords; ++n) {
    char id[8];
    std::snprintf(id, sizeof id, "K%05d", n);
    accounts.push_back(account(id));
  }
  h.fixture.accounts(accounts);  // 32,766 accounts, sorted
  // ZZ becomes record 32,767 and fills the file; A0 is the one refused.
  h.typeText("1" ENTER + typedAccount("ZZ").keys() + "S" ENTER + typedAccount("A0").keys() +
             "S" ENTER);
  expectWaiting();
  EXPECT_EQ(h.text(6, 22, 45), "CUSTOMER FILE IS FULL (32767) - A0 NOT SAVED!");
  // Taken now, while h is still the current harness; once local exists, fileBytes() would read its
  // folder.
  const std::string bytes = fileBytes("CUSTOMER.MAS");
  EXPECT_EQ(bytes.size(), std::size_t{kMaxRecords} * 302);
  // The file is in order although the screen was not left, because ZZ belongs behind the K
  // accounts anyway.
  EXPECT_EQ(checkAccountFile(h.files, "CUSTOMER.MAS"), FileProblems{});

  // Leaving after the message sorts the file with the account that was saved.
  auto local = freshInstallation("1" ENTER + typedAccount("A0").keys() + "S" ENTER +
                                 typedAccount("B0").keys() + "S" ENTER "x" ENTER);
  // Dropping the last record, ZZ, leaves 32,766 accounts again, so A0 fits this time and B0 is
  // refused.
  local->fixture.raw("CUSTOMER.MAS", bytes.substr(0, bytes.size() - 302));
  // The x answers the message and the ENTER ends the program, so the message leads back to the
  // menu and not to a new form.
  EXPECT_EQ(runIn(*local), 0);
  const auto ids = idsOnFile();
  ASSERT_EQ(ids.size(), std::size_t{kMaxRecords});
  // A0 was written as the last record; only the sort on leaving can have brought it to the front.
  EXPECT_EQ(ids.front(), "A0");
  EXPECT_EQ(ids[1], "K00001");
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "B0"), 0);
  EXPECT_EQ(checkAccountFile(local->files, "CUSTOMER.MAS"), FileProblems{});
}

}  // namespace
}  // namespace drav::test
