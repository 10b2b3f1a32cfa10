#pragma once
// Comma-separated values as RFC 4180 has them: fields with a comma, a quote or a line end are
// quoted, quotes doubled; records end with CR LF.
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

// Reads the whole text into rows of fields; false (with `error`) at a quote left open or a
// character after a closing quote. Lines may end with CR LF, LF or CR alone; a last line end is
// optional.
bool parseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows, CsvError& error);

}  // namespace drav::ctl
