/*
 * Ages what each account owes as of a day and lays the result out as lines, printed pages and
 * printer bytes. The posted transactions are gathered first, from the history and then from the
 * .TRN files, as moves under each squeezed account ID; eachAgedRow then spreads each account's
 * total over the age columns by its moves. LoadAgedList keeps the rows with their totals,
 * agedPrintedPages cuts them into pages, and printerBytes joins the pages. Amounts stay whole
 * cents until money formats them, so the sums do not drift.
 */
#include "common/data/aged_list.h"

#include <map>
#include <set>

#include "common/data/history.h"
#include "common/data/sound_records.h"
#include "common/data/transaction_file.h"
#include "common/text/money.h"
#include "common/text/text.h"

namespace drav {
namespace {

// The posted transactions of every account as moves for the ageing, by squeezed ID: those kept
// in the history, and those of the .TRN files that the history does not hold yet.
Outcome ageingMoves(FileSystem& fs, const Settings& settings,
                    std::map<std::string, std::vector<AgeingMove>>& moves,
                    std::vector<Finding>& leftOut) {
  // A record is the same whether billing has marked it billed since or not.
  auto key = [](const std::string& path, long number, std::string_view bytes) {
    // The flag is set to '0' in the copy alone, so the history's record and the file's give the
    // same text. The path is part of the key and must be spelt alike on both sides.
    std::string record(bytes);
    if (record.size() > static_cast<std::size_t>(kBilledFlagOffset)) record[kBilledFlagOffset] = '0';
    return path + "#" + std::to_string(number) + "#" + record;
  };
  // A move whose date cannot be read is kept with `dated` false, so its amount still reaches the
  // ageing.
  auto add = [&](const Transaction& t) {
    AgeingMove move;
    move.dated = storedDay(t.date, move.day);
    move.cents = effectOnTotal(t);
    moves[squeeze(t.accountId)].push_back(move);
  };
  // The history has to be read to its end before the .TRN files: a posted record found in both
  // would otherwise count twice against its account.
  std::set<std::string> held;
  {
    HistoryReader history(fs, settings.dataPath);
    if (!history.ready()) return Outcome::failed(history.problem());
    const std::string historyPath = historyFileIn(settings.dataPath);
    for (const HistoryTransaction& h : history.transactions("")) {
      if (h.record.size() != static_cast<std::size_t>(kTransactionRecordLength)) continue;
      // A record turned down here does not enter `held`, so a copy of it in a .TRN file is judged
      // on its own.
      if (!judgeNumbers(transactionRecordFields(), h.record, historyPath, h.id, leftOut)) continue;
      held.insert(key(h.file, h.recordNumber, h.record));
      add(decodeTransaction(h.record));
    }
  }
  for (const std::string& name : transactionFiles(fs, settings)) {
    const std::string path = settings.dataFile(name);
    Outcome read = eachRecord(fs, path, kTransactionRecordLength, leftOut,
                              [&](long number, std::string_view bytes) {
                                if (auto t = postedRecord(bytes, path, number, leftOut))
                                  if (!held.contains(key(path, number, bytes))) add(*t);
                              });
    if (!read.ok()) return read;
  }
  return Outcome::done();
}

// Puts `text` at column `col` (from 1); a text already past that column (a "%" overflow) pushes
// the rest to the right.
void placeAt(std::string& line, int col, std::string_view text) {
  // For column 11 a line of 4 characters is padded to 10, and the text follows. A longer line is
  // never cut.
  const auto start = static_cast<std::size_t>(col - 1);
  if (line.size() < start) line.resize(start, ' ');
  line += text;
}

std::string money(long long cents) {
  return picture(static_cast<double>(cents) / 100.0, "######.##");
}

// The first column of the amounts, and the right-aligned width each has.
constexpr int kFirstAmountCol = kAgedAccountWidth + 1;

// The total takes the first amount column and age column c the one c + 1 pitches on;
// agedHeadingLine and agedRuleLine count the same way, so a change to one needs the others.
std::string amountsLine(std::string line, long long total,
                        const std::array<long long, kAgeColumns>& columns) {
  placeAt(line, kFirstAmountCol, money(total));
  for (int c = 0; c < kAgeColumns; ++c)
    placeAt(line, kFirstAmountCol + (c + 1) * kAgedAmountPitch,
            money(columns[static_cast<std::size_t>(c)]));
  return line;
}

std::string rightAligned(std::string_view text, int width) {
  const auto w = static_cast<std::size_t>(width);
  return text.size() >= w ? std::string(text) : std::string(w - text.size(), ' ') + std::string(text);
}

std::string centred(std::string_view text) {
  std::string line;
  if (text.empty()) return line;
  placeAt(line, centreColumn(text), text);
  return line;
}

}  // namespace

void AgedTotals::add(const AgedRow& row) {
  total += row.total;
  for (std::size_t c = 0; c < columns.size(); ++c) columns[c] += row.columns[c];
}

// The Outcome comes after the rows have been handed on, so a caller that keeps rows must look at
// it before using them.
Outcome eachAgedRow(FileSystem& fs, const Settings& settings, Date asOf,
                    std::vector<Finding>& leftOut, const std::function<void(const AgedRow&)>& take) {
  // The accounts are read once for their findings, the moves kept, then the accounts read again
  // as their rows are handed on: what is kept is the moves' amounts and days alone.
  if (Outcome read = eachAccount(fs, settings, &leftOut, [](const Account&) {}); !read.ok())
    return read;
  std::map<std::string, std::vector<AgeingMove>> moves;
  if (Outcome read = ageingMoves(fs, settings, moves, leftOut); !read.ok()) return read;
  const long day = civilDay(asOf.year, asOf.month, asOf.day);
  // The null here keeps the second reading from listing the same findings again. An account
  // without moves is still given a row, aged from an empty list.
  return eachAccount(fs, settings, nullptr, [&](const Account& a) {
    AgedRow row{a.id, a.name, a.status, cents(a.totalAccount()), {}};
    const auto found = moves.find(a.squeezedId());
    row.columns = ageBalance(found == moves.end() ? std::vector<AgeingMove>{} : found->second,
                             row.total, day);
    take(row);
  });
}

Outcome loadAgedList(FileSystem& fs, const Settings& settings, Date asOf, AgedList& list) {
  // Starting from an empty list keeps a second load from adding its rows and totals to those of
  // the first.
  list = AgedList{};
  list.asOf = asOf;
  return eachAgedRow(fs, settings, asOf, list.leftOut, [&](const AgedRow& row) {
    list.rows.push_back(row);
    list.totals.add(row);
  });
}

// `day` is written only when the whole text is a real date. The digits are checked before
// std::stoi, so it has no letters to throw on.
bool parseIsoDay(const std::string& text, Date& day) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  const Date d{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)),
               std::stoi(text.substr(8, 2))};
  // February stands at 29 and the leap test below takes the day back: 2024-02-29 passes,
  // 2023-02-29 does not, and neither does 1900-02-29, since 1900 divides by 100 but not by 400.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = d.year % 4 == 0 && (d.year % 100 != 0 || d.year % 400 == 0);
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > kDays[d.month - 1] ||
      (d.month == 2 && d.day == 29 && !leap))
    return false;
  day = d;
  return true;
}

std::string agedHeadingLine() {
  static constexpr std::array<std::string_view, 7> kHeadings = {
      "Total", "Current", "1-30", "31-60", "61-90", "Over 90", "Undated"};
  std::string line = "ID and Name";
  for (std::size_t c = 0; c < kHeadings.size(); ++c)
    placeAt(line, kFirstAmountCol + static_cast<int>(c) * kAgedAmountPitch,
            rightAligned(kHeadings[c], kAgedAmountPitch));
  return line;
}

std::string agedRowLine(const AgedRow& row) {
  const std::string id = trim(row.id), name = trim(row.name);
  const std::string account = name.empty() ? id : id + " " + name;
  // One column less than the account width leaves a blank between a long name and the total.
  return amountsLine(fitWidth(account, kAgedAccountWidth - 1), row.total, row.columns);
}

std::string agedRuleLine() {
  std::string line;
  for (int c = 0; c <= kAgeColumns; ++c)
    placeAt(line, kFirstAmountCol + c * kAgedAmountPitch, " --------");
  return line;
}

std::string agedTotalsLine(const AgedTotals& totals) {
  return amountsLine("TOTALS", totals.total, totals.columns);
}

std::vector<PrintedPage> agedPrintedPages(const AgedList& list, const Settings& settings,
                                          Date printed) {
  const char order = settings.dateOrder();
  const std::string title = "AGED RECEIVABLES AS OF " + todayText(list.asOf, order);
  const std::size_t perPage = kAgedRowsPerPrintedPage;
  // Rounds up: were a page to hold 50 rows, 101 rows would give (101 + 49) / 50 = 3 pages. An
  // empty list still gets one page, with the headings and the totals.
  const std::size_t pageCount = std::max<std::size_t>(1, (list.rows.size() + perPage - 1) / perPage);
  std::vector<PrintedPage> pages;
  for (std::size_t p = 0; p < pageCount; ++p) {
    PrintedPage page;
    page.push_back(centred(trim(settings.record.companyName)));
    page.push_back(centred(title));
    std::string dated = "Printed " + todayText(printed, order);
    placeAt(dated, 70, "Page " + picture(static_cast<double>(p + 1), "###"));
    page.push_back(dated);
    page.push_back("");
    page.push_back(agedHeadingLine());
    for (std::size_t r = p * perPage; r < std::min(list.rows.size(), (p + 1) * perPage); ++r)
      page.push_back(agedRowLine(list.rows[r]));
    // The last page carries two lines more than its rows, so a full one has 5 heading lines, the
    // rows, the rule and the totals; the rows per page must leave room for them.
    if (p + 1 == pageCount) {
      page.push_back(agedRuleLine());
      page.push_back(agedTotalsLine(list.totals));
    }
    pages.push_back(std::move(page));
  }
  return pages;
}

// A form feed follows every page, the last one too, so whatever is printed next starts on a fresh
// sheet.
std::string printerBytes(const std::vector<PrintedPage>& pages) {
  std::string bytes;
  for (const PrintedPage& page : pages) {
    for (const std::string& line : page) {
      bytes += line;
      bytes += kPrinterLineEnd;
    }
    bytes += kFormFeed;
  }
  return bytes;
}

}  // namespace drav
