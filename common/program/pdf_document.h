#pragma once
// Printed pages as a PDF, set as the printer sets them: a monospaced font (Courier) at 10
// characters per inch and 6 lines per inch, the page's lines from the top of the form, on Letter
// or A4 paper. Made with libharu, a PDF library that Debian keeps: small, with the standard
// fonts built in (no font files to find), so the same pages always give the same file.
#include <memory>
#include <string>
#include <vector>

#include "common/platform/printer.h"
#include "common/data/printed_pages.h"

namespace drav {

inline constexpr int kMostPagesInOneNode = 32767;

// A PDF made a page at a time. The library holds every page in memory until the file is
// written (some kilobytes a page), so a caller that sets pages without end writes them in
// parts.
class PdfPages {
 public:
  // At most kMostPagesInOneNode pages unless `longDocument`.
  explicit PdfPages(Paper paper, bool longDocument = false);
  ~PdfPages();
  PdfPages(const PdfPages&) = delete;
  PdfPages& operator=(const PdfPages&) = delete;

  // False, with problem(), once the library has stopped; nothing more is added then.
  bool add(const PrintedPage& lines);
  int pages() const { return pages_; }
  // Writes the document (one blank page when none was added) to `path`.
  bool save(const std::string& path);
  // The same document as bytes, for an e-mail attachment.
  bool saveTo(std::string& bytes);
  const std::string& problem() const { return problem_; }

 private:
  struct Document;
  std::unique_ptr<Document> doc_;
  Paper paper_;
  int pages_ = 0;
  std::string problem_;
};

// Writes the pages (code page 437 lines) to `path`; false, with `problem`, when it cannot.
bool writePdf(const std::vector<PrintedPage>& pages, Paper paper, const std::string& path,
              std::string& problem);

// The byte of the PDF's standard (WinAnsi) encoding that shows a code page 437 byte: the same
// letter where the encoding has it, a line-drawing byte as "-", "|" or "+", anything else "?".
unsigned char winAnsiFromCp437(unsigned char byte);

}  // namespace drav
