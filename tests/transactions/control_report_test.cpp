// The transaction control report: detail lines, page breaks and the summary page, as printed.
#include <gtest/gtest.h>

#include "common/text/text.h"
#include "transactions/control_report.h"
#include "tests/transactions/entry_fixture.h"

namespace drav::test {
namespace {

// Checks the control report byte for byte, from the heading of each page to the closing summary.
// Small helpers build the expected text out of blanks, line ends and form feeds, so that a column
// position can be read as a number. The first tests enter transactions through the program and
// look at what reaches the printer, including the alignment prompt that comes before it. The later
// ones write JUNE.TRN themselves and call controlReportBytes, which returns the text and fills in
// the totals by summary category.
std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string line(const std::string& text) { return text + "\r\n"; }
const std::string FF = "\f";

// The five header lines of page n of JUNE.TRN for ACME SUPPLY CO., 4 July 1996.
std::string header(int page) {
  // The extra blank before a page number below 10 keeps the number two columns wide, so "Page  1"
  // and "Page 10" take the same space.
  return line(sp(26) + "TRANSACTION CONTROL REPORT") + line(sp(35) + "JUNE.TRN") +
         line(sp(4) + "07-04-1996" + sp(17) + "ACME SUPPLY CO." + sp(18) + "Page " +
              (page < 10 ? " " : "") + std::to_string(page)) +
         line("") +
         line(" REC   DATE    CUSTOMER" + sp(5) + "SC" + sp(4) + "DESCRIPTION/COMMENT" + sp(11) +
              "TAX" + sp(4) + "AMOUNT");
}

// The summary page has its own top of six lines, three of them blank, and unlike the detail pages
// it carries no page number.
std::string summaryTop() {
  return line("") + line(sp(22) + "TRANSACTION CONTROL REPORT SUMMARY") + line(sp(35) + "JUNE.TRN") +
         line(sp(34) + "07-04-1996") + line("") + line("");
}

TEST_F(TransactionsProgram, ControlReportOfARunWithIncomeChargesServiceChargesAndCredits) {
  // Four entries, one for each kind of figure the summary treats differently: income, a charge
  // with tax, a service charge and a credit.
  h.type("1" ENTER "JUNE" ENTER ENTER                          // report wanted (default "Y")
         "AB12" ENTER ENTER "2" ENTER "50" ENTER "1234" ENTER ENTER  // payment
         ENTER ENTER "1" ENTER "4" ENTER ENTER ENTER           // taxable sale, 0.40 tax
         ENTER ENTER "10" ENTER "1" ENTER ENTER ENTER          // service charge
         ENTER ENTER "11" ENTER ENTER ENTER ENTER              // credit
         ESC ENTER ESC);  // the form left, the alignment prompt answered, the menu left
  EXPECT_EQ(run(), 0);

  // The payment is shown as -50.00, while the charges and the credit are positive. Its check
  // number makes a second line under the entry, which the entries without a comment do not have.
  const std::string detail =
      header(1) +
      line(" " "  1 07/04/96  AB12          1" + sp(1) + fitWidth("PAYMENT", 30) + "   0.00" +
           " " + "  -50.00") +
      line(sp(31) + "Check No. 1234") +
      line(" " "  2 07/04/96  AB12          7" + sp(1) + fitWidth("WIDGETS", 30) + "   0.40" +
           " " + "    8.00") +
      line(" " "  3 07/04/96  AB12         22" + sp(1) + fitWidth("SERVICE CHARGE", 30) +
           "   0.00" + " " + "    2.25") +
      line(" " "  4 07/04/96  AB12         23" + sp(1) + fitWidth("CREDIT", 30) + "   0.00" +
           " " + "   15.00") +
      FF;
  // The same payment counts as a positive 50.00 under income. The charges add up to 8.00 + 2.25 =
  // 10.25; the tax of 0.40 and the credit of 15.00 stay outside that total and get lines of their
  // own. The 2.25 appears twice, in the charges and again as service charges applied.
  const std::string summary =
      summaryTop() + line(sp(9) + "INCOME:") + line(sp(19) + "CATEGORY 1" + sp(20) + "   50.00") +
      line(sp(49) + "--------") + line(sp(19) + "TOTAL INCOME ENTERED:" + sp(9) + "   50.00") +
      line("") + line("") + line(sp(9) + "CHARGES:") +
      line(sp(19) + "CATEGORY 7" + sp(20) + "    8.00") +
      line(sp(19) + "CATEGORY 22" + sp(19) + "    2.25") + line(sp(49) + "--------") +
      line(sp(19) + "TOTAL CHARGES ENTERED:" + sp(8) + "   10.25") + line("") + line("") +
      line(sp(19) + "SERVICE CHARGES APPLIED:" + sp(6) + "    2.25") + line("") + line("") +
      line(sp(19) + "SALES TAX CHARGED:" + sp(12) + "    0.40") +
      line(sp(19) + "CREDITS APPLIED:" + sp(14) + "   15.00") + FF;
  // Comparing the full output also proves that nothing is sent to the printer before, between or
  // after the two parts.
  EXPECT_EQ(h.printer.bytes, detail + summary);
  EXPECT_EQ(h.printer.jobs.size(), 1u);
}

// A new JUNE.TRN with a control report wanted, one sale to AB12 saved, ESC at the next entry:
// the alignment prompt waits.
#define ONE_SALE_WITH_REPORT \
  "1" ENTER "JUNE" ENTER "Y" ENTER "AB12" ENTER ENTER "1" ENTER "1" ENTER ENTER ENTER ESC

TEST_F(TransactionsProgram, ControlReportWaitsAtTheAlignmentPrompt) {
  h.type(ONE_SALE_WITH_REPORT);
  runToWait();
  EXPECT_EQ(h.text(7, 10, 40), "Align Paper and press key when ready ...");
  // Nothing may reach the printer until the prompt has been answered.
  EXPECT_TRUE(h.printer.bytes.empty());
}

TEST_F(TransactionsProgram, ControlReportCancelledAtTheAlignmentPromptPrintsNothing) {
  // The first added ESC cancels at the alignment prompt and the second leaves the menu. Writing
  // ESC straight after the macro works because both are string literals, which the compiler joins.
  h.type(ONE_SALE_WITH_REPORT ESC ESC);
  EXPECT_EQ(run(), 0);
  // The sale was saved during entry, so cancelling the report does not take it back.
  EXPECT_EQ(records().size(), 1u);
  EXPECT_TRUE(h.printer.bytes.empty());
}

TEST_F(TransactionsProgram, NothingSavedMeansNoControlReport) {
  // One ESC leaves the form and the next the menu. If an alignment prompt came up, it would use
  // the second ESC and the run would be left without a key for the menu.
  h.type("1" ENTER "JUNE" ENTER "Y" ENTER ESC ESC);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(h.printer.bytes.empty());
  EXPECT_EQ(h.terminal.keysLeft(), 0u);
}

TEST_F(TransactionsProgram, ControlReportNotWantedIsNotPrinted) {
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "1" ENTER "1" ENTER ENTER ENTER LEAVE);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(h.printer.bytes.empty());
}

TEST_F(TransactionsProgram, PrinterOfflineSkipsTheReportQuietly) {
  h.printer.offline = true;
  // ENTER answers the alignment prompt and ESC leaves the menu. There is no key for an error
  // message, so the run could not end normally if one waited for an answer.
  h.type(ONE_SALE_WITH_REPORT ENTER ESC);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(records().size(), 1u);
  EXPECT_TRUE(h.printer.bytes.empty());
}

TEST_F(TransactionsProgram, ReportCoversOnlyTheRecordsOfThisRun) {
  Transaction old;
  old.accountId = "AB12";
  old.date = "960601";
  old.description = "OLD CHARGE";
  old.amount = 99;
  old.summaryCategory = 10;
  // The two old records take numbers 1 and 2, so the sale entered in this run has to appear as
  // number 3, the first line of the report.
  h.fixture.transactions("JUNE.TRN", {old, old});
  h.type("1" ENTER "JUNE" ENTER "A" ENTER "Y" ENTER "AB12" ENTER ENTER "1" ENTER "1" ENTER ENTER
         ENTER ESC ENTER ESC);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(h.printer.bytes.find("OLD CHARGE"), std::string::npos);
  EXPECT_NE(h.printer.bytes.find(" " "  3 07/04/96  AB12          7"), std::string::npos);
}

// The report straight from a file, without the screen.
class ControlReportPages : public ::testing::Test {
 protected:
  // Writes the list as JUNE.TRN and reports on all of it, from record 1 to the last. The totals
  // are left in the member of that name, where a test can check them after the call.
  std::string print(const std::vector<Transaction>& list) {
    h.fixture.transactions("JUNE.TRN", list);
    TransactionFile file(h.files, "JUNE.TRN");
    const transactions::ControlReportHeading heading{"JUNE.TRN", "ACME SUPPLY CO.", "CUSTOMER",
                                                     "07-04-1996", 'A'};
    return transactions::controlReportBytes(heading, file, 1, static_cast<int>(list.size()),
                                            summaryCategories(), totals);
  }
  // The date and account match the expected lines, and the description is the same for all
  // records, so a test states only what it is about. An empty comment gives no second line.
  static Transaction record(int summaryCategory, double amount, const std::string& comment = "") {
    Transaction t;
    t.accountId = "AB12";
    t.date = "960704";
    t.description = "ITEM";
    t.comment = comment;
    t.amount = amount;
    t.summaryCategory = static_cast<float>(summaryCategory);
    return t;
  }
  // Counts line ends, not text: each search starts two bytes on, past the CR and LF just found.
  static int lineCount(const std::string& page) {
    int n = 0;
    for (std::size_t at = page.find("\r\n"); at != std::string::npos; at = page.find("\r\n", at + 2)) ++n;
    return n;
  }
  // Cuts the report at its form feeds and leaves them out of the pages. For "a\fb\f" it returns
  // "a" and "b" and start ends at 4, the size of the text. Anything after the last form feed
  // leaves start short of the size and is reported as a failure.
  static std::vector<std::string> pages(const std::string& bytes) {
    std::vector<std::string> list;
    std::size_t start = 0;
    for (std::size_t at = bytes.find('\f'); at != std::string::npos; at = bytes.find('\f', start)) {
      list.push_back(bytes.substr(start, at - start));
      start = at + 1;
    }
    EXPECT_EQ(start, bytes.size()) << "the report ends with a form feed";
    return list;
  }

  ProgramHarness h;
  // With 24 places, summary categories 1 to 23 serve directly as indexes. Place 21 receives the
  // sales tax.
  std::array<double, 24> totals{};
};

TEST_F(ControlReportPages, APageTakesFiftySixLinesBeforeItsFormFeed) {
  // After the 5 header lines, 51 one-line records bring the page to 56, so record 52 opens page 2.
  const auto list = pages(print(std::vector<Transaction>(52, record(10, 1))));
  ASSERT_EQ(list.size(), 3u);  // 51 records, 1 record, the summary
  EXPECT_EQ(lineCount(list[0]), 5 + 51);
  EXPECT_EQ(list[1].substr(0, header(2).size()), header(2));
  EXPECT_EQ(lineCount(list[1]), 5 + 1);
  EXPECT_EQ(totals[10], 52.0);
}

TEST_F(ControlReportPages, CommentLinesCanBringAPageToFiftySeven) {
  // Each record takes two lines here. After 25 records the page stands at 5 + 50 = 55 lines, still
  // below 56, so record 26 is put on it whole and ends at 57. Record 27 goes to the next page: a
  // record is not parted from its comment.
  const auto list = pages(print(std::vector<Transaction>(27, record(10, 1, "  NOTE  "))));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(lineCount(list[0]), 5 + 2 * 26);
  // The blanks around the comment are removed before it is printed.
  EXPECT_NE(list[0].find(line(sp(31) + "NOTE")), std::string::npos);
}

TEST_F(ControlReportPages, OnlyCreditsStillListAnEmptyChargesSection) {
  // With no income its heading is left out, but the two blank lines that close that section
  // remain. The charges section is printed with a total of 0.00, and the lines for service charges
  // and sales tax do not appear.
  const std::string bytes = print({record(23, 15)});
  const std::string summary = summaryTop() + line("") + line("") + line(sp(9) + "CHARGES:") +
                              line(sp(49) + "--------") +
                              line(sp(19) + "TOTAL CHARGES ENTERED:" + sp(8) + "    0.00") +
                              line("") + line("") +
                              line(sp(19) + "CREDITS APPLIED:" + sp(14) + "   15.00") + FF;
  // Checked first because the next line subtracts the two sizes, which are unsigned and would wrap
  // around.
  ASSERT_GE(bytes.size(), summary.size());
  EXPECT_EQ(bytes.substr(bytes.size() - summary.size()), summary);
}

TEST_F(ControlReportPages, PaymentPrintsNegativeInTheDetailAndPositiveUnderIncome) {
  const std::string bytes = print({record(3, 50)});
  EXPECT_NE(bytes.find(fitWidth("ITEM", 30) + "   0.00" + " " + "  -50.00\r\n"), std::string::npos);
  EXPECT_NE(bytes.find(line(sp(19) + "CATEGORY 3" + sp(20) + "   50.00")), std::string::npos);
  // A run with income alone has no charges section at all, unlike the run with only credits.
  EXPECT_EQ(bytes.find("CHARGES:"), std::string::npos);
}

TEST_F(ControlReportPages, RunWithoutFiguresEndsAfterTheDetail) {
  // An entry with an amount of 0 leaves all totals at zero, so no summary page follows and the
  // output ends with the form feed of the detail page.
  const std::string bytes = print({record(20, 0, "CALLED")});
  EXPECT_EQ(bytes, header(1) + line(" " "  1 07/04/96  AB12         20" + sp(1) + fitWidth("ITEM", 30) +
                                    "   0.00" + " " + "    0.00") +
                       line(sp(31) + "CALLED") + FF);
}

TEST_F(ControlReportPages, SalesTaxIsRoundedOnTheLineAndTotalledAsStored) {
  Transaction t = record(7, 10);
  // The printed line rounds 0.7251 to 0.73, but the total adds the stored values: 1.4502 prints as
  // 1.45, where adding the rounded lines would give 1.46.
  t.salesTax = 0.7251;
  const std::string bytes = print({t, t});
  EXPECT_NE(bytes.find("   0.73" " " "   10.00\r\n"), std::string::npos);
  EXPECT_EQ(totals[21], 0.7251 + 0.7251);
  EXPECT_NE(bytes.find(line(sp(19) + "SALES TAX CHARGED:" + sp(12) + "    1.45")), std::string::npos);
}

// A summary category that names none of the 23 is printed as stored and totalled nowhere.
TEST_F(ControlReportPages, SummaryCategoryOutsideTheTableIsPrintedAsStored) {
  // One number lies above the table and one below it. Category 0 takes the minus sign of a
  // payment, so 4 prints as -4.00, while category 30 prints as a charge does.
  const std::string bytes = print({record(30, 5), record(0, 4)});
  EXPECT_EQ(bytes, header(1) +
                       line(" " "  1 07/04/96  AB12         30" + sp(1) + fitWidth("ITEM", 30) +
                            "   0.00" + " " + "    5.00") +
                       line(" " "  2 07/04/96  AB12          0" + sp(1) + fitWidth("ITEM", 30) +
                            "   0.00" + " " + "   -4.00") +
                       FF);
  // With no figure totalled there is no summary page, which is why the expected text above ends
  // after one form feed.
  for (double total : totals) EXPECT_EQ(total, 0.0);
}

TEST_F(ControlReportPages, OddBytesInARecordDoNotStopTheReport) {
  // The file is written as raw bytes, 117 of 0xFF and then 50 letters, with no encoded record in
  // it. The report is asked for records 1 and 2 and has to come back complete, down to its closing
  // form feed.
  h.fixture.raw("JUNE.TRN", std::string(117, '\xff') + std::string(50, 'x'));
  TransactionFile file(h.files, "JUNE.TRN");
  const transactions::ControlReportHeading heading{"JUNE.TRN", "ACME", "CUSTOMER", "07-04-1996", 'A'};
  const std::string bytes =
      transactions::controlReportBytes(heading, file, 1, 2, summaryCategories(), totals);
  EXPECT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.back(), '\f');
}

}  // namespace
}  // namespace drav::test
