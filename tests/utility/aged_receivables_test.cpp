// Aged Receivables (utility option 6): the as-of day asked, each account's total spread over the
// days past its charges' dates, 15 accounts a page turned by the category list's paging keys, the
// totals of the whole list, and the list printed; dravctl pdf aged makes the same pages.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <sstream>

#include "common/data/local_settings.h"
#include "common/data/printed_pages.h"
#include "common/program/routed_printer.h"
#include "tests/utility/utility_fixture.h"
#include "tools/dravctl.h"

namespace drav::test {
namespace {

namespace fsys = std::filesystem;

constexpr int kPayment = 1;

// A posted charge of `id` (or a payment with summary category 1).
Transaction posted(const std::string& id, const char* date, double amount, int summary = 9) {
  Transaction t;
  t.accountId = id;
  t.date = date;
  t.amount = amount;
  t.summaryCategory = static_cast<float>(summary);
  t.category = 1;
  t.posted = '0';
  return t;
}

std::string twoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// What a row of the list reads: the account field of 16 characters, then the total, current,
// 1-30, 31-60, 61-90, over 90 and undated in columns 9 wide, two decimals.
std::string listLine(const std::string& account, const std::array<double, 7>& amounts) {
  char field[32];
  std::snprintf(field, sizeof field, "%-16s", account.c_str());
  std::string line = field;
  for (double a : amounts) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%9.2f", a);
    line += amount;
  }
  return line;
}

// 40 accounts A01 to A40 ("Name 01"...), on 4 July 1996. Most owe nothing; those that do:
//   A01 300: charges of 1 July (3 days past), 20 May (45) and 1 April (94).
//   A02 a credit of 25: a charge of 100 on 1 April, a payment of 125 on 1 May.
//   A03 50: charges of 1 June (33 days) and 15 June (19), a payment of 50 on 20 June that pays
//       1 June's.
//   A17 30 (10 present, 20 past due): a charge of 30 on 10 March (116 days).
//   A40 75 with no charge on file: undated.
class AgedReceivables : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    std::vector<Account> accounts;
    for (int n = 1; n <= 40; ++n) accounts.push_back(account(id(n), "Name " + twoDigits(n)));
    accounts[0].presentBalance = 300;
    accounts[1].presentBalance = -25;
    accounts[2].presentBalance = 50;
    accounts[16].presentBalance = 10;
    accounts[16].pastDue = 20;
    accounts[39].presentBalance = 75;
    h.fixture.accounts(accounts);
    h.fixture.transactions(
        "JULY.TRN",
        {posted("A01", "960701", 100), posted("A01", "960520", 100), posted("A01", "960401", 100),
         posted("A02", "960401", 100), posted("A02", "960501", 125, kPayment),
         posted("A03", "960601", 50), posted("A03", "960615", 50),
         posted("A03", "960620", 50, kPayment), posted("A17", "960310", 30)});
  }
  static std::string id(int n) { return "A" + twoDigits(n); }
  static std::string named(int n) { return id(n) + " Name " + twoDigits(n); }
  // A run from the menu into option 6, with `keys` after it.
  bool listAfter(const std::string& keys) {
    h.typeText("6" ENTER + keys);
    return waits();
  }
  std::string line(int row) const { return h.row(row).substr(0, 79); }
  static std::string blankRow() { return std::string(79, ' '); }
  static std::string padded(const std::string& text) {
    return text + std::string(79 - text.size(), ' ');
  }
};

const std::string kHeadings =
    "ID and Name         Total  Current     1-30    31-60    61-90  Over 90  Undated";

// The totals of every column of the whole list: each column's sum, and together the total.
const std::array<double, 7> kTotals = {430, -25, 150, 100, 0, 130, 75};

TEST_F(AgedReceivables, EachAccountAgedAsOfTodayWithTheTotalsOfTheWholeList) {
  ASSERT_TRUE(listAfter(""));
  EXPECT_EQ(h.text(2, 32, 16), "AGED RECEIVABLES");
  EXPECT_EQ(h.text(7, 18, 43), "Age the accounts as of (MM/DD/YY): 07/04/96");
  ASSERT_TRUE(listAfter(ENTER));
  EXPECT_EQ(h.text(3, 1, 14), "As of 07/04/96");
  EXPECT_EQ(h.text(3, 69, 11), "40 accounts");
  EXPECT_EQ(line(4), padded(kHeadings));
  EXPECT_EQ(h.fg(4, 1), 12);  // the headings in the frame colour
  EXPECT_EQ(line(5), padded(listLine(named(1), {300, 0, 100, 100, 0, 100, 0})));
  // A credit balance is a credit, in current: the row still adds up to the total.
  EXPECT_EQ(line(6), padded(listLine(named(2), {-25, -25, 0, 0, 0, 0, 0})));
  EXPECT_EQ(line(7), padded(listLine(named(3), {50, 0, 50, 0, 0, 0, 0})));
  EXPECT_EQ(line(8), padded(listLine(named(4), {0, 0, 0, 0, 0, 0, 0})));
  EXPECT_EQ(line(19), padded(listLine(named(15), {0, 0, 0, 0, 0, 0, 0})));
  for (int c = 0; c < 7; ++c) EXPECT_EQ(h.text(20, 17 + 9 * c, 9), " --------") << c;
  EXPECT_EQ(line(21), padded(listLine("TOTALS", kTotals)));
  EXPECT_EQ(h.text(23, 13, 25), "P to PRINT, ESC to EXIT: ");
  EXPECT_EQ(h.text(25, 2, 41), "DISPLAY CONTROL: PgDn PgUp Home End Up Dn");
  EXPECT_TRUE(h.screen().at(25, 19).blink);
  EXPECT_FALSE(h.screen().at(25, 2).blink);
  EXPECT_EQ(h.text(25, 66, 11), "Page 1 of 3");
  // 80 x 25: column 80 is never written.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(h.text(row, 80, 1), " ") << row;
}

TEST_F(AgedReceivables, FifteenAccountsAPageTurnedAsTheCategoryListTurns) {
  // Three pages: Up goes to P/2 and Down to (N+P)/2, halves rounded to the even page.
  const struct {
    std::string keys;
    int page;
  } cases[] = {
      {"", 1},
      {std::string(KEY_PGDN, 2), 2},
      {std::string(KEY_PGDN KEY_PGDN KEY_PGDN, 6), 3},
      {std::string(KEY_END, 2), 3},
      {std::string(KEY_END KEY_PGUP, 4), 2},
      {std::string(KEY_END KEY_HOME, 4), 1},
      {std::string(KEY_CTRL_PGDN, 2), 3},                 // 1 + 5, no further than the last
      {std::string(KEY_CTRL_PGDN KEY_CTRL_PGUP, 4), 1},   // 3 - 5, no further than the first
      {std::string(KEY_CTRL_PGDN KEY_UP, 4), 2},          // 3 / 2 = 1.5: 2
      {std::string(KEY_CTRL_PGDN KEY_UP KEY_UP, 6), 1},   // 2 / 2 = 1
      {std::string(KEY_DOWN, 2), 2},                      // (3 + 1) / 2 = 2
      {std::string(KEY_DOWN KEY_DOWN, 4), 2},             // (3 + 2) / 2 = 2.5: 2
      {std::string(KEY_DOWN KEY_PGDN KEY_DOWN, 6), 3},    // the last page stays
      {std::string(KEY_UP KEY_PGUP KEY_HOME, 6), 1},      // the first page stays
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(listAfter(ENTER + c.keys)) << c.page;
    EXPECT_EQ(h.text(25, 66, 11), "Page " + std::to_string(c.page) + " of 3") << c.page;
    const int first = 15 * (c.page - 1) + 1;
    EXPECT_EQ(h.text(5, 1, 11), named(first)) << c.page;
    const int last = std::min(40, first + 14);
    EXPECT_EQ(h.text(5 + last - first, 1, 11), named(last)) << c.page;
    if (c.page == 3) {
      // The last page: its 10 accounts, A40 undated, and the rest of the rows blank.
      EXPECT_EQ(line(14), padded(listLine(named(40), {75, 0, 0, 0, 0, 0, 75})));
      for (int row = 15; row <= 19; ++row) EXPECT_EQ(line(row), blankRow()) << row;
    }
    // The totals are of the whole list on every page.
    EXPECT_EQ(line(21), padded(listLine("TOTALS", kTotals))) << c.page;
    EXPECT_EQ(h.screen().cursorRow, 23);
  }
  ASSERT_TRUE(listAfter(std::string(ENTER KEY_PGDN, 3)));
  EXPECT_EQ(line(6), padded(listLine(named(17), {30, 0, 0, 0, 0, 30, 0})));
}

TEST_F(AgedReceivables, TheAsOfDayMovesChargesBetweenTheColumns) {
  const struct {
    std::string day;
    std::array<double, 7> a01, a03, a17;
  } cases[] = {
      // 30 June: 1 July is not yet past due, 20 May is 41 days past, 1 April 90.
      {"06/30/96", {300, 100, 0, 100, 100, 0, 0}, {50, 0, 50, 0, 0, 0, 0},
       {30, 0, 0, 0, 0, 30, 0}},
      // 1 May: 1 April is 30 days past; 10 March 52; June's charges are still to come.
      {"05/01/96", {300, 200, 100, 0, 0, 0, 0}, {50, 50, 0, 0, 0, 0, 0},
       {30, 0, 0, 30, 0, 0, 0}},
      // 8 June: 1 April and 10 March are 68 and 90 days past, 20 May 19; 15 June is still to
      // come (1 June is paid).
      {"06/08/96", {300, 100, 100, 0, 100, 0, 0}, {50, 50, 0, 0, 0, 0, 0},
       {30, 0, 0, 0, 30, 0, 0}},
      // A two-digit year of 50 or more is of the 1900s: 1950, before every charge.
      {"07/04/50", {300, 300, 0, 0, 0, 0, 0}, {50, 50, 0, 0, 0, 0, 0},
       {30, 30, 0, 0, 0, 0, 0}},
      // And below 50 of the 2000s: 2049, long after.
      {"01/01/49", {300, 0, 0, 0, 0, 300, 0}, {50, 0, 0, 0, 0, 50, 0}, {30, 0, 0, 0, 0, 30, 0}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(listAfter(c.day + ENTER)) << c.day;
    EXPECT_EQ(h.text(3, 1, 14), "As of " + c.day);
    EXPECT_EQ(line(5), padded(listLine(named(1), c.a01))) << c.day;
    EXPECT_EQ(line(6), padded(listLine(named(2), {-25, -25, 0, 0, 0, 0, 0}))) << c.day;
    EXPECT_EQ(line(7), padded(listLine(named(3), c.a03))) << c.day;
    ASSERT_TRUE(listAfter(c.day + std::string(ENTER KEY_PGDN, 3))) << c.day;
    EXPECT_EQ(line(6), padded(listLine(named(17), c.a17))) << c.day;
  }
}

TEST_F(AgedReceivables, AnImproperDateIsRefusedAndAskedAgain) {
  h.fixture.systemFile([](SystemRecord& r) { r.dateOrder = "B"; });
  ASSERT_TRUE(listAfter(""));
  EXPECT_EQ(h.text(7, 18, 43), "Age the accounts as of (DD/MM/YY): 04/07/96");
  ASSERT_TRUE(listAfter("06/31/96" ENTER));
  EXPECT_EQ(message(), "Improper Date Format ... Key to CONTINUE");
  // The day first: 30 June.
  ASSERT_TRUE(listAfter("06/31/96" ENTER " " "30/06/96" ENTER));
  EXPECT_EQ(h.text(3, 1, 14), "As of 30/06/96");
  EXPECT_EQ(line(5), padded(listLine(named(1), {300, 100, 0, 100, 100, 0, 0})));
}

TEST_F(AgedReceivables, EscLeavesTheDateOrTheListForTheUtilityMenu) {
  for (const std::string& keys : {std::string(ESC), std::string(ENTER ESC),
                                  std::string(ENTER KEY_PGDN "P" ESC, 5)}) {
    ASSERT_TRUE(listAfter(keys));
    EXPECT_EQ(h.text(8, 27, 12), "UTILITY MENU");
  }
  // No accounts at all: an empty list, its totals nothing.
  h.fixture.accounts({});
  ASSERT_TRUE(listAfter(ENTER));
  EXPECT_EQ(h.text(25, 66, 11), "Page 1 of 1");
  EXPECT_EQ(line(5), blankRow());
  EXPECT_EQ(line(21), padded(listLine("TOTALS", {0, 0, 0, 0, 0, 0, 0})));
}

TEST_F(AgedReceivables, DamagedOrMissingFilesAreToldBeforeTheList) {
  // A torn last account record, and a charge whose amount is no number: both left out.
  h.fixture.raw("CUSTOMER.MAS", fileBytes("CUSTOMER.MAS") + std::string(10, 'x'));
  Transaction unsound = posted("A05", "960701", 0);
  unsound.amount = std::numeric_limits<double>::quiet_NaN();
  h.fixture.transactions("BAD.TRN", {unsound});
  ASSERT_TRUE(listAfter(ENTER));
  EXPECT_EQ(message(), "2 damaged records left out; Check Data Files tells more ... Key to CONTINUE");
  ASSERT_TRUE(listAfter(ENTER " "));
  EXPECT_EQ(h.text(3, 69, 11), "40 accounts");
  EXPECT_EQ(line(21), padded(listLine("TOTALS", kTotals)));

  std::filesystem::remove("CUSTOMER.MAS");
  ASSERT_TRUE(listAfter(ENTER));
  EXPECT_EQ(message(), "Cannot read CUSTOMER.MAS ... Key to CONTINUE");
  ASSERT_TRUE(listAfter(ENTER " "));
  EXPECT_EQ(h.text(8, 27, 12), "UTILITY MENU");
}

// The printed list as a reader sees it: each page's lines, their words joined by one blank
// (pdftotext places words near their columns, not on them), empty lines left out.
using Pages = std::vector<std::vector<std::string>>;
Pages wordsOf(const std::vector<PrintedPage>& pages) {
  Pages words;
  for (const PrintedPage& page : pages) {
    words.emplace_back();
    for (const std::string& line : page) {
      std::istringstream in(line);
      std::string word, joined;
      while (in >> word) joined += (joined.empty() ? "" : " ") + word;
      if (!joined.empty()) words.back().push_back(joined);
    }
  }
  return words;
}

std::string pdfText(const std::string& pdf) {
  int status = 0;
  const std::string text = shellOutput("pdftotext -layout " + pdf + " -", status);
  EXPECT_EQ(status, 0) << text << "(pdftotext is in poppler-utils)";
  return text;
}

// The text's pages, at its form feeds.
std::vector<PrintedPage> textPages(const std::string& text) {
  std::vector<PrintedPage> pages(1);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::size_t feed;
    while ((feed = line.find('\f')) != std::string::npos) {
      pages.back().push_back(line.substr(0, feed));
      pages.emplace_back();
      line = line.substr(feed + 1);
    }
    pages.back().push_back(line);
  }
  while (!pages.empty() && wordsOf({pages.back()})[0].empty()) pages.pop_back();
  return pages;
}

class AgedPrint : public AgedReceivables {
 protected:
  // The run on the program's own printer, routed by DRAV.CFG (LPT1 when there is none).
  bool printedAfter(const std::string& keys) {
    h.typeText("6" ENTER + keys);
    Platform p{h.terminal, routed, h.starter, h.clock, h.engine};
    try {
      utility::run(p);
    } catch (const KeyScriptExhausted&) {
      return true;
    }
    return false;
  }
  int dravctl(const std::vector<std::string>& args) {
    std::ostringstream out;
    err.str("");
    return ctl::runDravctl(args, out, err, {1996, 7, 4});
  }
  std::ostringstream err;
  RoutedPrinter routed;
};

TEST_F(AgedPrint, PTheWholeListGoesToThePrinterAPageHeadOnEachPage) {
  ASSERT_TRUE(printedAfter(std::string(ENTER KEY_END "P", 4)));
  EXPECT_EQ(h.text(24, 13, 28), "Sent to the printer: 2 pages");
  EXPECT_EQ(h.text(25, 66, 11), "Page 3 of 3");  // the screen stays where it was
  const std::vector<PrintedPage> pages = splitPages(fileBytes("LPT1"), 64);
  ASSERT_EQ(pages.size(), 2u);
  // Each page: the company, the title with the as-of day, the day printed and the page, the
  // headings; 30 accounts, then the 10 left with the rule and the totals.
  for (std::size_t p = 0; p < 2; ++p) {
    const PrintedPage& page = pages[p];
    ASSERT_EQ(page.size(), p == 0 ? 35u : 17u);
    EXPECT_EQ(trim(page[0]), "ACME SUPPLY CO.");
    EXPECT_EQ(trim(page[1]), "AGED RECEIVABLES AS OF 07/04/96");
    EXPECT_EQ(page[2].substr(0, 16), "Printed 07/04/96");
    EXPECT_EQ(trim(page[2].substr(16)), "Page   " + std::to_string(p + 1));
    EXPECT_EQ(page[3], "");
    EXPECT_EQ(page[4], kHeadings);
  }
  EXPECT_EQ(pages[0][5], listLine(named(1), {300, 0, 100, 100, 0, 100, 0}));
  EXPECT_EQ(pages[0][6], listLine(named(2), {-25, -25, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pages[0][34].substr(0, 11), named(30));
  EXPECT_EQ(pages[1][5].substr(0, 11), named(31));
  EXPECT_EQ(pages[1][14], listLine(named(40), {75, 0, 0, 0, 0, 0, 75}));
  EXPECT_EQ(pages[1][16], listLine("TOTALS", kTotals));
  // Pages end with a form feed, lines with CR LF.
  const std::string bytes = fileBytes("LPT1");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 2);
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "\r\n\f");

  // Printed again: a second job after the first.
  ASSERT_TRUE(printedAfter(ENTER "p"));
  EXPECT_EQ(splitPages(fileBytes("LPT1"), 64).size(), 4u);
}

TEST_F(AgedPrint, APrinterThatCannotBeReachedSaysNothingWasPrinted) {
  h.printer.offline = true;
  ASSERT_TRUE(listAfter(ENTER "P"));
  EXPECT_EQ(h.text(24, 13, 50), "Nothing was printed: the printer cannot be reached");
  EXPECT_TRUE(h.printer.jobs.empty());
}

TEST_F(AgedPrint, DravctlPdfAgedMakesThePagesTheScreenPrints) {
  // The program's print routed to a PDF, and dravctl's PDF of the same day.
  LocalSettings settings;
  settings.printer = "pdf:letter";
  ASSERT_TRUE(saveLocalSettings(h.files, settings));
  ASSERT_TRUE(printedAfter(ENTER "P"));
  ASSERT_EQ(dravctl({"pdf", "aged", "-o", "aged.pdf"}), 0) << err.str();
  std::string printed;
  for (const auto& entry : fsys::directory_iterator("PRINTS")) printed = entry.path().string();
  ASSERT_FALSE(printed.empty());
  const std::string fromScreen = pdfText(printed);
  EXPECT_EQ(pdfText("aged.pdf"), fromScreen);

  // And both are the printed pages: those the printer file gets.
  fsys::remove(kLocalSettingsFileName);
  ASSERT_TRUE(printedAfter(ENTER "P"));
  EXPECT_EQ(wordsOf(textPages(fromScreen)), wordsOf(splitPages(fileBytes("LPT1"), 64)));

  // --as-of ages on another day; the CSV of that day has the same rows.
  ASSERT_EQ(dravctl({"pdf", "aged", "--as-of", "1996-06-30", "-o", "june.pdf"}), 0) << err.str();
  const std::vector<PrintedPage> june = textPages(pdfText("june.pdf"));
  ASSERT_EQ(june.size(), 2u);
  EXPECT_EQ(wordsOf(june)[0][1], "AGED RECEIVABLES AS OF 06/30/96");
  EXPECT_EQ(wordsOf(june)[0][4], "A01 Name 01 300.00 100.00 0.00 100.00 100.00 0.00 0.00");
  EXPECT_EQ(dravctl({"pdf", "aged", "--as-of", "30/06/1996"}), 2);
  EXPECT_EQ(dravctl({"pdf", "LPT1", "--as-of", "1996-06-30"}), 2);
  EXPECT_EQ(dravctl({"pdf", "aged", "--split", "out"}), 2);
}

}  // namespace
}  // namespace drav::test
