#pragma once
// Comma-separated values as RFC 4180 has them: fields with a comma, a quote or a line end are
// quoted, quotes doubled; records end with CR LF.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace drav::ctl {

std::string csvRow(const std::vector<std::string>& fields);

// Where a CSV text is not sound: 1-based row (the header is row 1) and column.
struct CsvError {
  std::size_t row = 0, column = 0;
  std::string what;
};

// Reads CSV given in pieces of any size, handing on each row as soon as it is complete, so a
// file of any size is read in the memory of one row. The rules are parseCsv's.
class CsvReader {
 public:
  using Row = std::function<void(std::vector<std::string>& fields)>;
  // False (with error()) once the text is not sound; nothing more is read then.
  bool feed(std::string_view text, const Row& row);
  // At the end of the text: the last row, when anything is on it.
  bool finish(const Row& row);
  const CsvError& error() const { return error_; }
  // The 1-based row the next character belongs to.
  std::size_t rowNumber() const { return rowNumber_; }

 private:
  bool take(char c, const Row& row);
  void endField();
  void endRow(const Row& row);

  enum class Pending { None, QuoteInQuotes, ReturnInQuotes, Return };
  std::vector<std::string> fields_;
  std::string field_;
  std::size_t rowNumber_ = 1, quoteRow_ = 0;
  bool quoted_ = false, afterQuote_ = false, fieldStarted_ = false, failed_ = false;
  Pending pending_ = Pending::None;
  CsvError error_;
};

// Reads the whole text into rows of fields; false (with `error`) at a quote left open or a
// character after a closing quote. Lines may end with CR LF, LF or CR alone; a last line end is
// optional.
bool parseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows, CsvError& error);

}  // namespace drav::ctl
