#include "transactions/posting_register.h"

#include <cstdio>

#include "common/console/money.h"
#include "common/console/text.h"

namespace drav::transactions {

PrintedLine& PrintedLine::at(int column, std::string_view text) {
  if (static_cast<int>(text_.size()) < column - 1) text_.resize(column - 1, ' ');
  text_ += text;
  return *this;
}

PrintedLine& PrintedLine::centred(std::string_view text) { return at(centreColumn(text), text); }

PrintedLine& PrintedLine::add(std::string_view text) {
  text_ += text;
  return *this;
}

std::string printedDate(const Date& today, char dateOrder) {
  char text[32];
  if (dateOrder == 'A')
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", today.month, today.day, today.year);
  else
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", today.day, today.month, today.year);
  return text;
}

namespace {
constexpr int kLinesPerPage = 57;
constexpr char kFormFeed[] = "\f";
}  // namespace

void PostingRegister::open() { printing_ = printer_.beginJob(); }

void PostingRegister::close() {
  if (printing_) printer_.endJob();
  printing_ = false;
}

void PostingRegister::print(std::string_view line) {
  if (!printing_) return;
  printer_.write(line);
  printer_.write("\r\n");
}

void PostingRegister::formFeed() {
  if (printing_) printer_.write(kFormFeed);
}

void PostingRegister::header() {
  print("");
  print(PrintedLine().centred(settings_.record.companyName).text());
  print(PrintedLine()
            .at(5, printedDate(today_, settings_.dateOrder()))
            .centred("TRANSACTION POSTING REGISTER")
            .at(67, "Page")
            .add(picture(page_, "##"))
            .text());
  print(PrintedLine().centred(fileTitle_).text());
  print("");
  print(PrintedLine()
            .at(3, "REC   DATE   " + settings_.NOUN + " ID    DESCRIPTION")
            .at(62, "AMOUNT    BALANCE")
            .text());
  lineCount_ += 5;
  ++page_;
}

void PostingRegister::line(const PostedRecord& posted) {
  if (lineCount_ == 0) header();
  const Transaction& record = posted.record;
  print(PrintedLine()
            .at(3, picture(record.recordNumber, "###"))
            .add(" " + showDate(record.date, settings_.dateOrder()) + " ")
            .add(fitWidth(posted.account.id, 12))
            .add("  ")
            .add(record.description)
            .at(61, picture(posted.signedAmount, "#####.##"))
            .add("  ")
            .add(picture(posted.account.totalAccount(), "#####.##"))
            .text());
  if (++lineCount_ > kLinesPerPage) {
    formFeed();
    lineCount_ = 0;
  }
}

void PostingRegister::totals(const PostingTotals& totals) {
  if (totals.posted == 0) return;
  print("");
  print("");
  print(PrintedLine()
            .at(10, picture(totals.posted, "###"))
            .add(" Transactions Posted For A Total Of:")
            .text());
  print(PrintedLine().at(33, "CHARGES: ").add(picture(totals.charges, "#####.##")).text());
  print(PrintedLine().at(33, "INCOME:  ").add(picture(totals.income, "#####.##")).text());
  print(PrintedLine().at(33, "CREDITS: ").add(picture(totals.credits, "#####.##")).text());
  formFeed();
}

}  // namespace drav::transactions
