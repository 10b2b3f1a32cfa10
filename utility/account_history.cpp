// Option 7 of the utility menu: an account's statements and posted transactions across periods
// and years, newest first, as HISTORY.DB keeps them, 15 a page; a kept statement reprinted from
// the bytes the printer got for it the first time. Nothing is written but the printer's job.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "common/console/editors.h"
#include "common/data/category_files.h"
#include "common/data/history.h"
#include "common/data/history_queries.h"
#include "common/data/transaction_file.h"
#include "common/platform/file_system.h"
#include "common/text/money.h"
#include "common/text/text.h"
#include "utility/screen_parts.h"
#include "utility/utility_screens.h"

namespace drav::utility {
namespace {

constexpr std::string_view kTitle = "ACCOUNT HISTORY";
constexpr int kPlainColour = 7;  // the key help and page number, as in the charge code list
constexpr int kAccountRow = 3;
constexpr int kStatementHeadingRow = 5;
constexpr int kTransactionHeadingRow = 6;
constexpr int kFirstRow = 7;
constexpr int kPerPage = 15;
constexpr int kPromptRow = 24;
constexpr std::string_view kListPrompt = "R to REPRINT a statement, ESC to EXIT: ";
constexpr std::string_view kNumberPrompt = "Statement number to REPRINT: ";
constexpr int kNumberWidth = 9;
constexpr std::string_view kMoney = "#######.##";

// Where each column begins. The amount due of a statement stands over a transaction's amount.
constexpr int kDateCol = 2;
constexpr int kNumberCol = 12;  // "Statement 102"
constexpr int kPreviousCol = 29;
constexpr int kPaymentsCol = 40;
constexpr int kChargesCol = 51;
constexpr int kFileCol = 12;
constexpr int kCategoryCol = 25;
constexpr int kDescriptionCol = 30;
constexpr int kAmountCol = 62;
constexpr int kRecordCol = 73;

struct HistoryList {
  std::string id, name;
  AccountHistory history;
  int page = 1;

  int count() const { return static_cast<int>(history.newestFirst.size()); }
  int pages() const { return std::max(1, (count() + kPerPage - 1) / kPerPage); }
};

// A kept ISO 8601 day in the installation's date order.
std::string shownDay(const std::string& iso, char dateOrder) {
  if (iso.size() != 10) return showDate("", dateOrder);
  return showDate(iso.substr(2, 2) + iso.substr(5, 2) + iso.substr(8, 2), dateOrder);
}

void showStatement(Console& console, int row, const HistoryStatement& s, char dateOrder) {
  console.setColour(console.colours.bright);
  console.write(row, kDateCol, shownDay(s.date, dateOrder));
  console.write(row, kNumberCol, "Statement " + std::to_string(s.number));
  console.write(row, kPreviousCol, picture(s.previousBalance, kMoney));
  console.write(row, kPaymentsCol, picture(s.payments, kMoney));
  console.write(row, kChargesCol, picture(s.charges, kMoney));
  console.write(row, kAmountCol, picture(s.amountDue, kMoney));
}

// A posted transaction as its record holds it, with the file it came from.
void showTransaction(Console& console, int row, const HistoryTransaction& p, char dateOrder) {
  const Transaction t = decodeTransaction(p.record);
  console.setColour(console.colours.text);
  console.write(row, kDateCol, showDate(t.date, dateOrder));
  console.write(row, kFileCol, fitWidth(fileNameOf(p.file), 12));
  console.write(row, kCategoryCol, picture(t.category, "####"));
  console.write(row, kDescriptionCol, fitWidth(t.description, 30));
  console.write(row, kAmountCol, picture(t.amount, kMoney));
  console.write(row, kRecordCol, picture(p.recordNumber, "#####"));
}

void drawEntries(UtilityState& state, const HistoryList& list) {
  Console& console = state.console;
  const char dateOrder = state.settings.dateOrder();
  const int first = kPerPage * (list.page - 1);
  for (int i = 0; i < kPerPage; ++i) {
    const int row = kFirstRow + i;
    console.setColour(console.colours.text);
    console.write(row, 1, std::string(kScreenCols - 1, ' '));  // column 80 would end the line
    if (first + i >= list.count()) continue;
    const AccountHistory::Entry& e = list.history.newestFirst[static_cast<std::size_t>(first + i)];
    if (e.statement)
      showStatement(console, row, list.history.statementOf(e), dateOrder);
    else
      showTransaction(console, row, list.history.transactionOf(e), dateOrder);
  }
  console.setColour(kPlainColour);
  console.write(
      25, 66,
      fitWidth("Page " + std::to_string(list.page) + " of " + std::to_string(list.pages()), 14));
}

void drawList(UtilityState& state, const HistoryList& list) {
  Console& console = state.console;
  startScreen(console, kTitle);
  console.write(kAccountRow, kDateCol, "Account ID: " + list.id);
  console.write(kAccountRow, kPreviousCol, "Name: " + list.name);
  console.setColour(console.colours.frame);
  const struct {
    int row, col;
    const char* heading;
  } headings[] = {{kStatementHeadingRow, kDateCol, "Date"},
                  {kStatementHeadingRow, kNumberCol, "Statement"},
                  {kStatementHeadingRow, kPreviousCol + 2, "Previous"},
                  {kStatementHeadingRow, kPaymentsCol + 2, "Payments"},
                  {kStatementHeadingRow, kChargesCol + 3, "Charges"},
                  {kStatementHeadingRow, kAmountCol, "Amount Due"},
                  {kTransactionHeadingRow, kDateCol, "Date"},
                  {kTransactionHeadingRow, kFileCol, "File"},
                  {kTransactionHeadingRow, kCategoryCol + 1, "Cat"},
                  {kTransactionHeadingRow, kDescriptionCol, "Description"},
                  {kTransactionHeadingRow, kAmountCol + 4, "Amount"},
                  {kTransactionHeadingRow, kRecordCol + 1, "Rec."}};
  for (const auto& h : headings) console.write(h.row, h.col, h.heading);
  console.setColour(kPlainColour);
  console.write(25, 2, "PgDn PgUp Home End Up Dn: other pages");
  drawEntries(state, list);
}

// Waits at the list's prompt, turning pages, until "R" (true) or ESC (false).
bool waitForReprint(UtilityState& state, HistoryList& list) {
  Console& console = state.console;
  clearQuestionRow(console, kPromptRow, 2);
  console.write(kPromptRow, 2, kListPrompt);
  const int answerCol = 2 + static_cast<int>(kListPrompt.size());
  for (;;) {
    console.setColour(console.colours.text);
    console.locate(kPromptRow, answerCol);
    const std::string key = console.waitForKey();
    if (isKey(key, keys::kEsc)) return false;
    if (isKey(key, 'R') || isKey(key, 'r')) return true;
    if (!isPagingKey(key)) continue;
    const int page = pageAfterKey(key, list.page, list.pages());
    if (page == list.page) continue;
    list.page = page;
    drawEntries(state, list);
  }
}

// A statement number as typed: digits only, at most the field's nine.
std::optional<long long> statementNumber(std::string_view typed) {
  if (typed.empty() || typed.size() > static_cast<std::size_t>(kNumberWidth)) return std::nullopt;
  long long number = 0;
  for (char c : typed) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

// Asks the statement's number and hands its kept bytes, unchanged, to the program's printer as
// one job; the printer setting routes it (LPT1, a command or a PDF). ESC asks nothing more.
void reprintStatement(UtilityState& state, HistoryReader& reader, const HistoryList& list) {
  Console& console = state.console;
  clearQuestionRow(console, kPromptRow, 2);
  console.write(kPromptRow, 2, kNumberPrompt);
  const int answerCol = 2 + static_cast<int>(kNumberPrompt.size());
  const TextResult typed = textEditor(console, {kPromptRow, answerCol, kNumberWidth});
  const std::string text = trim(typed.text);
  if (typed.escaped || text.empty()) return;
  const std::optional<long long> number = statementNumber(text);
  if (!number) return tell(console, "A statement number is digits only, as the list shows it");
  const std::optional<HistoryStatement> kept = reader.statement(list.id, *number);
  const std::string named = "Statement " + std::to_string(*number);
  if (!kept) return tell(console, named + " of " + list.id + " is not in the history");
  Printer& printer = state.platform.printer;
  if (!printer.beginJob())
    return tell(console, "The printer cannot be reached: " + named + " was not reprinted");
  printer.write(kept->printed);
  printer.endJob();
  tell(console, named + " of " + list.id + " was sent to the printer as first printed");
}

// The list until ESC; a reprint comes back to it.
void showList(UtilityState& state, HistoryReader& reader, HistoryList& list) {
  drawList(state, list);
  while (waitForReprint(state, list)) {
    reprintStatement(state, reader, list);
    drawList(state, list);
  }
}

}  // namespace

void accountHistory(UtilityState& state) {
  Console& console = state.console;
  // Read only: a store that cannot be trusted is told and left as it is.
  HistoryReader reader(state.files(), state.settings.dataPath);
  if (!reader.ready()) return tell(console, historyStopText(reader.problem()));
  if (!reader.present())
    return tell(console,
                "No history is kept yet: the first posting, billing or close of a period begins it");
  for (;;) {
    startFormScreen(console, kTitle);
    const AccountAnswer account = askAccount(state);
    if (account.left) return;
    if (!account.name) continue;
    HistoryList list{account.id, *account.name, readAccountHistory(reader, account.id)};
    if (list.history.newestFirst.empty()) {
      tell(console, "Nothing of " + account.id + " is kept in the history yet");
      continue;
    }
    showList(state, reader, list);
  }
}

}  // namespace drav::utility
