/*
 * Writes the figures of one statement as a fixed-column text line and takes such a line apart
 * again. Both directions use the same start columns, so moving one changes writing and reading
 * together, while lines already on file keep their old places. Decoding yields texts and leaves
 * turning them into numbers to the caller.
 */
#include "common/data/billing_register.h"

#include "common/text/money.h"
#include "common/text/text.h"
#include "common/data/printer_stream.h"

namespace drav {
namespace {

// Where each field starts (1-based); a field runs to the next one's start.
constexpr std::size_t kNumberColumn = 1, kTodayColumn = 11, kAccountColumn = 21,
                      kPreviousColumn = 35, kPaymentsColumn = 46, kChargesColumn = 57,
                      kDueColumn = 68;
constexpr const char* kNumberPicture = "######";
constexpr const char* kAmountPicture = "#####.##";

// Blanks up to the column where the next field starts.
void padTo(std::string& line, std::size_t column) {
  // Only lengthens: padTo(line, 11) leaves 10 characters, so the next one lands in column 11. A
  // line already longer is kept whole, and what follows moves right.
  if (line.size() < column - 1) line.resize(column - 1, ' ');
}

std::string amount(double value) {
  return picture(centsRounding(value), kAmountPicture);
}

// Columns `from` up to `to` (npos: to the end), trimmed.
std::string column(std::string_view line, std::size_t from, std::size_t to) {
  // A line that ends before the field gives an empty text. Columns 35 up to 46 are the 11
  // characters from index 34.
  if (line.size() < from) return "";
  return trim(line.substr(from - 1, to == std::string_view::npos ? to : to - from));
}

}  // namespace

std::string encodeRegisterLine(const RegisterEntry& entry) {
  std::string line = picture(entry.statementNumber, kNumberPicture);
  padTo(line, kTodayColumn);
  line += entry.todayText;
  padTo(line, kAccountColumn);
  line += entry.accountId;
  padTo(line, kPreviousColumn);
  line += amount(entry.previousBalance);
  padTo(line, kPaymentsColumn);
  line += amount(entry.payments);
  padTo(line, kChargesColumn);
  line += amount(entry.periodCharges);
  padTo(line, kDueColumn);
  line += amount(entry.amountNowDue);
  return line + std::string(kPrinterLineEnd);
}

bool appendToRegister(FileSystem& fs, const std::string& path, const RegisterEntry& entry) {
  return appendToFile(fs, path, encodeRegisterLine(entry));
}

RegisterLineTexts decodeRegisterLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // The texts go into the struct by position, so this order must match the order of the
  // RegisterLineTexts members.
  return {column(line, kNumberColumn, kTodayColumn),
          column(line, kTodayColumn, kAccountColumn),
          column(line, kAccountColumn, kPreviousColumn),
          column(line, kPreviousColumn, kPaymentsColumn),
          column(line, kPaymentsColumn, kChargesColumn),
          column(line, kChargesColumn, kDueColumn),
          column(line, kDueColumn, std::string_view::npos)};
}

}  // namespace drav
