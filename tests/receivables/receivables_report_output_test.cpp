// The accounts receivable report on paper and on the screen: the worked example, the page
// control and the totals block.
#include <gtest/gtest.h>

#include "tests/receivables/receivables_report_fixture.h"

namespace drav::test {
namespace {

using Report = ReportTest;

// A100: past due 50.00, present balance 30.00, charges 10.00; B200: present balance -20.00,
// charges 5.00. Columns: ID 10, past due 25, credits 35, current balance 45, charges 55,
// total 65; the header's headings at 26, 37, 46, 57 and 66.
const std::vector<std::string> kWorkedExample = {
    sp(25) + "ACCOUNTS RECEIVABLES REPORT",
    sp(4) + "07/04/96" + sp(56) + "Page  1",
    "",
    sp(9) + "CUS ID" + sp(10) + "PAST DUE" + sp(3) + "CREDITS" + sp(2) + "CURR BAL" + sp(3) + "CHARGES" +
        sp(2) + "ACCT TOT",
    "",
    sp(9) + "A100        " + sp(3) + "    50.00" + " " + "     0.00" + " " + "    30.00" + " " +
        "    10.00" + " " + "    90.00",
    sp(9) + "B200        " + sp(3) + "     0.00" + " " + "    20.00" + " " + "     0.00" + " " +
        "     5.00" + " " + "   -15.00",
    sp(24) + "---------" + " " + "---------" + " " + "---------" + " " + "---------" + " " + "---------",
    sp(9) + "TOTALS:" + sp(8) + "    50.00" + " " + "    20.00" + " " + "    30.00" + " " + "    15.00" +
        " " + "    75.00",
    "",
    sp(9) + "Total Accounts Receivables: " + "$ " + "    75.00",
};

// The two accounts take opposite paths through the columns: a positive present balance goes under
// CURR BAL, a negative one under CREDITS with its sign dropped. ACCT TOT is past due + present
// balance + charges, so A100 gives 50 + 30 + 10 = 90.00 and B200 gives 0 - 20 + 5 = -15.00. In the
// TOTALS line credits count against the rest: 50 - 20 + 30 + 15 = 75.00.
void workedExample(FixtureBuilder& fixture) {
  fixture.accounts({balances("A100", 50.00, 30.00, 10.00), balances("B200", 0, -20.00, 5.00)});
}

TEST_F(Report, WorkedExampleOnPaper) {
  workedExample(h.fixture);
  runToMenu(REPORT_ON_PAPER);
  std::string expected;
  for (const std::string& line : kWorkedExample) expected += line + "\r\n";
  expected += "\r\n\f";  // an empty line and a form feed end the report
  EXPECT_EQ(h.printer.bytes, expected);
  EXPECT_EQ(h.printer.jobs.size(), 1u);
}

TEST_F(Report, WorkedExampleOnTheScreen) {
  workedExample(h.fixture);
  runUntilWaiting(REPORT_ON_SCREEN);
  // Screen rows count from 1 and the vector from 0. Each of the 11 expected lines is padded to the
  // full 80 columns, so stray characters to the right of the text fail as well.
  for (int row = 1; row <= 11; ++row) {
    const std::string& line = kWorkedExample[static_cast<std::size_t>(row - 1)];
    EXPECT_EQ(h.row(row), line + sp(80 - static_cast<int>(line.size()))) << row;
  }
  for (int row = 12; row <= 24; ++row) EXPECT_EQ(h.row(row), sp(80)) << row;
  EXPECT_EQ(h.text(25, 1, 19), "Key to CONTINUE ...");
  // Row 6, column 10 is the first letter of A100, the first account line below the five header
  // lines.
  EXPECT_EQ(h.fg(6, 10), 14);
  EXPECT_EQ(h.bg(6, 10), 9);
  EXPECT_TRUE(h.printer.bytes.empty());
}

TEST_F(Report, ScreenReportEndsOnAnyKeyBackAtTheReceivablesMenu) {
  workedExample(h.fixture);
  runUntilWaiting(REPORT_ON_SCREEN ESC);  // ESC goes on like any other key
  EXPECT_EQ(h.text(6, 32, 16), "RECEIVABLES MENU");
}

TEST_F(Report, HeaderFollowsTheDateOrderAndTheAbbreviation) {
  // SetUp has already written a system file; this second call must come before the run for the
  // changed fields to count.
  h.fixture.systemFile([](SystemRecord& r) {
    r.dateOrder = "B";
    r.nounAbbreviation = " cl";
    r.currency = "DM";
  });
  workedExample(h.fixture);
  runToMenu(REPORT_ON_PAPER);
  const auto lines = pages().at(0);
  EXPECT_EQ(lines.at(1), sp(4) + "04/07/96" + sp(56) + "Page  1");
  // The abbreviation is expected trimmed and in capitals. "CL ID" is one character shorter than
  // "CUS ID", so 11 blanks follow instead of 10 and PAST DUE keeps its column.
  EXPECT_EQ(lines.at(3).substr(0, 25), sp(9) + "CL ID" + sp(11));
  // The currency takes two columns directly before the nine-wide amount: "DM" fills both, while
  // "$" is followed by a blank.
  EXPECT_EQ(lines.at(10), sp(9) + "Total Accounts Receivables: DM    75.00");
}

// Paper: a page holds the header and 47 account lines.
TEST_F(Report, PaperPageControl) {
  // A full page is closed only when another record follows, listed or not. That is why 47 listed
  // accounts alone stay on one page, while one or three unlisted records after them both give a
  // second page with no account lines.
  const struct {
    const char* name;
    std::vector<Account> accounts;
    std::vector<int> accountLinesPerPage;  // the totals follow the last page's accounts
  } cases[] = {
      {"47 listed, last record", listedAccounts(47), {47}},
      {"47 listed then one unlisted", listedAccounts(47) + unlistedAccounts(1), {47, 0}},
      {"47 listed then three unlisted", listedAccounts(47) + unlistedAccounts(3), {47, 0}},
      {"48 listed", listedAccounts(48), {47, 1}},
      {"94 listed", listedAccounts(94), {47, 47}},
      {"unlisted records take no line", unlistedAccounts(10) + listedAccounts(47), {47}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own harness, so print jobs do not add up across cases and the job count
    // of 1 holds. The ESC after the report keys leaves the menu, which lets the run return 0.
    ProgramHarness local;
    local.fixture.systemFile();
    local.fixture.summary();
    local.fixture.accounts(c.accounts);
    local.typeText(REPORT_ON_PAPER ESC);
    Platform p = local.platform();
    EXPECT_EQ(receivables::run(p), 0);
    ASSERT_EQ(local.printer.jobs.size(), 1u);
    const auto pageTexts = printedPages(local.printer.jobs[0]);
    // The page count must match before the loop, because i indexes both the pages and
    // accountLinesPerPage.
    ASSERT_EQ(pageTexts.size(), c.accountLinesPerPage.size());
    for (std::size_t i = 0; i < pageTexts.size(); ++i) {
      SCOPED_TRACE("page " + std::to_string(i + 1));
      const auto lines = printedLines(pageTexts[i]);
      const bool last = i + 1 == pageTexts.size();
      // Five header lines, the accounts, and on the last page five more: dashes, TOTALS, an empty
      // line, the grand total and the closing empty line. The case {47, 0} therefore expects 52
      // and then 10 lines.
      const std::size_t expectedLines = 5 + c.accountLinesPerPage[i] + (last ? 5 : 0);
      ASSERT_EQ(lines.size(), expectedLines);
      EXPECT_EQ(lines[0], sp(25) + "ACCOUNTS RECEIVABLES REPORT");
      EXPECT_EQ(lines[1].substr(68), "Page  " + std::to_string(i + 1));
      for (int k = 0; k < c.accountLinesPerPage[i]; ++k)
        EXPECT_EQ(lines[static_cast<std::size_t>(5 + k)].substr(9, 1), "L");
      if (last) {
        // Counted from the end, since the block's position depends on the number of accounts: with
        // 57 lines TOTALS is at index 53, just after the dashes at 52.
        EXPECT_EQ(lines[expectedLines - 4].substr(9, 7), "TOTALS:");
        EXPECT_EQ(lines[expectedLines - 1], "");
      }
    }
  }
}

TEST_F(Report, FullPageOfFortySevenTotalsCorrectly) {
  h.fixture.accounts(listedAccounts(48));
  runToMenu(REPORT_ON_PAPER);
  const auto all = pages();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].size(), 52u);  // 52 lines, then the form feed
  EXPECT_EQ(all[0][51].substr(9, 5), "L0047");
  EXPECT_EQ(all[1][5].substr(9, 5), "L0048");
  // 48.00 covers both pages; totals restarted at the page break would show 1.00 here.
  EXPECT_EQ(all[1][7], sp(9) + "TOTALS:" + sp(8) + "     0.00" + " " + "     0.00" + " " + "    48.00" +
                           " " + "     0.00" + " " + "    48.00");
}

// With no records at all, not even the header is printed, so there is no title and no page number.
TEST_F(Report, EmptyFilePrintsOnlyTheTotalsBlock) {
  h.fixture.accounts({});
  runToMenu(REPORT_ON_PAPER);
  const std::string zeros = "     0.00";
  const std::string expected =
      sp(24) + "---------" + " " + "---------" + " " + "---------" + " " + "---------" + " " + "---------\r\n" +
      sp(9) + "TOTALS:" + sp(8) + zeros + " " + zeros + " " + zeros + " " + zeros + " " + zeros + "\r\n" +
      "\r\n" + sp(9) + "Total Accounts Receivables: $ " + zeros + "\r\n" + "\r\n\f";
  EXPECT_EQ(h.printer.bytes, expected);
}

TEST_F(Report, EmptyFileOnTheScreenShowsTheTotalsFromTheTop) {
  h.fixture.accounts({});
  runUntilWaiting(REPORT_ON_SCREEN);
  EXPECT_EQ(h.text(1, 25, 9), "---------");
  EXPECT_EQ(h.text(2, 10, 7), "TOTALS:");
  EXPECT_EQ(h.text(4, 10, 28), "Total Accounts Receivables: ");
  EXPECT_EQ(h.text(25, 1, 19), "Key to CONTINUE ...");
}

// The screen holds the header and 15 account lines.
TEST_F(Report, SixteenthAccountStartsTheSecondScreen) {
  h.fixture.accounts(listedAccounts(16));
  runUntilWaiting(REPORT_ON_SCREEN);
  EXPECT_EQ(h.text(2, 69, 7), "Page  1");
  EXPECT_EQ(h.text(6, 10, 5), "L0001");
  EXPECT_EQ(h.text(20, 10, 5), "L0015");
  // The header and 15 accounts use rows 1 to 20. The totals must not appear yet, as the sixteenth
  // account is still to come.
  EXPECT_EQ(h.row(21), sp(80));
  EXPECT_EQ(h.text(25, 1, 19), "Key to CONTINUE ...");
}

TEST_F(Report, SecondScreenHasItsOwnHeaderAndTheTotals) {
  h.fixture.accounts(listedAccounts(16));
  // The extra key answers the prompt under the first screen; the run then stops at the prompt
  // under the second.
  runUntilWaiting(REPORT_ON_SCREEN ESC);
  EXPECT_EQ(h.text(1, 26, 27), "ACCOUNTS RECEIVABLES REPORT");
  EXPECT_EQ(h.text(2, 69, 7), "Page  2");
  EXPECT_EQ(h.text(6, 10, 5), "L0016");
  EXPECT_EQ(h.text(7, 25, 9), "---------");
  EXPECT_EQ(h.text(8, 10, 7), "TOTALS:");
  EXPECT_EQ(h.text(8, 45, 9), "    16.00");
  EXPECT_EQ(h.text(10, 10, 39), "Total Accounts Receivables: $     16.00");
  EXPECT_EQ(h.row(11), sp(80));
  EXPECT_EQ(h.text(25, 1, 19), "Key to CONTINUE ...");
}

TEST_F(Report, FifteenAccountsFillOneScreenWithTheTotalsBelow) {
  h.fixture.accounts(listedAccounts(15));
  runUntilWaiting(REPORT_ON_SCREEN);
  EXPECT_EQ(h.text(20, 10, 5), "L0015");
  EXPECT_EQ(h.text(21, 25, 9), "---------");
  // The tightest fit: dashes on row 21, TOTALS on 22, an empty row 23 and the grand total on 24,
  // right above the prompt on row 25.
  EXPECT_EQ(h.text(24, 10, 27), "Total Accounts Receivables:");
  EXPECT_EQ(h.text(25, 1, 19), "Key to CONTINUE ...");
}

TEST_F(Report, FullScreenFollowedOnlyByUnlistedAccountsStartsAScreenWithTheHeaderOnly) {
  h.fixture.accounts(listedAccounts(15) + unlistedAccounts(2));
  runUntilWaiting(REPORT_ON_SCREEN " ");
  EXPECT_EQ(h.text(2, 69, 7), "Page  2");
  EXPECT_EQ(h.row(5), sp(80));
  // The dashes take row 6, where the first account would stand, because the unlisted records
  // caused the new screen but print nothing on it.
  EXPECT_EQ(h.text(6, 25, 9), "---------");
  EXPECT_EQ(h.text(7, 45, 9), "    15.00");
}

}  // namespace
}  // namespace drav::test
