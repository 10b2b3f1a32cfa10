/*
 * Cuts a stream of printer bytes into pages. feed() gathers characters into a line, endLine()
 * moves the line onto the page, and endPage() hands the page to the callback, so the bytes may
 * arrive in pieces of any size. finish() must come last, since it gives out a page that neither a
 * form feed nor a full form has ended.
 */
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

void PageSplitter::endLine() {
  page_.push_back(std::move(line_));
  line_.clear();
  lineStarted_ = false;
  formFull_ = formLength_ > 0 && static_cast<int>(page_.size()) >= formLength_;
  if (formFull_) endPage();
}

void PageSplitter::endPage() {
  PrintedPage done = std::move(page_);
  page_.clear();
  pageDone_(std::move(done));
}

void PageSplitter::feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\n') {
      endLine();
    } else if (c == '\f') {
      if (lineStarted_) endLine();
      // A form feed right after a full form adds no blank page: at length 42 the 42nd line feed
      // ends the page and sets formFull_, and the form feed only clears it. A second form feed
      // does give an empty page.
      if (!page_.empty() || !formFull_) endPage();
      formFull_ = false;
    } else if (c != '\r') {
      // A carriage return belongs to the line end (or prints over the line): it adds nothing.
      if (line_.size() < kWidestPrintedLine) line_ += c;
      lineStarted_ = true;
      formFull_ = false;
    }
  }
}

void PageSplitter::finish() {
  if (lineStarted_) {
    page_.push_back(std::move(line_));
    line_.clear();
    lineStarted_ = false;
  }
  if (!page_.empty()) endPage();
}

std::vector<PrintedPage> splitPages(std::string_view bytes, int formLength) {
  std::vector<PrintedPage> pages;
  PageSplitter splitter(formLength, [&](PrintedPage&& page) { pages.push_back(std::move(page)); });
  splitter.feed(bytes);
  splitter.finish();
  return pages;
}

}  // namespace drav
