// dravctl export: the data files as CSV, the accounts aged, and an accounting journal.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "common/data/aged_list.h"
#include "common/data/data_check.h"
#include "tools/command_line.h"
#include "tools/csv.h"
#include "tools/exports.h"
#include "tools/installation_access.h"
#include "tools/json_output.h"

namespace drav::ctl {
namespace {

// Where an export goes as it is made. --output FILE is written beside it and put in its place
// once whole, so a failed export leaves the file as it was. Stdout takes the text as it comes,
// unless another program holds the installation: then it waits in a scratch file until the
// reading is known to be whole (a run may begin meanwhile), and is copied out after.
class ExportOutput {
 public:
  // A named file wins over the scratch file, whoever holds the installation. The constructor
  // cannot return an Outcome, so a failed open is kept in failed_: write then refuses each piece
  // and finish reports it.
  ExportOutput(const Arguments& arguments, Context& context, bool alongside)
      : context_(context),
        named_(arguments.has("output") ? arguments.value("output") : std::string()) {
    if (!named_.empty()) {
      path_ = context.userPath(named_);
      // In the same folder as the target, the temporary file is on the same file system, which a
      // POSIX rename needs.
      temporary_ = path_ + ".new";
      file_ = disk_.open(temporary_, OpenMode::Truncate);
      failed_ = !file_;
    } else if (alongside) {
      // The C library deletes this file by itself when it is closed, so the destructor only has to
      // close it.
      spool_ = std::tmpfile();
      failed_ = spool_ == nullptr;
    }
  }
  // file_ is still set here only when finish did not get to close it: the export returned early or
  // a write failed. The half-written temporary file is then removed; after a finished export there
  // is nothing left to remove.
  ~ExportOutput() {
    if (spool_ != nullptr) std::fclose(spool_);
    if (file_) {
      file_.reset();
      removeIfPresent(disk_, temporary_);
    }
  }
  ExportOutput(const ExportOutput&) = delete;
  ExportOutput& operator=(const ExportOutput&) = delete;

  // Failure is sticky: after one refused piece nothing more is written, so the text never has a
  // gap in it. written_ is the offset of the next piece in the named file; pieces of 65536 and 100
  // bytes go to offsets 0 and 65536.
  bool write(std::string_view piece) {
    if (failed_) return false;
    if (file_) {
      failed_ = !file_->writeAt(written_, std::span<const char>(piece.data(), piece.size()));
    } else if (spool_ != nullptr) {
      failed_ = std::fwrite(piece.data(), 1, piece.size(), spool_) != piece.size();
    } else {
      context_.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      failed_ = !context_.out;
    }
    written_ += static_cast<std::int64_t>(piece.size());
    return !failed_;
  }

  // Puts the whole text where it goes.
  Outcome finish() {
    if (!failed_ && file_) {
      // The order matters: flush, close, then rename, and the rename is skipped when the flush
      // failed, so the old file is replaced only by a complete one. As file_ is empty from here
      // on, the destructor no longer cleans up and a failure must remove the temporary file
      // itself.
      failed_ = !file_->flush();
      file_.reset();
      failed_ = failed_ || !disk_.rename(temporary_, path_);
      if (failed_) removeIfPresent(disk_, temporary_);
    } else if (!failed_ && spool_ != nullptr) {
      // C requires a repositioning between writing a stream and reading it; rewind also brings the
      // reading back to the first byte.
      std::rewind(spool_);
      std::string block(1 << 16, '\0');
      while (std::size_t got = std::fread(block.data(), 1, block.size(), spool_))
        context_.out.write(block.data(), static_cast<std::streamsize>(got));
      // fread returns 0 at the end of the file and on an error alike; only ferror tells them
      // apart.
      failed_ = std::ferror(spool_) != 0;
    }
    if (named_.empty()) {
      // Buffered output may fail only when it is flushed. The stream keeps its error state, so
      // this one test also covers the writes of the copying loop above.
      context_.out.flush();
      failed_ = failed_ || !context_.out;
    }
    if (!failed_) return Outcome::done();
    return named_.empty() ? Outcome::failed("the output could not be written")
                          : Outcome::failed("cannot write " + named_);
  }

 private:
  Context& context_;
  const std::string named_;
  PosixFileSystem disk_;
  std::string path_, temporary_;
  std::unique_ptr<FileHandle> file_;
  std::FILE* spool_ = nullptr;
  std::int64_t written_ = 0;
  bool failed_ = false;
};

// The records left out, one line each on stderr; the exit status says so.
Outcome leftOut(const std::vector<Finding>& findings, Context& context) {
  // Called after the output is in place: the failed outcome changes the exit status but takes back
  // nothing of the export. With 250 findings, 100 are described, then "and 150 more", and the
  // outcome counts all 250.
  if (findings.empty()) return Outcome::done();
  constexpr std::size_t kMostShown = 100;  // a file of noise would fill the screen many times
  const std::size_t n = findings.size();
  for (std::size_t i = 0; i < std::min(n, kMostShown); ++i)
    context.err << describeFinding(findings[i]) << "\n";
  if (n > kMostShown) context.err << "and " << n - kMostShown << " more\n";
  return Outcome::failed(std::to_string(n) + (n == 1 ? " finding" : " findings") +
                         ": what they name is left out of the export; dravctl check tells more");
}

// The aged accounts as JSON, from the rows of their CSV as they come: the same columns under
// the same names, the amounts as numbers, in one object {"as_of": ..., "accounts": [...]}.
class AgedJson {
 public:
  AgedJson(Date today, std::function<bool(std::string_view)> out) : out_(std::move(out)) {
    char asOf[16];
    std::snprintf(asOf, sizeof asOf, "%04d-%02d-%02d", today.year, today.month, today.day);
    // Only prepared here; take puts it out when the header row arrives, so an export that yields
    // no row at all writes no JSON.
    head_ = "{" + jsonText("as_of") + ": " + jsonText(asOf) + ", " + jsonText("accounts") + ": [";
  }

  bool feed(std::string_view csv) {
    // A piece may end in the middle of a row; reader_ keeps the rest for the next call. failed_ is
    // set here for unsound CSV and by take for a refused write, and the result covers both.
    if (!reader_.feed(csv, [&](std::vector<std::string>& row) { take(row); })) failed_ = true;
    return !failed_;
  }
  bool finish() {
    if (!failed_ && !reader_.finish([&](std::vector<std::string>& row) { take(row); }))
      failed_ = true;
    // Without even a header row there is no opening text, and closing brackets alone would not be
    // JSON. A header with no accounts after it is fine and gives an empty array.
    if (columns_.empty()) failed_ = true;
    if (!failed_) failed_ = !out_(pending_ + "]}\n");
    return !failed_;
  }

 private:
  // The first row names the columns and each later one becomes an object with those names. The
  // reader may still hand on rows of the same piece after a write has failed; they are dropped.
  void take(const std::vector<std::string>& row) {
    if (failed_) return;
    if (columns_.empty()) {
      columns_ = row;
      pending_ = head_;
      return;
    }
    JsonObject account;
    for (std::size_t c = 0; c < columns_.size() && c < row.size(); ++c) {
      // Any column not named here goes into the JSON unquoted, as a number, or as null when empty.
      // A new text column in the aged CSV must therefore be added to this test, or the output
      // stops being valid JSON.
      const bool text = columns_[c] == "id" || columns_[c] == "name" || columns_[c] == "status";
      // The CSV's amounts have two decimals already: the JSON keeps them as written.
      account.add(columns_[c], text            ? jsonText(row[c])
                               : row[c].empty() ? std::string(kJsonNull)
                                                : row[c]);
    }
    pending_ += (first_ ? "" : ", ") + account.text();
    first_ = false;
    // Goes out in pieces of at least 64 KiB, so memory does not grow with the number of accounts.
    // first_ stays false across pieces, which puts the comma at the start of the next one.
    if (pending_.size() >= (1 << 16)) {
      failed_ = !out_(pending_);
      pending_.clear();
    }
  }

  std::function<bool(std::string_view)> out_;
  CsvReader reader_;
  std::vector<std::string> columns_;
  std::string head_, pending_;
  bool first_ = true, failed_ = false;
};

// The days of export journal --from and --to, as ISO 8601 ("" when not given).
Outcome journalDates(const Arguments& arguments, const std::string& format, std::string& from,
                     std::string& to) {
  for (const char* end : {"from", "to"}) {
    if (!arguments.has(end)) continue;
    if (format != "journal")
      return Outcome::usage(std::string("--") + end + " is for export journal");
    // Parsed only to check the date; the text itself is what is kept and compared.
    Date day;
    if (!parseIsoDay(arguments.value(end), day))
      return Outcome::usage(std::string("--") + end + " takes a date as YYYY-MM-DD, not '" +
                            arguments.value(end) + "'");
    (std::string(end) == "from" ? from : to) = arguments.value(end);
  }
  if (from.empty() && to.empty()) return Outcome::done();
  // words[0] is "journal" itself, so a second word is a file name.
  if (arguments.words.size() > 1)
    return Outcome::usage("--from and --to take the history and every .TRN file; name no file "
                          "with them ('" + arguments.words[1] + "')");
  // ISO dates with leading zeros sort as text in the order of the days. Equal dates pass and give
  // a journal of one day.
  if (!from.empty() && !to.empty() && from > to)
    return Outcome::usage("--from " + from + " is after --to " + to);
  return Outcome::done();
}

// The command line is checked in full before the installation is opened, so a usage error touches
// no file. words[0] is read without a test: the caller must pass at least one word.
Outcome runExport(const Arguments& arguments, Context& context) {
  const std::vector<std::string>& words = arguments.words;
  const std::string& format = words[0];
  if (format != "csv" && format != "journal")
    return Outcome::usage("export writes csv or journal, not '" + format + "'");
  if (format == "journal" && arguments.has("bom"))
    return Outcome::usage("--bom is for CSV; the journal is plain UTF-8");
  if (format == "csv") {
    if (words.size() < 2)
      return Outcome::usage(
          "export csv needs what: accounts, categories, summary, transactions "
          "FILE or aged");
    const std::string& kind = words[1];
    // Counts the format too: "csv transactions FILE" is three words, the other kinds two. For "csv
    // accounts x" the message names words[2], the first word too many.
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
  // words[1] is known to exist for csv by now, and the format test keeps it from being read for a
  // bare "journal".
  const bool aged = format == "csv" && words[1] == "aged";
  if (arguments.has("json") && !aged)
    return Outcome::usage("--json is for export csv aged; the other exports are CSV or a journal");
  if (arguments.has("json") && arguments.has("bom"))
    return Outcome::usage("--bom is for CSV; JSON is plain UTF-8");
  Date asOf = context.today;
  if (arguments.has("as-of")) {
    if (!aged) return Outcome::usage("--as-of is for export csv aged");
    if (!parseIsoDay(arguments.value("as-of"), asOf))
      return Outcome::usage("--as-of takes a date as YYYY-MM-DD, not '" +
                            arguments.value("as-of") + "'");
  }
  std::string from, to;
  if (Outcome dates = journalDates(arguments, format, from, to); !dates.ok()) return dates;
  InstallationFolder folder;
  ReadAccess access;
  Installation installation;
  if (Outcome opened = openForReading(arguments, folder, installation, access, context);
      !opened.ok())
    return opened;
  FileSystem& fs = installation.disk;
  const Settings& settings = installation.settings;
  // Must come after openForReading, which settles whether the installation is read alongside
  // another program and so whether stdout is held back.
  ExportOutput output(arguments, context, access.alongside);
  ExportText text;
  std::optional<AgedJson> json;
  if (arguments.has("json")) {
    // With --json the data takes a longer way: agedCsv fills text, text hands CSV pieces to json,
    // and json writes its own pieces to output.
    json.emplace(asOf, [&](std::string_view piece) { return output.write(piece); });
    text.out = [&](std::string_view piece) { return json->feed(piece); };
  } else {
    text.out = [&](std::string_view piece) { return output.write(piece); };
  }
  // Spreadsheets that take a file for their own code page without it know UTF-8 by its mark.
  if (arguments.has("bom")) text.put("\xEF\xBB\xBF");
  Outcome made;
  // One given end is enough to take the history in. This test must stand before the plain
  // journal's, which would match as well.
  if (format == "journal" && (!from.empty() || !to.empty())) {
    made = journalTextBetween(fs, settings, from, to, context.today, text);
  } else if (format == "journal") {
    // The words after "journal" are the files; an empty list makes journalText take every .TRN
    // file.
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
    // Only aged is left, as other kinds were refused above. agedCsv flushes text before it
    // returns, so json has the whole CSV when it is finished. That step is skipped once
    // text.outFailed is set; a refused write is reported by output.finish.
    made = agedCsv(fs, settings, asOf, text);
    if (made.ok() && json && !text.outFailed && !json->finish())
      made = Outcome::failed("the aged accounts could not be put as JSON");
  }
  if (!made.ok()) return made;
  // The reading is confirmed before output.finish, so a named file is not replaced, nor a scratch
  // file copied out, with data that may have changed meanwhile. Returning early leaves the
  // clean-up to the destructor of output.
  if (Outcome whole = readWhole(access, folder); !whole.ok()) return whole;
  if (Outcome written = output.finish(); !written.ok()) return written;
  return leftOut(text.leftOut, context);
}

}  // namespace

// The options are declared for export as a whole, so runExport must itself refuse those that do
// not fit, such as --bom with journal or --as-of with accounts. A new option needs its check there
// as well as its entry here.
Command exportCommand() {
  return {
      "export",
      "export csv accounts|categories|summary|aged | csv transactions FILE | journal "
      "[FILE...] | journal --from DATE --to DATE",
      "write the data as CSV, the accounts aged, or an accounting journal",
      "CSV (RFC 4180) has a header row, UTF-8 texts, amounts with two decimals and ISO 8601\n"
      "dates; a transaction's amount is signed: charges positive, payments and credits\n"
      "negative. The transactions' posted, billed and deleted columns say Y when done.\n"
      "aged: each account's total spread over the days past the dates of its posted charges\n"
      "(those kept in the history and those of the .TRN files): current (dated on the day or\n"
      "after it, not yet past due), 1-30, 31-60, 61-90 and over 90 days; payments and credits\n"
      "pay the oldest charges first. What the charges found do not reach is undated; a\n"
      "credit balance is a negative amount in current, so the columns add up to the total.\n"
      "--as-of DATE ages on that day instead of today.\n"
      "journal: a plain-text journal for hledger and ledger, in DRAV.SYS's currency: opening\n"
      "balances on the day of the first posted transaction of FILE... (every .TRN file when\n"
      "none is named), those transactions between assets:receivable:ID and revenue:CATEGORY,\n"
      "assets:undeposited payments:CATEGORY or liabilities:sales tax, and on the day of the\n"
      "last a balance assertion per account equal to its total in CUSTOMER.MAS.\n"
      "journal --from DATE --to DATE (YYYY-MM-DD, both days included; either end may be\n"
      "left open): the transactions dated between them across every period and year, those\n"
      "kept in the history (DATA/HISTORY.DB) and those of the .TRN files, each once;\n"
      "opening balances on --from, and on --to each account's total in CUSTOMER.MAS less\n"
      "what was posted after it. Stored dates have two-digit years: 50-99 are 1950-1999,\n"
      "00-49 are 2000-2049; a transaction whose stored date is no date is in no range.\n"
      "A record whose numbers are no numbers or beyond what the field holds (or a torn last\n"
      "record) is left out with a finding on stderr, and the exit status is 1.\n"
      "Output goes to stdout unless --output names a file. With --json, aged is one JSON\n"
      "object: as_of and the accounts with the columns of the CSV, amounts as numbers.",
      {{"--output", 'o', true, "write to FILE instead of stdout", "FILE"},
       {"--bom", 0, false, "CSV: begin with a UTF-8 byte-order mark, for spreadsheets"},
       {"--json", 0, false, "aged only: one JSON object instead of CSV"},
       {"--as-of", 0, true, "aged only: age on this day (YYYY-MM-DD) instead of today", "DATE"},
       {"--from", 0, true, "journal only: the transactions from this day on (YYYY-MM-DD)", "DATE"},
       {"--to", 0, true, "journal only: the transactions up to this day (YYYY-MM-DD)", "DATE"}},
      1,
      SIZE_MAX,
      false,
      runExport};
}

}  // namespace drav::ctl
