// Apply Automatic Charges and Apply Late Charges through the menu: the opening questions, the
// comment per charge, the stop messages and the control report.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/data/snapshots.h"
#include "common/text/text.h"
#include "tests/transactions/posting_fixture.h"
#include "transactions/transactions.h"

namespace drav::test {
namespace {

// Plays the automatic charges and late charges functions of the transactions program from scripted
// keys, then checks the screen, the files on disk and the printer jobs. The fixture first writes a
// system file, the summary categories, two accounts and one automatic charge for each account, and
// a test that needs another state overwrites those files before typing. A script that ends in "0"
// leaves through the menu, so run() returns 0. A script that stops short leaves the program
// waiting for a key, and runToWait() turns that into a normal end with the screen still there to
// read.
TransactionCategory automatic(const std::string& description, double price,
                              const std::string& accountId) {
  TransactionCategory c = category(description, price, 12);
  c.autoBilling = "Y";
  c.autoAccountId = accountId;
  c.autoBillingDay = 1;
  return c;
}

class ChargeScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    // These two texts are given to the system file before any run, since the late charge tests
    // share this SetUp with the automatic ones.
    h.fixture.systemFile([](SystemRecord& r) {
      r.lateCharge1 = "Your account is past due";
      r.lateCharge2 = "Please remit";
    });
    h.fixture.summary();
    Account ab12 = account("AB12", "ANN BROWN");
    // The figures make the late charge easy to follow: 100.00 at 0.015 is 1.50, so neither the
    // 50.00 past due nor the 20.00 of charges is part of the base once a 50.00 payment has posted.
    // CD34 is given no balance here, and no late charge is expected for it: the late charge tests
    // count one added record, not two.
    ab12.presentBalance = 100;
    ab12.pastDue = 50;
    ab12.charges = 20;
    ab12.monthlyFinanceCharge = 0.015;
    h.fixture.accounts({ab12, account("CD34", "CARL DAVIS")});
    h.fixture.categories({automatic("RENT", 400, "AB12"), automatic("FEE", 5, "CD34")});
  }
  int run() { return transactions::run(platform); }
  // Running out of keys is the expected end here. If the program finished by itself, nothing would
  // be thrown and the test would fail, which proves that it was really waiting at that point.
  void runToWait() { EXPECT_THROW(run(), KeyScriptExhausted); }
  int records(const std::string& name = "JULY.TRN") {
    return TransactionFile(h.files, name).count();
  }
  // A text centred on a row.
  std::string centred(int row, const std::string& text) const {
    // Reads exactly as many characters as the text has, from the column where a text of that
    // length would start. A message placed off centre therefore fails the comparison just as a
    // wrong wording does.
    return h.text(row, centreColumn(text), static_cast<int>(text.size()));
  }

  ProgramHarness h;
  // Built from h, so it has to be declared after it: members are initialised in the order of their
  // declaration.
  Platform platform = h.platform();
};

TEST_F(ChargeScreens, AutomaticChargesOpeningScreen) {
  // The answers in order are the menu choice, the file name and whether a control report is
  // wanted. The keys end there, so the run stops at the question whether to continue.
  h.type("2" ENTER "JULY" ENTER "N" ENTER);
  runToWait();
  // The 54 characters of the longest line put the block at column 13. The shorter lines start at
  // that same column instead of being centred one by one.
  const int col = centreColumn(54);  // the third line decides
  EXPECT_EQ(col, 13);
  EXPECT_EQ(h.text(7, col, 51), "Transaction categories marked for automatic billing");
  EXPECT_EQ(h.text(8, col, 52), "will be appended to the end of the transaction file.");
  EXPECT_EQ(h.text(9, col, 54), "The Post Charges program will have to be run to update");
  EXPECT_EQ(h.text(10, col, 19), "the customer files.");
  EXPECT_EQ(h.text(12, col, 33), "Do you want to continue (Y or N):");
  EXPECT_EQ(h.text(12, col + 33, 1), "Y");  // the default offered
}

TEST_F(ChargeScreens, AutomaticChargesNotConfirmedReturnToTheMenu) {
  // The second "N" declines at the question whether to continue, and "0" then leaves the menu.
  // Naming a new file is not enough to create it.
  h.type("2" ENTER "JULY" ENTER "N" ENTER "N" ENTER "0" ENTER);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(fileExists("JULY.TRN"));
}

TEST_F(ChargeScreens, CommentPromptShowsTheAccountId) {
  // The bare ENTER accepts the offered "Y" to continue. The "Y" after it asks for a comment on
  // each charge, which brings up the prompt checked below.
  h.type("2" ENTER "JULY" ENTER "N" ENTER ENTER "Y" ENTER);
  runToWait();
  EXPECT_EQ(centred(7, "Appending Automatic Transactions to JULY.TRN"),
            "Appending Automatic Transactions to JULY.TRN");
  EXPECT_EQ(centred(9, "One Moment, Please ...."), "One Moment, Please ....");
  EXPECT_EQ(h.text(15, 20, 12), "AB12        ");
  EXPECT_EQ(h.text(16, 20, 9), "Comment: ");
  EXPECT_EQ(h.screen().cursorRow, 16);
  EXPECT_EQ(h.screen().cursorCol, 30);
}

TEST_F(ChargeScreens, EachChargeGetsItsCommentAndTheControlReportIsPrinted) {
  h.type("2" ENTER "JULY" ENTER "Y" ENTER ENTER "Y" ENTER  //
         "JULY RENT" ENTER "LATE" ESC                      // ESC ends a comment as typed
         " "                                               // the alignment prompt
         "0" ENTER);
  EXPECT_EQ(run(), 0);
  // Stops the test here if a record is absent, since the lines below read records 1 and 2.
  ASSERT_EQ(records(), 2);
  // Trimmed because the stored comment is padded with blanks to its full width.
  EXPECT_EQ(trim(recordOf(h.files, "JULY.TRN", 1).comment), "JULY RENT");
  EXPECT_EQ(trim(recordOf(h.files, "JULY.TRN", 2).comment), "LATE");
  ASSERT_EQ(h.printer.jobs.size(), 1u);
  EXPECT_NE(h.printer.jobs[0].find("TRANSACTION CONTROL REPORT"), std::string::npos);
  EXPECT_NE(h.printer.jobs[0].find("RENT"), std::string::npos);
}

TEST_F(ChargeScreens, AccountNotOnFileStopsWithoutAControlReport) {
  // Replaces the categories from SetUp. RENT can still be charged, while FEE bills ZZ99, an
  // account the fixture never wrote, so the stop comes at the second charge.
  h.fixture.categories({automatic("RENT", 400, "AB12"), automatic("FEE", 5, "ZZ99")});
  h.type("2" ENTER "JULY" ENTER "Y" ENTER ENTER "N" ENTER);
  runToWait();
  EXPECT_EQ(centred(7, "Customer ZZ99 Not on File ... Key to CONTINUE"),
            "Customer ZZ99 Not on File ... Key to CONTINUE");
}

TEST_F(ChargeScreens, AccountNotOnFileKeepsTheChargesBeforeIt) {
  h.fixture.categories({automatic("RENT", 400, "AB12"), automatic("FEE", 5, "ZZ99")});
  // The blank answers the "Not on File" message, and "0" leaves the menu. No key is provided for
  // an alignment prompt, because the stop skips the control report.
  h.type("2" ENTER "JULY" ENTER "Y" ENTER ENTER "N" ENTER
         " "
         "0" ENTER);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(records(), 1);
  // The report was asked for with "Y" and one record was appended, yet nothing is printed after
  // this stop.
  EXPECT_TRUE(h.printer.jobs.empty());
}

TEST_F(ChargeScreens, FullTransactionFileIsReported) {
  // One encoded record is repeated, so all copies carry record number 1. That does for this test,
  // which only needs the file to hold 32,767 records.
  const std::string one = encodeTransaction(txn("AB12", 10, 1), 1);
  std::string bytes;
  for (int n = 0; n < 32767; ++n) bytes += one;
  h.fixture.raw("JULY.TRN", bytes);
  // JULY.TRN exists already, so the script needs an extra "A", to add to the file, before the
  // control report answer.
  h.type("2" ENTER "JULY" ENTER "A" ENTER "N" ENTER ENTER "N" ENTER);
  runToWait();
  EXPECT_EQ(centred(7, "The Transaction File Is Full (32,767 Records) ... Key to CONTINUE"),
            "The Transaction File Is Full (32,767 Records) ... Key to CONTINUE");
  // An unchanged size shows that neither a whole record nor a part of one was written past the
  // limit.
  EXPECT_EQ(fileBytes("JULY.TRN").size(), bytes.size());
}

TEST_F(ChargeScreens, LateChargesOpeningScreen) {
  h.type("3" ENTER "JULY" ENTER "N" ENTER);
  runToWait();
  const std::string third = "payments should be entered before running this module.";
  const int col = centreColumn(third);
  // The length of 45 takes in the blank after "with".
  EXPECT_EQ(h.text(7, col, 45), "Late charges are computed for customers with ");
  EXPECT_EQ(h.text(9, col, static_cast<int>(third.size())), third);
  EXPECT_EQ(h.text(10, col, 48), "THIS SHOULD BE THE LAST PROGRAM RUN BEFORE FINAL");
  EXPECT_EQ(h.text(12, col, 39), "of payments will be done automatically.");
  EXPECT_EQ(h.text(14, col, 33), "Do you want to continue (Y or N):");
  // The default here is "N", unlike the "Y" offered for automatic charges. Scripts that go on with
  // late charges must therefore type "Y"; a bare ENTER would decline.
  EXPECT_EQ(h.text(14, col + 33, 1), "N");
}

TEST_F(ChargeScreens, LateChargesPostThePaymentsFirst) {
  // The second argument is the summary category: 1 is a payment and 10 a charge. Only the payment
  // is posted by the late charge run.
  h.fixture.transactions("JULY.TRN", {txn("AB12", 1, 50), txn("AB12", 10, 99)});
  h.type("3" ENTER "JULY" ENTER "A" ENTER "N" ENTER "Y" ENTER  //
         " "                                                   // the posting totals
         "0" ENTER);
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(records(), 3);
  // '0' marks a posted record and '1' one that still waits, so the flag reads the opposite way to
  // what one might expect.
  EXPECT_EQ(recordOf(h.files, "JULY.TRN", 1).posted, '0');
  EXPECT_EQ(recordOf(h.files, "JULY.TRN", 2).posted, '1');  // charges wait for Post Charges
  // The payment took the past due: 100.00 carried at 1.5 % gives 1.50.
  const Transaction late = recordOf(h.files, "JULY.TRN", 3);
  EXPECT_EQ(trim(late.description), "Service Charge of 1.50%");
  EXPECT_EQ(late.amount, 1.50);
  EXPECT_EQ(late.summaryCategory, 22);
  EXPECT_EQ(late.posted, '1');
}

// Appending the late charges changes no record: the snapshot is taken only when a payment or a
// credit is to post first.
TEST_F(ChargeScreens, LateChargesTakeASnapshotOnlyWhenARecordIsToPostFirst) {
  // The two flags work alike: '0' in posted means already posted, and '0' in deleted means
  // deleted. Neither record is left to post, so both cases expect no snapshot.
  Transaction postedPayment = txn("AB12", 1, 50);
  postedPayment.posted = '0';
  Transaction deletedPayment = txn("AB12", 1, 50);
  deletedPayment.deleted = '0';
  const struct {
    const char* name;
    std::vector<Transaction> records;
    std::size_t snapshots;
  } cases[] = {
      {"a new file", {}, 0},
      {"charges only", {txn("AB12", 10, 99), txn("CD34", 12, 5)}, 0},
      {"a payment posted already", {postedPayment, txn("AB12", 10, 99)}, 0},
      {"a payment deleted", {deletedPayment}, 0},
      {"a payment to post", {txn("AB12", 10, 99), txn("AB12", 1, 50)}, 1},
      {"a credit to post", {txn("AB12", 23, 5)}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Snapshots and JULY.TRN from the pass before would spoil the counts, so both are cleared.
    // SetUp runs once for the whole test, so the account file is not rewritten and carries over
    // from pass to pass.
    std::filesystem::remove_all(kSnapshotFolderName);
    std::filesystem::remove("JULY.TRN");
    if (!c.records.empty()) h.fixture.transactions("JULY.TRN", c.records);
    // A file there is added to ("A"); a new one is made without the question.
    h.typeText((std::string("3" ENTER "JULY" ENTER) + (c.records.empty() ? "" : "A" ENTER) +
           "N" ENTER "Y" ENTER
           " "
           "0" ENTER));
    EXPECT_EQ(run(), 0);
    const std::vector<SnapshotInfo> taken = listSnapshots(h.files, "");
    ASSERT_EQ(taken.size(), c.snapshots);
    // The snapshot bears the name of the posting step, which runs inside the late charge function.
    if (!taken.empty()) EXPECT_EQ(taken[0].run, "posting");
    // The late charge is appended either way.
    EXPECT_EQ(records(), static_cast<int>(c.records.size()) + 1);
  }
}

TEST_F(ChargeScreens, LateChargesAppendNothingWhenPostingStops) {
  // The payment belongs to an account that is not on file, which stops the posting. AB12 would
  // otherwise have earned a late charge, so a count of 1 shows that the stop also prevents the
  // appending.
  h.fixture.transactions("JULY.TRN", {txn("ZZ99", 1, 50)});
  h.type("3" ENTER "JULY" ENTER "A" ENTER "N" ENTER "Y" ENTER
         " "
         "0" ENTER);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(records(), 1);
}

TEST_F(ChargeScreens, LateChargesPrintTheRegisterAndTheControlReport) {
  h.fixture.transactions("JULY.TRN", {txn("AB12", 1, 50)});
  // With the report answer "Y" the script needs two blanks before the menu, where the runs without
  // a report need one.
  h.type("3" ENTER "JULY" ENTER "A" ENTER "Y" ENTER "Y" ENTER
         " "
         " "
         "0" ENTER);
  EXPECT_EQ(run(), 0);
  // The order of the jobs follows the order of the work: the register comes from posting the
  // payment, the control report from the charges appended afterwards.
  ASSERT_EQ(h.printer.jobs.size(), 2u);
  EXPECT_NE(h.printer.jobs[0].find("TRANSACTION POSTING REGISTER"), std::string::npos);
  EXPECT_NE(h.printer.jobs[1].find("TRANSACTION CONTROL REPORT"), std::string::npos);
  EXPECT_NE(h.printer.jobs[1].find("Service Charge of 1.50%"), std::string::npos);
}

}  // namespace
}  // namespace drav::test
