#pragma once
// Printer bytes as the pages a printer makes of them: lines end at a line feed (a carriage
// return before it is the line end's own), pages at a form feed and when a page holds the form
// length (the stream's bytes and form lengths are common/data/printer_stream's). Texts stay code
// page 437 bytes; a control byte shows as a blank.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/printer_stream.h"

namespace drav {

using PrintedPage = std::vector<std::string>;  // the lines of one page

// The columns of a line that are kept: far more than any paper shows at 10 characters per inch,
// so a line that never ends (a damaged file) costs no more than this.
inline constexpr std::size_t kWidestPrintedLine = 256;

// Pages made from bytes given in any pieces, each handed on as soon as it is complete, so that a
// file of any size is set in the memory of one page.
class PageSplitter {
 public:
  using PageDone = std::function<void(PrintedPage&&)>;
  PageSplitter(int formLength, PageDone pageDone)
      : formLength_(formLength), pageDone_(std::move(pageDone)) {}
  void feed(std::string_view bytes);
  // The last page, when anything is on it.
  void finish();

 private:
  void endLine();
  void endPage();

  int formLength_;
  PageDone pageDone_;
  PrintedPage page_;
  std::string line_;
  bool lineStarted_ = false;
  bool formFull_ = false;  // the page just ended on its form length: a form feed adds no page
};

std::vector<PrintedPage> splitPages(std::string_view bytes, int formLength);

}  // namespace drav
