#pragma once
// Expected statement pages written the way the layout describes them: each line as texts at
// columns, so every line can be checked against the form's columns by eye.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/bill_disk_file.h"
#include "common/data/transaction_file.h"

namespace drav::test {

// One printed line: at(43, "MONTH") puts MONTH at column 43 with blanks before it.
struct Line {
  std::string text;
  Line& at(int column, std::string_view s) {
    if (text.size() < static_cast<std::size_t>(column - 1)) text.resize(column - 1, ' ');
    text += s;
    return *this;
  }
  Line& then(std::string_view s) {
    text += s;
    return *this;
  }
};
inline Line at(int column, std::string_view s) {
  return Line().at(column, s);
}
inline Line blank() {
  return Line();
}

using Page = std::vector<Line>;

inline void append(Page& page, const Page& more) {
  page.insert(page.end(), more.begin(), more.end());
}
inline void blankLines(Page& page, int count) {
  for (int i = 0; i < count; ++i) page.push_back(blank());
}

// The printer's bytes of a page: every line ended by CR LF, then a form feed when asked.
inline std::string printed(const Page& page, bool formFeed) {
  std::string bytes;
  for (const Line& line : page) bytes += line.text + "\r\n";
  if (formFeed) bytes += '\f';
  return bytes;
}

// The bill disk file's bytes of a page: ordinary line ends carry a blank before CR LF; the lines
// named in `plain` (0-based) end without it (date lines of form "F", line ends forced by
// positioning). `separator`: the page starts a statement, whose first byte is the separator (it
// takes column 1 of the first line, so that line loses one of its leading blanks).
inline std::string onDisk(const Page& page, bool formFeed, const std::set<std::size_t>& plain,
                          bool separator) {
  std::string bytes;
  for (std::size_t i = 0; i < page.size(); ++i) {
    std::string text = page[i].text;
    if (i == 0 && separator)
      text = std::string(1, kStatementSeparator) + (text.empty() ? "" : text.substr(1));
    bytes += text;
    bytes += plain.count(i) ? kPrinterLineEnd : kBillDiskLineEnd;
  }
  if (formFeed) bytes += '\f';
  return bytes;
}

// A posted, unbilled, live transaction.
inline Transaction posted(const std::string& id, const std::string& date,
                          const std::string& description, double amount, int summaryCategory,
                          double salesTax = 0, const std::string& comment = "") {
  Transaction t;
  t.accountId = id;
  t.date = date;
  t.description = description;
  t.comment = comment;
  t.amount = amount;
  t.salesTax = salesTax;
  t.summaryCategory = static_cast<float>(summaryCategory);
  t.quantity = 1;
  t.posted = '0';
  t.billed = '1';
  t.deleted = '1';
  return t;
}

inline std::string pad(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

}  // namespace drav::test
