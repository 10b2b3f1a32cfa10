#include "tools/csv.h"

namespace drav::ctl {

std::string csvRow(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& field = fields[i];
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
      line += field;
      continue;
    }
    line += '"';
    for (char c : field) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
  }
  return line + "\r\n";
}

bool parseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows, CsvError& error) {
  rows.clear();
  std::vector<std::string> row;
  std::string field;
  std::size_t rowNumber = 1, quoteRow = 0;
  bool quoted = false, afterQuote = false, fieldStarted = false;
  auto endField = [&] {
    row.push_back(field);
    field.clear();
    afterQuote = false;
    fieldStarted = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
        afterQuote = true;
      } else {
        if (c == '\n' || (c == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n'))) ++rowNumber;
        field += c;
      }
      continue;
    }
    if (c == ',') {
      endField();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;                           // the LF ends the row
    } else if (c == '\n' || c == '\r') {  // a CR alone ends a row too (older spreadsheets)
      endField();
      rows.push_back(std::move(row));
      row.clear();
      ++rowNumber;
    } else if (afterQuote) {
      error = {rowNumber, row.size() + 1, "a character follows the closing quote"};
      return false;
    } else if (c == '"' && !fieldStarted) {
      quoted = true;
      quoteRow = rowNumber;
      fieldStarted = true;
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  if (quoted) {
    error = {quoteRow, row.size() + 1, "a quote is left open"};
    return false;
  }
  if (fieldStarted || afterQuote || !row.empty()) {
    endField();
    rows.push_back(std::move(row));
  }
  return true;
}

}  // namespace drav::ctl
