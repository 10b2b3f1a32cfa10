#include "receivables/statement_setup.h"

#include <algorithm>

#include "common/console/text.h"

namespace drav::receivables {

FormLayout formLayoutFor(char formCode) {
  switch (formCode) {
    case 'A': return {formCode, 34, 42};
    case 'B':
    case 'G': return {formCode, 55, 64};
    case 'D':
    case 'X': return {formCode, 54, 60};
    case 'E': return {formCode, 46, 60};
    case 'F': return {formCode, 51, 60};
    case 'H': return {formCode, 36, 42};
    case 'I': return {formCode, 56, 60};
    case 'J': return {formCode, 59, 64};
    default: return {formCode, 58, 64};
  }
}

Footer readFooter(FileSystem& fs, const std::string& path, FormLayout& layout) {
  Footer footer;
  std::vector<std::string> lines;
  if (!readTextLines(fs, path, lines)) return footer;
  std::size_t longest = 0;
  for (std::size_t i = 0; i < lines.size() && i < 5; ++i) {
    footer.lines.push_back(lines[i].substr(0, 70));
    longest = std::max(longest, footer.lines.back().size());
  }
  footer.column = centreColumn(static_cast<int>(longest));
  footer.inUse = longest > 0 && layout.code != 'H';
  if (footer.inUse) layout.lineLimit -= static_cast<int>(footer.lines.size()) - 1;
  return footer;
}

}  // namespace drav::receivables
