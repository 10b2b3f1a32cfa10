// dravctl export: the data files as CSV, the accounts aged, and an accounting journal.
#include "tools/command_line.h"
#include "tools/exports.h"
#include "tools/installation_access.h"

namespace drav::ctl {
namespace {

Outcome write(const Arguments& arguments, Context& context, const std::string& text) {
  if (!arguments.has("output")) {
    context.out << text;
    context.out.flush();
    return context.out ? Outcome::done() : Outcome::failed("the output could not be written");
  }
  PosixFileSystem disk;
  const std::string path = context.userPath(arguments.value("output"));
  if (!replaceFile(disk, path, text))
    return Outcome::failed("cannot write " + arguments.value("output"));
  return Outcome::done();
}

Outcome runExport(const Arguments& arguments, Context& context) {
  const std::vector<std::string>& words = arguments.words;
  const std::string& format = words[0];
  if (format != "csv" && format != "journal")
    return Outcome::usage("export writes csv or journal, not '" + format + "'");
  if (format == "csv") {
    if (words.size() < 2)
      return Outcome::usage(
          "export csv needs what: accounts, categories, summary, transactions "
          "FILE or aged");
    const std::string& kind = words[1];
    const std::size_t wanted = kind == "transactions" ? 3 : 2;
    if (kind == "transactions" && words.size() < 3)
      return Outcome::usage("export csv transactions needs the transaction file (DEMO.TRN)");
    if (words.size() > wanted)
      return Outcome::usage("too many words for export csv " + kind + ": '" + words[wanted] + "'");
    if (kind != "accounts" && kind != "categories" && kind != "summary" && kind != "transactions" &&
        kind != "aged")
      return Outcome::usage(
          "export csv writes accounts, categories, summary, transactions or "
          "aged, not '" +
          kind + "'");
  }
  InstallationFolder folder;
  if (Outcome entered =
          folder.enter(arguments.has("folder") ? context.userPath(arguments.value("folder")) : ".");
      !entered.ok())
    return entered;
  Installation installation;
  if (Outcome loaded = loadInstallation(installation, folder); !loaded.ok()) return loaded;
  FileSystem& fs = installation.disk;
  const Settings& settings = installation.settings;
  std::string text;
  Outcome made;
  if (format == "journal") {
    made = journalText(fs, settings, {words.begin() + 1, words.end()}, context.today, text);
  } else if (words[1] == "accounts") {
    made = accountsCsv(fs, settings, text);
  } else if (words[1] == "categories") {
    made = categoriesCsv(fs, settings, text);
  } else if (words[1] == "summary") {
    made = summaryCsv(fs, settings, text);
  } else if (words[1] == "transactions") {
    made = transactionsCsv(fs, settings, words[2], text);
  } else {
    made = agedCsv(fs, settings, context.today, text);
  }
  if (!made.ok()) return made;
  return write(arguments, context, text);
}

}  // namespace

Command exportCommand() {
  return {
      "export",
      "export csv accounts|categories|summary|aged | csv transactions FILE | journal "
      "[FILE...]",
      "write the data as CSV, the accounts aged, or an accounting journal",
      "CSV (RFC 4180) has a header row, UTF-8 texts, amounts with two decimals and ISO 8601\n"
      "dates; the transactions' posted, billed and deleted columns say Y when done.\n"
      "aged: each account's total, current and past due, and the total spread over the ages\n"
      "of its posted charges (0-30, 31-60, 61-90, over 90 days); what the charges on file\n"
      "do not explain is undated.\n"
      "journal: a plain-text journal for hledger and ledger: opening balances, the posted\n"
      "transactions of FILE... (every .TRN file when none is named) and a balance\n"
      "assertion per account equal to its total in CUSTOMER.MAS.\n"
      "Output goes to stdout unless --output names a file.",
      {{"--output", 'o', true, "write to FILE instead of stdout", "FILE"},
       {"--folder", 'C', true, "the installation folder (default: the current folder)", "FOLDER"}},
      1,
      SIZE_MAX,
      false,
      runExport};
}

}  // namespace drav::ctl
