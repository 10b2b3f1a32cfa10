/*
 * Cuts the bytes of a bill disk file into its printed statements, finds the account id in the head
 * of each, and turns ids into usable file names. splitStatements takes the pieces from
 * billDiskStatements and passes on its unsoundAt unchanged, while accountIdOf reads the id for it
 * and for statementAccountId alike.
 */
#include "tools/bill_statements.h"

#include "common/data/bill_disk_file.h"

namespace drav::ctl {
namespace {

// The ID the head shows after the account noun ("CUSTOMER: ADAMS" from column 43 or 53).
std::string accountIdOf(std::string_view statement) {
  std::size_t at = 0;
  for (int line = 0; line < 30 && at < statement.size(); ++line) {
    std::size_t end = statement.find('\n', at);
    if (end == std::string_view::npos) end = statement.size();
    std::string_view text = statement.substr(at, end - at);
    at = end + 1;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
    const std::size_t colon = text.rfind(": ");
    if (colon == std::string_view::npos || colon < 42 || colon + 2 >= text.size()) continue;
    // An id holding a blank is passed over, and so is a colon without a capital letter right
    // before it; the search then goes on with the next line.
    const std::string_view id = text.substr(colon + 2);
    if (id.find(' ') != std::string_view::npos) continue;
    std::size_t word = colon;
    while (word > 0 && text[word - 1] >= 'A' && text[word - 1] <= 'Z') --word;
    if (word < colon) return std::string(id);
  }
  return "";
}

}  // namespace

std::string statementAccountId(std::string_view statement) {
  return accountIdOf(statement);
}

BilledStatements splitStatements(std::string_view billFile) {
  BillDiskStatements read = billDiskStatements(billFile);
  BilledStatements split{{}, read.unsoundAt};
  for (std::string& printed : read.statements) {
    // Read the id before the bytes are moved out.
    std::string id = accountIdOf(printed);
    split.statements.push_back({std::move(printed), std::move(id)});
  }
  return split;
}

std::string fileNameFor(std::string_view accountId) {
  std::string name;
  for (char c : accountId)
    name += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.'
                ? c
                : '_';
  // An empty id gives "_", and ".." gives "_..".
  if (name.empty() || name[0] == '.') name = "_" + name;
  return name;
}

}  // namespace drav::ctl
