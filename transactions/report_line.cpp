// Printed lines laid out by columns.
#include "transactions/report_line.h"

#include <cstdio>

#include "common/text/money.h"
#include "common/text/text.h"

namespace drav::transactions {

// Columns count from 1: column 3 on an empty line puts two blanks before the text. A line already
// two or more characters long gets none, and the text follows directly.
ReportLine& ReportLine::at(int column, std::string_view text) {
  const std::size_t start = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
  if (line_.size() < start) line_.append(start - line_.size(), ' ');
  line_ += text;
  return *this;
}

ReportLine& ReportLine::centred(std::string_view text) {
  return at(centreColumn(text), text);
}

ReportLine recordHeading(const std::string& NOUN) {
  ReportLine line;
  line.at(3, "REC   DATE   " + NOUN + " ID    DESCRIPTION");
  return line;
}

ReportLine recordColumns(const Transaction& record, char dateOrder, std::string_view accountId,
                         double amount) {
  ReportLine line;
  // A description running past column 60 is not cut: it pushes the amount right, out of line with
  // the other rows.
  line.at(3, picture(record.recordNumber, "###"))
      .add(" ")
      .add(showDate(record.date, dateOrder))
      .add(" ")
      .add(fitWidth(accountId, 12))
      .add("  ")
      .add(record.description)
      .at(61, picture(amount, "#####.##"));
  return line;
}

std::string reportDate(const Date& date, char dateOrder) {
  const int first = dateOrder == 'A' ? date.month : date.day;
  const int second = dateOrder == 'A' ? date.day : date.month;
  char text[16];
  // The remainders keep the parts to two, two and four digits, so the text fits the buffer: 5
  // March 2024 gives 03-05-2024 with 'A', otherwise 05-03-2024.
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", first % 100, second % 100, date.year % 10000);
  return text;
}

}  // namespace drav::transactions
