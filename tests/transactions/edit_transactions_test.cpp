// Edit Transactions through the menu: the record shown on the entry form, the refusals, the
// line-to-change loop and the record written back at its own number.
#include <gtest/gtest.h>

#include "common/console/text.h"
#include "tests/transactions/entry_fixture.h"
#include "tests/transactions/posting_fixture.h"

namespace drav::test {
namespace {

// Keys from the menu to the record-number field of the edit form of JUNE.TRN.
#define EDIT_JUNE "8" ENTER "JUNE" ENTER

Transaction widgets(const std::string& id = "AB12") {
  Transaction t = txn(id, 7, 6, 0.30, kWidgets, 3, "THREE OF THEM");
  t.description = "WIDGETS";
  return t;
}

class EditTransactions : public TransactionsProgram {
 protected:
  void file(const std::vector<Transaction>& list) { h.fixture.transactions("JUNE.TRN", list); }
  std::string recordBytes(int n) {
    return fileBytes("JUNE.TRN")
        .substr((n - 1) * kTransactionRecordLength, kTransactionRecordLength);
  }
  std::string rowFrom(int row, int col) const { return h.row(row).substr(col - 1); }
};

TEST_F(EditTransactions, ShowsTheRecordOnTheEntryForm) {
  file({widgets(), widgets()});
  h.type(EDIT_JUNE "1" ENTER);
  runToWait();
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

TEST_F(EditTransactions, SavingWithoutChangesRewritesTheRecordUnchangedAndKeepsItCurrent) {
  file({widgets(), widgets()});
  const std::string before = fileBytes("JUNE.TRN");
  h.type(EDIT_JUNE "1" ENTER "0" ENTER);
  runToWait();
  EXPECT_EQ(fileBytes("JUNE.TRN"), before);
  EXPECT_EQ(h.text(5, 59, 3), "  1");
}

TEST_F(EditTransactions, PostedBilledAndDeletedRecordsAreRefused) {
  const std::string message = "CANNOT EDIT A POSTED, BILLED, OR DELETED RECORD ... Key to CONTINUE";
  for (int flag = 0; flag < 3; ++flag) {
    SCOPED_TRACE(flag);
    ProgramHarness local;
    installEntryFixture(local);
    Transaction refused = widgets();
    (flag == 0 ? refused.posted : flag == 1 ? refused.billed : refused.deleted) = '0';
    local.fixture.transactions("JUNE.TRN", {refused, widgets(), widgets()});
    const std::string before = fileBytes("JUNE.TRN");
    local.type(EDIT_JUNE "1" ENTER);
    Platform p = local.platform();
    EXPECT_THROW(transactions::run(p), KeyScriptExhausted);
    EXPECT_EQ(local.text(1, centreColumn(message), static_cast<int>(message.size())), message);
    EXPECT_EQ(local.text(8, 33, 7), "WIDGETS");  // the record is shown before the refusal

    ProgramHarness after;
    installEntryFixture(after);
    after.fixture.transactions("JUNE.TRN", {refused, widgets(), widgets()});
    after.type(EDIT_JUNE "1" ENTER " ");
    Platform q = after.platform();
    EXPECT_THROW(transactions::run(q), KeyScriptExhausted);
    EXPECT_EQ(after.text(5, 59, 3), "  3");  // the last record is current again
    EXPECT_EQ(fileBytes("JUNE.TRN"), before);
  }
}

TEST_F(EditTransactions, NumberPastTheLastRecordIsNotFound) {
  file({widgets(), widgets()});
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
  expected.date = "960715";
  EXPECT_EQ(recordBytes(2), encodeTransaction(expected, 2));
  EXPECT_EQ(recordBytes(1), encodeTransaction(widgets(), 1));
}

TEST_F(EditTransactions, EscAtThePromptDropsEveryChange) {
  file({widgets()});
  const std::string before = fileBytes("JUNE.TRN");
  h.type(EDIT_JUNE "1" ENTER "1" ENTER "07/15/96" ENTER "4" ENTER "NEW" ENTER ESC);
  runToWait();
  EXPECT_EQ(fileBytes("JUNE.TRN"), before);
  EXPECT_EQ(h.text(2, 32, 17), "EDIT TRANSACTIONS");  // back at the record-number field
}

TEST_F(EditTransactions, EscInTheDateStepDropsEveryChange) {
  file({widgets()});
  const std::string before = fileBytes("JUNE.TRN");
  h.type(EDIT_JUNE "1" ENTER "4" ENTER "NEW" ENTER "1" ENTER ESC "0" ENTER);
  runToWait();
  EXPECT_EQ(fileBytes("JUNE.TRN"), before);
}

TEST_F(EditTransactions, EscInTheCommentStepKeepsTheOldComment) {
  file({widgets()});
  const std::string before = fileBytes("JUNE.TRN");
  h.type(EDIT_JUNE "1" ENTER "4" ENTER "NEW" ESC "0" ENTER);
  runToWait();
  EXPECT_EQ(fileBytes("JUNE.TRN"), before);
}

TEST_F(EditTransactions, NewCategoryRecomputesTheAmountFromTheQuantityUnrounded) {
  Transaction thirds = txn("AB12", 9, 1.00, 0, kThirds, 3);
  thirds.description = "THIRDS";
  file({thirds});
  h.type(EDIT_JUNE "1" ENTER "2" ENTER "7" ENTER "0" ENTER);
  runToWait();
  const Transaction t = recordOf(h.files, "JUNE.TRN", 1);
  EXPECT_EQ(t.category, kThirdsToo);
  EXPECT_EQ(trim(t.description), "THIRDS TOO");
  EXPECT_DOUBLE_EQ(t.amount, 3 * 0.333);  // not rounded to cents
  EXPECT_EQ(t.quantity, 3);
}

TEST_F(EditTransactions, NewFigureIsPricedAsANewCategoryIsUnrounded) {
  Transaction thirds = txn("AB12", 9, 1.00, 0, kThirds, 3);
  thirds.description = "THIRDS";
  file({thirds});
  h.type(EDIT_JUNE "1" ENTER "3" ENTER "6" ENTER "0" ENTER);
  runToWait();
  const Transaction t = recordOf(h.files, "JUNE.TRN", 1);
  EXPECT_EQ(t.quantity, 6);
  EXPECT_DOUBLE_EQ(t.amount, 6 * 0.333);  // 1.998, not the 2.00 of a figure typed at entry
  EXPECT_EQ(t.salesTax, 0);
  EXPECT_EQ(trim(t.description), "THIRDS");
}

TEST_F(EditTransactions, NewFigureOfATaxableSaleTaxesTheUnroundedAmount) {
  std::vector<TransactionCategory> list = entryCategories();
  list[kThirds - 1].taxable = "Y";
  h.fixture.categories(list);
  Transaction thirds = txn("AB12", 9, 1.00, 0.05, kThirds, 3);
  thirds.description = "THIRDS";
  file({thirds});
  h.type(EDIT_JUNE "1" ENTER "3" ENTER "6" ENTER "0" ENTER);
  runToWait();
  const Transaction t = recordOf(h.files, "JUNE.TRN", 1);
  EXPECT_DOUBLE_EQ(t.amount, 6 * 0.333);
  EXPECT_DOUBLE_EQ(t.salesTax, 6 * 0.333 * 0.05);
}

Transaction labourForExemptWithInnerBlank() {
  Transaction labour = txn("EX 01", 10, 40, 0, kLabour, 1);
  labour.description = "1 HOURS LABOUR";
  return labour;
}

TEST_F(EditTransactions, AccountIdWithAnInnerBlankShowsItsAccount) {
  file({labourForExemptWithInnerBlank()});
  h.type(EDIT_JUNE "1" ENTER);
  runToWait();
  EXPECT_EQ(h.text(4, centreColumn(13), 13), "EXEMPT SCHOOL");
  EXPECT_EQ(h.text(4, 65, 14), "PD:       0.00");
}

TEST_F(EditTransactions, AccountIdWithAnInnerBlankKeepsItsTaxExemption) {
  file({labourForExemptWithInnerBlank()});
  h.type(EDIT_JUNE "1" ENTER "2" ENTER "1" ENTER "0" ENTER);
  runToWait();
  const Transaction t = recordOf(h.files, "JUNE.TRN", 1);
  EXPECT_EQ(t.summaryCategory, 8);  // a taxable sale to a tax-exempt account
  EXPECT_EQ(t.salesTax, 0);
  EXPECT_EQ(t.amount, 2);
  EXPECT_EQ(trim(t.accountId), "EX 01");  // the ID itself never changes
}

TEST_F(EditTransactions, MemoRecordShowsItsCategorysTaxableFlag) {
  std::vector<TransactionCategory> list = entryCategories();
  list[kNote - 1].taxable = "Y";
  h.fixture.categories(list);
  Transaction note = txn("AB12", 20, 0, 0, kNote, 0, "CALLED");
  note.description = "'NOTE";
  file({note});
  h.type(EDIT_JUNE "1" ENTER);
  runToWait();
  EXPECT_EQ(h.text(8, 33, 5), "'NOTE");
  EXPECT_EQ(h.text(10, 38, 1), "Y");
}

TEST_F(EditTransactions, ChargeChangedToAPaymentCategoryIsStoredAsAPayment) {
  file({widgets()});
  h.type(EDIT_JUNE "1" ENTER "2" ENTER "2" ENTER "0" ENTER);
  runToWait();
  const Transaction t = recordOf(h.files, "JUNE.TRN", 1);
  EXPECT_EQ(t.summaryCategory, 1);
  EXPECT_EQ(t.amount, 3);  // 3 x 1.00
  EXPECT_EQ(t.salesTax, 0);
  EXPECT_EQ(t.category, kPayment);
}

TEST_F(EditTransactions, TaxableSaleForATaxExemptAccountIsStoredUnderEight) {
  Transaction labour = txn("EX01", 10, 40, 0, kLabour, 1);
  labour.description = "1 HOURS LABOUR";
  file({labour});
  h.type(EDIT_JUNE "1" ENTER "2" ENTER "1" ENTER "0" ENTER);
  runToWait();
  const Transaction t = recordOf(h.files, "JUNE.TRN", 1);
  EXPECT_EQ(t.summaryCategory, 8);
  EXPECT_EQ(t.salesTax, 0);
  EXPECT_EQ(t.amount, 2);
}

TEST_F(EditTransactions, NewFigureRebuildsADashDescription) {
  Transaction labour = txn("AB12", 10, 100, 0, kLabour, 2.5);
  labour.description = "2.5 HOURS LABOUR";
  file({labour});
  h.type(EDIT_JUNE "1" ENTER "3" ENTER "4" ENTER "0" ENTER);
  runToWait();
  const Transaction t = recordOf(h.files, "JUNE.TRN", 1);
  EXPECT_EQ(trim(t.description), "4 HOURS LABOUR");
  EXPECT_EQ(t.quantity, 4);
  EXPECT_EQ(t.amount, 160);
}

TEST_F(EditTransactions, MemoCategoryClearsTheAmountsAndAsksForTheComment) {
  file({widgets()});
  h.type(EDIT_JUNE "1" ENTER "2" ENTER "5" ENTER "CALLED" ENTER "0" ENTER);
  runToWait();
  const Transaction t = recordOf(h.files, "JUNE.TRN", 1);
  EXPECT_EQ(t.amount, 0);
  EXPECT_EQ(t.salesTax, 0);
  EXPECT_EQ(t.quantity, 0);
  EXPECT_EQ(trim(t.comment), "CALLED");
}

Transaction lateCharge() {
  Transaction t = txn("AB12", 22, 2.25, 0, 0, 1, "On Past Due Balance");
  t.description = "Service Charge of 1.50%";
  return t;
}

TEST_F(EditTransactions, LateChargeIsShownWithItsOwnFields) {
  file({lateCharge()});
  h.type(EDIT_JUNE "1" ENTER);
  runToWait();
  EXPECT_EQ(h.text(7, 44, 4), "   0");
  EXPECT_EQ(h.text(8, 33, 23), "Service Charge of 1.50%");
  EXPECT_EQ(h.text(9, 39, 9), "     1.00");
  EXPECT_EQ(h.text(11, 29, 19), "On Past Due Balance");
  EXPECT_EQ(h.text(12, 45, 16), "Amount:     2.25");
}

TEST_F(EditTransactions, LateChargeIsSavedUnchanged) {
  file({lateCharge()});
  const std::string before = fileBytes("JUNE.TRN");
  h.type(EDIT_JUNE "1" ENTER "0" ENTER);
  runToWait();
  EXPECT_EQ(fileBytes("JUNE.TRN"), before);
}

TEST_F(EditTransactions, LateChargeKeepsItsFiguresWhenOnlyTheCommentChanges) {
  file({lateCharge()});
  h.type(EDIT_JUNE "1" ENTER "4" ENTER "SEE LETTER" ENTER "0" ENTER);
  runToWait();
  Transaction expected = lateCharge();
  expected.comment = "SEE LETTER";
  EXPECT_EQ(recordBytes(1), encodeTransaction(expected, 1));
}

TEST_F(EditTransactions, LateChargeFigureCountsAtItsOwnRate) {
  file({lateCharge()});
  h.type(EDIT_JUNE "1" ENTER "3" ENTER "2" ENTER "0" ENTER);
  runToWait();
  Transaction expected = lateCharge();
  expected.quantity = 2;
  expected.amount = 4.50;
  EXPECT_EQ(recordBytes(1), encodeTransaction(expected, 1));
}

TEST_F(EditTransactions, RecordWhoseAccountIsGoneShowsAnEmptyBalancePanel) {
  file({widgets("ZZ99")});
  h.type(EDIT_JUNE "1" ENTER);
  runToWait();
  EXPECT_EQ(h.text(5, 33, 4), "ZZ99");
  for (int row = 4; row <= 12; ++row) EXPECT_EQ(rowFrom(row, 65), std::string(16, ' ')) << row;
  EXPECT_EQ(h.text(4, 20, 40), std::string(40, ' '));  // no name above the form
}

TEST_F(EditTransactions, RecordWhoseAccountIsGoneIsSavedUnchanged) {
  file({widgets("ZZ99")});
  const std::string before = fileBytes("JUNE.TRN");
  h.type(EDIT_JUNE "1" ENTER "0" ENTER);
  runToWait();
  EXPECT_EQ(fileBytes("JUNE.TRN"), before);
}

}  // namespace
}  // namespace drav::test
