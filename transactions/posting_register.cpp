/*
 * Prints posted records as paged lines and ends with the run's sums by kind. Everything goes
 * through one print job, and a line counter that returns to zero after a full page makes the next
 * record begin a new page with a heading. The totals come after the last record.
 */
#include "transactions/posting_register.h"

#include "common/text/money.h"
#include "common/text/text.h"
#include "transactions/report_line.h"

namespace drav::transactions {

namespace {
constexpr int kLinesPerPage = 57;
}  // namespace

void PostingRegister::open() {
  job_.open();
}

void PostingRegister::close() {
  job_.close();
}

void PostingRegister::print(std::string_view line) {
  job_.print(line);
}

void PostingRegister::formFeed() {
  job_.formFeed();
}

void PostingRegister::header() {
  print(kLineEnd);
  print(ReportLine().centred(settings_.record.companyName).str());
  print(ReportLine()
            .at(5, reportDate(today_, settings_.dateOrder()))
            .centred("TRANSACTION POSTING REGISTER")
            .at(67, "Page")
            .add(picture(page_, "##"))
            .str());
  print(ReportLine().centred(fileTitle_).str());
  print(kLineEnd);
  print(recordHeading(settings_.NOUN).at(62, "AMOUNT    BALANCE").str());
  lineCount_ += 5;
  ++page_;
}

void PostingRegister::line(const PostedRecord& posted) {
  if (lineCount_ == 0) header();
  const Transaction& record = posted.record;
  print(recordColumns(record, settings_.dateOrder(), posted.accountId, posted.signedAmount)
            .add("  ")
            .add(picture(posted.accountTotal, "#####.##"))
            .str());
  // The heading counts as 5 lines, so the 53rd record brings the count to 58, the first value
  // above 57: a full page holds 53 records.
  if (++lineCount_ > kLinesPerPage) {
    formFeed();
    lineCount_ = 0;
  }
}

void PostingRegister::totals(const PostingTotals& totals) {
  // Only a posted record brings out a heading, so with none there is no page to finish.
  if (totals.posted == 0) return;
  print(kLineEnd);
  print(kLineEnd);
  print(ReportLine()
            .at(10, picture(totals.posted, "###"))
            .add(" Transactions Posted For A Total Of:")
            .str());
  print(ReportLine().at(33, "CHARGES: ").add(picture(totals.charges, "#####.##")).str());
  print(ReportLine().at(33, "INCOME:  ").add(picture(totals.income, "#####.##")).str());
  print(ReportLine().at(33, "CREDITS: ").add(picture(totals.credits, "#####.##")).str());
  formFeed();
}

}  // namespace drav::transactions
