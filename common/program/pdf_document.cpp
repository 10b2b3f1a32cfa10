#include "common/program/pdf_document.h"

#include <hpdf.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "common/text/cp437.h"

namespace drav {
namespace {

constexpr double kColumnWidth = 7.2;  // points: 10 characters per inch
constexpr double kLineHeight = 12.0;  // points: 6 lines per inch
constexpr double kFontSize = 12.0;    // Courier's advance is 0.6 em: 7.2 points at 12

// The Windows-1252 bytes of the characters above 127 that WinAnsi holds besides Latin-1.
struct Extra {
  char32_t unicode;
  unsigned char byte;
};
constexpr Extra kWinAnsiExtras[] = {{U'\u20AC', 0x80}, {U'\u0192', 0x83}, {U'\u2022', 0x95},
                                    {U'\u2020', 0x86}, {U'\u2021', 0x87}, {U'\u00B7', 0xB7}};

// The library's error in words, for the errors a printout can meet. A file error's detail is
// the system's error number.
std::string fileErrorWords(HPDF_STATUS error, HPDF_STATUS detail) {
  const int number = static_cast<int>(detail);
  if (number == ENOSPC || number == EDQUOT) return "the disk is full";
  if (number == EROFS || number == EACCES || number == EPERM)
    return "the file or its folder is read-only";
  const std::string what = error == HPDF_FILE_OPEN_ERROR ? "the file cannot be opened"
                                                         : "the file cannot be written";
  return number > 0 ? what + " (" + std::strerror(number) + ")" : what;
}

std::string pdfErrorWords(HPDF_STATUS error, HPDF_STATUS detail) {
  switch (error) {
    case HPDF_FILE_OPEN_ERROR:
    case HPDF_FILE_IO_ERROR:
      return fileErrorWords(error, detail);
    case HPDF_FAILD_TO_ALLOC_MEM:
      return "there is not enough memory";
    case HPDF_FONT_EXISTS:
    case HPDF_FONT_INVALID_WIDTHS_TABLE:
    case HPDF_INVALID_FONTDEF_DATA:
    case HPDF_INVALID_FONTDEF_TYPE:
    case HPDF_INVALID_FONT_NAME:
    case HPDF_INVALID_FONT:
    case HPDF_PAGE_FONT_NOT_FOUND:
    case HPDF_PAGE_INVALID_FONT:
    case HPDF_PAGE_INVALID_FONT_SIZE:
    case HPDF_UNSUPPORTED_FONT_TYPE:
      return "the Courier font cannot be used";
    case HPDF_PAGE_INVALID_SIZE:
    case HPDF_PAGE_OUT_OF_RANGE:
    case HPDF_PAGE_INSUFFICIENT_SPACE:
    case HPDF_PAGE_CANNOT_FIND_OBJECT:
    case HPDF_PAGE_CANNOT_GET_ROOT_PAGES:
    case HPDF_PAGE_CANNOT_SET_PARENT:
      return "a page cannot be laid out";
    default:
      return "the PDF library stopped (error " + std::to_string(error) + ", " +
             std::to_string(detail) + ")";
  }
}

void onError(HPDF_STATUS error, HPDF_STATUS detail, void* data) {
  auto* problem = static_cast<std::string*>(data);
  if (problem->empty()) *problem = pdfErrorWords(error, detail);
}

double paperWidth(Paper paper) {
  return paper == Paper::A4 ? 595.276 : 612.0;
}
double paperHeight(Paper paper) {
  return paper == Paper::A4 ? 841.89 : 792.0;
}

// Pages per node of the page tree of a long document (the library holds at most 32767 entries
// in one node; a shorter document keeps its pages in the one node, as it always has).
constexpr HPDF_UINT kPagesPerNode = 1000;

}  // namespace

unsigned char winAnsiFromCp437(unsigned char byte) {
  if (byte >= 32 && byte < 127) return byte;
  const char32_t c = byte == 0 ? U' ' : cp437ToUnicode(byte);
  if (c >= 0xA0 && c <= 0xFF) return static_cast<unsigned char>(c);
  for (const Extra& extra : kWinAnsiExtras)
    if (extra.unicode == c) return extra.byte;
  if (c == U'\u2500' || c == U'\u2550') return '-';
  if (c == U'\u2502' || c == U'\u2551') return '|';
  if (c >= U'\u2500' && c <= U'\u257F') return '+';
  if (c >= U'\u2580' && c <= U'\u259F') return '#';
  return '?';
}

struct PdfPages::Document {
  HPDF_Doc doc = nullptr;
  HPDF_Font font = nullptr;
  ~Document() {
    if (doc != nullptr) HPDF_Free(doc);
  }
};

PdfPages::PdfPages(Paper paper, bool longDocument) : doc_(std::make_unique<Document>()), paper_(paper) {
  doc_->doc = HPDF_New(onError, &problem_);
  if (doc_->doc == nullptr) {
    problem_ = "the PDF library cannot start";
    return;
  }
  HPDF_SetCompressionMode(doc_->doc, HPDF_COMP_ALL);
  if (longDocument) HPDF_SetPagesConfiguration(doc_->doc, kPagesPerNode);
  doc_->font = HPDF_GetFont(doc_->doc, "Courier", "WinAnsiEncoding");
  if (doc_->font == nullptr && problem_.empty()) problem_ = "the PDF library has no Courier";
}

PdfPages::~PdfPages() = default;

bool PdfPages::add(const PrintedPage& lines) {
  if (!problem_.empty()) return false;
  const double width = paperWidth(paper_);
  const double height = paperHeight(paper_);
  // Eighty columns centred across; the lines from a quarter inch below the top edge.
  const double left = (width - 80 * kColumnWidth) / 2;
  const double top = 18.0;
  HPDF_Page page = HPDF_AddPage(doc_->doc);
  if (page == nullptr) {
    if (problem_.empty()) problem_ = "the PDF library cannot add page " + std::to_string(pages_ + 1);
    return false;
  }
  ++pages_;
  HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(width));
  HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(height));
  HPDF_Page_BeginText(page);
  HPDF_Page_SetFontAndSize(page, doc_->font, static_cast<HPDF_REAL>(kFontSize));
  // Lines below the paper's foot (a form longer than the paper) are not shown.
  const auto fits = static_cast<std::size_t>((height - top) / kLineHeight);
  for (std::size_t n = 0; n < lines.size() && n < fits; ++n) {
    std::string shown;
    for (unsigned char byte : std::string_view(lines[n]).substr(0, kWidestPrintedLine))
      shown += static_cast<char>(winAnsiFromCp437(byte));
    const std::size_t end = shown.find_last_not_of(' ');
    if (end == std::string::npos) continue;
    shown.resize(end + 1);
    const double baseline = height - top - kLineHeight * static_cast<double>(n) - 9.0;
    HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(left), static_cast<HPDF_REAL>(baseline),
                      shown.c_str());
  }
  HPDF_Page_EndText(page);
  return problem_.empty();
}

bool PdfPages::save(const std::string& path) {
  if (problem_.empty() && pages_ == 0) add({});
  if (problem_.empty() && HPDF_SaveToFile(doc_->doc, path.c_str()) != HPDF_OK && problem_.empty())
    problem_ = "it cannot be written";
  if (problem_.empty()) return true;
  problem_ = "the PDF " + path + " cannot be made: " + problem_;
  return false;
}

bool PdfPages::saveTo(std::string& bytes) {
  if (problem_.empty() && pages_ == 0) add({});
  bytes.clear();
  if (problem_.empty() && HPDF_SaveToStream(doc_->doc) == HPDF_OK) {
    bytes.resize(HPDF_GetStreamSize(doc_->doc));
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
    HPDF_ResetStream(doc_->doc);
    if (HPDF_ReadFromStream(doc_->doc, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size) ==
            HPDF_OK ||
        size == bytes.size())
      bytes.resize(size);
    else
      problem_ = "the PDF cannot be made in memory";
  } else if (problem_.empty()) {
    problem_ = "the PDF cannot be made in memory";
  }
  return problem_.empty();
}

bool writePdf(const std::vector<PrintedPage>& pages, Paper paper, const std::string& path,
              std::string& problem) {
  PdfPages document(paper, pages.size() > kMostPagesInOneNode);
  for (const PrintedPage& lines : pages)
    if (!document.add(lines)) break;
  const bool saved = document.save(path);
  problem = document.problem();
  return saved;
}

}  // namespace drav
