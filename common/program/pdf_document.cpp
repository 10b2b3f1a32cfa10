#include "common/program/pdf_document.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "common/program/pdf_writer.h"
#include "common/text/cp437.h"

namespace drav {
namespace {

constexpr double kColumnWidth = 7.2;  // points: 10 characters per inch
constexpr double kLineHeight = 12.0;  // points: 6 lines per inch

// The Windows-1252 bytes of the characters above 127 that WinAnsi holds besides Latin-1.
struct Extra {
  char32_t unicode;
  unsigned char byte;
};
constexpr Extra kWinAnsiExtras[] = {{U'\u20AC', 0x80}, {U'\u0192', 0x83}, {U'\u2022', 0x95},
                                    {U'\u2020', 0x86}, {U'\u2021', 0x87}, {U'\u00B7', 0xB7}};

double paperWidth(Paper paper) {
  return paper == Paper::A4 ? 595.276 : 612.0;
}
double paperHeight(Paper paper) {
  return paper == Paper::A4 ? 841.89 : 792.0;
}

// Pages per node of the page tree of a long document (a reader holds at most 32767 entries in
// one node; a shorter document keeps its pages in the one node, as it always has).
constexpr unsigned kPagesPerNode = 1000;

// Pages kept in memory up to this, the rest in a temporary file: a few pages' worth for a
// statement, a bounded amount for a document of any length.
constexpr std::size_t kPagesInMemory = 2 << 20;
constexpr std::size_t kSpillBlock = 1 << 16;

// The words for a failed file call's error number.
std::string fileErrorWords(int number, bool opening) {
  if (number == ENOSPC || number == EDQUOT) return "the disk is full";
  if (number == EROFS || number == EACCES || number == EPERM)
    return "the file or its folder is read-only";
  const std::string what = opening ? "the file cannot be opened" : "the file cannot be written";
  return number > 0 ? what + " (" + std::strerror(number) + ")" : what;
}

// The pages in memory until they grow past kPagesInMemory, then in an unnamed temporary file
// that goes when it is closed.
class SpillingStore : public PdfPageStore {
 public:
  explicit SpillingStore(std::string& problem) : problem_(problem) {}
  ~SpillingStore() override {
    if (spill_ != nullptr) std::fclose(spill_);
  }
  bool append(std::string_view bytes) override {
    memory_.append(bytes);
    return memory_.size() < kPagesInMemory || spillMemory();
  }
  bool readBack(const PdfSink& take) override {
    if (spill_ != nullptr) {
      if (!spillMemory() || std::fflush(spill_) != 0 || std::fseek(spill_, 0, SEEK_SET) != 0)
        return failed();
      std::string block(kSpillBlock, '\0');
      for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), spill_)) > 0;)
        if (!take(std::string_view(block.data(), got))) return false;
      return std::ferror(spill_) == 0 || failed();
    }
    return memory_.empty() || take(memory_);
  }

 private:
  bool spillMemory() {
    if (spill_ == nullptr && (spill_ = std::tmpfile()) == nullptr) return failed();
    if (std::fwrite(memory_.data(), 1, memory_.size(), spill_) != memory_.size()) return failed();
    memory_.clear();
    return true;
  }
  bool failed() {
    if (problem_.empty())
      problem_ = "its pages cannot be kept in a temporary file: " + fileErrorWords(errno, false);
    return false;
  }
  std::string& problem_;
  std::string memory_;
  std::FILE* spill_ = nullptr;
};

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

PdfPages::PdfPages(Paper paper, bool longDocument)
    : writer_(std::make_unique<PdfWriter>(
          static_cast<float>(paperWidth(paper)), static_cast<float>(paperHeight(paper)),
          longDocument ? kPagesPerNode : 0, std::make_unique<SpillingStore>(problem_))),
      paper_(paper) {}

PdfPages::~PdfPages() = default;

bool PdfPages::add(const PrintedPage& lines) {
  if (!problem_.empty()) return false;
  const double width = paperWidth(paper_);
  const double height = paperHeight(paper_);
  // Eighty columns centred across; the lines from a quarter inch below the top edge.
  const double left = (width - 80 * kColumnWidth) / 2;
  const double top = 18.0;
  writer_->beginPage();
  // Lines below the paper's foot (a form longer than the paper) are not shown.
  const auto fits = static_cast<std::size_t>((height - top) / kLineHeight);
  std::string shown;
  for (std::size_t n = 0; n < lines.size() && n < fits; ++n) {
    shown.clear();
    for (unsigned char byte : std::string_view(lines[n]).substr(0, kWidestPrintedLine))
      shown += static_cast<char>(winAnsiFromCp437(byte));
    const std::size_t end = shown.find_last_not_of(' ');
    if (end == std::string::npos) continue;
    shown.resize(end + 1);
    const double baseline = height - top - kLineHeight * static_cast<double>(n) - 9.0;
    writer_->line(static_cast<float>(left), static_cast<float>(baseline), shown);
  }
  if (!writer_->endPage()) {
    if (problem_.empty()) problem_ = "page " + std::to_string(pages_ + 1) + " cannot be compressed";
    return false;
  }
  ++pages_;
  return true;
}

bool PdfPages::save(const std::string& path) {
  if (problem_.empty() && pages_ == 0) add({});
  if (problem_.empty()) writeFile(path);
  if (problem_.empty()) return true;
  problem_ = "the PDF " + path + " cannot be made: " + problem_;
  return false;
}

// Made as a program's own file is (read and write for all the umask allows), emptied if there.
void PdfPages::writeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    problem_ = fileErrorWords(errno, true);
    return;
  }
  int error = 0;
  const bool written = writer_->finish([&](std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t put = ::write(fd, bytes.data(), bytes.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        error = put < 0 ? errno : ENOSPC;
        return false;
      }
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
  });
  if (::close(fd) != 0 && error == 0 && written) error = errno;
  if (problem_.empty() && (!written || error != 0)) problem_ = fileErrorWords(error, false);
}

bool PdfPages::saveTo(std::string& bytes) {
  if (problem_.empty() && pages_ == 0) add({});
  bytes.clear();
  if (problem_.empty() && !writer_->finish([&](std::string_view part) {
        bytes.append(part);
        return true;
      }) &&
      problem_.empty())
    problem_ = "the PDF cannot be made in memory";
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
