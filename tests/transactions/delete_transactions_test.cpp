// Delete Transactions through the menu: the record offered, the refusals, the deleted flag and
// the delete control report.
#include <gtest/gtest.h>

#include "common/text/text.h"
#include "common/data/file_checks.h"
#include "tests/transactions/posting_fixture.h"
#include "transactions/transactions.h"

namespace drav::test {
namespace {

// Twelve records of 1.50 to 12.50 (amount n, tax 0.50); record 8 is posted, record 9 billed.
void install(ProgramHarness& h) {
  h.fixture.systemFile();
  h.fixture.summary();
  h.fixture.categories({category("DUES", 25, 10)});
  h.fixture.accounts({account("AB12", "ANN BROWN")});
  std::vector<Transaction> list;
  for (int n = 1; n <= 12; ++n) {
    Transaction t = txn("AB12", 10, n, 0.5);
    t.description = "DUES " + std::to_string(n);
    list.push_back(t);
  }
  // The list counts from 0 and the file's records from 1, so list[7] is record 8 and list[8]
  // record 9. A flag is set by the character '0', not '1': record 9, billed here, is the one the
  // form shows with Billed YES.
  list[7].posted = '0';
  list[8].billed = '0';
  h.fixture.transactions("JUNE.TRN", list);
}

// Each test starts from a freshly installed June file, types its whole key script before calling
// run, and then reads what the run left on the screen, in the file and at the printer.
class DeleteTransactions : public ::testing::Test {
 protected:
  void SetUp() override { install(h); }
  int run() { return transactions::run(platform); }
  // The record number the field offers (row 7, column 30, "###").
  std::string offered() const { return h.text(7, 30, 3); }
  std::string recordBytes(int n) { return transactionRecordBytes("JUNE.TRN", n); }

  ProgramHarness h;
  // Must stay declared after h: members are initialised in the order of their declaration, and
  // this one is built from the harness.
  Platform platform = h.platform();
};

TEST_F(DeleteTransactions, FormShowsItsLabelsAndOffersTheLastRecord) {
  h.type("4" ENTER "JUNE" ENTER "N" ENTER);
  // The script ends at the record-number field, so the run leaves by this exception and the screen
  // keeps the form as it stood while waiting for a key. Tests that let the program end by itself
  // check for a return value of 0 instead.
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(h.text(4, 30, 19), "DELETE TRANSACTIONS");  // 19 characters centred: column 30
  EXPECT_EQ(h.text(7, 19, 11), "Record No: ");
  EXPECT_EQ(h.text(8, 19, 13), "Customer ID: ");
  EXPECT_EQ(h.text(12, 19, 18), "Summary Category: ");
  EXPECT_EQ(h.text(14, 46, 10), "Sales Tax ");
  EXPECT_EQ(h.text(20, 24, 33), "The Last Record On File Is No. 12");
  EXPECT_EQ(h.text(17, 19, 11), "ESC to EXIT");
  // Four cells stand for the frame, which runs from row 5 to 16 and from column 17 to 66. Each
  // holds a different character code, so exchanged edges would show.
  EXPECT_EQ(h.screen().at(5, 17).ch, 220);
  EXPECT_EQ(h.screen().at(16, 66).ch, 223);
  EXPECT_EQ(h.screen().at(10, 17).ch, 221);
  EXPECT_EQ(h.screen().at(10, 66).ch, 222);
  EXPECT_EQ(offered(), " 12");
}

TEST_F(DeleteTransactions, EveryLabelStandsAtItsPlaceInTheTextColour) {
  h.type("4" ENTER "JUNE" ENTER "N" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  const struct {
    int row, col;
    const char* text;
  } labels[] = {
      {7, 19, "Record No: "},    {8, 19, "Customer ID: "}, {9, 19, "Date: "},
      {10, 19, "Description: "}, {11, 19, "Comment: "},    {12, 19, "Summary Category: "},
      {13, 19, "Billed: "},      {14, 19, "Amount: "},     {14, 46, "Sales Tax "},
      {17, 19, "ESC to EXIT"},
  };
  for (const auto& label : labels) {
    SCOPED_TRACE(label.text);
    // The length includes the label's trailing blank, so that is compared too; the colour is
    // checked at the first cell alone.
    EXPECT_EQ(h.text(label.row, label.col, static_cast<int>(std::string(label.text).size())),
              label.text);
    EXPECT_EQ(h.fg(label.row, label.col), 14);
  }
  EXPECT_EQ(h.fg(4, 30), 14);  // the title
  EXPECT_EQ(h.fg(5, 17), 12);  // the frame
  EXPECT_EQ(h.fg(16, 66), 12);
}

TEST_F(DeleteTransactions, ARecordThatCannotBeWrittenIsReportedAndNotListed) {
  const std::string before = fileBytes("JUNE.TRN");
  // Counting on from the writes already made keeps the test independent of how many came before.
  h.files.failWriteAt = h.files.writes + 1;  // the first write from here on: record 5
  // The Y after the file name asks for the control report. Without it the check of the printer
  // below would prove nothing, as no deletion would be listed in any case.
  h.type("4" ENTER "JUNE" ENTER "Y" ENTER "5" ENTER "Y" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  const std::string message = "THE RECORD COULD NOT BE WRITTEN ... Key to CONTINUE";
  EXPECT_EQ(h.text(1, centreColumn(message), static_cast<int>(message.size())), message);
  EXPECT_EQ(fileBytes("JUNE.TRN"), before);
  EXPECT_EQ(h.printer.bytes.find("DUES 5"), std::string::npos);
}

// After a Y (deleted) or an N (declined) at the question.
class DeleteAnswered : public DeleteTransactions,
                       public ::testing::WithParamInterface<const char*> {};

// Both answers move the offer on from 5 to 6; they differ only in what happens to the file.
TEST_P(DeleteAnswered, TheNextRecordIsOffered) {
  const std::string answer = GetParam();
  const std::string before = fileBytes("JUNE.TRN");
  h.type("4" ENTER "JUNE" ENTER "N" ENTER "5" ENTER);
  h.typeText(answer + ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(offered(), "  6");
  EXPECT_EQ(h.text(20, 24, 33), "The Last Record On File Is No. 12");
  std::string expected = before;
  // Record 5 starts after four whole records, and its deleted flag is the byte at offset 116
  // within it, counted from 0. For an N the expected bytes stay as they were before the run.
  if (answer == "Y") expected[4 * kTransactionRecordLength + 116] = '0';
  EXPECT_EQ(fileBytes("JUNE.TRN"), expected);  // only the deleted flag of record 5 changes
  EXPECT_EQ(checkTransactionFile(h.files, "JUNE.TRN"), FileProblems{});
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteAnswered, ::testing::Values("Y", "N"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(DeleteTransactions, ShowsTheChosenRecordBeforeAsking) {
  h.type("4" ENTER "JUNE" ENTER "N" ENTER "3" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(h.text(8, 32, 4), "AB12");
  EXPECT_EQ(h.text(9, 25, 8), "07/04/96");
  EXPECT_EQ(h.text(10, 32, 6), "DUES 3");
  EXPECT_EQ(h.text(12, 37, 2), "10");
  EXPECT_EQ(h.text(13, 27, 3), "NO ");
  EXPECT_EQ(h.text(14, 27, 8), "    3.00");
  EXPECT_EQ(h.text(14, 57, 8), "    0.50");
  EXPECT_EQ(h.text(17, 19, 34), "Delete This Transaction (Y or N): ");
  EXPECT_EQ(h.fg(8, 32), 15);
}

TEST_F(DeleteTransactions, TheLastRecordStaysOfferedAfterItIsDeleted) {
  // The bare ENTER at the record-number field accepts the offered 12. After the deletion there is
  // no record 13 to move on to, so 12 is offered again.
  h.type("4" ENTER "JUNE" ENTER "N" ENTER ENTER "Y" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(offered(), " 12");
  EXPECT_EQ(recordOf(h.files, "JUNE.TRN", 12).deleted, '0');
}

// Record 8 is posted, record 9 billed.
class DeleteRefuses : public DeleteTransactions,
                      public ::testing::WithParamInterface<const char*> {};

// Either flag alone is enough for the refusal. The run stops at the message with no key left to
// dismiss it, so the message can still be read on row 1.
TEST_P(DeleteRefuses, PostedOrBilledRecord) {
  const std::string record = GetParam();
  const std::string before = fileBytes("JUNE.TRN");
  h.type("4" ENTER "JUNE" ENTER "N" ENTER);
  h.typeText(record + ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  const std::string message = "CANNOT DELETE A POSTED OR BILLED RECORD ... Key to CONTINUE";
  EXPECT_EQ(h.text(1, centreColumn(message), static_cast<int>(message.size())), message);
  // Record 8 is refused for its posted flag while Billed reads NO, so the form itself does not
  // show the reason.
  EXPECT_EQ(h.text(13, 27, 3), record == "9" ? "YES" : "NO ");
  EXPECT_EQ(fileBytes("JUNE.TRN"), before);
}

INSTANTIATE_TEST_SUITE_P(Records, DeleteRefuses, ::testing::Values("8", "9"),
                         [](const auto& info) { return std::string("Record") + info.param; });

TEST_F(DeleteTransactions, RefusalMakesTheLastRecordCurrentAgain) {
  const std::string before = fileBytes("JUNE.TRN");
  // The blank is the key that dismisses the message. The offer then goes back to 12, not on to 9
  // as it would after a declined deletion.
  h.type("4" ENTER "JUNE" ENTER "N" ENTER "8" ENTER " ");
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(offered(), " 12");
  EXPECT_EQ(fileBytes("JUNE.TRN"), before);
}

TEST_F(DeleteTransactions, NumberPastTheLastRecordIsNotFound) {
  // 13 is the smallest number past the twelve records.
  h.type("4" ENTER "JUNE" ENTER "N" ENTER "13" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  const std::string message = "RECORD NOT FOUND ... Key to CONTINUE";
  EXPECT_EQ(h.text(1, centreColumn(message), static_cast<int>(message.size())), message);
}

TEST_F(DeleteTransactions, AfterNotFoundTheLastRecordIsOffered) {
  h.type("4" ENTER "JUNE" ENTER "N" ENTER "13" ENTER " ");
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(offered(), " 12");
}

TEST_F(DeleteTransactions, RecordNumberZeroAsksAgainAndEscReturnsToTheMenu) {
  // Zero must ask again without a message: a message would take the ESC as its key, the last 0
  // would land in the record-number field, and the script would run out instead of ending the
  // program from the menu.
  h.type("4" ENTER "JUNE" ENTER "N" ENTER "0" ENTER ESC "0" ENTER);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(h.starter.attempts, std::vector<std::string>{"DRAVARM3"});
}

TEST_F(DeleteTransactions, EscAtTheQuestionKeepsTheRecord) {
  const std::string before = fileBytes("JUNE.TRN");
  h.type("4" ENTER "JUNE" ENTER "N" ENTER "3" ENTER ESC);
  EXPECT_THROW(run(), KeyScriptExhausted);
  // ESC differs from N here: it goes back to the same record 3, where N would offer 4.
  EXPECT_EQ(offered(), "  3");
  EXPECT_EQ(fileBytes("JUNE.TRN"), before);
}

TEST_F(DeleteTransactions, DeleteControlReportListsEachDeletion) {
  // Record 5 is deleted before record 2, so the report must list them in the order of deletion,
  // not of the file. Each amount includes the tax of 0.50: 5.00 becomes 5.50.
  h.type("4" ENTER "JUNE" ENTER "Y" ENTER "5" ENTER "Y" ENTER "2" ENTER "Y" ENTER ESC "0" ENTER);
  EXPECT_EQ(run(), 0);
  auto spaces = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  std::string expected;
  for (const std::string& line : {
           std::string(),
           spaces(31) + "ACME SUPPLY CO.",  // centred: column 32
           spaces(35) + "JUNE.TRN",         // centred: column 36
           spaces(4) + "07/04/96" + spaces(10) + "DELETE TRANSACTIONS CONTROL REPORT" + spaces(10) +
               "Page 1",
           std::string(),
           "  REC   DATE   CUSTOMER ID    DESCRIPTION" + spaces(20) + "AMOUNT",
           // amount + sales tax at column 61
           "    5 07/04/96 AB12          DUES 5" + spaces(25) + "    5.50",
           "    2 07/04/96 AB12          DUES 2" + spaces(25) + "    2.50",
       })
    expected += line + "\r\n";
  // Both deletions belong to one job, closed by a form feed once the work is done.
  ASSERT_EQ(h.printer.jobs.size(), 1u);
  EXPECT_EQ(h.printer.jobs[0], expected + "\f");
}

// A record already deleted can be chosen again, so record 1 serves for every line. Its number is
// typed each time because the offer moves on to record 2 after a Y.
TEST_F(DeleteTransactions, DeleteReportTurnsThePageAfterFiftySevenLines) {
  h.type("4" ENTER "JUNE" ENTER "Y" ENTER);
  // Record 1 deleted 53 times: 5 header lines and 52 lines make 57, then a form feed.
  for (int i = 0; i < 53; ++i) h.type("1" ENTER "Y" ENTER);
  h.type(ESC "0" ENTER);
  EXPECT_EQ(run(), 0);
  const std::string& job = h.printer.jobs.at(0);
  const std::size_t feed = job.find('\f');
  ASSERT_NE(feed, std::string::npos);
  std::size_t lines = 0;
  for (std::size_t i = 0; i < feed; ++i) lines += job[i] == '\n';
  // The heading prints six lines, as in the report above, and 52 deletions follow: 58 line ends
  // before the first form feed. The 53rd deletion falls on page 2.
  EXPECT_EQ(lines, 6u + 52u);
  EXPECT_NE(job.find("Page 2", feed), std::string::npos);
  EXPECT_EQ(job.back(), '\f');
}

}  // namespace
}  // namespace drav::test
