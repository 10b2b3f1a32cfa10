// Posting through the transaction menu: the line per posted record, the screen totals, the
// posting register on the printer, and the stop message.
#include <gtest/gtest.h>

#include "tests/transactions/posting_fixture.h"
#include "transactions/transactions.h"

namespace drav::test {
namespace {

// Drives posting from the menu to its closing message on scripted keys, then compares the screen,
// the printed register and the posted marks in JUNE.TRN. SetUp writes the system, category and
// account files; each test adds its own transactions before it types the command, the file name
// and the answer about the register. Where the key script runs out, run throws KeyScriptExhausted
// and the last message is still on the screen. A record's mark is '1' until it is posted and '0'
// afterwards, which shows how far a stopped run came.
class PostingScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    h.fixture.systemFile();
    h.fixture.summary();
    h.fixture.categories({category("DUES", 25, 10)});
    // AB12 starts at 50, the figure from which the balances in the register and in the last test
    // follow. CD34 is there to stop a posting.
    Account ab12 = account("AB12", "ANN BROWN");
    ab12.presentBalance = 50;
    Account inactive = account("CD34", "CARL DAVIS");
    inactive.status = "I";
    h.fixture.accounts({ab12, inactive, account("EF56", "EVE FOX")});
  }
  int run() { return transactions::run(platform); }

  ProgramHarness h;
  Platform platform = h.platform();
};

std::string spaces(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// Printed lines, each ended by CR LF.
std::string printed(std::initializer_list<std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The register's page header for page n, each line laid out by hand.
std::string registerHeader(int page) {
  // Six line ends, counting the blank line at the top; the page-turn test relies on that number.
  return printed({
      "",
      spaces(31) + "ACME SUPPLY CO.",  // 15 characters centred: column 32
      spaces(4) + "07-04-1996" + spaces(11) + "TRANSACTION POSTING REGISTER" + spaces(13) +
          "Page " + std::to_string(page),
      spaces(35) + "JUNE.TRN",  // 8 characters centred: column 36
      "",
      "  REC   DATE   CUSTOMER ID    DESCRIPTION" + spaces(20) + "AMOUNT    BALANCE",
  });
}

TEST_F(PostingScreen, PostAllPrintsTheRegisterAndShowsTheTotals) {
  // The charge posts with its tax, 100 + 5 = 105, and takes the balance from 50 to 155; the
  // payment posts as -30 and brings it to 125. The totals keep them apart: 105 under charges and
  // 30, without a sign, under income.
  Transaction charge = txn("AB12", 7, 100, 5);
  charge.description = "SUPPLIES";
  Transaction payment = txn("AB12", 2, 30);
  payment.description = "PAYMENT";
  h.fixture.transactions("JUNE.TRN", {charge, payment});
  h.type("5" ENTER "JUNE" ENTER "Y" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);  // waiting at "Key to CONTINUE"

  // Description from column 30, 30 wide; the amount at column 61, the balance two blanks on.
  const std::string expected =
      registerHeader(1) +
      printed({
          "    1 07/04/96 AB12          SUPPLIES" + spaces(23) + "  105.00" + "  " + "  155.00",
          "    2 07/04/96 AB12          PAYMENT" + spaces(24) + "  -30.00" + "  " + "  125.00",
          "",
          "",
          spaces(9) + "  2 Transactions Posted For A Total Of:",
          spaces(32) + "CHARGES:   105.00",
          spaces(32) + "INCOME:     30.00",
          spaces(32) + "CREDITS:     0.00",
      }) +
      "\f";
  // The job is compared whole, so the form feed at its end must already be printed while the
  // program waits at its last message.
  ASSERT_EQ(h.printer.jobs.size(), 1u);
  EXPECT_EQ(h.printer.jobs[0], expected);

  EXPECT_EQ(h.text(1, 20, 33), "  105.00 posted to customer AB12 ");
  EXPECT_EQ(h.text(2, 20, 33), "  -30.00 posted to customer AB12 ");
  EXPECT_EQ(h.text(5, 20, 34), "  2 Records Posted For A Total Of:");
  EXPECT_EQ(h.text(6, 45, 17), "CHARGES:   105.00");
  EXPECT_EQ(h.text(7, 45, 17), "INCOME:     30.00");
  EXPECT_EQ(h.text(8, 45, 17), "CREDITS:     0.00");
  EXPECT_EQ(h.text(10, 20, 15), "Key to CONTINUE");
}

TEST_F(PostingScreen, RegisterTurnsThePageAfterFiftyThreeLines) {
  // After 52 records the count is 5 + 52 = 57, not yet above 57; record 53 makes it 58 and turns
  // the page. A list of 54 is the shortest that puts a record on page two.
  std::vector<Transaction> list(54, txn("EF56", 10, 1));
  h.fixture.transactions("JUNE.TRN", list);
  h.type("7" ENTER "JUNE" ENTER "Y" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  ASSERT_EQ(h.printer.jobs.size(), 1u);
  const std::string& job = h.printer.jobs[0];
  // 5 header lines and 53 record lines fill a page (count above 57); then a form feed.
  const std::size_t feed = job.find('\f');
  ASSERT_NE(feed, std::string::npos);
  EXPECT_EQ(job.substr(0, registerHeader(1).size()), registerHeader(1));
  EXPECT_EQ(job.compare(feed + 1, registerHeader(2).size(), registerHeader(2)), 0);
  const std::string firstPage = job.substr(0, feed);
  std::size_t lines = 0;
  for (char c : firstPage) lines += c == '\n';
  EXPECT_EQ(lines, 6u + 53u);
  EXPECT_NE(firstPage.find("   53 07/04/96 EF56"), std::string::npos);
  // The search starts at the form feed, so a match can only lie on the second page.
  EXPECT_NE(job.find("   54 07/04/96 EF56", feed), std::string::npos);
}

TEST_F(PostingScreen, NoRegisterWhenNotAskedFor) {
  h.fixture.transactions("JUNE.TRN", {txn("AB12", 10, 20)});
  h.type("5" ENTER "JUNE" ENTER "N" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_TRUE(h.printer.jobs.empty());
  EXPECT_EQ(recordOf(h.files, "JUNE.TRN", 1).posted, '0');
}

// Posting stops at record 2 and takes nothing back: record 1 stays posted, and record 3 stays open
// although its account is active.
TEST_F(PostingScreen, InactiveAccountStopsPostingWithItsMessage) {
  h.fixture.transactions("JUNE.TRN",
                         {txn("AB12", 10, 20), txn("CD34", 10, 30), txn("AB12", 10, 40)});
  h.type("5" ENTER "JUNE" ENTER "Y" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(h.text(7, 10, 43), "Customer CD34 is not ACTIVE.  Transactions ");
  EXPECT_EQ(h.text(8, 10, 36), "cannot be posted ... Key to CONTINUE");
  // The form feed ends the register before the key wait.
  ASSERT_EQ(h.printer.bytes.back(), '\f');
  EXPECT_EQ(h.printer.bytes.find("TRANSACTIONS POSTED"), std::string::npos);
  EXPECT_EQ(recordOf(h.files, "JUNE.TRN", 1).posted, '0');
  EXPECT_EQ(recordOf(h.files, "JUNE.TRN", 2).posted, '1');
  EXPECT_EQ(recordOf(h.files, "JUNE.TRN", 3).posted, '1');
}

TEST_F(PostingScreen, MissingAccountStopsPostingAndReturnsToTheMenu) {
  h.fixture.transactions("JUNE.TRN", {txn("ZZ 99", 10, 20)});
  // The blank passes the notice of the snapshot, the 0 answers the stop message and the last ENTER
  // takes the menu's default 0, which starts the receivables program.
  h.type("5" ENTER "JUNE" ENTER "N" ENTER
         " "
         "0" ENTER);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(h.starter.attempts, std::vector<std::string>{"DRAVARM3"});
  EXPECT_EQ(recordOf(h.files, "JUNE.TRN", 1).posted, '1');
}

TEST_F(PostingScreen, MissingAccountEndsTheRegisterAfterTheKey) {
  h.fixture.transactions("JUNE.TRN", {txn("AB12", 10, 20), txn("ZZ99", 10, 30)});
  h.type("5" ENTER "JUNE" ENTER "Y" ENTER " ");  // the notice of the snapshot of unsound files
  EXPECT_THROW(run(), KeyScriptExhausted);
  // Waiting at the message: the register holds the first record's line and no form feed yet.
  EXPECT_NE(h.printer.bytes.find("    1 07/04/96 AB12"), std::string::npos);
  EXPECT_EQ(h.printer.bytes.find('\f'), std::string::npos);

  // The first run was left at its message, so a second harness repeats it with the keys to go on.
  // The form feed comes only after the message is answered, whereas an inactive account ends the
  // register before its key wait.
  ProgramHarness after;
  after.fixture.systemFile();
  after.fixture.summary();
  after.fixture.categories({category("DUES", 25, 10)});
  after.fixture.accounts({account("AB12", "ANN BROWN")});
  after.fixture.transactions("JUNE.TRN", {txn("AB12", 10, 20), txn("ZZ99", 10, 30)});
  after.type("5" ENTER "JUNE" ENTER "Y" ENTER
             " "  // the notice of the snapshot of unsound files
             " "
             "0" ENTER);
  Platform p = after.platform();
  EXPECT_EQ(transactions::run(p), 0);
  ASSERT_EQ(after.printer.jobs.size(), 1u);
  EXPECT_EQ(after.printer.jobs[0].back(), '\f');
  EXPECT_EQ(after.printer.jobs[0].find("Transactions Posted"), std::string::npos);  // no totals
}

TEST_F(PostingScreen, AFailedWriteStopsPostingWithItsOwnMessage) {
  h.fixture.transactions("JUNE.TRN", {txn("AB12", 10, 20), txn("AB12", 10, 30)});
  // Set after the last fixture call, so that the writes counted until then are left out and plus 1
  // is the first write of the run. The account is written before the record is marked, so this
  // failure leaves record 1 open, and record 2 is not tried.
  h.files.failWriteAt = h.files.writes + 1;  // the first record's account
  h.type("5" ENTER "JUNE" ENTER "N" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(h.text(7, 10, 56), "A data file could not be read or written.  Transactions ");
  EXPECT_EQ(h.text(8, 10, 36), "cannot be posted ... Key to CONTINUE");
  EXPECT_EQ(recordOf(h.files, "JUNE.TRN", 1).posted, '1');
  EXPECT_EQ(recordOf(h.files, "JUNE.TRN", 2).posted, '1');
}

TEST_F(PostingScreen, MissingAccountMessageNamesTheSqueezedId) {
  h.fixture.transactions("JUNE.TRN", {txn("ZZ 99", 10, 20)});
  h.type("5" ENTER "JUNE" ENTER "N" ENTER " ");  // the notice of the snapshot of unsound files
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(h.text(7, 10, 39), "Customer ZZ99 not found.  Transactions ");
  EXPECT_EQ(h.text(8, 10, 36), "cannot be posted ... Key to CONTINUE");
}

TEST_F(PostingScreen, PostPaymentsThenPostChargesThroughTheMenu) {
  h.fixture.transactions("JUNE.TRN", {txn("AB12", 1, 10), txn("AB12", 23, 5), txn("AB12", 12, 40)});
  // Each blank answers the closing message of a posting and brings back the menu for the next
  // command.
  h.type("6" ENTER "JUNE" ENTER "N" ENTER
         " "  //
         "7" ENTER "JUNE" ENTER "N" ENTER
         " "  //
         "0" ENTER);
  EXPECT_EQ(run(), 0);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(recordOf(h.files, "JUNE.TRN", n).posted, '0') << n;
  Account a;
  AccountFile(h.files, "CUSTOMER.MAS").read(1, a);
  // The payment of 10 takes the balance from 50 to 40. The charge of 40 less the 5 of category 23
  // leaves 35 in charges, so each record was posted once over the two commands.
  EXPECT_EQ(a.presentBalance, 40);
  EXPECT_EQ(a.charges, 35);
}

}  // namespace
}  // namespace drav::test
