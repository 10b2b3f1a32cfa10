#pragma once
// Builds one printed line by columns, as the reports lay them out: a text placed at a column is
// preceded by blanks up to it; a line already past the column (a "%" overflow) pushes the text on.
#include <string>
#include <string_view>

#include "common/data/transaction_file.h"
#include "common/platform/clock.h"
#include "common/platform/printer.h"

namespace drav::transactions {

class ReportLine {
 public:
  // Room for a line of the page and its CR LF, so that building it allocates once.
  ReportLine() { line_.reserve(96); }
  ReportLine& at(int column, std::string_view text);
  // At the column that centres the text on an 80-column page.
  ReportLine& centred(std::string_view text);
  ReportLine& add(std::string_view text) {
    line_ += text;
    return *this;
  }
  // The line with its CR LF.
  std::string str() const {
    std::string text;
    text.reserve(line_.size() + 2);
    text += line_;
    text += "\r\n";
    return text;
  }

 private:
  std::string line_;
};

inline constexpr std::string_view kFormFeed = "\f";
inline constexpr std::string_view kLineEnd = "\r\n";

// A report's print job. When the printer cannot be reached the run goes on and nothing is printed.
class ReportJob {
 public:
  explicit ReportJob(Printer& printer) : printer_(printer) {}
  void open() { printing_ = printer_.beginJob(); }
  void close() {
    if (printing_) printer_.endJob();
    printing_ = false;
  }
  void print(std::string_view text) {
    if (printing_) printer_.write(text);
  }
  void formFeed() { print(kFormFeed); }

 private:
  Printer& printer_;
  bool printing_ = false;
};

// The columns the delete report and the posting register share: the column heading up to the
// description (the amount's heading goes at column 62), and a record's number, date, account ID
// and description with the amount at column 61.
ReportLine recordHeading(const std::string& NOUN);
ReportLine recordColumns(const Transaction& record, char dateOrder, std::string_view accountId,
                         double amount);

// Today with a four-digit year and "-" between the parts: MM-DD-YYYY with date order "A",
// otherwise DD-MM-YYYY.
std::string reportDate(const Date& date, char dateOrder);

}  // namespace drav::transactions
