// dravctl pdf: a printer or bill disk file as a PDF, or one PDF per statement, named by account.
//
// A printer file (LPT1) grows with every job, so it is read and set in blocks, a page at a time,
// and written as PDFs of at most kPagesPerPdf pages each (FILE.pdf, FILE-2.pdf, ...): the PDF
// library holds a document's pages in memory until it writes it.
#include <functional>
#include <map>

#include "common/console/text.h"
#include "common/data/bill_disk_file.h"
#include "common/data/local_settings.h"
#include "common/data/system_file.h"
#include "common/platform/plain_file.h"
#include "common/platform/real/pdf_document.h"
#include "common/platform/real/printed_pages.h"
#include "tools/bill_statements.h"
#include "tools/command_line.h"
#include "tools/installation.h"
#include "tools/installation_access.h"

namespace drav::ctl {
namespace {

// "bills.BLL" without its extension: "bills".
std::string withoutExtension(const std::string& path) {
  const std::size_t name = path.find_last_of('/') + 1;
  const std::size_t dot = path.find_last_of('.');
  return dot != std::string::npos && dot > name ? path.substr(0, dot) : path;
}

constexpr int kPagesPerPdf = 5000;
constexpr std::size_t kReadBlock = 1 << 16;
// --split holds the whole file and its statements in memory.
constexpr std::int64_t kLargestSplitFile = std::int64_t{256} << 20;

using Bytes = std::function<void(std::string_view)>;

// Hands the whole file to `take`, a block at a time; false when it cannot be read to its end.
bool readInBlocks(FileHandle& file, const Bytes& take) {
  const std::int64_t size = file.size();
  std::string block(kReadBlock, '\0');
  for (std::int64_t at = 0; at < size;) {
    const std::size_t got = file.readAt(at, std::span<char>(block.data(), block.size()));
    if (got == 0) return false;
    take(std::string_view(block.data(), got));
    at += static_cast<std::int64_t>(got);
  }
  return true;
}

// The PDFs of one printed stream: FILE.pdf, then FILE-2.pdf... each of at most kPagesPerPdf.
class PdfParts {
 public:
  PdfParts(Paper paper, std::string shownPath, std::string realPath)
      : paper_(paper), shown_(std::move(shownPath)), real_(std::move(realPath)) {}

  void add(PrintedPage&& page) {
    if (!problem_.empty()) return;
    if (document_ && document_->pages() == kPagesPerPdf && !save()) return;
    if (!document_) document_ = std::make_unique<PdfPages>(paper_);
    if (!document_->add(page)) problem_ = document_->problem();
  }
  // Writes the last part; false with problem() when any part could not be written.
  bool finish() {
    if (problem_.empty() && (document_ || written_.empty())) save();
    return problem_.empty();
  }
  const std::vector<std::string>& written() const { return written_; }
  const std::string& problem() const { return problem_; }
  int pages() const { return pagesBefore_ + (document_ ? document_->pages() : 0); }

 private:
  bool save() {
    if (!document_) document_ = std::make_unique<PdfPages>(paper_);
    const std::string part = written_.empty() ? "" : "-" + std::to_string(written_.size() + 1);
    const std::string shown = withPart(shown_, part);
    problem_ = notPlainFile(withPart(real_, part), shown);
    if (problem_.empty() && !document_->save(withPart(real_, part))) problem_ = document_->problem();
    if (!problem_.empty()) return false;
    written_.push_back(shown);
    pagesBefore_ += document_->pages();
    document_.reset();
    return true;
  }
  static std::string withPart(const std::string& path, const std::string& part) {
    if (part.empty()) return path;
    // Before the extension of the file's name: "out/bills.pdf" becomes "out/bills-2.pdf".
    const std::size_t name = path.find_last_of('/') + 1;
    const std::size_t dot = path.find_last_of('.');
    const std::size_t end = dot != std::string::npos && dot > name ? dot : path.size();
    return path.substr(0, end) + part + path.substr(end);
  }

  Paper paper_;
  std::string shown_, real_;
  std::unique_ptr<PdfPages> document_;
  std::vector<std::string> written_;
  int pagesBefore_ = 0;
  std::string problem_;
};

// Bill disk file or printer file, as it prints, to PDFs of at most kPagesPerPdf pages each.
Outcome writeWhole(FileHandle& file, const std::string& source, const std::string& output,
                   int lines, Paper paper, Context& context) {
  PdfParts parts(paper, output, context.userPath(output));
  PageSplitter pages(lines, [&](PrintedPage&& page) { parts.add(std::move(page)); });
  // A printer file holds no statement separator: it prints as it is.
  const bool read = readInBlocks(
      file, [&](std::string_view bytes) { pages.feed(printedBillDiskBytes(bytes)); });
  if (!read) return Outcome::failed("cannot read " + source);
  pages.finish();
  if (!parts.finish()) return Outcome::failed(parts.problem());
  const auto& written = parts.written();
  if (written.size() == 1) {
    context.out << "wrote " << written[0] << "\n";
    return Outcome::done();
  }
  for (std::size_t i = 0; i < written.size(); ++i) {
    const std::size_t first = i * kPagesPerPdf + 1;
    const std::size_t last = std::min<std::size_t>(first + kPagesPerPdf - 1, parts.pages());
    context.out << "wrote " << written[i] << " (pages " << first << " to " << last << ")\n";
  }
  return Outcome::done();
}

// One PDF per statement of a bill disk file.
Outcome writeStatements(FileHandle& file, const std::string& source, const std::string& dir,
                        int lines, Paper paper, Context& context) {
  if (file.size() > kLargestSplitFile)
    return Outcome::failed(source + " is " + std::to_string(file.size() >> 20) +
                           " MB; --split takes a bill disk file of at most " +
                           std::to_string(kLargestSplitFile >> 20) + " MB");
  std::string bytes;
  if (!readInBlocks(file, [&](std::string_view block) { bytes.append(block); }))
    return Outcome::failed("cannot read " + source);
  const BilledStatements split = splitStatements(bytes);
  bytes.clear();
  if (split.unsoundAt != std::string::npos)
    return Outcome::failed(source + " is no bill disk file from byte " +
                           std::to_string(split.unsoundAt) + " on: the statement there has no line");
  const std::vector<BilledStatement>& statements = split.statements;
  if (statements.empty()) return Outcome::failed(source + " holds no statements (is it a .BLL?)");
  if (!PosixFileSystem().makeFolders(context.userPath(dir)))
    return Outcome::failed("cannot make the folder " + dir);
  std::map<std::string, int> used;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    std::string name = statements[i].accountId.empty() ? "statement-" + std::to_string(i + 1)
                                                       : fileNameFor(statements[i].accountId);
    // The same account billed twice in one file keeps both statements.
    if (const int seen = used[name]++; seen > 0) name += "-" + std::to_string(seen + 1);
    const std::string path = inFolder(dir, name + ".pdf");
    PdfPages document(paper);
    std::string problem;
    PageSplitter pages(lines, [&](PrintedPage&& page) {
      if (!problem.empty()) return;
      if (document.pages() == kPagesPerPdf)
        problem = "statement " + std::to_string(i + 1) + " of " + source + " runs past " +
                  std::to_string(kPagesPerPdf) + " pages; is it a bill disk file?";
      else if (!document.add(page))
        problem = document.problem();
    });
    pages.feed(statements[i].bytes);
    pages.finish();
    if (problem.empty()) problem = notPlainFile(context.userPath(path), path);
    if (problem.empty() && !document.save(context.userPath(path))) problem = document.problem();
    if (!problem.empty()) return Outcome::failed(problem);
    context.out << "wrote " << path << "\n";
  }
  return Outcome::done();
}

// Takes an installation folder for reading; a folder that is none is left alone.
Outcome readerAccess(const std::string& folder, Context& context) {
  if (!PosixFileSystem().isFolder(folder)) return Outcome::done();
  InstallationFolder inside;
  if (Outcome entered = inside.enter(folder); !entered.ok()) return entered;
  return takeForReading(inside, context.err);
}

Outcome runPdf(const Arguments& arguments, Context& context) {
  const std::string& source = arguments.words[0];
  if (arguments.has("split") && arguments.has("output"))
    return Outcome::usage("--split and --output do not go together");
  Paper paper = Paper::Letter;
  bool paperGiven = arguments.has("paper");
  if (paperGiven) {
    const std::string word = arguments.value("paper");
    if (word != "letter" && word != "a4")
      return Outcome::usage("--paper is letter or a4, not '" + word + "'");
    paper = word == "a4" ? Paper::A4 : Paper::Letter;
  }
  // The statements come from the data folder: a run cut short is put right before they are read.
  if (Outcome taken = readerAccess(arguments.folder.empty() ? "." : arguments.folder, context);
      !taken.ok())
    return taken;
  PosixFileSystem disk;
  const std::string sourcePath = PosixFileSystem::resolve(context.userPath(source));
  if (std::string refused = notPlainFile(sourcePath, source); !refused.empty())
    return Outcome::failed(refused);
  auto file = disk.open(context.userPath(source), OpenMode::Read);
  if (!file) return Outcome::failed("cannot read " + source);

  // The installation gives the form length of its statements and, unless given, the paper.
  const std::string folder =
      arguments.folder.empty() ? context.startFolder : context.userPath(arguments.folder);
  const int lines = installationFormLength(disk, inFolder(folder, kSystemFileName));
  const LocalSettings local =
      loadLocalSettings(disk, inFolder(folder, kLocalSettingsFileName));
  if (!local.problem.empty()) return Outcome::failed(local.problem);
  PrinterRoute route;
  parsePrinterRoute(local.printer, route);
  if (!paperGiven && route.kind == PrinterKind::Pdf) paper = route.paper;

  if (arguments.has("split"))
    return writeStatements(*file, source, arguments.value("split"), lines, paper, context);
  std::string output = arguments.value("output");
  if (output.empty()) output = withoutExtension(source) + ".pdf";
  return writeWhole(*file, source, output, lines, paper, context);
}

}  // namespace

Command pdfCommand() {
  return {"pdf",
          "pdf FILE [--split DIR | --output FILE.pdf] [--paper letter|a4] [-C FOLDER]",
          "turn a bill disk file (.BLL) or a printer file (LPT1) into PDF",
          "Pages are set as the printer sets them: Courier at 10 characters and 6 lines per\n"
          "inch, a page at each form feed and at the form length of the installation's\n"
          "statement form. --split writes one PDF per statement, named by its account ID\n"
          "(ADAMS.pdf; a second statement of the same account ADAMS-2.pdf), ready to e-mail.\n"
          "Without --output the PDF is FILE with .pdf in place of its extension. A file of\n"
          "more than 5000 pages continues in FILE-2.pdf, FILE-3.pdf and so on.",
          {{"--split", 0, true, "one PDF per statement in folder DIR", "DIR"},
           {"--output", 'o', true, "the PDF to write", "FILE"},
           {"--paper", 0, true, "letter (default, or the pdf: printer setting) or a4", "PAPER"}},
          1,
          1,
          false,
          runPdf};
}

}  // namespace drav::ctl
