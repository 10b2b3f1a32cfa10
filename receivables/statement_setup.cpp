/*
 * Works out the page measures of a billing run: the line limit and length for a form code, then
 * the footer, which takes lines away from that limit. formLayoutFor comes first, since readFooter
 * changes the layout it is given.
 */
#include "receivables/statement_setup.h"

#include <algorithm>
#include <string_view>

#include "common/text/text.h"
#include "common/data/printer_stream.h"

namespace drav::receivables {

namespace {

struct FormRow {
  std::string_view codes;
  int lineLimit;
};
// The form codes and their line limits; any other code takes the last row. The form length is
// the printer stream's.
constexpr FormRow kForms[] = {
    {"A", 34}, {"BG", 55}, {"DX", 54}, {"E", 46}, {"F", 51}, {"H", 36}, {"I", 56}, {"J", 59}, {"", 58},
};

}  // namespace

FormLayout formLayoutFor(char formCode) {
  for (const FormRow& row : kForms)
    if (row.codes.empty() || row.codes.find(formCode) != std::string_view::npos)
      return {formCode, row.lineLimit, formLength(formCode)};
  return {formCode, 58, formLength(formCode)};
}

Footer readFooter(FileSystem& fs, const std::string& path, FormLayout& layout) {
  Footer footer;
  std::vector<std::string> lines;
  if (!readTextLines(fs, path, lines)) return footer;
  std::size_t longest = 0;
  // Lines after the fifth are ignored.
  for (std::size_t i = 0; i < lines.size() && i < 5; ++i) {
    footer.lines.push_back(lines[i].substr(0, 70));
    longest = std::max(longest, footer.lines.back().size());
  }
  footer.column = centreColumn(static_cast<int>(longest));
  footer.inUse = longest > 0 && layout.code != 'H';
  // One footer line costs nothing, as the sentence it replaces also takes one; three lines lower
  // 55 to 53.
  if (footer.inUse) layout.lineLimit -= static_cast<int>(footer.lines.size()) - 1;
  return footer;
}

}  // namespace drav::receivables
