// Enter Transactions driven by key scripts, checked against the records written.
#include <gtest/gtest.h>

#include "common/text/money.h"
#include "common/text/text.h"
#include "common/data/file_checks.h"
#include "common/data/record_codec.h"
#include "tests/transactions/entry_fixture.h"

namespace drav::test {
namespace {

// Types whole transactions into the form and decodes JUNE.TRN to see what was stored. In these
// scripts a transaction runs through account, date, category, figure, comment and save prompt, and
// a bare ENTER accepts what the field offers. Scripts that end in LEAVE let the program finish,
// while the others stop at a wait so that the screen can be read. The number of ENTERs matters:
// one too many or too few shifts each later key to another field.
class EntryRecord : public TransactionsProgram {};

TEST_F(EntryRecord, ChargeIsQuantityTimesPriceWithSalesTaxAndAllFlagsOne) {
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "1" ENTER "4" ENTER "ON ACCOUNT" ENTER ENTER LEAVE);
  EXPECT_EQ(run(), 0);
  const std::string bytes = fileBytes("JUNE.TRN");
  // The offsets read below need a whole record. The fields add up to its length: 12 + 8 + 2 + 30 +
  // 30 + 8 + 8 + 4 + 8 + 4 + 3 = 117.
  ASSERT_EQ(bytes.size(), 117u);
  EXPECT_EQ(bytes.substr(0, 12), "AB12        ");
  // Dates are stored year first in six digits, padded to the eight of the field.
  EXPECT_EQ(bytes.substr(12, 8), "960704  ");
  EXPECT_EQ(getInt16(bytes, 20), 1);
  EXPECT_EQ(bytes.substr(22, 30), fitWidth("WIDGETS", 30));
  EXPECT_EQ(bytes.substr(52, 30), fitWidth("ON ACCOUNT", 30));
  EXPECT_EQ(getDouble(bytes, 82), 8.00);
  // The tax is compared exactly, as the same product in double precision; a value rounded to 0.40
  // on its way could differ in the last bit.
  EXPECT_EQ(getDouble(bytes, 90), 8.00 * 0.05);  // stored as computed
  EXPECT_EQ(getSingle(bytes, 98), 7.0f);
  EXPECT_EQ(getDouble(bytes, 102), 4.0);
  EXPECT_EQ(getSingle(bytes, 110), 1.0f);
  EXPECT_EQ(bytes.substr(114, 3), "111");
  EXPECT_EQ(checkTransactionFile(h.files, "JUNE.TRN"), FileProblems{});
  // Leaving the program from its menu makes one attempt to start DRAVARM3.
  EXPECT_EQ(h.starter.attempts, std::vector<std::string>{"DRAVARM3"});
}

TEST_F(EntryRecord, AmountIsRoundedToCentsButSalesTaxIsNot) {
  h.fixture.systemFile([](SystemRecord& r) { r.salesTaxRate = 0.0725; });
  std::vector<TransactionCategory> list = entryCategories();
  // One unit at 0.125 lies halfway between two cents and is stored as 0.13.
  list[kWidgets - 1].unitPrice = 0.125;
  h.fixture.categories(list);
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "1" ENTER "1" ENTER ENTER ENTER LEAVE);
  run();
  const auto r = records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_DOUBLE_EQ(r[0].amount, 0.13);
  // The tax is taken from the rounded amount and then left alone: 0.13 * 0.0725 = 0.009425.
  EXPECT_EQ(r[0].salesTax, r[0].amount * 0.0725);
}

TEST_F(EntryRecord, TaxableSaleToTaxExemptAccountHasNoTaxAndCountsUnderEight) {
  h.type(ENTER_NEW_FILE "ex01" ENTER ENTER "1" ENTER "4" ENTER ENTER ENTER LEAVE);
  run();
  const auto r = records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(trim(r[0].accountId), "EX01");
  EXPECT_EQ(r[0].amount, 8.0);
  EXPECT_EQ(r[0].salesTax, 0.0);
  // The category itself carries summary 7; without tax the sale is stored under 8. Its amount of 4
  // * 2.00 does not change.
  EXPECT_EQ(r[0].summaryCategory, 8.0f);
}

TEST_F(EntryRecord, PaymentCommentWithANumberBecomesCheckNumber) {
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "2" ENTER "50" ENTER "1234" ENTER ENTER
         // the second payment takes the remembered account, date, category and figure
         ENTER ENTER ENTER ENTER "ABC" ENTER ENTER
         ENTER ENTER ENTER ENTER "0" ENTER ENTER LEAVE);
  run();
  const auto r = records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(trim(r[0].comment), "Check No. 1234");
  EXPECT_EQ(trim(r[1].comment), "ABC");
  // Zero does not count as a check number, so it stays as typed, just like a word.
  EXPECT_EQ(trim(r[2].comment), "0");
  for (const auto& t : r) {
    EXPECT_EQ(t.amount, 50.0);
    EXPECT_EQ(t.summaryCategory, 1.0f);
  }
}

TEST_F(EntryRecord, PaymentCategoryTurnsTheCommentLabelIntoCheckNumber) {
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "2" ENTER "50" ENTER);
  runToWait();
  // The new label is as long as "4. Comment: ", 12 characters, so it covers the old one
  // completely.
  EXPECT_EQ(h.text(11, 17, 12), "4. Check No:");
}

TEST_F(EntryRecord, MinusCategoryPutsTheFigureInFrontOfTheDescription) {
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "3" ENTER "2.5" ENTER ENTER ENTER LEAVE);
  run();
  const auto r = records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(trim(r[0].description), "2.5 HOURS LABOUR");
  // The description takes the typed figure, while the amount is still figure times price: 2.5 *
  // 40.00 = 100.00.
  EXPECT_EQ(r[0].amount, 100.0);
  EXPECT_EQ(r[0].quantity, 2.5);
}

TEST_F(EntryRecord, UnderscoreCategoryAlsoPresetsTheCommentAndSkipsIt) {
  // No comment is typed: after the figure comes the save prompt.
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "4" ENTER "10" ENTER ENTER LEAVE);
  run();
  const auto r = records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(trim(r[0].description), "10 MILEAGE");
  EXPECT_EQ(trim(r[0].comment), "Per Unit Price is $.25");
  EXPECT_EQ(r[0].amount, 2.5);
}

TEST_F(EntryRecord, AcceptedDefaultFigureIsWrittenAsANumberInTheDescription) {
  // The second line of keys is a complete transaction of six accepted defaults: account, date,
  // category, figure, comment and save.
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "3" ENTER "1.50" ENTER ENTER ENTER
         ENTER ENTER ENTER ENTER ENTER ENTER LEAVE);
  run();
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(trim(r[0].description), "1.50 HOURS LABOUR");  // as typed
  // The remembered figure is kept as a number, so the typed trailing zero is gone when it is
  // offered and accepted again.
  EXPECT_EQ(trim(r[1].description), "1.5 HOURS LABOUR");   // the number's text
}

TEST_F(EntryRecord, MemoCategoryCarriesNoFiguresAndAsksNoAmount) {
  // The text follows the category directly. Were an amount asked first, it would land in that
  // field.
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "5" ENTER "CALLED ABOUT BILL" ENTER ENTER LEAVE);
  run();
  const auto r = records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(trim(r[0].description), "'NOTE");
  EXPECT_EQ(trim(r[0].comment), "CALLED ABOUT BILL");
  EXPECT_EQ(r[0].amount, 0.0);
  EXPECT_EQ(r[0].salesTax, 0.0);
  EXPECT_EQ(r[0].quantity, 0.0);
  // The summary number still comes from the category, although the money fields are zero.
  EXPECT_EQ(r[0].summaryCategory, 20.0f);
}

TEST_F(EntryRecord, ChangedCategoryKeepsTheUnroundedProduct) {
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "6" ENTER "3" ENTER ENTER ENTER
         // the same figure, then line 2 changed to a category of the same price
         ENTER ENTER ENTER ENTER ENTER "C" ENTER "2" ENTER "7" ENTER ENTER LEAVE);
  run();
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].amount, 1.00);
  EXPECT_EQ(r[1].amount, 3 * 0.333);
  // Guards the difference itself: the recalculated .999 must not have been rounded to the 1.00 of
  // the first record.
  EXPECT_NE(r[1].amount, 1.00);
  EXPECT_EQ(trim(r[1].description), "THIRDS TOO");
  EXPECT_EQ(r[1].category, 7.0f);
}

TEST_F(EntryRecord, ChangedFigureRebuildsTheMinusDescription) {
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "3" ENTER "2" ENTER ENTER "C" ENTER "3" ENTER "4" ENTER
             ENTER LEAVE);
  run();
  const auto r = records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(trim(r[0].description), "4 HOURS LABOUR");
  EXPECT_EQ(r[0].amount, 160.0);
}

TEST_F(EntryRecord, ChangedToMemoCategoryClearsTheFiguresAndAsksTheComment) {
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "1" ENTER "4" ENTER ENTER "C" ENTER "2" ENTER "5" ENTER
             "MEMO NOW" ENTER ENTER LEAVE);
  run();
  const auto r = records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].amount, 0.0);
  EXPECT_EQ(r[0].salesTax, 0.0);
  EXPECT_EQ(r[0].quantity, 0.0);
  EXPECT_EQ(trim(r[0].comment), "MEMO NOW");
}

TEST_F(EntryRecord, AccountDateCategoryAndQuantityAreOfferedAgain) {
  // The second transaction accepts four offers and types only its comment. The lower-case ID and
  // the short date are stored in their full form, AB12 and 910605.
  h.type(ENTER_NEW_FILE "ab12" ENTER "6/5/91" ENTER "1" ENTER "4" ENTER "FIRST" ENTER ENTER
         ENTER ENTER ENTER ENTER "SECOND" ENTER ENTER LEAVE);
  run();
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  for (const auto& t : r) {
    EXPECT_EQ(trim(t.accountId), "AB12");
    EXPECT_EQ(t.date, "910605");
    EXPECT_EQ(t.category, 1.0f);
    EXPECT_EQ(t.quantity, 4.0);
  }
  EXPECT_EQ(r[1].recordNumber, 2);
  EXPECT_EQ(checkTransactionFile(h.files, "JUNE.TRN"), FileProblems{});
}

TEST_F(EntryRecord, TypedDateIsOfferedInItsTwoDigitForm) {
  h.type(ENTER_NEW_FILE "AB12" ENTER "6/5/91" ENTER "1" ENTER "4" ENTER ENTER ENTER "AB12" ENTER);
  runToWait();
  // The date is offered again with leading zeros, in the form of the field and not as it was
  // typed.
  EXPECT_EQ(h.text(6, 37, 8), "06/05/91");
}

TEST_F(EntryRecord, DayFirstDateOrderReadsAndStoresTheDateByIt) {
  h.fixture.systemFile([](SystemRecord& r) { r.dateOrder = "B"; });
  // Read month first, this date would be refused, as there is no month 31.
  h.type(ENTER_NEW_FILE "AB12" ENTER "31/12/99" ENTER "1" ENTER "1" ENTER ENTER ENTER LEAVE);
  run();
  const auto r = records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].date, "991231");
  EXPECT_EQ(checkTransactionFile(h.files, "JUNE.TRN"), FileProblems{});
}

TEST_F(EntryRecord, EscAtAnyLaterStepWritesNothing) {
  // Each ESC must end just its own transaction and return to the account field, where the next
  // line of the script starts. If one went further, to the menu, the following keys would go
  // astray and the run would not end with 0.
  h.type(ENTER_NEW_FILE "AB12" ENTER ESC                           // date
         "AB12" ENTER ENTER ESC                                   // category
         "AB12" ENTER ENTER "1" ENTER ESC                         // amount
         "AB12" ENTER ENTER "1" ENTER "4" ENTER ESC               // comment
         "AB12" ENTER ENTER "1" ENTER "4" ENTER ENTER ESC         // save prompt
         "AB12" ENTER ENTER "1" ENTER "4" ENTER ENTER "C" ENTER "1" ENTER ESC  // a changed line
         LEAVE);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(records().empty());
}

TEST_F(EntryRecord, AbandonedTransactionKeepsTheRecordNumber) {
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "1" ENTER "4" ENTER ENTER ESC);
  runToWait();
  EXPECT_EQ(h.text(2, 31, 18), "ENTER TRANSACTIONS");
  // The number is used up by saving, not by starting a transaction.
  EXPECT_EQ(h.text(5, 59, 3), "  1");
}

// Each refusal shows its message on row 1 and waits for a key.
TEST(EntryRefusals, ShowTheirMessageOnTheTopRow) {
  // The keys of each case follow the opening of a new file. Dates are read month first, so 13
  // fails as a month, and a four-digit year is refused too. Number 12 is one past the fixture's
  // last category, 8 is the automatic one and 9 the one named "*".
  const struct {
    std::string keys;
    std::string message;
  } cases[] = {
      {"zz99" ENTER, "Customer ZZ99 Not on File ... Key to CONTINUE"},
      {"IN01" ENTER, "Customer IN01 is not active ... Key to CONTINUE"},
      {"AB12" ENTER "13/45/96" ENTER, "Improper Date Format ... Key to CONTINUE"},
      {"AB12" ENTER "7/4/1996" ENTER, "Improper Date Format ... Key to CONTINUE"},
      {"AB12" ENTER ENTER "12" ENTER, "Transaction Category Not On File"},
      {"AB12" ENTER ENTER "8" ENTER, "Automatic Billing Categories CANNOT Be Used"},
      {"AB12" ENTER ENTER "9" ENTER, "Transaction Category Not Assigned"},
  };
  for (const auto& c : cases) {
    // A new installation for each case keeps the screen and the remembered values of one refusal
    // out of the next.
    ProgramHarness h;
    installEntryFixture(h);
    h.type(ENTER_NEW_FILE);
    h.typeText(c.keys);
    Platform p = h.platform();
    EXPECT_THROW(transactions::run(p), KeyScriptExhausted) << c.message;
    const int col = centreColumn(c.message);
    EXPECT_EQ(h.text(1, col, static_cast<int>(c.message.size())), c.message);
    EXPECT_EQ(h.fg(1, col), 15) << c.message;
  }
}

TEST_F(EntryRecord, RefusedFieldIsAskedAgain) {
  // Each " " answers a message, after which the same field is open again, with the earlier answers
  // kept. 1996 is a leap year, so February 29 is accepted where 30 was refused.
  h.type(ENTER_NEW_FILE "ZZ99" ENTER " "  // the message, then the field again
         "AB12" ENTER "2/30/96" ENTER " " "2/29/96" ENTER "12" ENTER " " "1" ENTER "4" ENTER ENTER
             ENTER LEAVE);
  run();
  const auto r = records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(trim(r[0].accountId), "AB12");
  EXPECT_EQ(r[0].date, "960229");
  EXPECT_EQ(r[0].category, 1.0f);
}

TEST_F(EntryRecord, CategoryNotOnFileForgetsTheRememberedNumber) {
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "1" ENTER "4" ENTER ENTER ENTER
         ENTER ENTER "12" ENTER " ");
  runToWait();
  const char shade = static_cast<char>(176);
  // The field is empty: the 1 of the first transaction is no longer offered.
  EXPECT_EQ(h.text(7, 44, 4), std::string(4, shade));
}

TEST_F(EntryRecord, AutomaticCategoryRefusalKeepsTheRememberedNumber) {
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "1" ENTER "4" ENTER ENTER ENTER
         ENTER ENTER "8" ENTER " ");
  runToWait();
  // Category 8 exists but may not be used here; unlike a number not on file, it leaves the earlier
  // 1 on offer, right-aligned in four columns.
  EXPECT_EQ(h.text(7, 44, 4), "   1");
}

// Keyboard records hold the ID as typed, upper-cased; the account is found by the squeezed ID.
TEST_F(EntryRecord, StoredIdIsTheTypedIdUpperCased) {
  // The leading blank and the one inside are kept in the record, although AB12 is the account that
  // is found.
  h.type(ENTER_NEW_FILE " ab 12" ENTER ENTER "1" ENTER "1" ENTER ENTER ENTER
         // the ID offered again is the typed one, and ENTER keeps it
         ENTER ENTER ENTER ENTER ENTER ENTER LEAVE);
  run();
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  const std::string bytes = fileBytes("JUNE.TRN");
  EXPECT_EQ(bytes.substr(0, 12), " AB 12      ");
  // The second record starts at byte 117, one record length on.
  EXPECT_EQ(bytes.substr(117, 12), " AB 12      ");
}

TEST_F(EntryRecord, TypedIdWithBlanksIsOfferedAsTypedWithItsPanel) {
  h.type(ENTER_NEW_FILE "ab 12" ENTER ENTER "1" ENTER "1" ENTER ENTER ENTER ENTER);
  runToWait();
  // The field offers the ID with its blank, while name and panel come from account AB12.
  EXPECT_EQ(h.text(5, 33, 12), "AB 12       ");
  EXPECT_EQ(h.text(4, 36, 9), "ANN BROWN");
  EXPECT_EQ(h.text(4, 65, 14), "PD:      20.00");
}

TEST_F(EntryRecord, NotOnFileMessageShowsTheTypedIdUpperCased) {
  h.type(ENTER_NEW_FILE "zz 9" ENTER);
  runToWait();
  // The message quotes "ZZ 9", not the squeezed form used for the search.
  const std::string message = "Customer ZZ 9 Not on File ... Key to CONTINUE";
  EXPECT_EQ(h.text(1, centreColumn(message), static_cast<int>(message.size())), message);
}

TEST_F(EntryRecord, MemoLeavesTheAmountRowEmpty) {
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "5" ENTER);
  runToWait();
  // Columns 20 to 62 reach up to the right side of the frame at 63.
  EXPECT_EQ(h.text(12, 20, 43), std::string(43, ' '));
}

// The last account is offered again in a later Enter Transactions, with its balances as they
// are now: posting in between has added the charge of 2.00 and its 0.10 of sales tax.
TEST_F(EntryRecord, LastAccountOfferedAfterPostingShowsTheNewBalances) {
  // The single ESC goes only as far as the menu, so the same run can post and then open JUNE
  // again. Posting leaves the records in the file, hence the append question answered with "A".
  // The last ENTER accepts the offered account: 12.50 + 2.10 = 14.60 in charges, and 20.00 +
  // 100.00 + 14.60 = 134.60 in total.
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "1" ENTER "1" ENTER ENTER ENTER ESC  // back to the menu
         "5" ENTER "JUNE" ENTER "N" ENTER " " " "  // post all, past the notice of unsound files
         "1" ENTER "JUNE" ENTER "A" ENTER "N" ENTER ENTER);
  runToWait();
  EXPECT_EQ(h.text(5, 33, 4), "AB12");
  EXPECT_EQ(h.text(6, 65, 14), "Ch:      14.60");
  EXPECT_EQ(h.text(8, 65, 14), "Tot:    134.60");
}

}  // namespace
}  // namespace drav::test
