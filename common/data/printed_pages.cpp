#include "common/data/printed_pages.h"

namespace drav {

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
    if (c == kLineFeed) {
      endLine();
    } else if (c == kFormFeed) {
      if (lineStarted_) endLine();
      if (!page_.empty() || !formFull_) endPage();
      formFull_ = false;
    } else if (c != kCarriageReturn) {
      // A carriage return belongs to the line end (or prints over the line): it adds nothing.
      // A control byte is no character: it keeps its column as a blank.
      if (line_.size() < kWidestPrintedLine)
        line_ += isPrinterControl(static_cast<unsigned char>(c)) ? ' ' : c;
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
