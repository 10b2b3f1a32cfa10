// The transaction control report: detail pages and the summary page.
#include "transactions/control_report.h"

#include <cmath>

#include "common/console/editors.h"
#include "common/text/money.h"
#include "common/text/text.h"
#include "common/data/summary_categories.h"
#include "transactions/report_line.h"

namespace drav::transactions {
namespace {

// Prints a run of transaction records with their totals. printControlReport waits for the paper to
// be aligned, lets controlReportBytes read the run's records from the file, and sends the finished
// text to the printer as one job. While reading, each record becomes a detail line and its figures
// go into the shared totals, from which summaryPage then builds the closing page. The totals are
// added to and not reset on the way, so clearControlTotals has to come before a new run.
constexpr int kDetailLinesPerPage = 55;  // a form feed once a page holds more than this

// Maps a stored category to its slot in the totals; 0 means that the amount is counted in no slot.
// The value is rounded first, so 6.6 lands in slot 7. The finite test has to precede lround, which
// has no defined result for NaN or infinity.
int summaryIndex(float summaryCategory) {
  if (!std::isfinite(summaryCategory)) return 0;
  const long n = std::lround(summaryCategory);
  return n >= 1 && n <= kSummaryCategories ? static_cast<int>(n) : 0;
}

std::string pageHeader(const ControlReportHeading& heading, int page) {
  std::string out = ReportLine().at(27, "TRANSACTION CONTROL REPORT").str();
  out += ReportLine().centred(heading.fileTitle).str();
  out += ReportLine()
             .at(5, heading.date)
             .centred(heading.companyName)
             .at(65, "Page ")
             .add(picture(page, "##"))
             .str();
  out += ReportLine().str();
  out += ReportLine()
             .at(2, "REC   DATE    " + heading.NOUN)
             .at(29, "SC")
             .at(35, "DESCRIPTION/COMMENT")
             .at(65, "TAX")
             .at(72, "AMOUNT")
             .str();
  return out;
}

// Payments (summary categories below 7) print negative. The summary category is printed as
// stored, also when it names none of the 23.
std::string detailLine(const Transaction& t, char dateOrder) {
  // Only the printed figure changes sign. A payment of 50 shows as -50.00 here, while
  // controlReportBytes adds +50 to its total, so income is positive on the summary page.
  const double shown = t.summaryCategory < 7 ? -t.amount : t.amount;
  return ReportLine()
      .at(2, picture(t.recordNumber, "###"))
      .add(" ")
      .add(showDate(t.date, dateOrder))
      .add("  ")
      .add(fitWidth(t.accountId, 12))
      .add(" ")
      .add(picture(t.summaryCategory, "##"))
      .at(32, fitWidth(t.description, 30))
      .at(62, picture(centsRounding(t.salesTax), "####.##"))
      .at(70, picture(shown, "#####.##"))
      .str();
}

std::string figureLine(std::string_view label, double value) {
  return ReportLine().at(20, label).at(50, picture(value, "#####.##")).str();
}

// Returns an empty string when every slot it tests is exactly 0, so such a run gets no summary
// page. A figure line appears only for a total other than 0.
std::string summaryPage(const ControlReportHeading& heading, const SummaryCategories& summary,
                        const std::array<double, 24>& totals) {
  bool income = false, charges = false;
  for (int sc = 1; sc <= 6; ++sc) income = income || totals[sc] != 0;
  for (int sc = 7; sc <= kCreditSummary; ++sc) charges = charges || totals[sc] != 0;
  if (!income && !charges) return {};

  const std::string empty = ReportLine().str();
  std::string out = empty;
  out += ReportLine().centred("TRANSACTION CONTROL REPORT SUMMARY").str();
  out += ReportLine().centred(heading.fileTitle).str();
  out += ReportLine().centred(fitWidth(heading.date, 10)).str();
  out += empty + empty;
  const std::string rule = ReportLine().at(50, "--------").str();
  if (income) {
    out += ReportLine().at(10, "INCOME:").str();
    double sum = 0;
    for (int sc = 1; sc <= 6; ++sc) {
      if (totals[sc] == 0) continue;
      out += figureLine(summary.names[sc], totals[sc]);
      sum += totals[sc];
    }
    out += rule + figureLine("TOTAL INCOME ENTERED:", sum);
  }
  out += empty + empty;
  if (charges) {
    out += ReportLine().at(10, "CHARGES:").str();
    double sum = 0;
    for (int sc = 7; sc <= kServiceChargeSummary; ++sc) {
      // Sales tax stays out of this sum and has its own line further down. Service charges are
      // part of the sum and are shown once more below it.
      if (sc == kSalesTaxSummary || totals[sc] == 0) continue;
      out += figureLine(summary.names[sc], totals[sc]);
      sum += totals[sc];
    }
    out += rule + figureLine("TOTAL CHARGES ENTERED:", sum) + empty + empty;
  }
  if (totals[kServiceChargeSummary] != 0)
    out += figureLine("SERVICE CHARGES APPLIED:", totals[kServiceChargeSummary]) + empty + empty;
  if (totals[kSalesTaxSummary] != 0)
    out += figureLine("SALES TAX CHARGED:", totals[kSalesTaxSummary]);
  if (totals[kCreditSummary] != 0)
    out += figureLine("CREDITS APPLIED:", totals[kCreditSummary]);
  out += kFormFeed;
  return out;
}

}  // namespace

void clearControlTotals(TransactionsState& state) {
  state.controlTotals.fill(0);
  state.savedCount = 0;
}

std::string controlReportBytes(const ControlReportHeading& heading, TransactionFile& file,
                               int first, int last, const SummaryCategories& summary,
                               std::array<double, 24>& totals) {
  std::string out;
  int page = 1, lines = 0;
  for (int r = first; r <= last; ++r) {
    if (lines == 0) {
      out += pageHeader(heading, page++);
      // The five header lines count towards the page. Records without comments fill it after 51 of
      // them: 5 + 51 = 56, which is above 55.
      lines = 5;
    }
    Transaction t;
    file.read(r, t);
    out += detailLine(t, heading.dateOrder);
    if (const int sc = summaryIndex(t.summaryCategory)) totals[sc] += t.amount;
    // Tax goes to its own slot whatever the record's category.
    totals[kSalesTaxSummary] += t.salesTax;
    ++lines;
    if (const std::string comment = trim(t.comment); !comment.empty()) {
      out += ReportLine().at(32, comment).str();
      ++lines;
    }
    // Tested after the comment line, so a record and its comment share a page, which may reach 57
    // lines. With lines at 0 the next header waits for another record, so no page holds a header
    // alone.
    if (lines > kDetailLinesPerPage) {
      out += kFormFeed;
      lines = 0;
    }
  }
  if (lines > 0) out += kFormFeed;
  return out + summaryPage(heading, summary, totals);
}

void printControlReport(TransactionsState& state) {
  if (state.lastWrittenRecord < state.firstRecordOfRun) return;
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.clear();
  console.write(7, 10, "Align Paper and press key when ready ...");
  console.waitForKey();
  // Reset before the ESC test, so the count returns to 0 even when the operator declines the
  // report.
  state.savedCount = 0;
  if (console.escapeFlag()) return;

  const ControlReportHeading heading{state.transactionFileName, state.settings.record.companyName,
                                     state.settings.NOUN,
                                     reportDate(state.today, state.dateOrder()), state.dateOrder()};
  TransactionFile file = state.transactionFile();
  // The text is complete before the job is opened, so the totals have grown even when beginJob
  // fails.
  const std::string bytes =
      controlReportBytes(heading, file, state.firstRecordOfRun, state.lastWrittenRecord,
                         state.summary, state.controlTotals);
  Printer& printer = state.platform.printer;
  if (!printer.beginJob()) return;
  printer.write(bytes);
  printer.endJob();
}

}  // namespace drav::transactions
