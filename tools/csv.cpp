/*
 * Writes rows as CSV text and reads CSV back one character at a time. feed passes characters to
 * take, which builds field_, collects finished fields in fields_ and calls the row callback at a
 * line end. What take cannot decide yet waits in pending_, so pieces may be cut anywhere, even
 * between CR and LF. finish must follow the last feed, to settle that state and hand on an
 * unterminated last row.
 */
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

void CsvReader::endField() {
  fields_.push_back(std::move(field_));
  // A moved-from string has an unspecified value, so it is emptied before the next field.
  field_.clear();
  afterQuote_ = false;
  fieldStarted_ = false;
}

void CsvReader::endRow(const Row& row) {
  endField();
  row(fields_);
  fields_.clear();
}

// One character, with the one before it still undecided in `pending_`: a quote in a quoted field
// (doubled, or the closing one) and a CR (the line end's own before LF, or a line end alone).
bool CsvReader::take(char c, const Row& row) {
  switch (pending_) {
    case Pending::QuoteInQuotes:
      pending_ = Pending::None;
      if (c == '"') {
        field_ += '"';
        return true;
      }
      quoted_ = false;
      afterQuote_ = true;
      break;
    case Pending::ReturnInQuotes:
      pending_ = Pending::None;
      // The CR is already in field_; only the count waited, so that CR LF counts once, by the LF
      // below.
      if (c != '\n') ++rowNumber_;
      break;
    case Pending::Return:
      pending_ = Pending::None;
      if (c == '\n') break;  // the LF ends the row
      endRow(row);           // a CR alone ends a row too (older spreadsheets)
      ++rowNumber_;
      // This leaves only the switch: c is still read below, as the first character of the next
      // row.
      break;
    case Pending::None:
      break;
  }
  if (quoted_) {
    if (c == '"') {
      pending_ = Pending::QuoteInQuotes;
    } else {
      if (c == '\n') ++rowNumber_;
      if (c == '\r') pending_ = Pending::ReturnInQuotes;
      field_ += c;
    }
    return true;
  }
  if (c == ',') {
    endField();
  } else if (c == '\r') {
    pending_ = Pending::Return;
  } else if (c == '\n') {
    endRow(row);
    ++rowNumber_;
  } else if (afterQuote_) {
    error_ = {rowNumber_, fields_.size() + 1, "a character follows the closing quote"};
    return false;
  } else if (c == '"' && !fieldStarted_) {
    quoted_ = true;
    quoteRow_ = rowNumber_;
    fieldStarted_ = true;
  } else {
    field_ += c;
    fieldStarted_ = true;
  }
  return true;
}

bool CsvReader::feed(std::string_view text, const Row& row) {
  for (std::size_t i = 0; i < text.size() && !failed_; ++i) failed_ = !take(text[i], row);
  return !failed_;
}

bool CsvReader::finish(const Row& row) {
  if (failed_) return false;
  switch (pending_) {
    case Pending::QuoteInQuotes:
      quoted_ = false;
      afterQuote_ = true;
      break;
    case Pending::ReturnInQuotes:
      ++rowNumber_;
      break;
    case Pending::Return:
      endRow(row);
      ++rowNumber_;
      break;
    case Pending::None:
      break;
  }
  pending_ = Pending::None;
  if (quoted_) {
    error_ = {quoteRow_, fields_.size() + 1, "a quote is left open"};
    failed_ = true;
    return false;
  }
  // After "a," no field has begun but fields_ holds one, so the row still gets its empty second
  // field. After a final line end all three tests fail and no extra row appears.
  if (fieldStarted_ || afterQuote_ || !fields_.empty()) endRow(row);
  return true;
}

bool parseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows, CsvError& error) {
  rows.clear();
  CsvReader reader;
  const CsvReader::Row take = [&](std::vector<std::string>& fields) {
    rows.push_back(std::move(fields));
  };
  if (reader.feed(text, take) && reader.finish(take)) return true;
  // Rows completed before the error stay in `rows`.
  error = reader.error();
  return false;
}

}  // namespace drav::ctl
