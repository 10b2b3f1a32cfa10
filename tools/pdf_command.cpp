// dravctl pdf: a printer or bill disk file as a PDF, or one PDF per statement, named by account;
// or the aged receivables list as the utility prints it.
//
// A printer file (LPT1) grows with every job, so it is read and set in blocks, a page at a time,
// and written as PDFs of at most kPagesPerPdf pages each (FILE.pdf, FILE-2.pdf, ...).
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <unordered_map>

#include "common/text/text.h"
#include "common/data/aged_list.h"
#include "common/data/bill_disk_file.h"
#include "common/data/local_settings.h"
#include "common/data/system_file.h"
#include "common/platform/plain_file.h"
#include "common/program/pdf_document.h"
#include "common/data/printed_pages.h"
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
// --split sets this many statements at once, on at most kStatementWorkers threads, while it
// writes the batch before.
constexpr std::size_t kStatementBatch = 256;
constexpr unsigned kStatementWorkers = 4;
constexpr unsigned kFileWriters = 2;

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

// One statement's PDF: set on a worker, written to its file, told in the order of the file.
struct StatementPdf {
  std::string bytes;    // as printed
  std::string path;     // as the operator named it
  std::string problem;  // "" when set and written
  std::unique_ptr<PdfPages> document;
};

// Sets each PDF of `batch` on a few threads: the statements do not depend on each other.
void setBatch(std::vector<StatementPdf>& batch, std::size_t firstNumber,
              const std::string& source, int lines, Paper paper) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < batch.size(); i = next++) {
      StatementPdf& statement = batch[i];
      statement.document = std::make_unique<PdfPages>(paper);
      PdfPages& document = *statement.document;
      std::string& problem = statement.problem;
      PageSplitter pages(lines, [&](PrintedPage&& page) {
        if (!problem.empty()) return;
        if (document.pages() == kPagesPerPdf)
          problem = "statement " + std::to_string(firstNumber + i) + " of " + source +
                    " runs past " + std::to_string(kPagesPerPdf) +
                    " pages; is it a bill disk file?";
        else if (!document.add(page))
          problem = document.problem();
      });
      pages.feed(statement.bytes);
      pages.finish();
      statement.bytes = std::string();
    }
  };
  const unsigned workers =
      std::clamp(std::thread::hardware_concurrency(), 1u, kStatementWorkers);
  std::vector<std::thread> threads;
  for (unsigned w = 1; w < workers && w < batch.size(); ++w) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
}

// Writes the batch's PDFs on kFileWriters threads, none after one that could not be set or
// written: the files of one folder are made one at a time whatever asks, so more threads
// waiting on the folder cost more than they save.
void writeBatch(std::vector<StatementPdf>& batch, const Context& context) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stopped{false};
  auto work = [&] {
    for (std::size_t i = next++; i < batch.size() && !stopped; i = next++) {
      StatementPdf& statement = batch[i];
      const std::string real = context.userPath(statement.path);
      if (statement.problem.empty()) statement.problem = notPlainFile(real, statement.path);
      if (statement.problem.empty() && !statement.document->save(real))
        statement.problem = statement.document->problem();
      statement.document.reset();
      if (!statement.problem.empty()) stopped = true;
    }
  };
  std::vector<std::thread> threads;
  for (unsigned w = 1; w < kFileWriters && w < batch.size(); ++w) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
}

// Three batches at once: one read from the file, the one before it set on workers, the one
// before that written to its files.
class StatementPipeline {
 public:
  StatementPipeline(const std::string& source, int lines, Paper paper, Context& context)
      : source_(source), lines_(lines), paper_(paper), context_(context) {}
  ~StatementPipeline() { finish(); }

  void add(StatementPdf&& statement) {
    reading_.push_back(std::move(statement));
    if (reading_.size() == kStatementBatch) advance();
  }
  // Sets and writes what is left; the first problem, or "".
  const std::string& finish() {
    while (!reading_.empty() || !setting_.empty() || setter_.joinable() || writer_.joinable())
      advance();
    return problem_;
  }
  const std::string& problem() const { return problem_; }

 private:
  // Each batch moves on a stage; after a problem nothing more is written.
  void advance() {
    if (writer_.joinable()) {
      writer_.join();
      tell();
    }
    if (setter_.joinable()) setter_.join();
    if (problem_.empty() && !setting_.empty()) {
      writing_.swap(setting_);
      writer_ = std::thread([this] { writeBatch(writing_, context_); });
    }
    setting_.clear();
    if (problem_.empty() && !reading_.empty()) {
      setting_.swap(reading_);
      setter_ = std::thread([this, first = firstReading_] {
        setBatch(setting_, first, source_, lines_, paper_);
      });
      firstReading_ += setting_.size();
    }
    reading_.clear();
  }
  // Tells what the batch just written wrote, up to a statement that could not be.
  void tell() {
    for (const StatementPdf& statement : writing_) {
      if (!statement.problem.empty()) {
        if (problem_.empty()) problem_ = statement.problem;
        break;
      }
      context_.out << "wrote " << statement.path << "\n";
    }
    writing_.clear();
  }

  const std::string& source_;
  int lines_;
  Paper paper_;
  Context& context_;
  std::vector<StatementPdf> reading_, setting_, writing_;
  std::thread setter_, writer_;
  std::size_t firstReading_ = 1;
  std::string problem_;
};

// One PDF per statement of a bill disk file. The file is read twice, a block at a time: first
// to know it is a bill disk file throughout (nothing is written from one that is not), then to
// write the statements a batch at a time.
Outcome writeStatements(FileHandle& file, const std::string& source, const std::string& dir,
                        int lines, Paper paper, Context& context) {
  std::size_t count = 0;
  BillDiskReader sound([&](std::string&&) { ++count; });
  if (!readInBlocks(file, [&](std::string_view block) { sound.feed(block); }))
    return Outcome::failed("cannot read " + source);
  sound.finish();
  if (sound.unsoundAt() != std::string::npos)
    return Outcome::failed(source + " is no bill disk file from byte " +
                           std::to_string(sound.unsoundAt()) +
                           " on: the statement there has no line");
  if (count == 0) return Outcome::failed(source + " holds no statements (is it a .BLL?)");
  if (!PosixFileSystem().makeFolders(context.userPath(dir)))
    return Outcome::failed("cannot make the folder " + dir);

  std::unordered_map<std::string, int> used;
  StatementPipeline pipeline(source, lines, paper, context);
  std::size_t numbered = 0;
  BillDiskReader statements([&](std::string&& printed) {
    ++numbered;
    const std::string id = statementAccountId(printed);
    std::string name = id.empty() ? "statement-" + std::to_string(numbered) : fileNameFor(id);
    // The same account billed twice in one file keeps both statements.
    if (const int seen = used[name]++; seen > 0) name += "-" + std::to_string(seen + 1);
    pipeline.add({std::move(printed), inFolder(dir, name + ".pdf"), "", nullptr});
  });
  const bool read = readInBlocks(file, [&](std::string_view block) {
    if (pipeline.problem().empty()) statements.feed(block);
  });
  if (read) statements.finish();
  if (!read) {
    pipeline.finish();
    return Outcome::failed("cannot read " + source);
  }
  if (const std::string& problem = pipeline.finish(); !problem.empty())
    return Outcome::failed(problem);
  return Outcome::done();
}

// Takes an installation folder for reading; a folder that is none is left alone.
Outcome readerAccess(const std::string& folder, Context& context) {
  if (!PosixFileSystem().isFolder(folder)) return Outcome::done();
  InstallationFolder inside;
  if (Outcome entered = inside.enter(folder); !entered.ok()) return entered;
  return takeForReading(inside, context.err);
}

// The paper of --paper, or else of the installation's pdf: printer setting, or else Letter.
Outcome choosePaper(const Arguments& arguments, const std::string& folder, Paper& paper) {
  paper = Paper::Letter;
  if (arguments.has("paper")) {
    const std::string word = arguments.value("paper");
    if (word != "letter" && word != "a4")
      return Outcome::usage("--paper is letter or a4, not '" + word + "'");
    paper = word == "a4" ? Paper::A4 : Paper::Letter;
    return Outcome::done();
  }
  PosixFileSystem disk;
  const LocalSettings local = loadLocalSettings(disk, inFolder(folder, kLocalSettingsFileName));
  if (!local.problem.empty()) return Outcome::failed(local.problem);
  PrinterRoute route;
  parsePrinterRoute(local.printer, route);
  if (route.kind == PrinterKind::Pdf) paper = route.paper;
  return Outcome::done();
}

// The records left out of the aged list, one line each on stderr; the exit status says so.
Outcome agedLeftOut(const std::vector<Finding>& findings, Context& context) {
  if (findings.empty()) return Outcome::done();
  constexpr std::size_t kMostShown = 100;
  const std::size_t n = findings.size();
  for (std::size_t i = 0; i < std::min(n, kMostShown); ++i)
    context.err << describeFinding(findings[i]) << "\n";
  if (n > kMostShown) context.err << "and " << n - kMostShown << " more\n";
  return Outcome::failed(std::to_string(n) + (n == 1 ? " finding" : " findings") +
                         ": what they name is left out of the list; dravctl check tells more");
}

// The aged list as option 6 of the utility prints it, its pages as one PDF.
Outcome runAgedPdf(const Arguments& arguments, Context& context) {
  if (arguments.has("split"))
    return Outcome::usage("--split is for a bill disk file; the aged list is one PDF");
  Date asOf = context.today;
  if (arguments.has("as-of") && !parseIsoDay(arguments.value("as-of"), asOf))
    return Outcome::usage("--as-of takes a date as YYYY-MM-DD, not '" + arguments.value("as-of") +
                          "'");
  const std::string installationFolder =
      arguments.folder.empty() ? context.startFolder : context.userPath(arguments.folder);
  Paper paper = Paper::Letter;
  if (Outcome chosen = choosePaper(arguments, installationFolder, paper); !chosen.ok())
    return chosen;
  InstallationFolder folder;
  ReadAccess access;
  Installation installation;
  if (Outcome opened = openForReading(arguments, folder, installation, access, context);
      !opened.ok())
    return opened;
  AgedList list;
  if (Outcome read = loadAgedList(installation.disk, installation.settings, asOf, list);
      !read.ok())
    return read;
  if (Outcome whole = readWhole(access, folder); !whole.ok()) return whole;
  const std::string output = arguments.has("output") ? arguments.value("output") : "aged.pdf";
  const std::string real = context.userPath(output);
  std::string problem = notPlainFile(real, output);
  if (problem.empty())
    writePdf(agedPrintedPages(list, installation.settings, context.today), paper, real, problem);
  if (!problem.empty()) return Outcome::failed(problem);
  context.out << "wrote " << output << "\n";
  return agedLeftOut(list.leftOut, context);
}

Outcome runPdf(const Arguments& arguments, Context& context) {
  const std::string& source = arguments.words[0];
  if (source == "aged") return runAgedPdf(arguments, context);
  if (arguments.has("as-of")) return Outcome::usage("--as-of is for pdf aged");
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
          "pdf FILE [--split DIR | --output FILE.pdf] [--paper letter|a4] [-C FOLDER] | "
          "pdf aged [--as-of DATE] [--output FILE.pdf]",
          "turn a bill disk file (.BLL) or a printer file (LPT1) into PDF, or print the aged list",
          "Pages are set as the printer sets them: Courier at 10 characters and 6 lines per\n"
          "inch, a page at each form feed and at the form length of the installation's\n"
          "statement form. --split writes one PDF per statement, named by its account ID\n"
          "(ADAMS.pdf; a second statement of the same account ADAMS-2.pdf), ready to e-mail.\n"
          "Without --output the PDF is FILE with .pdf in place of its extension. A file of\n"
          "more than 5000 pages continues in FILE-2.pdf, FILE-3.pdf and so on.\n"
          "pdf aged: the aged receivables list as the utility's option 6 prints it (aged.pdf\n"
          "unless --output names another), aged as of today or --as-of DATE; the accounts\n"
          "and columns are those of export csv aged. A printer file named aged is ./aged.",
          {{"--split", 0, true, "one PDF per statement in folder DIR", "DIR"},
           {"--as-of", 0, true, "aged only: age on this day (YYYY-MM-DD) instead of today",
            "DATE"},
           {"--output", 'o', true, "the PDF to write", "FILE"},
           {"--paper", 0, true, "letter (default, or the pdf: printer setting) or a4", "PAPER"}},
          1,
          1,
          false,
          runPdf};
}

}  // namespace drav::ctl
