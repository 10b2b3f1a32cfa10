// The report's questions, the alignment prompt, and which accounts it lists.
#include <gtest/gtest.h>

#include "common/text/text.h"
#include "receivables/operations.h"
#include "receivables/receivables_report.h"
#include "tests/receivables/receivables_report_fixture.h"
#include "tests/support/screen_recording_terminal.h"

namespace drav::test {
namespace {

// Tests the receivables report from two sides. The dialogue tests choose option 4 in the program's
// menu and follow the questions up to the printer, where h.printer.jobs shows whether printing
// ever began. The listing tests skip the dialogue: they write an account file, call
// writeReceivablesReport and keep the printed lines in memory to compare columns and totals. One
// test calls receivablesReport directly, to take the account file away after start-up.
class ReportDialogue : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // balances takes past due, present balance and charges in that order, the reverse of amounts
    // in the end of period tests.
    h.fixture.accounts({balances("A100", 50.00, 30.00, 10.00)});
  }
};

TEST_F(ReportDialogue, FirstQuestionWarnsThatEverythingShouldBePosted) {
  runUntilWaiting("4" ENTER);
  // Centred on "transactions have been entered and posted." (42 characters): column 19.
  EXPECT_EQ(h.text(7, 19, 40), "This report should only be run after all");
  EXPECT_EQ(h.text(8, 19, 42), "transactions have been entered and posted.");
  EXPECT_EQ(h.text(9, 19, 34), "Do you want to CONTINUE (Y or N): ");
  EXPECT_EQ(h.text(9, 53, 1), "N");
  // The question has 34 characters from column 19, so the offered "N" and the cursor are in column
  // 53.
  EXPECT_EQ(h.screen().cursorCol, 53);
}

TEST_F(ReportDialogue, AnythingButYesReturnsToTheReceivablesMenu) {
  // "X" counts as no here and is not asked again, unlike at the output question that follows.
  for (const char* keys : {"N" ENTER, ENTER, ESC, "X" ENTER}) {
    SCOPED_TRACE(keys);
    ProgramHarness local;
    local.fixture.systemFile();
    local.fixture.summary();
    local.fixture.accounts({balances("A100", 50.00, 30.00, 10.00)});
    local.typeText(std::string("4" ENTER) + keys);
    Platform p = local.platform();
    EXPECT_THROW(receivables::run(p), KeyScriptExhausted);
    EXPECT_EQ(local.text(6, 32, 16), "RECEIVABLES MENU");
    // No job may be opened before the questions are answered; an empty one would count too.
    EXPECT_TRUE(local.printer.jobs.empty());
  }
}

TEST_F(ReportDialogue, OutputQuestionIsCentredAndOffersThePrinter) {
  runUntilWaiting("4" ENTER "y" ENTER);
  EXPECT_EQ(h.text(7, 21, 38), "Output to Printer or Screen (P or S): ");
  EXPECT_EQ(h.text(7, 59, 1), "P");
  // Row 9 held the first question.
  EXPECT_EQ(h.row(9), sp(80));  // the screen was cleared
}

TEST_F(ReportDialogue, OutputQuestionAsksAgainUntilPrinterOrScreen) {
  // A wrong letter, ESC and a digit are all refused, and "P" is offered again.
  runUntilWaiting("4" ENTER "Y" ENTER "X" ENTER ESC "7" ENTER);
  EXPECT_EQ(h.text(7, 21, 38), "Output to Printer or Screen (P or S): ");
  EXPECT_EQ(h.text(7, 59, 1), "P");
  EXPECT_TRUE(h.printer.jobs.empty());
}

TEST_F(ReportDialogue, PaperWaitsForTheAlignment) {
  // The last ENTER takes the offered "P".
  runUntilWaiting("4" ENTER "Y" ENTER ENTER);
  EXPECT_EQ(h.text(7, 10, 40), "Align Paper and press key when ready ...");
  EXPECT_EQ(h.screen().cursorCol, 50);
  EXPECT_TRUE(h.screen().cursorVisible);
  // The job must not be opened while the operator is still aligning the paper.
  EXPECT_TRUE(h.printer.jobs.empty());
}

TEST_F(ReportDialogue, EscAtTheAlignmentPrintsNothing) {
  // The first ESC answers the alignment prompt; the one runToMenu adds leaves the receivables
  // menu.
  runToMenu("4" ENTER "Y" ENTER "p" ENTER ESC);
  EXPECT_TRUE(h.printer.jobs.empty());
}

TEST_F(ReportDialogue, MissingAccountFileIsReportedBeforeThePaperIsAligned) {
  // The file is gone after the program started: the report looks for it again.
  receivables::ReceivablesState state(platform);
  // The settings and the console's colours are set by hand, because the program's own start-up is
  // skipped.
  ASSERT_EQ(loadSystemFile(h.files, state.settings), SystemFileStatus::Loaded);
  state.console.colours = state.settings.colours;
  std::filesystem::remove(kAccountFileName);
  h.type("Y" ENTER "P" ENTER " ");
  receivables::receivablesReport(state);  // one key, and back: no alignment prompt follows
  // 45 characters: column 18.
  EXPECT_EQ(h.text(7, 18, 45), "Cannot Find Customer File ... Key to CONTINUE") << h.picture();
  EXPECT_EQ(h.row(9), sp(80));
  // The blank was used up by the message. A prompt after it would have found no key and thrown.
  EXPECT_EQ(h.terminal.keysLeft(), 0u);
  EXPECT_TRUE(h.printer.jobs.empty());
  EXPECT_FALSE(fileExists(kAccountFileName));
}

TEST_F(ReportDialogue, PrintingMessageStandsWhileThePaperPrints) {
  // The menu replaces the message before the program stops, hence the recording terminal. Centring
  // 35 characters leaves 45 columns, and half of that is 22.5, giving column 22; the 45 characters
  // of the missing file message leave 35, and 17.5 gives column 18. A half goes to the even
  // column.
  ScreenRecordingTerminal terminal;
  terminal.type(REPORT_ON_PAPER);
  Platform p{terminal, h.printer, h.starter, h.clock, h.files};
  EXPECT_THROW(receivables::run(p), KeyScriptExhausted);
  // 35 characters: column 22, on a cleared screen.
  EXPECT_TRUE(terminal.everShowed(7, 1, sp(21) + "Printing Accounts Receivable Report" + sp(24)));
  EXPECT_EQ(h.printer.jobs.size(), 1u);
}

TEST_F(ReportDialogue, PrinterThatCannotBeReachedLosesTheReportQuietly) {
  h.printer.offline = true;
  // The program returns to its menu as after a good print, with no bell to mark the loss.
  runToMenu(REPORT_ON_PAPER);
  EXPECT_TRUE(h.printer.bytes.empty());
  EXPECT_EQ(h.terminal.bells, 0);
}

TEST_F(ReportDialogue, ReportChangesNoFile) {
  const std::string before = fileBytes(kAccountFileName);
  runToMenu(REPORT_ON_PAPER);
  EXPECT_EQ(fileBytes(kAccountFileName), before);
}

// Which accounts the report lists, and what a listed account adds to the totals.
class Lines : public receivables::ReportOutput {
 public:
  // More than the 10 lines a listed account gives below, so no page break gets into the count.
  int pageLines() const override { return 52; }
  void line(std::string_view text) override { lines.emplace_back(text); }
  // A marker line, so that a page break would shift the lines and be noticed.
  void nextPage() override { lines.emplace_back("<page>"); }
  void finish() override {}
  std::vector<std::string> lines;
};

TEST(ReportListing, ListsWhatIsOwedOrOwingInWholeCents) {
  // An account is listed for a past due above zero, or for a present balance or charges other than
  // zero, after rounding to cents: 0.004 becomes 0.00 and is left out, 0.005 becomes 0.01 and is
  // listed. A negative past due alone does not list it.
  const struct {
    const char* name;
    Account account;
    bool listed;
    const char* credit;   // column 35
    const char* current;  // column 45
  } cases[] = {
      {"only a negative past due", balances("N1", -5.00, 0, 0), false, "", ""},
      {"only a negative present balance", balances("N2", 0, -7.00, 0), true, "     7.00", "     0.00"},
      {"a present balance of 0.004", balances("N3", 0, 0.004, 0), false, "", ""},
      {"a past due of 0.004", balances("N4", 0.004, 0, 0), false, "", ""},
      {"charges of 0.004", balances("N5", 0, 0, 0.004), false, "", ""},
      {"a present balance of 0.005 (a whole cent)", balances("N6", 0, 0.005, 0), true, "     0.00", "     0.01"},
      {"only negative charges", balances("N7", 0, 0, -3.00), true, "     0.00", "     0.00"},
      {"only a past due", balances("N8", 12.50, 0, 0), true, "     0.00", "     0.00"},
      {"all zero", balances("N9", 0, 0, 0), false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so the file holds that one account.
    TempFolder folder;
    PosixFileSystem fs;
    ASSERT_TRUE(replaceFile(fs, kAccountFileName, encodeAccount(c.account)));
    Lines out;
    const receivables::ReportTotals totals =
        receivables::writeReceivablesReport(fs, kAccountFileName, 1, {"07/04/96", "CUS", "$ "}, out);
    // Header (5), the account line when listed, the totals block (4).
    ASSERT_EQ(out.lines.size(), c.listed ? 10u : 9u);
    if (!c.listed) {
      // An account that is not listed adds nothing: the -5.00 of N1 must not reach the totals.
      EXPECT_EQ(totals.receivables(), 0);
      EXPECT_EQ(out.lines[6].substr(24), "     0.00      0.00      0.00      0.00      0.00");
      continue;
    }
    const std::string& line = out.lines[5];
    EXPECT_EQ(line.substr(9, 12), fitWidth(c.account.id, 12));
    EXPECT_EQ(line.substr(34, 9), c.credit);
    EXPECT_EQ(line.substr(44, 9), c.current);
    // For N2 the credit is printed as a positive 7.00, yet it counts as -7.00 in the total.
    EXPECT_EQ(totals.receivables(), c.account.totalAccount());
  }
}

TEST(ReportListing, NegativePastDueOfAListedAccountCountsInTheTotals) {
  TempFolder folder;
  PosixFileSystem fs;
  ASSERT_TRUE(replaceFile(fs, kAccountFileName,
                          encodeAccount(balances("M1", -5.00, 20.00, 0)) +
                              encodeAccount(balances("M2", 10.00, -4.00, 2.00))));
  Lines out;
  const receivables::ReportTotals totals =
      receivables::writeReceivablesReport(fs, kAccountFileName, 2, {"07/04/96", "CUS", "$ "}, out);
  // -5 and 10 make 5. These are whole numbers, exact in a double, so plain equality will do.
  EXPECT_EQ(totals.pastDue, 5.00);
  EXPECT_EQ(totals.credit, 4.00);
  EXPECT_EQ(totals.current, 20.00);
  EXPECT_EQ(totals.charges, 2.00);
  // (5 + 20) + (2 - 4) = 23, the sum of the two accounts' totals (15 + 8).
  EXPECT_EQ(totals.receivables(), 23.00);
  // The present balance of 20.00 gets M1 listed, and its negative past due is then printed with
  // its sign.
  EXPECT_EQ(out.lines[5].substr(24, 9), "    -5.00");
  EXPECT_EQ(out.lines[5].substr(64, 9), "    15.00");
}

}  // namespace
}  // namespace drav::test
