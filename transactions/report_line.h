#pragma once
// Builds one printed line by columns, as the reports lay them out: a text placed at a column is
// preceded by blanks up to it; a line already past the column (a "%" overflow) pushes the text on.
#include <string>
#include <string_view>

#include "common/platform/clock.h"

namespace drav::transactions {

class ReportLine {
 public:
  ReportLine& at(int column, std::string_view text);
  // At the column that centres the text on an 80-column page.
  ReportLine& centred(std::string_view text);
  ReportLine& add(std::string_view text) {
    line_ += text;
    return *this;
  }
  // The line with its CR LF.
  std::string str() const { return line_ + "\r\n"; }

 private:
  std::string line_;
};

inline constexpr std::string_view kFormFeed = "\f";
inline constexpr std::string_view kLineEnd = "\r\n";

// Today with a four-digit year and "-" between the parts: MM-DD-YYYY with date order "A",
// otherwise DD-MM-YYYY.
std::string reportDate(const Date& date, char dateOrder);

}  // namespace drav::transactions
