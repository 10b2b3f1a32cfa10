#pragma once
// Printed pages as a PDF, set as the printer sets them: a monospaced font (Courier) at 10
// characters per inch and 6 lines per inch, the page's lines from the top of the form, on Letter
// or A4 paper. Courier is one of the standard fonts every reader has, so no font goes in the
// file, and the same pages always give the same bytes. The file itself is pdf_writer's.
#include <memory>
#include <string>
#include <vector>

#include "common/data/printed_pages.h"
#include "common/platform/printer.h"

namespace drav {

class PdfWriter;

inline constexpr int kMostPagesInOneNode = 32767;

// A PDF made a page at a time. Each page is compressed as it is added and kept in memory, past
// a few megabytes in a temporary file, until the document is written: beyond those megabytes a
// document holds a dozen bytes a page (where each page's objects begin).
class PdfPages {
 public:
  // At most kMostPagesInOneNode pages unless `longDocument`.
  explicit PdfPages(Paper paper, bool longDocument = false);
  ~PdfPages();
  PdfPages(const PdfPages&) = delete;
  PdfPages& operator=(const PdfPages&) = delete;

  // False, with problem(), once a page could not be made; nothing more is added then.
  bool add(const PrintedPage& lines);
  int pages() const { return pages_; }
  // Writes the document (one blank page when none was added) to `path`, once.
  bool save(const std::string& path);
  // The same document as bytes, for an e-mail attachment; save or saveTo, not both.
  bool saveTo(std::string& bytes);
  const std::string& problem() const { return problem_; }

 private:
  void writeFile(const std::string& path);

  std::string problem_;  // first, for the page store to report into
  std::unique_ptr<PdfWriter> writer_;
  Paper paper_;
  int pages_ = 0;
};

// Writes the pages (code page 437 lines) to `path`; false, with `problem`, when it cannot.
bool writePdf(const std::vector<PrintedPage>& pages, Paper paper, const std::string& path,
              std::string& problem);

// The byte of the PDF's standard (WinAnsi) encoding that shows a code page 437 byte: the same
// letter where the encoding has it, a line-drawing byte as "-", "|" or "+", anything else "?".
unsigned char winAnsiFromCp437(unsigned char byte);

}  // namespace drav
