#pragma once
// The aged receivables list: every account with its total spread over the ages of its posted
// charges as of a day (common/data/ageing.h), read from CUSTOMER.MAS, the history and the .TRN
// files. The utility's screen, its printed list, dravctl export csv aged and dravctl pdf aged all
// take their rows from here, and the printed pages are the same wherever they go.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/data/ageing.h"
#include "common/data/data_check.h"
#include "common/data/outcome.h"
#include "common/data/printed_pages.h"
#include "common/data/system_file.h"
#include "common/platform/file_system.h"
#include "common/text/calendar.h"

namespace drav {

// One account of the list; the texts as stored (code page 437, blank-padded).
struct AgedRow {
  std::string id, name, status;
  long long total = 0;  // cents
  std::array<long long, kAgeColumns> columns{};
};

struct AgedTotals {
  long long total = 0;
  std::array<long long, kAgeColumns> columns{};
  void add(const AgedRow& row);
};

// Every account whose numbers are sound, in the order of the account file, handed to `take`
// as it is read. Accounts and transactions left out are told in `leftOut` (accounts first),
// before the first row is handed on.
Outcome eachAgedRow(FileSystem& fs, const Settings& settings, Date asOf,
                    std::vector<Finding>& leftOut, const std::function<void(const AgedRow&)>& take);

struct AgedList {
  Date asOf;
  std::vector<AgedRow> rows;
  AgedTotals totals;
  std::vector<Finding> leftOut;
};
Outcome loadAgedList(FileSystem& fs, const Settings& settings, Date asOf, AgedList& list);

// "YYYY-MM-DD" of a real day as a date; false otherwise.
bool parseIsoDay(const std::string& text, Date& day);

// ---- The list as the screen and the paper show it: 79 columns ----

// The account field (its ID, then as much of its name as fits) and the seven amounts, each in
// the money picture at a pitch of 9: total, current, 1-30, 31-60, 61-90, over 90, undated.
inline constexpr int kAgedAccountWidth = 16;
inline constexpr int kAgedAmountPitch = 9;
std::string agedHeadingLine();
std::string agedRowLine(const AgedRow& row);
std::string agedRuleLine();
std::string agedTotalsLine(const AgedTotals& totals);

// The printed list: on each page the company, the title with the as-of date, the day printed and
// the page number, the column headings, then up to kAgedRowsPerPrintedPage accounts; the totals
// after the last. Fewer lines than the shortest statement form, so that the printer's own pages
// (a PDF's) are these.
inline constexpr int kAgedRowsPerPrintedPage = 30;
std::vector<PrintedPage> agedPrintedPages(const AgedList& list, const Settings& settings,
                                          Date printed);
// The pages as printer bytes: lines ended by CR LF, a form feed after each page.
std::string printerBytes(const std::vector<PrintedPage>& pages);

}  // namespace drav
