#pragma once
// The PDF libharu makes of printed pages, set exactly as the program set them with it before it
// wrote its PDFs itself: the reference that every byte of ours is held to.
#include <hpdf.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/printed_pages.h"
#include "common/platform/printer.h"
#include "common/program/pdf_document.h"

namespace drav::test {

// Made in memory, or with `path` written to that file and read back (as the file was saved).
inline std::string libharuPdf(const std::vector<PrintedPage>& pages, Paper paper, bool longDocument,
                              const std::string& path = "") {
  HPDF_Doc doc = HPDF_New(nullptr, nullptr);
  if (doc == nullptr) return "";
  HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
  if (longDocument) HPDF_SetPagesConfiguration(doc, 1000);
  HPDF_Font font = HPDF_GetFont(doc, "Courier", "WinAnsiEncoding");
  const double width = paper == Paper::A4 ? 595.276 : 612.0;
  const double height = paper == Paper::A4 ? 841.89 : 792.0;
  const double left = (width - 80 * 7.2) / 2;
  const double top = 18.0;
  const std::vector<PrintedPage> blank{PrintedPage{}};
  for (const PrintedPage& lines : pages.empty() ? blank : pages) {
    HPDF_Page page = HPDF_AddPage(doc);
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(width));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(height));
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, 12.0f);
    const auto fits = static_cast<std::size_t>((height - top) / 12.0);
    for (std::size_t n = 0; n < lines.size() && n < fits; ++n) {
      std::string shown;
      for (unsigned char byte : std::string_view(lines[n]).substr(0, kWidestPrintedLine))
        shown += static_cast<char>(winAnsiFromCp437(byte));
      const std::size_t end = shown.find_last_not_of(' ');
      if (end == std::string::npos) continue;
      shown.resize(end + 1);
      const double baseline = height - top - 12.0 * static_cast<double>(n) - 9.0;
      HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(left), static_cast<HPDF_REAL>(baseline),
                        shown.c_str());
    }
    HPDF_Page_EndText(page);
  }
  std::string bytes;
  if (!path.empty()) {
    if (HPDF_SaveToFile(doc, path.c_str()) == HPDF_OK) {
      std::ifstream file(path, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
  } else if (HPDF_SaveToStream(doc) == HPDF_OK) {
    bytes.resize(HPDF_GetStreamSize(doc));
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
    HPDF_ResetStream(doc);
    HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
    bytes.resize(size);
  }
  HPDF_Free(doc);
  return bytes;
}

}  // namespace drav::test
