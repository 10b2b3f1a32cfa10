// dravctl pdf: a printer or bill disk file as a PDF, or one PDF per statement, named by account.
#include <filesystem>
#include <map>

#include "common/console/text.h"
#include "common/data/local_settings.h"
#include "common/data/system_file.h"
#include "common/platform/real/pdf_document.h"
#include "common/platform/real/printed_pages.h"
#include "tools/bill_statements.h"
#include "tools/command_line.h"
#include "tools/installation_access.h"

namespace drav::ctl {
namespace {

namespace fsys = std::filesystem;

// Takes an installation folder for reading; a folder that is none is left alone.
Outcome readerAccess(const std::string& folder, Context& context) {
  if (!fsys::is_directory(folder)) return Outcome::done();
  InstallationFolder inside;
  if (Outcome entered = inside.enter(folder); !entered.ok()) return entered;
  return takeForReading(inside, context.err);
}

Outcome runPdf(const Arguments& arguments, Context& context) {
  const std::string& source = arguments.words[0];
  if (arguments.has("split") && arguments.has("output"))
    return Outcome::usage("--split and --output do not go together");
  const std::string folder =
      arguments.folder.empty() ? context.startFolder : context.userPath(arguments.folder);
  // The statements come from the data folder: a run cut short is put right before they are read.
  if (Outcome taken = readerAccess(arguments.folder.empty() ? "." : arguments.folder, context);
      !taken.ok())
    return taken;
  PosixFileSystem disk;
  std::string bytes;
  if (!readWholeFile(disk, context.userPath(source), bytes))
    return Outcome::failed("cannot read " + source);
  Paper paper = Paper::Letter;
  bool paperGiven = arguments.has("paper");
  if (paperGiven) {
    const std::string word = arguments.value("paper");
    if (word != "letter" && word != "a4")
      return Outcome::usage("--paper is letter or a4, not '" + word + "'");
    paper = word == "a4" ? Paper::A4 : Paper::Letter;
  }

  // The installation gives the form length of its statements and, unless given, the paper.
  const int lines = installationFormLength(disk, (fsys::path(folder) / kSystemFileName).string());
  PrinterRoute route;
  parsePrinterRoute(
      loadLocalSettings(disk, (fsys::path(folder) / kLocalSettingsFileName).string()).printer,
      route);
  if (!paperGiven && route.kind == PrinterKind::Pdf) paper = route.paper;

  const std::vector<BilledStatement> statements = splitStatements(bytes);
  std::string problem;
  if (!arguments.has("split")) {
    // A bill disk file's statements without their 0; any other printer file as it is.
    std::string printed;
    for (const BilledStatement& s : statements) printed += s.bytes;
    if (statements.empty()) printed = bytes;
    std::string output = arguments.value("output");
    if (output.empty()) output = fsys::path(source).replace_extension(".pdf").string();
    if (!writePdf(splitPages(printed, lines), paper, context.userPath(output), problem))
      return Outcome::failed(problem);
    context.out << "wrote " << output << "\n";
    return Outcome::done();
  }

  if (statements.empty()) return Outcome::failed(source + " holds no statements (is it a .BLL?)");
  const std::string dir = arguments.value("split");
  std::error_code error;
  fsys::create_directories(context.userPath(dir), error);
  if (!fsys::is_directory(context.userPath(dir)))
    return Outcome::failed("cannot make the folder " + dir);
  std::map<std::string, int> used;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    std::string name = statements[i].accountId.empty() ? "statement-" + std::to_string(i + 1)
                                                       : fileNameFor(statements[i].accountId);
    // The same account billed twice in one file keeps both statements.
    if (const int seen = used[name]++; seen > 0) name += "-" + std::to_string(seen + 1);
    const std::string path = (fsys::path(dir) / (name + ".pdf")).string();
    if (!writePdf(splitPages(statements[i].bytes, lines), paper, context.userPath(path), problem))
      return Outcome::failed(problem);
    context.out << "wrote " << path << "\n";
  }
  return Outcome::done();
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
          "Without --output the PDF is FILE with .pdf in place of its extension.",
          {{"--split", 0, true, "one PDF per statement in folder DIR", "DIR"},
           {"--output", 'o', true, "the PDF to write", "FILE"},
           {"--paper", 0, true, "letter (default, or the pdf: printer setting) or a4", "PAPER"}},
          1,
          1,
          false,
          runPdf};
}

}  // namespace drav::ctl
