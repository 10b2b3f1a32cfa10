// Edit Transactions through the menu: the record shown on the entry form, the refusals, the
// line-to-change loop and the record written back at its own number.
#include <gtest/gtest.h>

#include "common/text/text.h"
#include "common/data/file_checks.h"
#include "tests/transactions/entry_fixture.h"
#include "tests/transactions/posting_fixture.h"

namespace drav::test {
namespace {

// Keys from the menu to the record-number field of the edit form of JUNE.TRN.
#define EDIT_JUNE "8" ENTER "JUNE" ENTER

// A taxed sale: three pieces for 6.00, with 0.30 of tax, which is 5%. It is stored under summary
// category 7, so tests that change the category can see that value move.
Transaction widgets(const std::string& id = "AB12") {
  Transaction t = txn(id, 7, 6, 0.30, kWidgets, 3, "THREE OF THEM");
  t.description = "WIDGETS";
  return t;
}

// Category 0 means that no entry of the category file stands behind this record. Its description,
// amount and quantity exist only in the record itself, so an edit has to take them from there.
Transaction lateCharge() {
  Transaction t = txn("AB12", 22, 2.25, 0, 0, 1, "On Past Due Balance");
  t.description = "Service Charge of 1.50%";
  return t;
}

// The description carries the quantity as its first word, so it has to follow when the quantity
// changes.
Transaction labourFor(const std::string& id) {
  Transaction labour = txn(id, 10, 40, 0, kLabour, 1);
  labour.description = "1 HOURS LABOUR";
  return labour;
}

class EditTransactions : public TransactionsProgram {
 protected:
  void file(const std::vector<Transaction>& list) { h.fixture.transactions("JUNE.TRN", list); }
  std::string recordBytes(int n) { return transactionRecordBytes("JUNE.TRN", n); }
  // Screen columns count from 1 and string positions from 0, hence the subtraction. The result
  // runs to the end of the row.
  std::string rowFrom(int row, int col) const { return h.row(row).substr(col - 1); }

  // JUNE.TRN holds `list`; record 1 is chosen on the edit form.
  void showFirst(const std::vector<Transaction>& list) {
    file(list);
    // The keys stop once the record is chosen, which leaves the form filled in and waiting at the
    // line-to-change prompt.
    h.type(EDIT_JUNE "1" ENTER);
    runToWait();
  }
  // JUNE.TRN holds `record` alone; it is chosen, `changes` are typed at the line-to-change
  // prompt, it is saved, and it comes back as stored.
  Transaction savedAfter(const Transaction& record, const std::string& changes) {
    file({record});
    // The changes must bring their own ENTERs and end back at the prompt; otherwise the closing 0
    // would be typed into an open field instead of saving.
    h.typeText(EDIT_JUNE "1" ENTER + changes + "0" ENTER);
    runToWait();
    // Read from the file, not from the screen, so a change that was shown but never written fails
    // the test.
    return recordOf(h.files, "JUNE.TRN", 1);
  }
};

TEST_F(EditTransactions, ShowsTheRecordOnTheEntryForm) {
  // With two records on file, the 1 expected in the record field cannot be mistaken for the last
  // record, which is what the form offers first.
  showFirst({widgets(), widgets()});
  EXPECT_EQ(h.text(2, 32, 17), "EDIT TRANSACTIONS");  // 17 characters centred: column 32
  EXPECT_EQ(h.text(5, 33, 12), "AB12        ");
  EXPECT_EQ(h.text(5, 58, 4), "   1");
  EXPECT_EQ(h.text(6, 37, 8), "07/04/96");
  EXPECT_EQ(h.text(7, 44, 4), "   1");
  EXPECT_EQ(h.text(8, 33, 7), "WIDGETS");
  EXPECT_EQ(h.text(9, 39, 9), "     3.00");
  EXPECT_EQ(h.text(10, 38, 1), "Y");
  EXPECT_EQ(h.text(11, 29, 13), "THREE OF THEM");
  EXPECT_EQ(h.text(12, 20, 17), "Sales Tax:   0.30");
  EXPECT_EQ(h.text(12, 45, 16), "Amount:     6.00");
  EXPECT_EQ(h.fg(8, 33), 15);
  EXPECT_EQ(h.fg(12, 20), 11);
  // The account's balance panel.
  EXPECT_EQ(h.text(4, 36, 9), "ANN BROWN");
  EXPECT_EQ(h.text(4, 65, 14), "PD:      20.00");
  EXPECT_EQ(h.text(8, 65, 14), "Tot:    132.50");
  EXPECT_EQ(h.text(14, 20, 40), "Line to Change, 0 = SAVE, ESC to ABORT: ");
  EXPECT_EQ(h.text(5, 59, 3), "  1");
}

TEST_F(EditTransactions, OffersTheLastRecordFirst) {
  file({widgets(), widgets(), widgets()});
  h.type(EDIT_JUNE);
  runToWait();
  EXPECT_EQ(h.text(5, 59, 3), "  3");
}

// Choices and edits after which JUNE.TRN is byte for byte what it was; where a case names a
// screen text, it is what shows afterwards.
struct UnchangedCase {
  const char* name;
  std::vector<Transaction> records;
  const char* keys;  // from the record-number field on
  // Row 0 means that the case names no screen text; the rows of the screen count from 1.
  int row = 0, col = 0;
  const char* shown = "";
  // GoogleTest finds this by argument lookup and prints the case's name in a failure, where it
  // would otherwise dump the bytes of the struct.
  friend void PrintTo(const UnchangedCase& c, std::ostream* os) { *os << c.name; }
};

// clang-format off
const UnchangedCase kUnchangedCases[] = {
    {"SavingWithoutChangesRewritesTheRecordUnchangedAndKeepsItCurrent", {widgets(), widgets()},
     "1" ENTER "0" ENTER, 5, 59, "  1"},
    {"EscAtThePromptDropsEveryChange", {widgets()},  // back at the record-number field
     "1" ENTER "1" ENTER "07/15/96" ENTER "4" ENTER "NEW" ENTER ESC, 2, 32, "EDIT TRANSACTIONS"},
    {"EscInTheDateStepDropsEveryChange", {widgets()},
     "1" ENTER "4" ENTER "NEW" ENTER "1" ENTER ESC "0" ENTER},
    {"EscInTheCommentStepKeepsTheOldComment", {widgets()},
     "1" ENTER "4" ENTER "NEW" ESC "0" ENTER},
    {"LateChargeIsSavedUnchanged", {lateCharge()},
     "1" ENTER "0" ENTER},
    {"RecordWhoseAccountIsGoneIsSavedUnchanged", {widgets("ZZ99")},
     "1" ENTER "0" ENTER},
};
// clang-format on

class EditLeavesTheFile : public EditTransactions,
                          public ::testing::WithParamInterface<UnchangedCase> {};

// Some cases drop their edits by ESC and others save without having changed anything. Comparing
// the whole file covers both: a save must reproduce every byte, including those of records with no
// category or account to look up.
TEST_P(EditLeavesTheFile, AsItWas) {
  const UnchangedCase& c = GetParam();
  file(c.records);
  const std::string before = fileBytes("JUNE.TRN");
  h.typeText(std::string(EDIT_JUNE) + c.keys);
  runToWait();
  EXPECT_EQ(fileBytes("JUNE.TRN"), before);
  const std::string shown = c.shown;
  if (c.row > 0) {
    EXPECT_EQ(h.text(c.row, c.col, static_cast<int>(shown.size())), shown);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EditLeavesTheFile, ::testing::ValuesIn(kUnchangedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Posted, billed and deleted records are shown, then refused.
struct RefusedCase {
  const char* name;
  // A pointer to the flag lets the same two tests run for the posted, the billed and the deleted
  // flag.
  char Transaction::*flag;
  friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class EditRefuses : public EditTransactions, public ::testing::WithParamInterface<RefusedCase> {
 protected:
  // JUNE.TRN holds the refused record and two more.
  void fileWithRefusedFirst() {
    Transaction refused = widgets();
    // The member access and the call bind tighter than .*, so this sets the flag that the
    // parameter points to. '0' is the set state.
    refused.*GetParam().flag = '0';
    // Three records tell the outcomes apart: after the refusal of record 1, an offer of 3 means
    // the last record, while 1 would mean staying and 2 moving on.
    file({refused, widgets(), widgets()});
  }
};

TEST_P(EditRefuses, TheRecordAfterShowingIt) {
  fileWithRefusedFirst();
  h.type(EDIT_JUNE "1" ENTER);
  runToWait();
  const std::string message = "CANNOT EDIT A POSTED, BILLED, OR DELETED RECORD ... Key to CONTINUE";
  EXPECT_EQ(h.text(1, centreColumn(message), static_cast<int>(message.size())), message);
  EXPECT_EQ(h.text(8, 33, 7), "WIDGETS");  // the record is shown before the refusal
}

TEST_P(EditRefuses, ThenTheLastRecordIsCurrentAgainAndTheFileAsItWas) {
  fileWithRefusedFirst();
  const std::string before = fileBytes("JUNE.TRN");
  // The blank dismisses the refusal; without it the run would still be waiting at the message.
  h.type(EDIT_JUNE "1" ENTER " ");
  runToWait();
  EXPECT_EQ(h.text(5, 59, 3), "  3");
  EXPECT_EQ(fileBytes("JUNE.TRN"), before);
}

INSTANTIATE_TEST_SUITE_P(Flags, EditRefuses,
                         ::testing::Values(RefusedCase{"Posted", &Transaction::posted},
                                           RefusedCase{"Billed", &Transaction::billed},
                                           RefusedCase{"Deleted", &Transaction::deleted}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditTransactions, NumberPastTheLastRecordIsNotFound) {
  file({widgets(), widgets()});
  // One past the two records on file.
  h.type(EDIT_JUNE "3" ENTER);
  runToWait();
  const std::string message = "RECORD NOT FOUND ... Key to CONTINUE";
  EXPECT_EQ(h.text(1, centreColumn(message), static_cast<int>(message.size())), message);
}

TEST_F(EditTransactions, ChangingTheDateIsSaved) {
  file({widgets(), widgets()});
  h.type(EDIT_JUNE "2" ENTER "1" ENTER "07/15/96" ENTER "0" ENTER);
  runToWait();
  Transaction expected = widgets();
  // Typed as month, day, year and stored as year, month, day: 07/15/96 becomes 960715.
  expected.date = "960715";
  // The record number is part of what is encoded, so this also proves that record 2 was written
  // back as number 2.
  EXPECT_EQ(recordBytes(2), encodeTransaction(expected, 2));
  EXPECT_EQ(recordBytes(1), encodeTransaction(widgets(), 1));
  EXPECT_EQ(checkTransactionFile(h.files, "JUNE.TRN"), FileProblems{});
}

TEST_F(EditTransactions, NewCategoryRecomputesTheAmountFromTheQuantityUnrounded) {
  Transaction thirds = txn("AB12", 9, 1.00, 0, kThirds, 3);
  thirds.description = "THIRDS";
  // Choice 2 at the prompt is the category. The quantity of 3 is kept and priced afresh at 0.333,
  // giving 0.999; the 1.00 stored before and a result rounded to cents would both fail.
  const Transaction t = savedAfter(thirds, "2" ENTER "7" ENTER);
  EXPECT_EQ(t.category, kThirdsToo);
  EXPECT_EQ(trim(t.description), "THIRDS TOO");
  EXPECT_DOUBLE_EQ(t.amount, 3 * 0.333);  // not rounded to cents
  EXPECT_EQ(t.quantity, 3);
}

TEST_F(EditTransactions, NewFigureIsPricedAsANewCategoryIsUnrounded) {
  Transaction thirds = txn("AB12", 9, 1.00, 0, kThirds, 3);
  thirds.description = "THIRDS";
  // Choice 3 at the prompt is the quantity.
  const Transaction t = savedAfter(thirds, "3" ENTER "6" ENTER);
  EXPECT_EQ(t.quantity, 6);
  EXPECT_DOUBLE_EQ(t.amount, 6 * 0.333);  // 1.998, not the 2.00 of a figure typed at entry
  EXPECT_EQ(t.salesTax, 0);
  EXPECT_EQ(trim(t.description), "THIRDS");
}

TEST_F(EditTransactions, NewFigureOfATaxableSaleTaxesTheUnroundedAmount) {
  std::vector<TransactionCategory> list = entryCategories();
  // Categories are numbered from 1 and the list from 0. The changed list is written to the
  // category file before the run starts, so the program sees this one as taxable.
  list[kThirds - 1].taxable = "Y";
  h.fixture.categories(list);
  Transaction thirds = txn("AB12", 9, 1.00, 0.05, kThirds, 3);
  thirds.description = "THIRDS";
  const Transaction t = savedAfter(thirds, "3" ENTER "6" ENTER);
  EXPECT_DOUBLE_EQ(t.amount, 6 * 0.333);
  // The tax comes from 1.998 and is not rounded either: 0.0999, where cents would give 0.10.
  EXPECT_DOUBLE_EQ(t.salesTax, 6 * 0.333 * 0.05);
}

TEST_F(EditTransactions, AccountIdWithAnInnerBlankShowsItsAccount) {
  // The account is on file as EX01, so the lookup has to match an ID that differs from it by a
  // blank.
  showFirst({labourFor("EX 01")});
  EXPECT_EQ(h.text(4, centreColumn(13), 13), "EXEMPT SCHOOL");
  EXPECT_EQ(h.text(4, 65, 14), "PD:       0.00");
}

// A taxable sale changed for the tax-exempt account is stored under 8 without tax, also when the
// record holds the account's ID with an inner blank; the ID itself never changes.
struct ExemptCase {
  const char* name;
  const char* id;
  friend void PrintTo(const ExemptCase& c, std::ostream* os) { *os << c.name; }
};

class EditForTheExemptAccount : public EditTransactions,
                                public ::testing::WithParamInterface<ExemptCase> {};

TEST_P(EditForTheExemptAccount, TaxableSaleIsStoredUnderEight) {
  // Category 1 replaces labour, and the record's quantity of 1 gives an amount of 2. For AB12 such
  // a sale is held under 7 with tax, as in widgets(); the exempt account makes it 8 and no tax.
  const Transaction t = savedAfter(labourFor(GetParam().id), "2" ENTER "1" ENTER);
  EXPECT_EQ(t.summaryCategory, 8);
  EXPECT_EQ(t.salesTax, 0);
  EXPECT_EQ(t.amount, 2);
  // The blank inside the ID must survive the save, even though the account was found without it.
  EXPECT_EQ(trim(t.accountId), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(Ids, EditForTheExemptAccount,
                         ::testing::Values(ExemptCase{"AsStored", "EX01"},
                                           ExemptCase{"WithAnInnerBlank", "EX 01"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditTransactions, MemoRecordShowsItsCategorysTaxableFlag) {
  std::vector<TransactionCategory> list = entryCategories();
  // The record itself has no tax and no amount, so the Y expected on the form can come only from
  // the category.
  list[kNote - 1].taxable = "Y";
  h.fixture.categories(list);
  Transaction note = txn("AB12", 20, 0, 0, kNote, 0, "CALLED");
  note.description = "'NOTE";
  showFirst({note});
  EXPECT_EQ(h.text(8, 33, 5), "'NOTE");
  EXPECT_EQ(h.text(10, 38, 1), "Y");
}

TEST_F(EditTransactions, ChargeChangedToAPaymentCategoryIsStoredAsAPayment) {
  // The stored quantity of 3 is priced at the new category's 1.00. The old tax of 0.30 must go,
  // and the summary category moves from 7 to 1.
  const Transaction t = savedAfter(widgets(), "2" ENTER "2" ENTER);
  EXPECT_EQ(t.summaryCategory, 1);
  EXPECT_EQ(t.amount, 3);  // 3 x 1.00
  EXPECT_EQ(t.salesTax, 0);
  EXPECT_EQ(t.category, kPayment);
}

TEST_F(EditTransactions, NewFigureRebuildsADashDescription) {
  Transaction labour = txn("AB12", 10, 100, 0, kLabour, 2.5);
  labour.description = "2.5 HOURS LABOUR";
  // The rate of 40 an hour is behind both amounts: 2.5 hours made 100 and 4 hours make 160. The
  // number that opens the description is replaced along with the quantity.
  const Transaction t = savedAfter(labour, "3" ENTER "4" ENTER);
  EXPECT_EQ(trim(t.description), "4 HOURS LABOUR");
  EXPECT_EQ(t.quantity, 4);
  EXPECT_EQ(t.amount, 160);
}

TEST_F(EditTransactions, MemoCategoryClearsTheAmountsAndAsksForTheComment) {
  // CALLED follows the category directly, without a 4 to choose the comment, because picking a
  // memo category leads straight to that field.
  const Transaction t = savedAfter(widgets(), "2" ENTER "5" ENTER "CALLED" ENTER);
  EXPECT_EQ(t.amount, 0);
  EXPECT_EQ(t.salesTax, 0);
  EXPECT_EQ(t.quantity, 0);
  EXPECT_EQ(trim(t.comment), "CALLED");
}

TEST_F(EditTransactions, LateChargeIsShownWithItsOwnFields) {
  showFirst({lateCharge()});
  EXPECT_EQ(h.text(7, 44, 4), "   0");
  EXPECT_EQ(h.text(8, 33, 23), "Service Charge of 1.50%");
  EXPECT_EQ(h.text(9, 39, 9), "     1.00");
  EXPECT_EQ(h.text(11, 29, 19), "On Past Due Balance");
  EXPECT_EQ(h.text(12, 45, 16), "Amount:     2.25");
}

TEST_F(EditTransactions, LateChargeKeepsItsFiguresWhenOnlyTheCommentChanges) {
  // The returned record is not needed: the stored bytes are compared below, which shows that the
  // description, quantity and amount kept their values too.
  savedAfter(lateCharge(), "4" ENTER "SEE LETTER" ENTER);
  Transaction expected = lateCharge();
  expected.comment = "SEE LETTER";
  EXPECT_EQ(recordBytes(1), encodeTransaction(expected, 1));
}

TEST_F(EditTransactions, LateChargeFigureCountsAtItsOwnRate) {
  savedAfter(lateCharge(), "3" ENTER "2" ENTER);
  Transaction expected = lateCharge();
  expected.quantity = 2;
  // With no category to price it, the rate is the record's own amount for one, 2.25, so a quantity
  // of 2 makes 4.50. The description stays as it was.
  expected.amount = 4.50;
  EXPECT_EQ(recordBytes(1), encodeTransaction(expected, 1));
}

TEST_F(EditTransactions, RecordWhoseAccountIsGoneShowsAnEmptyBalancePanel) {
  showFirst({widgets("ZZ99")});
  EXPECT_EQ(h.text(5, 33, 4), "ZZ99");
  // The balance panel takes rows 4 to 12 from column 65 to the end of the row, 16 columns. All of
  // it must be blank, labels included, when no account matches the ID.
  for (int row = 4; row <= 12; ++row) EXPECT_EQ(rowFrom(row, 65), std::string(16, ' ')) << row;
  EXPECT_EQ(h.text(4, 20, 40), std::string(40, ' '));  // no name above the form
}

}  // namespace
}  // namespace drav::test
