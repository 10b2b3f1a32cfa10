// Option 7, Account History: an account's statements and posted transactions across periods and
// years, newest first, 15 a page with the category list's paging keys, and a kept statement
// reprinted through the program's printer exactly as billing printed it. The history is made by
// real runs: the posting run, then the receivables program's billing and end of period close.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/data/history.h"
#include "common/program/routed_printer.h"
#include "receivables/receivables.h"
#include "tests/support/harness.h"
#include "tests/utility/utility_fixture.h"
#include "transactions/posting.h"

namespace drav::test {
namespace {

// Each key wait's screen, kept to follow a run key by key.
class KeyWaitTerminal : public HeadlessTerminal {
 public:
  std::string readKey() override {
    screens.push_back(shown);
    return HeadlessTerminal::readKey();
  }
  std::vector<ScreenBuffer> screens;
};

std::string textAt(const ScreenBuffer& screen, int row, int col, std::size_t length) {
  return screen.rowText(row).substr(static_cast<std::size_t>(col - 1), length);
}

// A key script of literals, their zero bytes kept (function and cursor keys).
template <std::size_t N>
std::string script(const char (&typed)[N]) {
  return std::string(typed, N - 1);
}

// The message line's text, blanks trimmed.
std::string messageOf(const ScreenBuffer& screen) {
  return trim(screen.rowText(1));
}

// The receivables menu's billing run over FILE.TRN, billing every account to disk and printer
// with the dialogue's defaults, then the billing period close, then the main menu.
std::string billAndClose(const std::string& file) {
  return "2" ENTER "Y" ENTER + file + ENTER ENTER ENTER "N" ENTER ENTER ENTER ENTER "x" ENTER
         "3" ENTER "Y" ENTER "1" ENTER ESC;
}

constexpr int kDecemberItems = 60;  // DEC96.TRN, billed on 12/31/96 as statement 101
constexpr int kJanuaryItems = 50;   // JAN97.TRN, billed on 1/31/97 as statement 103
constexpr int kRows = kDecemberItems + kJanuaryItems + 2;
constexpr int kPages = 8;  // 112 rows, 15 a page

class AccountHistory : public UtilityTest {
 protected:
  void SetUp() override {
    h.fixture.systemFile([](SystemRecord& r) { r.lastStatementNumber = 100; });
    h.fixture.summary();
    h.fixture.accounts({account("ADAMS", "ANN ADAMS"), account("BAKER", "BOB BAKER"),
                        account("CLARK", "CAL CLARK")});
    h.fixture.categories({category("LABOUR", 10, 9)});
  }

  // Item n of a period, dated day (n+1)/2 of its month: on each day the later record is kept
  // later, so the newest-first list runs down the record numbers.
  static Transaction item(const std::string& id, const std::string& yymm, const std::string& what,
                          int n, double amount) {
    Transaction t;
    t.accountId = id;
    const int day = (n + 1) / 2;
    t.date = yymm + (day < 10 ? "0" : "") + std::to_string(day);
    t.description = what + " ITEM " + std::to_string(n);
    t.amount = amount;
    t.summaryCategory = 9;
    t.quantity = 1;
    t.category = 1;
    return t;
  }

  // One period as the programs make it: FILE.TRN posted by the posting run, then billed and
  // closed by the receivables program on `billedOn`. Gives what the printer got from billing.
  std::string period(const std::string& file, const std::vector<Transaction>& records,
                     const Date& billedOn, Printer& printer, const std::string& printerFile = "") {
    h.fixture.transactions(file + ".TRN", records);
    SummaryCategories summary;
    EXPECT_TRUE(loadSummaryCategories(h.files, kSummaryFileName, summary));
    const transactions::PostingFiles files{file + ".TRN", kAccountFileName, kCategoryFileName,
                                           kSummaryFileName};
    const transactions::PostingResult posted = transactions::postTransactions(
        h.engine, files, static_cast<int>(records.size()), transactions::kPostAll, 'A', summary);
    EXPECT_FALSE(posted.aborted()) << posted.historyProblem;
    EXPECT_EQ(posted.totals.posted, static_cast<int>(records.size()));

    h.clock.set(billedOn);
    const std::size_t before = fileBytes(printerFile).size();
    const std::size_t jobs = h.printer.jobs.size();
    HeadlessTerminal keys(billAndClose(file));
    Platform p{keys, printer, h.starter, h.clock, h.engine};
    EXPECT_EQ(receivables::run(p), 0) << screenPicture(keys.shown);
    if (!printerFile.empty()) return fileBytes(printerFile).substr(before);
    EXPECT_EQ(h.printer.jobs.size(), jobs + 1);
    return h.printer.jobs.empty() ? "" : h.printer.jobs.back();
  }

  // December 1996 and January 1997. ADAMS buys 60 items for 1.00 to 60.00 in December and 50
  // for 1.50 to 50.50 in January; BAKER two items in December only.
  void twoPeriods(Printer& printer, const std::string& printerFile = "") {
    std::vector<Transaction> december;
    for (int n = 1; n <= kDecemberItems; ++n) december.push_back(item("ADAMS", "9612", "DEC", n, n));
    december.push_back(item("BAKER", "9612", "BAKER", 1, 7));
    december.push_back(item("BAKER", "9612", "BAKER", 2, 8));
    decemberJob = period("DEC96", december, {1996, 12, 31}, printer, printerFile);
    std::vector<Transaction> january;
    for (int n = 1; n <= kJanuaryItems; ++n)
      january.push_back(item("ADAMS", "9701", "JAN", n, n + 0.5));
    januaryJob = period("JAN97", january, {1997, 1, 31}, printer, printerFile);
  }
  void twoPeriods() { twoPeriods(h.printer); }

  // Runs the utility on the keys; true when it waited for one more.
  bool runUtility(const std::string& keys, Printer* printer = nullptr) {
    terminal = KeyWaitTerminal();
    terminal.type(keys);
    Platform p{terminal, printer ? *printer : h.printer, h.starter, h.clock, h.engine};
    try {
      utility::run(p);
    } catch (const KeyScriptExhausted&) {
      return true;
    }
    return false;
  }
  const ScreenBuffer& shown() const { return terminal.shown; }
  std::string at(int row, int col, std::size_t length) const {
    return textAt(shown(), row, col, length);
  }
  // Whether any key wait showed `text` as the message.
  bool told(const std::string& text) const {
    for (const ScreenBuffer& s : terminal.screens)
      if (messageOf(s).find(text) != std::string::npos) return true;
    return false;
  }

  // The list's rows, newest first, as the issue orders them: statement 103, January's items 50
  // down to 1, statement 101, December's items 60 down to 1. What row `index` (from 0) shows
  // from the file column to the record column.
  static std::string expectedRow(int index) {
    if (index == 0) return "Statement 103";
    if (index <= kJanuaryItems) return "JAN97.TRN  " + std::to_string(kJanuaryItems + 1 - index);
    if (index == kJanuaryItems + 1) return "Statement 101";
    return "DEC96.TRN  " + std::to_string(kRows - index);
  }
  // The same read off the screen: the statement column, or the file and the record number.
  static std::string rowShown(const ScreenBuffer& screen, int row) {
    const std::string number = textAt(screen, row, 12, 13);
    if (number.starts_with("Statement")) return trim(number);
    return trim(textAt(screen, row, 12, 12)) + "  " + trim(textAt(screen, row, 73, 5));
  }

  KeyWaitTerminal terminal;
  std::string decemberJob, januaryJob;
};

TEST_F(AccountHistory, BothPeriodsAreListedNewestFirstWithTheAccountsName) {
  twoPeriods();
  ASSERT_TRUE(runUtility(script("7" ENTER "adams" ENTER)));
  EXPECT_EQ(at(2, centreColumn(15), 15), "ACCOUNT HISTORY");
  EXPECT_EQ(at(3, 2, 17), "Account ID: ADAMS");
  EXPECT_EQ(at(3, 29, 15), "Name: ANN ADAMS");
  // January's statement: December's 1,830.00 carried, January's 1,300.00 charged.
  EXPECT_EQ(at(7, 1, 71),
            " 01/31/97  Statement 103       1830.00       0.00    1300.00    3130.00");
  // Its newest item as its record holds it: category 1, the description, the amount, record 50.
  EXPECT_EQ(at(8, 1, 77),
            " 01/25/97  JAN97.TRN       1 JAN ITEM 50                          50.50    50");
  EXPECT_EQ(at(25, 66, 11), "Page 1 of 8");
  EXPECT_EQ(at(24, 2, 39), "R to REPRINT a statement, ESC to EXIT: ");
  EXPECT_EQ(at(25, 2, 37), "PgDn PgUp Home End Up Dn: other pages");
  for (int i = 0; i < 15; ++i) EXPECT_EQ(rowShown(shown(), 7 + i), expectedRow(i)) << i;

  // December's statement stands on page 4 between the two periods' items; BAKER's statement
  // 102 of the same run is not ADAMS's.
  ASSERT_TRUE(runUtility(script("7" ENTER "ADAMS" ENTER KEY_PGDN KEY_PGDN KEY_PGDN)));
  EXPECT_EQ(at(25, 66, 11), "Page 4 of 8");
  EXPECT_EQ(at(13, 1, 71),
            " 12/31/96  Statement 101          0.00       0.00    1830.00    1830.00");
  for (int i = 0; i < 15; ++i) EXPECT_EQ(rowShown(shown(), 7 + i), expectedRow(45 + i)) << i;

  // The last page: December's first seven items, then blank rows.
  ASSERT_TRUE(runUtility(script("7" ENTER "ADAMS" ENTER KEY_END)));
  EXPECT_EQ(at(25, 66, 11), "Page 8 of 8");
  for (int i = 0; i < 7; ++i) EXPECT_EQ(rowShown(shown(), 7 + i), expectedRow(105 + i)) << i;
  EXPECT_EQ(at(13, 1, 77),
            " 12/01/96  DEC96.TRN       1 DEC ITEM 1                            1.00     1");
  for (int row = 14; row <= 21; ++row) EXPECT_EQ(trim(shown().rowText(row)), "") << row;

  // BAKER's own history holds its one statement and two items only.
  ASSERT_TRUE(runUtility(script("7" ENTER "BAKER" ENTER)));
  EXPECT_EQ(rowShown(shown(), 7), "Statement 102");
  EXPECT_EQ(rowShown(shown(), 8), "DEC96.TRN  62");
  EXPECT_EQ(rowShown(shown(), 9), "DEC96.TRN  61");
  EXPECT_EQ(trim(shown().rowText(10)), "");
  EXPECT_EQ(at(25, 66, 11), "Page 1 of 1");
}

TEST_F(AccountHistory, PagingKeysTurnThePagesAsTheCategoryListDoes) {
  twoPeriods();
  // Eight pages. Up goes to P/2 and Down to (N+P)/2, each rounded half to even; Ctrl+PgUp and
  // Ctrl+PgDn five pages; a key that leads off the list keeps the page.
  const struct {
    const char* key;
    int page;
  } steps[] = {
      {KEY_DOWN, 4},       // 4.5
      {KEY_UP, 2},         // 2
      {KEY_DOWN, 5},       // 5
      {KEY_UP, 2},         // 2.5
      {KEY_CTRL_PGDN, 7},  // 2 + 5
      {KEY_DOWN, 8},       // 7.5
      {KEY_PGDN, 8},       // the last page
      {KEY_DOWN, 8},       // the last page
      {KEY_UP, 4},         // 4
      {KEY_UP, 2},         // 2
      {KEY_UP, 1},         // 1
      {KEY_UP, 1},         // the first page
      {KEY_CTRL_PGDN, 6},  // 1 + 5
      {KEY_CTRL_PGDN, 8},  // no further than the last
      {KEY_CTRL_PGUP, 3},  // 8 - 5
      {KEY_UP, 2},         // 1.5
      {KEY_CTRL_PGUP, 1},  // no further than the first
      {KEY_END, 8},
      {KEY_HOME, 1},
      {KEY_PGUP, 1},  // the first page
      {KEY_PGDN, 2},
      {KEY_PGUP, 1},
  };
  std::string keys = "7" ENTER "ADAMS" ENTER;
  for (const auto& step : steps) keys += std::string(step.key, 2);
  ASSERT_TRUE(runUtility(keys));
  // The list's key waits: the first page, then one after each key.
  std::vector<const ScreenBuffer*> waits;
  for (const ScreenBuffer& s : terminal.screens)
    if (textAt(s, 25, 66, 5) == "Page ") waits.push_back(&s);
  ASSERT_EQ(waits.size(), std::size(steps) + 1);
  EXPECT_EQ(textAt(*waits[0], 25, 66, 11), "Page 1 of 8");
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    const ScreenBuffer& s = *waits[k + 1];
    const int page = steps[k].page;
    EXPECT_EQ(textAt(s, 25, 66, 11), "Page " + std::to_string(page) + " of 8") << k;
    EXPECT_EQ(rowShown(s, 7), expectedRow(15 * (page - 1))) << k;
  }
}

TEST_F(AccountHistory, AReprintGivesThePrinterTheBytesBillingPrintedThem) {
  // The programs' own printer, routed by DRAV.CFG: without a setting, appended to LPT1.
  RoutedPrinter lpt1;
  twoPeriods(lpt1, "LPT1");
  ASSERT_NE(januaryJob.find("ADAMS"), std::string::npos);
  const std::string printedBefore = fileBytes("LPT1");
  ASSERT_EQ(printedBefore, decemberJob + januaryJob);

  ASSERT_TRUE(
      runUtility(script("7" ENTER "ADAMS" ENTER "R" "103" ENTER " " "R" "101" ENTER " "), &lpt1));
  EXPECT_TRUE(told("Statement 103 of ADAMS was sent to the printer as first printed"));
  EXPECT_TRUE(told("Statement 101 of ADAMS was sent to the printer as first printed"));
  // Back at the list after each.
  EXPECT_EQ(at(24, 2, 39), "R to REPRINT a statement, ESC to EXIT: ");
  const std::string reprinted = fileBytes("LPT1").substr(printedBefore.size());
  // January's run billed ADAMS alone: its job is statement 103 exactly.
  ASSERT_GE(reprinted.size(), januaryJob.size());
  EXPECT_EQ(reprinted.substr(0, januaryJob.size()), januaryJob);
  // December's run printed ADAMS's statement 101 first, then BAKER's.
  const std::string again101 = reprinted.substr(januaryJob.size());
  ASSERT_FALSE(again101.empty());
  EXPECT_EQ(decemberJob.substr(0, again101.size()), again101);
  EXPECT_EQ(again101.find("BAKER"), std::string::npos);
  EXPECT_NE(decemberJob.substr(again101.size()).find("BAKER"), std::string::npos);
}

TEST_F(AccountHistory, AStatementNotOfTheAccountOrNotANumberPrintsNothing) {
  twoPeriods();
  const std::size_t jobs = h.printer.jobs.size();
  const struct {
    const char* number;
    const char* says;
  } cases[] = {
      {"102", "Statement 102 of ADAMS is not in the history"},  // BAKER's
      {"999", "Statement 999 of ADAMS is not in the history"},
      {"1O3", "A statement number is digits only"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(runUtility("7" ENTER "ADAMS" ENTER "R" + std::string(c.number) + ENTER)) << c.number;
    EXPECT_NE(messageOf(shown()).find(c.says), std::string::npos) << messageOf(shown());
  }
  h.printer.offline = true;
  ASSERT_TRUE(runUtility(script("7" ENTER "ADAMS" ENTER "R" "101" ENTER)));
  EXPECT_NE(messageOf(shown()).find("The printer cannot be reached: Statement 101 was not reprinted"),
            std::string::npos)
      << messageOf(shown());
  EXPECT_EQ(h.printer.jobs.size(), jobs);
}

TEST_F(AccountHistory, EscGoesBackAStepAtATime) {
  twoPeriods();
  const struct {
    std::string keys;
    int row, col;
    std::string text;
  } paths[] = {
      // The statement number: ESC back to the list, on the page it showed.
      {script("7" ENTER "ADAMS" ENTER KEY_PGDN "R"), 24, 2, "Statement number to REPRINT: "},
      {script("7" ENTER "ADAMS" ENTER KEY_PGDN "R" ESC), 24, 2, "R to REPRINT a statement, ESC to EXIT: "},
      {script("7" ENTER "ADAMS" ENTER KEY_PGDN "R" ESC), 25, 66, "Page 2 of 8"},
      {script("7" ENTER "ADAMS" ENTER "R" ENTER), 24, 2, "R to REPRINT a statement, ESC to EXIT: "},
      // The list: ESC back to the account ID, asked afresh.
      {script("7" ENTER "ADAMS" ENTER ESC), 5, 9, "Account ID: \xB0\xB0\xB0"},
      {script("7" ENTER "ADAMS" ENTER ESC), 2, centreColumn(15), "ACCOUNT HISTORY"},
      // The account ID: ESC, or nothing typed, back to the utility menu.
      {script("7" ENTER "ADAMS" ENTER ESC ESC), 8, 27, "UTILITY MENU"},
      {script("7" ENTER ESC), 8, 27, "UTILITY MENU"},
      {script("7" ENTER ENTER), 8, 27, "UTILITY MENU"},
  };
  const std::string store = fileBytes(kHistoryFileName);
  for (const auto& path : paths) {
    ASSERT_TRUE(runUtility(path.keys)) << path.keys;
    EXPECT_EQ(at(path.row, path.col, path.text.size()), path.text) << path.keys;
  }
  EXPECT_EQ(fileBytes(kHistoryFileName), store);
  EXPECT_EQ(h.printer.jobs.size(), 2u);  // the two billing runs' only
}

TEST_F(AccountHistory, AnAccountNotOnFileOrWithoutHistoryIsToldAndAskedAgain) {
  twoPeriods();
  ASSERT_TRUE(runUtility(script("7" ENTER "ZZ9" ENTER " " "CLARK" ENTER " ")));
  EXPECT_TRUE(told("There is no account ZZ9 on file"));
  EXPECT_TRUE(told("Nothing of CLARK is kept in the history yet"));
  EXPECT_EQ(at(2, centreColumn(15), 15), "ACCOUNT HISTORY");
  EXPECT_EQ(at(5, 9, 15), "Account ID: \xB0\xB0\xB0");
  ASSERT_TRUE(runUtility(script("7" ENTER "ZZ9" ENTER " " "ADAMS" ENTER)));
  EXPECT_EQ(rowShown(shown(), 7), "Statement 103");
}

TEST_F(AccountHistory, NoHistoryYetIsSaidAndNoStoreIsMade) {
  ASSERT_TRUE(runUtility(script("7" ENTER)));
  EXPECT_EQ(messageOf(shown()).substr(0, 23), "No history is kept yet:");
  ASSERT_TRUE(runUtility(script("7" ENTER " ")));
  EXPECT_EQ(at(8, 27, 12), "UTILITY MENU");
  EXPECT_FALSE(fileExists(kHistoryFileName));
}

TEST_F(AccountHistory, AStoreThatCannotBeTrustedIsToldAndLeftAsItIs) {
  twoPeriods();
  const auto expectToldAndKept = [&](const std::string& says) {
    const std::string spoiled = fileBytes(kHistoryFileName);
    ASSERT_TRUE(runUtility(script("7" ENTER)));
    EXPECT_NE(messageOf(shown()).find(says), std::string::npos) << messageOf(shown());
    EXPECT_NE(messageOf(shown()).find("(dravctl check)"), std::string::npos);
    ASSERT_TRUE(runUtility(script("7" ENTER " ")));
    EXPECT_EQ(at(8, 27, 12), "UTILITY MENU");
    EXPECT_EQ(fileBytes(kHistoryFileName), spoiled);
  };
  {
    SCOPED_TRACE("another installation's: the installation copied to another folder");
    TempFolder other;
    std::filesystem::copy(h.folder.path(), other.path(), std::filesystem::copy_options::recursive);
    expectToldAndKept("HISTORY.DB was made for another installation");
  }
  SCOPED_TRACE("damaged: cut short");
  const std::string kept = fileBytes(kHistoryFileName);
  h.fixture.raw(kHistoryFileName, kept.substr(0, kept.size() / 2));
  expectToldAndKept("HISTORY.DB is damaged");
}

}  // namespace
}  // namespace drav::test
