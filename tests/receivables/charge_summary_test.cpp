// The summary of charges: its figures, the minimum payment, and the records each statement
// leaves in DRAV.SUM, the run summary, the system file and the billing register.
#include "receivables/charge_summary.h"

#include "common/data/billing_register.h"
#include "common/data/label_file.h"
#include "common/data/record_codec.h"
#include "tests/receivables/billing_fixture.h"

namespace drav::test {
namespace {

TEST(ChargeSummaryFigures, WorkedExample) {
  CategoryTotals totals{};
  totals[1] = 40.00;
  totals[9] = 25.00;
  totals[21] = 1.25;
  const ChargeSummary s = computeChargeSummary(totals, 100.00, 26.25);
  EXPECT_DOUBLE_EQ(s.payments, 40.00);
  EXPECT_DOUBLE_EQ(s.previousBalance, 140.00);
  EXPECT_DOUBLE_EQ(s.charges, 25.00);
  EXPECT_EQ(s.previousChargesThisPeriod, 0);
  EXPECT_DOUBLE_EQ(s.amountNowDue, 126.25);
}

// Category 6 counts as a payment and category 20 as a charge, while 22 has a term of its own in
// the amount due. The sum comes to 30.00, which is again the balance of 20.00 plus the period
// charges of 10.00. The 99.00 in category 23 must reach none of the figures.
TEST(ChargeSummaryFigures, CreditsAndServiceChargesInTheSums) {
  CategoryTotals totals{};
  totals[23] = 99.00;  // credits are printed on their lines only
  totals[22] = 1.50;
  totals[6] = 10.00;
  totals[20] = 5.00;
  const ChargeSummary s = computeChargeSummary(totals, 20.00, 10.00);
  EXPECT_DOUBLE_EQ(s.payments, 10.00);
  EXPECT_DOUBLE_EQ(s.charges, 5.00);
  EXPECT_DOUBLE_EQ(s.previousChargesThisPeriod, 10.00 - 5.00 - 1.50);
  EXPECT_DOUBLE_EQ(s.amountNowDue, 5.00 + 3.50 + 30.00 - 10.00 + 1.50);
}

// Compares with EXPECT_EQ, so a remainder such as -0.004 has to become exactly zero and not merely
// print as 0.00.
TEST(ChargeSummaryFigures, AmountsBelowACentAreZero) {
  CategoryTotals totals{};
  totals[9] = 10.004;
  const ChargeSummary s = computeChargeSummary(totals, -10.00, 10.00);
  EXPECT_EQ(s.previousChargesThisPeriod, 0);  // -0.004
  EXPECT_EQ(s.amountNowDue, 0);               // 10.004 - 0.004 - 10.00 rounds to 0
}

// The rate gives a share of the amount due, the fixed amount is its floor, and the amount due
// itself is the ceiling. 10% of 50.00 is 5.00 and rises to 10.00, 250.00 gives 25.00, and 6.00 is
// asked in full because it lies below the floor. A credit comes back unchanged.
TEST(ChargeSummaryFigures, MinimumPayment) {
  const struct {
    double due, expected;
  } cases[] = {{50.00, 10.00}, {250.00, 25.00}, {6.00, 6.00}, {-12.50, -12.50}, {10.00, 10.00}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(minimumPayment(c.due, 0.10, 10.00), c.expected) << c.due;
}

// Ten lines are needed before any category counts. Categories 7, 21 and 23 add one line each,
// giving 13, and the flag adds two more. Category 23 takes up room here although it enters no sum.
TEST(ChargeSummaryFigures, RoomNeededCountsTheCategoriesInUseFrom7) {
  CategoryTotals totals{};
  totals[1] = 5;  // payments do not count
  EXPECT_EQ(summaryLineCount(totals, false), 10);
  totals[7] = 1;
  totals[21] = 1;
  totals[23] = 1;
  EXPECT_EQ(summaryLineCount(totals, false), 13);
  EXPECT_EQ(summaryLineCount(totals, true), 15);
}

TEST(BillingRegister, LineColumns) {
  const std::string expected = Line()
                                   .at(1, "   101")
                                   .at(11, "07/04/96")
                                   .at(21, "AB12")
                                   .at(35, "  140.00")
                                   .at(46, "   40.00")
                                   .at(57, "   26.25")
                                   .at(68, "  126.25")
                                   .text +
                               "\r\n";
  // The fields are statement number, date, account, previous balance, payments, period charges and
  // amount now due, in the order of the columns above. Numbers are set flush right in their
  // columns, and reading them back drops the leading blanks.
  const RegisterEntry entry{101, "07/04/96", "AB12", 140, 40, 26.25, 126.25};
  EXPECT_EQ(encodeRegisterLine(entry), expected);
  // Read back by its columns; the amounts in cents as written.
  const RegisterLineTexts read = decodeRegisterLine(expected);
  EXPECT_EQ(read.statementNumber, "101");
  EXPECT_EQ(read.todayText, "07/04/96");
  EXPECT_EQ(read.accountId, "AB12");
  EXPECT_EQ(read.previousBalance, "140.00");
  EXPECT_EQ(read.payments, "40.00");
  EXPECT_EQ(read.periodCharges, "26.25");
  EXPECT_EQ(read.amountNowDue, "126.25");
}

// The transactions are listed out of order, CD34 first and the later of the two AB12 dates before
// the earlier, so the expected order of statements depends on the sort. Tests change the accounts,
// transactions or options before they call bill().
class ChargeSummaryRun : public BillingFixture {
 protected:
  static Account carl() {
    Account a = account("CD34", "CARL DAVIS");
    a.address1 = "9 OAK AVE";
    a.city = "PEORIA";
    a.state = "IL";
    a.zip = "61602";
    // Equals his one posted service call, so his statement has no earlier charges of the period to
    // show.
    a.charges = 10.00;
    return a;
  }
  void SetUp() override {
    accounts = {ann(), carl()};
    transactions = {
        posted("CD34", "960703", "SERVICE CALL", 10.00, 12),
        posted("AB12", "960702", "HARDWARE", 25.00, 9, 1.25),
        posted("AB12", "960701", "PAYMENT - THANK YOU", 40.00, 1),
    };
  }
};

TEST_F(ChargeSummaryRun, TwoStatementsFillTheRunSummaryRegisterAndSystemFile) {
  // Amounts from earlier runs, which DRAV.SUM must add to: category 1 ends at 5 + 40 = 45 and
  // category 12 at 7 + 10 = 17. MAY.BSM starts without them and holds this run alone.
  CategoryTotals before{};
  before[1] = 5.00;
  before[12] = 7.00;
  h.fixture.raw("DRAV.SUM", encodeCategoryTotals(before));
  h.fixture.systemFile([&](SystemRecord& r) { r = system; });
  // Taken after the system record is written and before billing, so any difference later comes
  // from the run.
  const std::string systemBefore = fileBytes("DRAV.SYS");

  EXPECT_EQ(bill().statements, 2);

  CategoryTotals run{};
  ASSERT_TRUE(readCategoryTotals(h.files, "MAY.BSM", run));
  CategoryTotals all{};
  ASSERT_TRUE(readCategoryTotals(h.files, "DRAV.SUM", all));
  for (int k = 1; k <= 23; ++k) {
    // The 1.25 given with the hardware posting is totalled in category 21, apart from the 25.00 in
    // category 9.
    const double expected = k == 1 ? 40.00 : k == 9 ? 25.00 : k == 12 ? 10.00 : k == 21 ? 1.25 : 0;
    EXPECT_DOUBLE_EQ(run[k], expected) << k;
    EXPECT_DOUBLE_EQ(all[k], expected + before[k]) << k;
  }
  // 23 doubles of 8 bytes each; category 0 is not stored.
  EXPECT_EQ(fileBytes("MAY.BSM").size(), 184u);
  EXPECT_EQ(fileBytes("DRAV.SUM").size(), 184u);

  EXPECT_EQ(fileBytes("MAY.REG"),
            encodeRegisterLine({101, "07/04/96", "AB12", 140.00, 40.00, 26.25, 126.25}) +
                encodeRegisterLine({102, "07/04/96", "CD34", 0, 0, 10.00, 10.00}));

  // Only the last statement number changed: the number of the run's last statement.
  const std::string systemAfter = fileBytes("DRAV.SYS");
  // Must hold before the offsets below are read. The statement number is the 8-byte double at 175
  // to 182, so the bytes before 175 and from 183 on have to match the old file.
  ASSERT_EQ(systemAfter.size(), systemBefore.size());
  EXPECT_DOUBLE_EQ(getDouble(systemAfter, 175), 102);
  EXPECT_EQ(systemAfter.substr(0, 175), systemBefore.substr(0, 175));
  EXPECT_EQ(systemAfter.substr(183), systemBefore.substr(183));
  // The settings in memory must keep step with the file, or the next run in the same session would
  // hand out the same numbers again.
  EXPECT_DOUBLE_EQ(settings.record.lastStatementNumber, 102);
  EXPECT_NE(h.printer.bytes.find("No.    102"), std::string::npos);
}

TEST_F(ChargeSummaryRun, MissingSummaryFilesAreCreatedWithTheFirstStatement) {
  // Leaves the CD34 service call as the one transaction to bill.
  transactions.pop_back();
  transactions.pop_back();
  bill();
  CategoryTotals all{};
  ASSERT_TRUE(readCategoryTotals(h.files, "DRAV.SUM", all));
  EXPECT_DOUBLE_EQ(all[12], 10.00);
  CategoryTotals run{};
  ASSERT_TRUE(readCategoryTotals(h.files, "MAY.BSM", run));
  EXPECT_DOUBLE_EQ(run[12], 10.00);
}

TEST_F(ChargeSummaryRun, RunSummaryGrowsOverTwoRunsFromTheSameFile) {
  bill();
  // A second run over a fresh copy of the billed file finds nothing to bill.
  EXPECT_EQ(sortAndBill().statements, 0);
  // Record 4 follows the three already billed, so this run has one new item. The expected 20.00 is
  // 10.00 from the first run plus 10.00 now, which shows that MAY.BSM is added to and not started
  // afresh.
  TransactionFile(h.files, "MAY.TRN").write(4, posted("CD34", "960705", "SERVICE CALL", 10.00, 12));
  EXPECT_EQ(sortAndBill().statements, 1);
  CategoryTotals run{};
  readCategoryTotals(h.files, "MAY.BSM", run);
  EXPECT_DOUBLE_EQ(run[12], 20.00);
}

TEST_F(ChargeSummaryRun, MinimumPaymentLine) {
  system.minimumPaymentRate = 0.10;
  system.minimumPaymentAmount = 10.00;
  // Drops the CD34 service call and leaves the two AB12 postings. 10% of her 126.25 is 12.625,
  // above the floor of 10.00, and prints as 12.63.
  transactions.erase(transactions.begin());
  bill();
  const std::string tail =
      printed({at(10, "AMOUNT NOW DUE:").at(45, ">> ").then("$ ").then("   126.25").then("  <<"),
               blank(), at(10, "MINIMUM PAYMENT: ").then("$ ").then("    12.63")},
              false);
  EXPECT_NE(h.printer.bytes.find(tail), std::string::npos);
}

// The returned goods print as -5.00 on their own line but leave the total charges at 0.00 and the
// amount due at the old balance of -12.50. An amount below zero changes the caption to the credit
// wording, and the minimum payment repeats the credit instead of rising to 10.00.
TEST_F(ChargeSummaryRun, CreditStatementWithMinimumPayment) {
  system.minimumPaymentRate = 0.10;
  system.minimumPaymentAmount = 10.00;
  Account credit = account("EF56", "EVE FOX");
  credit.presentBalance = -12.50;
  accounts = {credit};
  transactions = {posted("EF56", "960701", "RETURNED GOODS", 5.00, 23)};
  bill();
  const std::string lines = printed(
      {at(1, "  1").at(7, "07/01/96").at(18, pad("RETURNED GOODS", 30)).at(62, "    -5.00"),
       at(1, " " + std::string(70, '-')), blank(),
       at(10, "TOTAL CHARGES THIS MONTH:").at(50, "     0.00"),
       at(10, "PLUS PREVIOUS BALANCE:").at(50, "   -12.50"),
       at(10, "LESS PAYMENTS:").at(50, "     0.00"), at(50, "---------"),
       at(10, "CREDIT - DO NOT PAY:").at(45, ">> ").then("$ ").then("   -12.50").then("  <<"),
       blank(), at(10, "MINIMUM PAYMENT: ").then("$ ").then("   -12.50")},
      false);
  EXPECT_NE(h.printer.bytes.find(lines), std::string::npos);
}

// The fourth address line is empty for both customers but is still written, so each label takes
// four lines and the second begins at the fifth. Reading the file back must return that line as an
// empty string.
TEST_F(ChargeSummaryRun, MailingLabelsHoldAddressLinesOneToFour) {
  options.labels = true;
  bill();
  EXPECT_EQ(fileBytes("MAY.LBL"),
            "ANN BROWN\r\n12 ELM ST\r\nDECATUR  IL  62521\r\n\r\n"
            "CARL DAVIS\r\n9 OAK AVE\r\nPEORIA  IL  61602\r\n\r\n");
  const std::vector<Label> labels = readLabels(fileBytes("MAY.LBL"));
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[1], (Label{"CARL DAVIS", "9 OAK AVE", "PEORIA  IL  61602", ""}));
}

}  // namespace
}  // namespace drav::test
