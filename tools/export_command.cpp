// dravctl export: the data files as CSV, the accounts aged, and an accounting journal.
#include <algorithm>
#include <cstdio>

#include "common/data/data_check.h"
#include "tools/command_line.h"
#include "tools/csv.h"
#include "tools/exports.h"
#include "tools/installation_access.h"
#include "tools/json_output.h"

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

// The records left out, one line each on stderr; the exit status says so.
Outcome leftOut(const std::vector<Finding>& findings, Context& context) {
  if (findings.empty()) return Outcome::done();
  constexpr std::size_t kMostShown = 100;  // a file of noise would fill the screen many times
  const std::size_t n = findings.size();
  for (std::size_t i = 0; i < std::min(n, kMostShown); ++i)
    context.err << describeFinding(findings[i]) << "\n";
  if (n > kMostShown) context.err << "and " << n - kMostShown << " more\n";
  return Outcome::failed(std::to_string(n) + (n == 1 ? " finding" : " findings") +
                         ": what they name is left out of the export; dravctl check tells more");
}

// The aged accounts as JSON, from the rows of their CSV: the same columns under the same names,
// the amounts as numbers.
Outcome agedJson(const std::string& csv, Date today, std::string& json) {
  std::vector<std::vector<std::string>> rows;
  CsvError error;
  const std::string_view body =
      std::string_view(csv).starts_with("\xEF\xBB\xBF") ? std::string_view(csv).substr(3) : csv;
  if (!parseCsv(body, rows, error) || rows.empty())
    return Outcome::failed("the aged accounts could not be put as JSON");
  const std::vector<std::string>& columns = rows[0];
  std::vector<std::string> accounts;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    JsonObject account;
    for (std::size_t c = 0; c < columns.size() && c < rows[r].size(); ++c) {
      const bool text = columns[c] == "id" || columns[c] == "name" || columns[c] == "status";
      // The CSV's amounts have two decimals already: the JSON keeps them as written.
      account.add(columns[c], text                ? jsonText(rows[r][c])
                              : rows[r][c].empty() ? std::string(kJsonNull)
                                                   : rows[r][c]);
    }
    accounts.push_back(account.text());
  }
  char asOf[16];
  std::snprintf(asOf, sizeof asOf, "%04d-%02d-%02d", today.year, today.month, today.day);
  json = JsonObject().add("as_of", jsonText(asOf)).add("accounts", jsonArray(accounts)).text() +
         "\n";
  return Outcome::done();
}

// "YYYY-MM-DD" of a real day as a date; false otherwise.
bool parseIsoDay(const std::string& text, Date& day) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  const Date d{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)),
               std::stoi(text.substr(8, 2))};
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = d.year % 4 == 0 && (d.year % 100 != 0 || d.year % 400 == 0);
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > kDays[d.month - 1] ||
      (d.month == 2 && d.day == 29 && !leap))
    return false;
  day = d;
  return true;
}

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
  InstallationFolder folder;
  if (Outcome entered = folder.enter(arguments.folder.empty() ? "." : arguments.folder);
      !entered.ok())
    return entered;
  ReadAccess access;
  if (Outcome taken = takeForReading(folder, context.err, &access); !taken.ok()) return taken;
  Installation installation;
  if (Outcome loaded = loadInstallation(installation, folder); !loaded.ok()) return loaded;
  FileSystem& fs = installation.disk;
  const Settings& settings = installation.settings;
  ExportText text;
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
    made = agedCsv(fs, settings, asOf, text);
    if (made.ok() && arguments.has("json")) made = agedJson(text.text, asOf, text.text);
  }
  if (!made.ok()) return made;
  if (Outcome whole = readWhole(access, folder); !whole.ok()) return whole;
  // Spreadsheets that take a file for their own code page without it know UTF-8 by its mark.
  if (arguments.has("bom")) text.text.insert(0, "\xEF\xBB\xBF");
  if (Outcome written = write(arguments, context, text.text); !written.ok()) return written;
  return leftOut(text.leftOut, context);
}

}  // namespace

Command exportCommand() {
  return {
      "export",
      "export csv accounts|categories|summary|aged | csv transactions FILE | journal "
      "[FILE...]",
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
      "A record whose numbers are no numbers or beyond what the field holds (or a torn last\n"
      "record) is left out with a finding on stderr, and the exit status is 1.\n"
      "Output goes to stdout unless --output names a file. With --json, aged is one JSON\n"
      "object: as_of and the accounts with the columns of the CSV, amounts as numbers.",
      {{"--output", 'o', true, "write to FILE instead of stdout", "FILE"},
       {"--bom", 0, false, "CSV: begin with a UTF-8 byte-order mark, for spreadsheets"},
       {"--json", 0, false, "aged only: one JSON object instead of CSV"},
       {"--as-of", 0, true, "aged only: age on this day (YYYY-MM-DD) instead of today", "DATE"}},
      1,
      SIZE_MAX,
      false,
      runExport};
}

}  // namespace drav::ctl
