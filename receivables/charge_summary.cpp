/*
 * Turns a page's category totals into the closing lines of a statement and into the sums and
 * register lines kept about it. The amounts are worked out first, from the totals, the carried
 * balance and the period's charges; the page is then printed from them, and the same amounts go to
 * the record keeper. That keeper adds up statement after statement in memory, so its final write
 * must follow the last statement of the pass. Once a statement is recorded, the page's totals are
 * cleared and its number advanced for the next one.
 */
#include "receivables/charge_summary.h"

#include <cmath>

#include "common/text/money.h"
#include "common/text/text.h"
#include "common/data/billing_register.h"
#include "common/data/summary_categories.h"
#include "receivables/receivables_state.h"

namespace drav::receivables {
namespace {

// Drops what floating-point sums leave behind: 0.004 and -0.004 both become 0, so a settled
// account does not show as a tiny debt or credit.
double belowACentIsZero(double value) {
  return std::fabs(value) < 0.01 ? 0 : value;
}

std::string moneyText(double value) {
  return picture(centsRounding(value), kMoneyPicture);
}

void printMoneyLine(PrintTargets& out, const std::string& label, double value) {
  out.at(10, label);
  out.at(50, moneyText(value));
  out.lineEnd();
}

// The settings get the statement number at once, while the number bound for the file waits in the
// records until they are written.
void recordStatement(StatementPrinter& printer, StatementRecords& records, Settings& settings,
                     const ChargeSummary& summary) {
  StatementPage& page = printer.page();
  page.openStatement = false;
  settings.record.lastStatementNumber = page.statementNumber;
  records.add(page.totals, page.statementNumber,
              {page.statementNumber, printer.setup().todayText, page.accountId,
               summary.previousBalance, summary.payments, page.periodCharges,
               summary.amountNowDue});
}

// Register lines collect up to this before they are appended.
constexpr std::size_t kRegisterBlock = 64 * 1024;

}  // namespace

// Payments are added into the previous balance and taken off again, so the amount due comes to
// carried balance plus period charges, apart from rounding. With payments 30, carried 70, charges
// 50, tax 4 and period charges 60, the previous balance is 100, the previous charges are 60 - 50 -
// 4 = 6, and the amount due is 50 + 6 + 100 - 30 + 4 = 130.
ChargeSummary computeChargeSummary(const CategoryTotals& totals, double carriedBalance,
                                   double periodCharges) {
  ChargeSummary s;
  for (int k = 1; k <= 6; ++k) s.payments += totals[k];
  s.previousBalance = s.payments + carriedBalance;
  for (int k = 7; k <= 20; ++k) s.charges += totals[k];
  s.previousChargesThisPeriod = belowACentIsZero(
      periodCharges - s.charges - totals[kSalesTaxSummary] - totals[kServiceChargeSummary]);
  s.amountNowDue = belowACentIsZero(
      centsRounding(s.charges + s.previousChargesThisPeriod + s.previousBalance - s.payments +
                    totals[kSalesTaxSummary] + totals[kServiceChargeSummary]));
  return s;
}

void StatementRecords::add(const CategoryTotals& totals, double statementNumber,
                           const RegisterEntry& entry) {
  auto addTo = [&](std::optional<CategoryTotals>& sums, const std::string& path) {
    if (!sums) {
      sums.emplace();
      // A file that cannot be read counts as all zeros, and the sums start from there.
      if (!readCategoryTotals(fs_, path, *sums)) *sums = {};
    }
    for (int k = 1; k <= kSummaryCategories; ++k) (*sums)[k] += totals[k];
  };
  addTo(billingSums_, files_.billingSummaryFile);
  addTo(runSums_, files_.runSummaryFile);
  lastStatementNumber_ = statementNumber;
  registerLines_ += encodeRegisterLine(entry);
  // A full block is appended and emptied here, so the final write adds only the remaining lines
  // and the register keeps statement order.
  if (registerLines_.size() >= kRegisterBlock) {
    appendToFile(fs_, files_.registerFile, registerLines_);
    registerLines_.clear();
  }
}

// An empty optional means no statement was added, and its file is left alone. Resetting them makes
// a later add read the files afresh instead of adding to old sums.
void StatementRecords::write() {
  if (billingSums_) writeCategoryTotals(fs_, files_.billingSummaryFile, *billingSums_);
  if (runSums_) writeCategoryTotals(fs_, files_.runSummaryFile, *runSums_);
  if (lastStatementNumber_) writeLastStatementNumber(fs_, *lastStatementNumber_);
  if (!registerLines_.empty()) appendToFile(fs_, files_.registerFile, registerLines_);
  billingSums_.reset();
  runSums_.reset();
  lastStatementNumber_.reset();
  registerLines_.clear();
}

// With a rate of 0.1 and a minimum amount of 20, 15 due asks for 15, 150 due asks for 20 and 300
// due asks for 30.
double minimumPayment(double amountNowDue, double rate, double minimumAmount) {
  if (amountNowDue < minimumAmount) return amountNowDue;
  const double share = rate * amountNowDue;
  return share > minimumAmount ? share : minimumAmount;
}

int summaryLineCount(const CategoryTotals& totals, bool minimumPaymentOn) {
  int lines = 10;
  for (int k = 7; k <= kSummaryCategories; ++k)
    if (totals[k] != 0) ++lines;
  return lines + (minimumPaymentOn ? 2 : 0);
}

void summaryOfCharges(StatementPrinter& printer, StatementRecords& records, Settings& settings) {
  PrintTargets& out = printer.out();
  StatementPage& page = printer.page();
  const StatementSetup& setup = printer.setup();
  const SystemRecord& record = settings.record;
  const bool formF = setup.form.code == 'F';
  const bool minimumOn = record.minimumPaymentRate > 0;
  const CategoryTotals& totals = page.totals;

  // Checked before anything is printed, so the summary is not split across pages. With a form
  // length of 66 and the counter at 45, 16 lines are free: a count of 16 stays, 17 starts a new
  // page.
  if (summaryLineCount(totals, minimumOn) > setup.form.formLength - out.lineCounter - 5) {
    printer.pageFoot();
    printer.pageHead();
  }
  out.lineEnd();
  const ChargeSummary s = computeChargeSummary(totals, page.carriedBalance, page.periodCharges);
  if (formF && s.charges != 0) {
    out.at(10, "SUMMARY OF CHARGES:");
    for (int k = 7; k <= 20; ++k) {
      if (totals[k] == 0) continue;
      out.at(15, trim(setup.summary.names[k]));
      out.at(50, moneyText(totals[k]));
      out.lineEnd();
    }
    out.at(50, "---------");
  }
  std::string periodWord = trim(setup.billingPeriod);
  if (periodWord.empty()) periodWord = "BILLING";
  if (formF) printMoneyLine(out, "PREVIOUS BALANCE:", s.previousBalance);
  // Form F prints the previous balance first, so this line carries "PLUS"; on other forms it leads
  // and the balance follows with the "PLUS".
  printMoneyLine(out, std::string(formF ? "PLUS " : "") + "TOTAL CHARGES THIS " + periodWord + ":",
                 s.charges);
  if (centsRounding(s.previousChargesThisPeriod) != 0)
    printMoneyLine(out, "PLUS PREVIOUS CHARGES THIS PERIOD:", s.previousChargesThisPeriod);
  if (!formF) printMoneyLine(out, "PLUS PREVIOUS BALANCE:", s.previousBalance);
  printMoneyLine(out, "LESS PAYMENTS:", -s.payments);
  if (totals[kSalesTaxSummary] != 0)
    printMoneyLine(out, "PLUS SALES TAX:", totals[kSalesTaxSummary]);
  if (totals[kServiceChargeSummary] != 0)
    printMoneyLine(out, "PLUS SERVICE CHARGE:", totals[kServiceChargeSummary]);
  out.at(50, "---------");

  page.amountNowDue = s.amountNowDue;
  out.at(10, s.amountNowDue < 0 ? "CREDIT - DO NOT PAY:" : "AMOUNT NOW DUE:");
  out.at(45, ">> ");
  out.text(setup.currency + moneyText(s.amountNowDue) + "  <<");
  out.lineEnd();
  if (minimumOn) {
    const double minimum = centsRounding(
        minimumPayment(s.amountNowDue, record.minimumPaymentRate, record.minimumPaymentAmount));
    out.lineEnd();
    out.at(10, "MINIMUM PAYMENT: ");
    out.text(setup.currency + moneyText(minimum));
    out.lineEnd();
  }

  // Recording comes before the two resets because it reads the totals and the statement number
  // from the page.
  recordStatement(printer, records, settings, s);
  page.totals = {};
  page.statementNumber += 1;
}

}  // namespace drav::receivables
