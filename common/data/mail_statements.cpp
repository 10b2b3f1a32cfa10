/*
 * Pairs the statements cut from a bill disk file with the billing register lines that carry their
 * account, date and amount. mailStatements drives the work: it cuts the bill file, parses the
 * register into lines indexed by statement number, then looks up each statement by the number its
 * own head prints. Position decides only for a statement that prints no number, and only when both
 * files hold equally many. One statement without a line fails the whole file, so the caller gets a
 * full list or a problem with none.
 */
#include "common/data/mail_statements.h"

#include <charconv>
#include <map>

#include "common/text/text.h"
#include "common/data/bill_disk_file.h"
#include "common/data/billing_register.h"

namespace drav {
namespace {

// The head of a statement is within its first lines; the number stands from column 69.
constexpr int kHeadLines = 12;
constexpr std::size_t kNumberColumn = 69;

// The whole text must be one non-negative decimal: "101" gives 101, while "", "-5", "101 A" and a
// value too large for long long are refused. `number` may be written even then ("-5" leaves -5),
// so it counts only after true.
bool wholeNumber(std::string_view text, long long& number) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() && number >= 0;
}

// The number the head prints at column 69 ("No. 101", or the number alone); -1 when none.
long long printedNumber(std::string_view statement) {
  std::size_t at = 0;
  for (int line = 0; line < kHeadLines && at < statement.size(); ++line) {
    std::size_t end = statement.find('\n', at);
    if (end == std::string_view::npos) end = statement.size();
    std::string_view text = statement.substr(at, end - at);
    at = end + 1;
    while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    // The head ends with the first page.
    if (text.find('\f') != std::string_view::npos) break;
    if (text.size() < kNumberColumn) continue;
    // Columns count from 1, so column 69 is index 68; the length check above keeps that index
    // inside the line.
    std::string word = trim(text.substr(kNumberColumn - 1));
    if (word.starts_with("No. ")) word = trim(word.substr(4));
    long long number = 0;
    if (wholeNumber(word, number)) return number;
  }
  return -1;
}

struct RegisterLine {
  long long number = 0;
  RegisterLineTexts texts;
};

std::vector<RegisterLine> registerLines(std::string_view file) {
  std::vector<RegisterLine> lines;
  std::size_t at = 0;
  while (at < file.size()) {
    std::size_t end = file.find('\n', at);
    if (end == std::string_view::npos) end = file.size();
    std::string_view line = file.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    RegisterLine read{0, decodeRegisterLine(line)};
    // Lines without a statement number are dropped, so an index into the result counts statements,
    // not lines of the file; matching by position relies on this.
    if (trim(line).empty() || !wholeNumber(read.texts.statementNumber, read.number)) continue;
    lines.push_back(read);
  }
  return lines;
}

MailStatement statementOf(const RegisterLine& line, std::string printed) {
  return {line.texts.accountId, line.number, line.texts.todayText, line.texts.amountNowDue,
          std::move(printed)};
}

}  // namespace

std::string registerFileFor(const std::string& billFile) {
  // The ending matches in any case, but only an all-small "bll" gives "reg": "may.bll" becomes
  // "may.reg", "May.Bll" becomes "May.REG".
  if (billFile.size() < 4 || upperCase(billFile.substr(billFile.size() - 4)) != ".BLL") return "";
  const std::string ext = billFile.substr(billFile.size() - 3);
  return billFile.substr(0, billFile.size() - 3) + (ext == "bll" ? "reg" : "REG");
}

MailStatements mailStatements(std::string_view billFile, std::string_view registerFile,
                              const std::string& billName, const std::string& registerName) {
  MailStatements result;
  BillDiskStatements read = billDiskStatements(billFile);
  if (read.unsoundAt != std::string_view::npos) {
    result.problem = billName + " is no bill disk file from byte " +
                     std::to_string(read.unsoundAt) + " on: the statement there has no line";
    return result;
  }
  if (read.statements.empty()) {
    result.problem = billName + " holds no statements (is it a bill disk file?)";
    return result;
  }
  const std::vector<RegisterLine> lines = registerLines(registerFile);
  std::map<long long, const RegisterLine*> byNumber;
  // The map points into `lines`, which must not change from here on. Of two lines with one number
  // the later wins.
  for (const RegisterLine& line : lines) byNumber[line.number] = &line;
  for (std::size_t i = 0; i < read.statements.size(); ++i) {
    const long long number = printedNumber(read.statements[i]);
    const RegisterLine* line = nullptr;
    if (number >= 0) {
      auto found = byNumber.find(number);
      if (found != byNumber.end()) line = found->second;
    } else if (lines.size() == read.statements.size()) {
      line = &lines[i];
    }
    if (line == nullptr || line->texts.accountId.empty()) {
      result.problem = "statement " + std::to_string(i + 1) + " of " + billName +
                       (number >= 0 ? " (No. " + std::to_string(number) + ")" : "") +
                       " has no line in " + registerName +
                       ", the register billing writes beside it";
      // The statements matched so far are dropped, so a problem never comes with a partial list.
      result.statements.clear();
      return result;
    }
    result.statements.push_back(statementOf(*line, std::move(read.statements[i])));
  }
  return result;
}

std::string statementAttachmentName(const MailStatement& statement) {
  std::string name;
  for (char c : statement.accountId)
    name += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_'
                ? c
                : '_';
  return name + "-" + std::to_string(statement.number) + ".pdf";
}

}  // namespace drav
