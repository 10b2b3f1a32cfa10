#include "common/platform/real/printed_pages.h"

namespace drav {
namespace {

constexpr std::size_t kFormCodeOffset = 174;  // the statement form code in the system record

}  // namespace

int formLength(char formCode) {
  switch (formCode) {
    case 'A':
    case 'H':
      return 42;
    case 'D':
    case 'E':
    case 'F':
    case 'I':
    case 'X':
      return 60;
    default:
      return 64;
  }
}

int installationFormLength(FileSystem& fs, const std::string& systemPath) {
  std::string system;
  return readWholeFile(fs, systemPath, system) && system.size() > kFormCodeOffset
             ? formLength(system[kFormCodeOffset])
             : formLength(' ');
}

std::vector<PrintedPage> splitPages(std::string_view bytes, int formLength) {
  std::vector<PrintedPage> pages;
  PrintedPage page;
  std::string line;
  bool lineStarted = false;
  bool formFull = false;  // the page just ended on its form length: a form feed adds no page
  auto endLine = [&] {
    page.push_back(std::move(line));
    line.clear();
    lineStarted = false;
    formFull = formLength > 0 && static_cast<int>(page.size()) >= formLength;
    if (formFull) pages.push_back(std::move(page)), page.clear();
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\n') {
      endLine();
    } else if (c == '\f') {
      if (lineStarted) endLine();
      if (!page.empty() || !formFull) pages.push_back(std::move(page));
      page.clear();
      formFull = false;
    } else if (c != '\r') {
      // A carriage return belongs to the line end (or prints over the line): it adds nothing.
      line += c;
      lineStarted = true;
      formFull = false;
    }
  }
  if (lineStarted) page.push_back(std::move(line));
  if (!page.empty()) pages.push_back(std::move(page));
  return pages;
}

}  // namespace drav
