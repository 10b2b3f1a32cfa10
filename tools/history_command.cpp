// dravctl history: an account's statements and posted transactions across periods and years,
// from HISTORY.DB, newest first; a kept statement reprinted byte for byte (or as a PDF); old
// posted transaction files added to the history.
#include <algorithm>
#include <cstdio>

#include "common/text/text.h"
#include "common/data/history.h"
#include "common/data/history_queries.h"
#include "common/data/journaled_file_system.h"
#include "common/data/local_settings.h"
#include "common/data/printer_stream.h"
#include "common/data/transaction_file.h"
#include "common/platform/plain_file.h"
#include "common/program/pdf_document.h"
#include "common/data/printed_pages.h"
#include "tools/bill_statements.h"
#include "tools/command_line.h"
#include "tools/exports.h"
#include <set>
#include "tools/installation.h"
#include "tools/installation_access.h"
#include "tools/json_output.h"

namespace drav::ctl {
namespace {

// "YYYY-MM-DD" of a real day; false otherwise.
bool isoDay(const std::string& text) {
  // The shape is settled before any number is read: with ten characters and both dashes in place,
  // the fixed positions below exist and std::stoi is given nothing but digits. "2024-2-29" has
  // nine characters and stops here.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  const int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(5, 2)),
            day = std::stoi(text.substr(8, 2));
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2024 and 2000 are leap years, 1900 is not: a century counts only when 400 divides it.
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  // The month is tested before it indexes the table, and && keeps that order, so month 00 or 13
  // never reaches kDays. The table grants February 29 days; the last term takes the 29th back
  // outside leap years, so 2023-02-29 fails and 2024-02-29 passes.
  return month >= 1 && month <= 12 && day >= 1 && day <= kDays[month - 1] &&
         !(month == 2 && day == 29 && !leap);
}

using Entry = AccountHistory::Entry;

std::string storedText(std::string_view stored) {
  return trim(stored);
}

// The entry says only which kind it is and its date; the amounts are looked up in the history, so
// `history` must be the one whose list the entry came from.
std::string entryLine(const AccountHistory& history, const Entry& e) {
  const std::string date = e.date.empty() ? "(no date) " : e.date;
  if (e.statement) {
    const HistoryStatement& s = history.statementOf(e);
    return date + "  statement " + std::to_string(s.number) + "  previous " +
           moneyText(s.previousBalance) + "  payments " + moneyText(s.payments) + "  charges " +
           moneyText(s.charges) + "  due " + moneyText(s.amountDue);
  }
  // A transaction is kept as its raw record and decoded anew for each listing. The amount shown is
  // its effect in cents, the same measure that import adds up for its total.
  const HistoryTransaction& p = history.transactionOf(e);
  const Transaction t = decodeTransaction(p.record);
  std::string line = date + "  " + fileNameOf(p.file) + " record " +
                     std::to_string(p.recordNumber) + "  " + storedText(t.description) + "  " +
                     centsMoney(effectInCents(t));
  if (!trim(t.comment).empty()) line += "  (" + storedText(t.comment) + ")";
  return line;
}

// Kind and date are written for both sorts of entry; the keys after them differ, so a reader of
// the JSON must look at "kind" first. A missing date is null and not an empty string.
std::string entryJson(const AccountHistory& history, const Entry& e) {
  JsonObject o;
  o.add("kind", jsonText(e.statement ? "statement" : "transaction"));
  o.add("date", e.date.empty() ? std::string(kJsonNull) : jsonText(e.date));
  if (e.statement) {
    const HistoryStatement& s = history.statementOf(e);
    // Only the size of the kept printout is listed. Its bytes are given out by --reprint with this
    // number.
    return o.add("number", jsonInteger(s.number))
        .add("previous_balance", jsonMoney(s.previousBalance))
        .add("payments", jsonMoney(s.payments))
        .add("charges", jsonMoney(s.charges))
        .add("amount_due", jsonMoney(s.amountDue))
        .add("transaction_file", jsonFileText(fileNameOf(s.transactionFile)))
        .add("printed_bytes", jsonInteger(static_cast<std::int64_t>(s.printed.size())))
        .text();
  }
  const HistoryTransaction& p = history.transactionOf(e);
  const Transaction t = decodeTransaction(p.record);
  return o.add("file", jsonFileText(fileNameOf(p.file)))
      .add("record", jsonInteger(p.recordNumber))
      .add("description", jsonFileText(storedText(t.description)))
      .add("comment", jsonFileText(storedText(t.comment)))
      .add("amount", centsMoney(effectInCents(t)))
      .add("summary_category", jsonInteger(static_cast<int>(t.summaryCategory)))
      .text();
}

// A bound that was not given travels as an empty string: it goes to the query as it is, is shown
// as null in JSON, and decides whether the empty answer speaks of dates.
Outcome listHistory(const Arguments& arguments, const std::string& account, HistoryReader& reader,
                    Context& context) {
  const std::string from = arguments.value("from"), to = arguments.value("to");
  const AccountHistory history = readAccountHistory(reader, account, from, to);
  const std::vector<Entry>& entries = history.newestFirst;
  // JSON is answered before the test for an empty list, so an account without history still gives
  // one whole object, with an empty "entries" array, and the command succeeds.
  if (arguments.has("json")) {
    std::vector<std::string> listed;
    for (const Entry& e : entries) listed.push_back(entryJson(history, e));
    context.out << JsonObject()
                       .add("account", jsonFileText(account))
                       .add("from", from.empty() ? std::string(kJsonNull) : jsonText(from))
                       .add("to", to.empty() ? std::string(kJsonNull) : jsonText(to))
                       .add("entries", jsonArray(listed))
                       .text()
                << "\n";
    return Outcome::done();
  }
  if (entries.empty()) {
    context.out << "no history of " << account << (from.empty() && to.empty() ? "" : " in those dates")
                << "\n";
    return Outcome::done();
  }
  for (const Entry& e : entries) context.out << entryLine(history, e) << "\n";
  return Outcome::done();
}

// The kept bytes hold no page setup of their own here: the lines to a page come from the
// installation's system file and the paper from the local settings, both as they are now and not
// as they were when the statement was printed.
Outcome reprintAsPdf(const HistoryStatement& s, const std::string& output, FileSystem& disk,
                     Context& context) {
  const int lines = installationFormLength(disk, kSystemFileName);
  const LocalSettings local = loadLocalSettings(disk, kLocalSettingsFileName);
  PrinterRoute route;
  parsePrinterRoute(local.printer, route);
  // The printer setting has a say in the paper only when it names a PDF printer; for every other
  // kind the page is Letter.
  const Paper paper = route.kind == PrinterKind::Pdf ? route.paper : Paper::Letter;
  std::string problem;
  const std::string path = context.userPath(output);
  // An empty problem means the path may be written. The same string then takes the reason from
  // writePdf, so it must be empty again by that point, which this test ensures.
  if (problem = notPlainFile(path, output); !problem.empty()) return Outcome::failed(problem);
  if (!writePdf(splitPages(s.printed, lines), paper, path, problem))
    return Outcome::failed(problem);
  context.out << "wrote " << output << "\n";
  return Outcome::done();
}

// One kept statement goes to one of three places: a PDF when --pdf is given, else standard output,
// else the file of -o. The last two pass on the kept bytes unchanged.
Outcome reprint(const Arguments& arguments, const std::string& account, HistoryReader& reader,
                FileSystem& disk, Context& context) {
  const std::string number = arguments.value("reprint");
  // Nine digits at most, so the largest number is 999999999 and std::stoll cannot overflow. Signs,
  // blanks and an empty value are refused here too, which leaves it nothing to throw on.
  if (number.empty() || number.size() > 9 ||
      !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return Outcome::usage("--reprint takes a statement number, not '" + number + "'");
  const std::optional<HistoryStatement> kept = reader.statement(account, std::stoll(number));
  if (!kept)
    return Outcome::failed("no statement " + number + " of " + account +
                           " is kept (dravctl history " + account + " lists them)");
  if (arguments.has("pdf")) {
    // The default name takes the number as it was typed: 0012 finds statement 12, but the file
    // name ends in -0012.pdf.
    const std::string output = arguments.has("output")
                                   ? arguments.value("output")
                                   : fileNameFor(account) + "-" + number + ".pdf";
    return reprintAsPdf(*kept, output, disk, context);
  }
  if (!arguments.has("output")) {
    // Nothing but the statement may go to this stream, not even a closing newline or a message, or
    // the output would no longer be the printed bytes. The flush comes before the stream is
    // tested, so that a full disk or closed pipe is reported as a failure.
    context.out << kept->printed;
    context.out.flush();
    return context.out ? Outcome::done() : Outcome::failed("the output could not be written");
  }
  const std::string shown = arguments.value("output");
  const std::string path = context.userPath(shown);
  if (std::string refused = notPlainFile(path, shown); !refused.empty())
    return Outcome::failed(refused);
  // The output is the user's own file, so it is written through a plain file system and not
  // through the installation's.
  PosixFileSystem out;
  if (!replaceFile(out, path, kept->printed)) return Outcome::failed("cannot write " + shown);
  return Outcome::done();
}

// ---- history import ----

// A posted record of an older transaction file, to be kept.
struct OldRecord {
  // The place in its file, from 1. Together with the file name it identifies the record in the
  // history.
  int number = 0;
  std::string bytes;
};

// The posted, not deleted records of a transaction file outside the engine, or why it cannot be
// read. A torn last record is left out with a warning.
Outcome readOldFile(const std::string& shown, const std::string& path,
                    std::vector<OldRecord>& posted, Context& context) {
  if (std::string refused = notPlainFile(path, shown); !refused.empty())
    return Outcome::failed(refused);
  PosixFileSystem disk;
  std::string bytes;
  if (!readWholeFile(disk, path, bytes)) return Outcome::failed("cannot read " + shown);
  const auto size = static_cast<std::size_t>(kTransactionRecordLength);
  // Only a warning: the whole records are still used. With records of L bytes, a file of 2L + 5
  // gives two records and a warning about 5 bytes.
  if (bytes.size() % size != 0)
    context.err << "dravctl: " << shown << ": the last " << bytes.size() % size
                << " bytes are no whole record and are left out\n";
  int number = 1;
  // The number moves on for every record, also for those passed over below, since it stands for
  // the place in the file. If records 1 and 3 are posted and 2 is not, they are kept as 1 and 3.
  for (std::size_t at = 0; at + size <= bytes.size(); at += size, ++number) {
    const std::string record = bytes.substr(at, size);
    const Transaction t = decodeTransaction(record);
    // In these flags '0' means yes: the record is taken when posted is '0' and deleted is anything
    // else. One whose number is unsound is passed over as well.
    if (t.posted == '0' && t.deleted != '0' && !unsoundNumber(t)) posted.push_back({number, record});
  }
  return Outcome::done();
}

// Posting kept the record before billing marked it billed: either flag is the same record.
bool heldAlready(HistoryReader& held, const std::string& file, const OldRecord& r) {
  // One byte is changed in a copy: '0' becomes '1', and anything else becomes '0'. All other
  // bytes, the file and the number must match exactly for the record to count as held.
  std::string other = r.bytes;
  other[kBilledFlagOffset] = other[kBilledFlagOffset] == '0' ? '1' : '0';
  return held.holds(file, r.number, r.bytes) || held.holds(file, r.number, other);
}

// Works in two phases. First all the files are read and sifted in memory against the store; then
// what is new is written in one unit of work. A file that cannot be read therefore ends the
// command before anything is added.
Outcome runHistoryImport(const Arguments& arguments, Context& context) {
  // The first word is "import" itself, so the files start at index 1.
  if (arguments.words.size() < 2)
    return Outcome::usage("history import needs the transaction files (OLD.TRN...)");
  if (arguments.options.size() > 0)
    return Outcome::usage("history import takes no options but -C");
  InstallationFolder folder;
  Installation installation;
  if (Outcome opened = openForWriting(arguments, folder, installation, context); !opened.ok())
    return opened;
  const Settings& settings = installation.settings;

  // Each file is kept under the name it has in the data folder, as posting keeps it, so that a
  // record already posted there is found again.
  struct Adding {
    std::string file;
    OldRecord record;
  };
  std::vector<Adding> adding;
  int skipped = 0;
  {
    // The reader lives only in this block and is gone before the writing below begins.
    HistoryReader held(installation.disk, settings.dataPath);
    if (!held.ready()) return Outcome::failed(held.problem());
    // The reader knows what the store held before this run, not what is waiting in `adding`. This
    // set covers that gap: when the same file is named twice, each of its records is found here
    // the second time and counted as skipped.
    std::set<std::pair<std::string, std::string>> seen;
    for (std::size_t w = 1; w < arguments.words.size(); ++w) {
      const std::string& shown = arguments.words[w];
      std::vector<OldRecord> posted;
      if (Outcome read = readOldFile(shown, context.userPath(shown), posted, context); !read.ok())
        return read;
      // The folder typed is dropped and the name put in upper case: backup/jan.trn is looked up
      // and kept as JAN.TRN of the data folder.
      const std::string file = settings.dataFile(upperCase(fileNameOf(shown)));
      for (OldRecord& r : posted) {
        const bool again = !seen.insert({file + "#" + std::to_string(r.number), r.bytes}).second;
        if (again || heldAlready(held, file, r)) {
          ++skipped;
          continue;
        }
        adding.push_back({file, std::move(r)});
      }
    }
  }
  // The unit is begun before the history run that writes within it, and below the run is finished
  // before the unit is committed. Each failure returns without the commit. With nothing new to
  // add, the run is still recorded, with a count of 0.
  WorkUnit unit(installation.engine, "history import");
  HistoryRun history(installation.engine, settings.dataPath, "history import", {});
  // Either of the two may have failed; the run's own problem is used only when the run is the one
  // not ready.
  if (!unit.begun() || !history.ready())
    return Outcome::failed(history.ready() ? "the history could not be begun" : history.problem());
  // Summed in whole cents and divided once at the end, so that no rounding builds up: 1999 and 1
  // make 2000, handed on as 20.00.
  long long total = 0;
  for (const Adding& a : adding) {
    history.transaction(a.file, a.record.number, a.record.bytes);
    total += effectInCents(decodeTransaction(a.record.bytes));
  }
  history.counted(static_cast<int>(adding.size()), static_cast<double>(total) / 100);
  // The commit is tried only after finish has succeeded.
  if (!history.finish() || !unit.commit())
    return Outcome::failed(history.ready() ? "the history could not be written"
                                           : history.problem());
  context.out << "added " << adding.size() << (adding.size() == 1 ? " record" : " records")
              << " to " << folder.show(historyFileIn(settings.dataPath)) << "; " << skipped
              << " held already\n";
  return Outcome::done();
}

// ---- history adopt ----

// A store refused as another installation's is taken as this one's: for an installation copied
// or restored to another folder, whose store still names the folder it came from.
Outcome runHistoryAdopt(const Arguments& arguments, Context& context) {
  if (arguments.words.size() > 1)
    return Outcome::usage("history adopt takes no more words: '" + arguments.words[1] + "'");
  if (arguments.options.size() > 0) return Outcome::usage("history adopt takes no options but -C");
  InstallationFolder folder;
  Installation installation;
  if (Outcome opened = openForWriting(arguments, folder, installation, context); !opened.ok())
    return opened;
  const std::string store = folder.show(historyFileIn(installation.settings.dataPath));
  // The adoption changes the store through the engine, so the unit must be open before
  // adoptHistory is called. The returns for a problem and for a store already owned leave without
  // a commit.
  WorkUnit unit(installation.engine, "history adopt");
  if (!unit.begun()) return Outcome::failed("the adoption could not be begun; nothing was changed");
  const Adoption adopted = adoptHistory(installation.engine, installation.settings.dataPath);
  if (!adopted.problem.empty())
    return Outcome::failed(adopted.problem + "; it is not adopted, and nothing was changed");
  if (adopted.already) {
    context.out << store << " is this installation's already; nothing was changed\n";
    return Outcome::done();
  }
  // The adoption holds from this commit on; the message with the previous owner may come only
  // after it.
  if (!unit.commit())
    return Outcome::failed(store + " could not be written; it is not adopted");
  context.out << "adopted " << store << ", made for installation " << adopted.previousOwner
              << ": the runs keep their history in it again (dravctl log shows the record)\n";
  return Outcome::done();
}

// The subcommands are matched first and in lower case only, so an account whose ID is IMPORT or
// ADOPT can still be asked for in capitals. Everything typed is checked before the installation is
// opened.
Outcome runHistory(const Arguments& arguments, Context& context) {
  if (arguments.words[0] == "import") return runHistoryImport(arguments, context);
  if (arguments.words[0] == "adopt") return runHistoryAdopt(arguments, context);
  // The command table sets no upper limit on words, because import takes any number of files; for
  // an account the limit of one is kept here.
  if (arguments.words.size() > 1)
    return Outcome::usage("too many words for history: '" + arguments.words[1] +
                          "' (one account, import FILE.TRN... or adopt)");
  for (const char* end : {"from", "to"})
    if (arguments.has(end) && !isoDay(arguments.value(end)))
      return Outcome::usage(std::string("--") + end + " takes a date as YYYY-MM-DD, not '" +
                            arguments.value(end) + "'");
  // A reprint is picked by number alone, so dates and --json have no meaning with it, and the
  // output options have none without it. Mixed calls are refused instead of ignoring an option.
  const bool reprinting = arguments.has("reprint");
  if (reprinting && (arguments.has("from") || arguments.has("to") || arguments.has("json")))
    return Outcome::usage("--reprint goes with -o and --pdf only");
  if (!reprinting && (arguments.has("output") || arguments.has("pdf")))
    return Outcome::usage("-o and --pdf are for --reprint NUMBER");
  // IDs are on file in upper case, so smith1 is looked up as SMITH1. The test for empty comes
  // after squeezing, since a word of blanks may leave nothing.
  const std::string account = upperCaseId(squeeze(arguments.words[0]));
  if (account.empty()) return Outcome::usage("history needs an account ID");

  InstallationFolder folder;
  Installation installation;
  ReadAccess access;
  if (Outcome opened = openForReading(arguments, folder, installation, access, context);
      !opened.ok())
    return opened;
  HistoryReader reader(installation.disk, installation.settings.dataPath);
  const std::string store = folder.show(historyFileIn(installation.settings.dataPath));
  if (!reader.ready()) return Outcome::failed(reader.problem());
  // With no store yet, --json goes on to the listing and text stops here. As --json was refused
  // together with --reprint above, a reprint never runs without a store.
  if (!reader.present() && !arguments.has("json"))
    return Outcome::failed("no history yet: " + store +
                           " is made by the first posting, billing or close");
  Outcome done = reprinting ? reprint(arguments, account, reader, installation.disk, context)
                            : listHistory(arguments, account, reader, context);
  if (!done.ok()) return done;
  // This comes after the output and its outcome becomes the command's, so a listing may already be
  // printed when the command fails here.
  return readWhole(access, folder);
}

}  // namespace

// The option names here, without their dashes, are the keys runHistory and its helpers ask for, so
// a name must be changed in both places. The word limits are one and SIZE_MAX.
Command historyCommand() {
  return {"history",
          "history ACCOUNT [--from DATE] [--to DATE] [--json] | history ACCOUNT --reprint "
          "NUMBER [--pdf] [-o FILE] | history import FILE.TRN... | history adopt",
          "an account's statements and transactions across periods, a statement reprinted",
          "Reads the history of the installation (DATA/HISTORY.DB): an account's statements\n"
          "and posted transactions, newest first, from DATE to DATE (YYYY-MM-DD) when given.\n"
          "--reprint writes the bytes the printer got for the statement of that number, to\n"
          "stdout or to -o FILE; with --pdf as a PDF set as dravctl pdf sets it (FILE, or\n"
          "ACCOUNT-NUMBER.pdf).\n"
          "import adds the posted records of older transaction files (FILE.TRN) to the\n"
          "history, skipping each record it holds already; the files are not changed.\n"
          "adopt makes the history this installation's when it was refused as made for\n"
          "another installation: use it after copying, moving or restoring an installation to\n"
          "another folder. The store must be whole and a DRAV history store, and no program\n"
          "may hold the installation; an audit record says from which installation it was\n"
          "adopted. Never adopt another installation's HISTORY.DB copied in: its history is\n"
          "not this one's books.",
          {{"--from", 0, true, "from this day (YYYY-MM-DD)", "DATE"},
           {"--to", 0, true, "to this day (YYYY-MM-DD)", "DATE"},
           {"--json", 0, false, "one JSON object instead of text"},
           {"--reprint", 0, true, "the statement of this number, as printed", "NUMBER"},
           {"--pdf", 0, false, "--reprint as a PDF"},
           {"--output", 'o', true, "--reprint to FILE instead of stdout", "FILE"}},
          1,
          SIZE_MAX,
          false,
          runHistory};
}

}  // namespace drav::ctl
