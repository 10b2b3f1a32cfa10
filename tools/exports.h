#pragma once
// What dravctl export writes: the data files as CSV, the accounts aged, and a plain-text
// accounting journal that hledger and ledger read. Each works on the installation in the current
// folder and returns the whole text.
//
// A record whose numbers are no numbers (NaN, infinity) or beyond what the field holds, and a torn
// last record, are left out of every export, each with a finding in the words of dravctl check;
// the rest is written as usual.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/data_check.h"
#include "common/data/outcome.h"
#include "common/data/sound_records.h"  // the reading, transactionFiles, exportRecordsPerRead
#include "common/data/system_file.h"
#include "common/data/transaction_file.h"
#include "common/platform/clock.h"
#include "common/platform/file_system.h"

namespace drav::ctl {

// What an export made: its text and the records it left out, with why. With `out` set the text
// goes there in pieces as it is made (`text` only holds what is not yet handed on); without, it
// collects whole in `text`.
struct ExportText {
  std::string text;
  std::vector<Finding> leftOut;
  // Takes the next piece; false when it could not be written (the rest is then dropped).
  std::function<bool(std::string_view)> out;
  bool outFailed = false;

  void put(std::string_view piece);
  // Hands on what is collected (with `out`); every export calls it when its text is done.
  void flush();
};

// The columns of the accounts CSV, in order; dravctl import accounts reads the same.
std::span<const std::string_view> accountColumns();

Outcome accountsCsv(FileSystem& fs, const Settings& settings, ExportText& csv);
Outcome categoriesCsv(FileSystem& fs, const Settings& settings, ExportText& csv);
Outcome summaryCsv(FileSystem& fs, const Settings& settings, ExportText& csv);
// `name` is a transaction file of the data folder, with or without its .TRN. The amount is
// signed as it moves the account's total: charges positive, payments and credits negative.
Outcome transactionsCsv(FileSystem& fs, const Settings& settings, const std::string& name,
                        ExportText& csv);
// Every account with its total spread over the ages of its posted charges as of `today` (those
// of the history and of the .TRN files): current, 1-30, 31-60, 61-90 and over 90 days past the
// charge's date, payments and credits paying the oldest first; the rows are those of
// common/data/aged_list.h.
Outcome agedCsv(FileSystem& fs, const Settings& settings, Date today, ExportText& csv);
// The opening balances, every posted transaction of `files` (all .TRN files of the data folder
// when empty) and a balance assertion per account equal to its total in CUSTOMER.MAS. The
// opening balances are dated the first day of the posted transactions, the assertions the last
// (both `today` when none is posted); amounts carry DRAV.SYS's currency symbol.
Outcome journalText(FileSystem& fs, const Settings& settings, std::vector<std::string> files,
                    Date today, ExportText& journal);
// The same for the transactions dated from `from` to `to` (ISO 8601, both days included; ""
// leaves that end open), across periods and years: those kept in the history and the posted
// records of the .TRN files that it does not hold, each once. The undated are none of them. The
// opening balances are dated `from`, and each account's total in CUSTOMER.MAS less what was
// posted after `to` is asserted on `to` (an open end: the first or last day found).
Outcome journalTextBetween(FileSystem& fs, const Settings& settings, const std::string& from,
                           const std::string& to, Date today, ExportText& journal);

// A transaction's amount and sales tax as posting moved the account's total, in cents: charges
// and their tax added, payments and credits taken off.
long long effectInCents(const Transaction& transaction);
// Cents as money with two decimals: -1250 -> "-12.50".
std::string centsMoney(long long cents);
// Money with two decimals, "-12.50"; rounded to cents first.
std::string moneyText(double amount);
// A stored YYMMDD date as ISO 8601 ("960704" -> "1996-07-04"; years 50-99 are the 1900s);
// "" when it is no date.
std::string isoDate(std::string_view yymmdd);

}  // namespace drav::ctl
