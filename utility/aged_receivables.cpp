// Aged Receivables: every account's total spread over the ages of its charges as of a day asked,
// 15 accounts a page with the totals of the whole list, and the whole list to the printer on
// request. The rows and the printed pages are common/data/aged_list's, as dravctl's.
#include <algorithm>
#include <string>
#include <string_view>

#include "common/console/editors.h"
#include "common/data/aged_list.h"
#include "common/data/category_files.h"
#include "common/text/money.h"
#include "common/text/text.h"
#include "utility/screen_parts.h"
#include "utility/utility_screens.h"

namespace drav::utility {
namespace {

constexpr std::string_view kTitle = "AGED RECEIVABLES";
constexpr int kPlainColour = 7;  // the key help and the page number, as in the other lists
constexpr int kPerPage = 15;
constexpr int kHeadingRow = 4;
constexpr int kFirstRow = 5;
constexpr int kRuleRow = kFirstRow + kPerPage;
constexpr int kTotalsRow = kRuleRow + 1;
constexpr int kPromptRow = 23;
constexpr int kPrintedRow = 24;
constexpr int kKeyRow = 25;
constexpr std::string_view kPrompt = "P to PRINT, ESC to EXIT: ";
// Column 80 stays free: a character there would end the line.
constexpr std::size_t kLineWidth = kScreenCols - 1;

struct AgedScreen {
  AgedList list;
  int page = 1;
  int pages() const {
    return std::max(1, (static_cast<int>(list.rows.size()) + kPerPage - 1) / kPerPage);
  }
};

// The as-of day, today offered, through the date editor; false on ESC.
bool askAsOf(UtilityState& state, Date& asOf) {
  Console& console = state.console;
  startScreen(console, kTitle);
  const char order = state.settings.dateOrder();
  const std::string prompt =
      std::string("Age the accounts as of ") + (order == 'A' ? "(MM/DD/YY): " : "(DD/MM/YY): ");
  const int col = centreColumn(static_cast<int>(prompt.size()) + 8);
  const std::string today = todayText(state.platform.clock.today(), order);
  for (;;) {
    console.setColour(console.colours.text);
    console.write(7, col, prompt);
    console.locate(7, col + static_cast<int>(prompt.size()));
    const TextResult typed = defaultTextEditor(console, today, 8);
    if (typed.escaped) return false;
    const DateCheck check = dateCheck(typed.text, order);
    // Two-digit years 50-99 are the 1900s, 00-49 the 2000s, as in every stored date.
    if (check.valid && storedDate(check.yymmdd, asOf)) return true;
    tell(console, "Improper Date Format");
  }
}

void writeLine(Console& console, int row, std::string_view line) {
  console.write(row, 1, std::string(kLineWidth, ' '));
  console.write(row, 1, line.substr(0, kLineWidth));
}

void drawPage(Console& console, const AgedScreen& screen) {
  const auto first = static_cast<std::size_t>((screen.page - 1) * kPerPage);
  console.setColour(console.colours.text);
  for (int i = 0; i < kPerPage; ++i) {
    const std::size_t n = first + static_cast<std::size_t>(i);
    writeLine(console, kFirstRow + i,
              n < screen.list.rows.size() ? agedRowLine(screen.list.rows[n]) : std::string());
  }
  console.setColour(kPlainColour);
  console.write(kKeyRow, 66,
                fitWidth("Page " + std::to_string(screen.page) + " of " +
                             std::to_string(screen.pages()),
                         14));
}

// The paging keys, as beside the category list of the transaction entry.
void showKeyHelp(Console& console) {
  console.setColour(kPlainColour);
  console.write(kKeyRow, 2, "DISPLAY CONTROL:");
  console.setBlink(true);
  console.write(kKeyRow, 19, "PgDn PgUp Home End Up Dn");
  console.setBlink(false);
}

void drawScreen(UtilityState& state, const AgedScreen& screen) {
  Console& console = state.console;
  startScreen(console, kTitle);
  const std::size_t count = screen.list.rows.size();
  console.write(3, 1, "As of " + todayText(screen.list.asOf, state.settings.dateOrder()));
  const std::string accounts = std::to_string(count) + (count == 1 ? " account" : " accounts");
  console.write(3, static_cast<int>(kLineWidth - accounts.size()) + 1, accounts);
  console.setColour(console.colours.frame);
  writeLine(console, kHeadingRow, agedHeadingLine());
  writeLine(console, kRuleRow, agedRuleLine());
  console.setColour(console.colours.bright);
  writeLine(console, kTotalsRow, agedTotalsLine(screen.list.totals));
  showKeyHelp(console);
  drawPage(console, screen);
}

// The whole list, a page head on each printed page, through the program's printer.
void printList(UtilityState& state, const AgedScreen& screen) {
  Console& console = state.console;
  const std::vector<PrintedPage> pages =
      agedPrintedPages(screen.list, state.settings, state.platform.clock.today());
  Printer& printer = state.platform.printer;
  std::string said;
  if (printer.beginJob()) {
    printer.write(printerBytes(pages));
    printer.endJob();
    said = "Sent to the printer: " + std::to_string(pages.size()) +
           (pages.size() == 1 ? " page" : " pages");
  } else {
    said = "Nothing was printed: the printer cannot be reached";
  }
  console.setColour(console.colours.text);
  writeLine(console, kPrintedRow, std::string(12, ' ') + said);
}

// Pages turned and the list printed until ESC.
void browse(UtilityState& state, AgedScreen& screen) {
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.text);
    console.write(kPromptRow, 13, kPrompt);
    console.locate(kPromptRow, 13 + static_cast<int>(kPrompt.size()));
    const std::string key = console.waitForKey();
    if (isKey(key, keys::kEsc)) return;
    if (isKey(key, 'P') || isKey(key, 'p')) {
      printList(state, screen);
    } else if (isPagingKey(key)) {
      const int page = pageAfterKey(key, screen.page, screen.pages());
      if (page != screen.page) {
        screen.page = page;
        drawPage(console, screen);
      }
    }
  }
}

}  // namespace

void agedReceivables(UtilityState& state) {
  Date asOf;
  if (!askAsOf(state, asOf)) return;
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.write(9, centreColumn("Reading the accounts ..."), "Reading the accounts ...");
  console.present();
  AgedScreen screen;
  if (Outcome read = loadAgedList(state.files(), state.settings, asOf, screen.list); !read.ok()) {
    tell(console, read.message);
    return;
  }
  if (const std::size_t n = screen.list.leftOut.size(); n > 0)
    tell(console, std::to_string(n) + (n == 1 ? " damaged record" : " damaged records") +
                      " left out; Check Data Files tells more");
  drawScreen(state, screen);
  browse(state, screen);
}

}  // namespace drav::utility
