#pragma once
// Printed pages as a PDF, set as the printer sets them: a monospaced font (Courier) at 10
// characters per inch and 6 lines per inch, the page's lines from the top of the form, on Letter
// or A4 paper. Made with libharu, a PDF library that Debian keeps: small, with the standard
// fonts built in (no font files to find), so the same pages always give the same file.
#include <string>
#include <vector>

#include "common/data/local_settings.h"
#include "common/platform/real/printed_pages.h"

namespace drav {

// Writes the pages (code page 437 lines) to `path`; false, with `problem`, when it cannot.
bool writePdf(const std::vector<PrintedPage>& pages, Paper paper, const std::string& path,
              std::string& problem);

// The byte of the PDF's standard (WinAnsi) encoding that shows a code page 437 byte: the same
// letter where the encoding has it, a line-drawing byte as "-", "|" or "+", anything else "?".
unsigned char winAnsiFromCp437(unsigned char byte);

}  // namespace drav
