// dravctl export journal read by the real hledger: every account and commodity declared (check
// --strict), what customers owe under assets, revenue by summary category, sales tax a
// liability, payees "NAME | DESCRIPTION", DRAV.SYS's currency, and the books' own dates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "common/data/account_file.h"
#include "common/data/summary_categories.h"
#include "tests/support/harness.h"
#include "tests/tools/dravctl_fixture.h"
#include "tools/csv.h"
#include "transactions/posting.h"

namespace drav::ctl {
namespace {

class Journal : public DravctlTest {
 protected:
  void SetUp() override {
    int status = -1;
    test::shellOutput("hledger --version", status);
    ASSERT_EQ(status, 0) << "hledger is needed (scripts/install-deps.sh installs it)";
  }

  // The journal exported to ar.journal, with hledger's strict check passed.
  std::string exportJournal() {
    EXPECT_EQ(run({"export", "journal", "-o", "ar.journal"}), 0) << err.str();
    const std::string journal = test::fileBytes("ar.journal");
    int status = -1;
    const std::string checked = test::shellOutput("hledger -f ar.journal check --strict payees", status);
    EXPECT_EQ(status, 0) << checked << journal;
    return journal;
  }

  // An hledger report as CSV, row by row: its first column to its second.
  std::map<std::string, std::string> report(const std::string& command) {
    int status = -1;
    const std::string csv = test::shellOutput("hledger -f ar.journal " + command + " -O csv", status);
    EXPECT_EQ(status, 0) << csv;
    std::vector<std::vector<std::string>> rows;
    CsvError error;
    EXPECT_TRUE(parseCsv(csv, rows, error)) << csv;
    std::map<std::string, std::string> shown;
    std::string section;
    for (const auto& row : rows) {
      if (row.size() < 2) continue;
      if (row[1].empty()) section = row[0];  // "Assets", "Liabilities", "Revenues"
      shown[row[0] == "total" ? section + " total" : row[0]] = row[1];
    }
    return shown;
  }

  test::FixtureBuilder fixture{fs};
};

// Two accounts, each with an opening balance: CREDIT owes nothing and holds a credit; TAXED has
// a taxable charge and a check payment. The unposted charge of 25 July is no part of the books.
void writeBooks(test::FixtureBuilder& fixture, const std::string& currency) {
  fixture.systemFile([&](SystemRecord& r) { r.currency = currency; });
  Account credit = test::account("CREDIT", "Cole | Sons");
  credit.presentBalance = -55;  // -40 before the credit of 15
  Account taxed = test::account("TAXED", "Tess Adler");
  taxed.charges = 106.25;
  taxed.presentBalance = -30;  // 20 before the payment of 50
  fixture.accounts({credit, taxed});
  SummaryCategories summary = standardSummaryCategories();
  summary.names[7] = "TAXABLE:SALES";  // a ":" would start a sub-account
  fixture.summary(summary);
  auto posted = [](const char* id, const char* date, const char* what, double amount, int category,
                   char postedFlag = '0') {
    Transaction t;
    t.accountId = id;
    t.date = date;
    t.description = what;
    t.amount = amount;
    t.summaryCategory = static_cast<float>(category);
    t.category = 1;
    t.posted = postedFlag;
    return t;
  };
  Transaction sale = posted("TAXED", "960702", "TAXABLE SALE", 100, 7);
  sale.salesTax = 6.25;
  fixture.transactions("JULY.TRN", {sale, posted("TAXED", "960710", "CHECK PAYMENT", 50, 2),
                                    posted("CREDIT", "960720", "CREDIT", 15, 23),
                                    posted("TAXED", "960725", "NOT POSTED", 999, 9, '1')});
}

TEST_F(Journal, CustomersOweUnderAssetsAndRevenueIsBySummaryCategory) {
  writeBooks(fixture, "$ ");
  today = {1996, 8, 15};
  const std::string journal = exportJournal();

  std::map<std::string, std::string> bs = report("bs --flat");
  EXPECT_EQ(bs["assets:receivable:CREDIT"], "$-55.00") << journal;
  EXPECT_EQ(bs["assets:receivable:TAXED"], "$76.25");
  EXPECT_EQ(bs["assets:undeposited payments:CHECK PAYMENTS"], "$50.00");
  EXPECT_EQ(bs["Assets total"], "$71.25");
  EXPECT_EQ(bs["liabilities:sales tax"], "$6.25");
  std::map<std::string, std::string> is = report("is --flat");
  EXPECT_EQ(is["revenue:TAXABLE-SALES"], "$100.00");
  EXPECT_EQ(is["revenue:CREDITS"], "$-15.00");
  EXPECT_EQ(is["Revenues total"], "$85.00");

  // Opening balances on the first day of the posted transactions, the assertions on the last;
  // the day of the export is no date of the books.
  EXPECT_NE(journal.find("1996-07-02 Cole / Sons | opening balance\n"
                         "    assets:receivable:CREDIT"),
            std::string::npos)
      << journal;
  EXPECT_NE(journal.find("1996-07-02 Tess Adler | opening balance\n"), std::string::npos);
  EXPECT_NE(journal.find("1996-07-02 * Tess Adler | TAXABLE SALE  ; JULY.TRN record 1\n"),
            std::string::npos);
  EXPECT_NE(journal.find("1996-07-20 totals of CUSTOMER.MAS\n"), std::string::npos);
  EXPECT_EQ(journal.find("\n1996-08-15"), std::string::npos);
  EXPECT_EQ(journal.find("1996-07-25"), std::string::npos);
  EXPECT_NE(journal.find("= $-55.00\n"), std::string::npos);

  // A wrong total in CUSTOMER.MAS would fail its assertion: hledger checks them.
  std::string changed = journal;
  changed.replace(changed.rfind("= $"), 3, "= $1");
  fixture.raw("bad.journal", changed);
  int status = -1;
  test::shellOutput("hledger -f bad.journal check", status);
  EXPECT_NE(status, 0);
}

TEST_F(Journal, TheCurrencySymbolIsTheCommodityQuotedWhereHledgerNeedsIt) {
  // Bare only what both hledger and ledger take bare: letters, "$" and characters beyond ASCII.
  const struct {
    const char* stored;  // DRAV.SYS's two bytes, code page 437
    const char* amount;  // TAXED's balance as the journal writes it
    const char* shown;   // and as hledger shows it
  } cases[] = {
      {"$ ", "$76.25", "$76.25"},
      {"\x9C ",
       "\xC2\xA3"
       "76.25",
       "\xC2\xA3"
       "76.25"},  // code page 437's pound sign
      {"Fr", "Fr76.25", "Fr76.25"},
      {"S/", "\"S/\"76.25", "S/76.25"},
      {"1$", "\"1$\"76.25", "\"1$\"76.25"},
      {"  ", "76.25", "76.25"},
  };
  for (const auto& c : cases) {
    writeBooks(fixture, c.stored);
    const std::string journal = exportJournal();
    EXPECT_NE(journal.find(std::string("= ") + c.amount + "\n"), std::string::npos)
        << c.stored << "\n"
        << journal;
    EXPECT_EQ(report("bs --flat")["assets:receivable:TAXED"], c.shown) << c.stored;
  }
}

TEST_F(Journal, NamesOfAnyBytesMakeValidAccountsAndPayees) {
  writeBooks(fixture, "$ ");
  SummaryCategories summary = standardSummaryCategories();
  summary.names[2] =
      "CHECKS;  OR\xFF\xFF"
      "DRAFTS";  // a comment mark, blanks, no-break spaces
  summary.names[7] = "";
  summary.names[23] = std::string(20, '\xFF');
  fixture.summary(summary);
  Account odd = test::account("A:B;C", "  |;|  ");
  odd.pastDue = 12;
  fixture.accounts({odd});
  const std::string journal = exportJournal();
  std::map<std::string, std::string> bs = report("bs --flat");
  EXPECT_EQ(bs["assets:undeposited payments:CHECKS, OR DRAFTS"], "$50.00") << journal;
  EXPECT_EQ(bs["assets:receivable:A-B,C"], "$12.00");
  std::map<std::string, std::string> is = report("is --flat");
  EXPECT_EQ(is["revenue:summary category 7"], "$100.00");
  EXPECT_EQ(is["revenue:summary category 23"], "$-15.00");
  EXPECT_NE(journal.find("/,/ | opening balance\n"), std::string::npos) << journal;

  // An ID on file twice, and two that read alike as accounts, each make one balance asserted.
  Account twice = test::account("TWICE");
  twice.pastDue = 5;
  Account colon = test::account("X:Y"), dash = test::account("X-Y");
  colon.pastDue = 1;
  dash.pastDue = 2;
  fixture.accounts({twice, twice, colon, dash});
  exportJournal();
  bs = report("bs --flat");
  EXPECT_EQ(bs["assets:receivable:TWICE"], "$10.00");
  EXPECT_EQ(bs["assets:receivable:X-Y"], "$3.00");
}

TEST_F(Journal, TheDemoBalancesInHledgerBeforeAndAfterPosting) {
  makeDemo();
  // Nothing is posted yet: each account opens at its total, and both are dated the export day.
  std::string journal = exportJournal();
  EXPECT_NE(journal.find("1996-07-04 Adams Building Supply | opening balance\n"), std::string::npos)
      << journal;

  // Post the demo's transactions as the transactions program does.
  SummaryCategories summary;
  ASSERT_TRUE(loadSummaryCategories(fs, "DATA/SUMMARY.CAT", summary));
  const transactions::PostingFiles files{"DATA/DEMO.TRN", "DATA/CUSTOMER.MAS", "DATA/TRANS.CAT",
                                         "DATA/SUMMARY.CAT"};
  transactions::postTransactions(fs, files, 8, transactions::kPostAll, 'A', summary);
  journal = exportJournal();
  EXPECT_NE(journal.find("1996-07-04 * Adams Building Supply | 2.5 HOURS LABOUR  ; DEMO.TRN "
                         "record 2: Shelving installed\n    assets:receivable:ADAMS"),
            std::string::npos)
      << journal;

  std::map<std::string, std::string> bs = report("bs --flat");
  AccountFile accounts(fs, "DATA/CUSTOMER.MAS");
  long long owed = 0;
  for (int n = 1; n <= accounts.count(); ++n) {
    Account a;
    ASSERT_TRUE(accounts.read(n, a));
    char total[32];
    std::snprintf(total, sizeof total, "$%.2f", a.totalAccount());
    owed += std::llround(a.totalAccount() * 100);
    const std::string name = "assets:receivable:" + a.squeezedId();
    // hledger leaves out accounts that end at zero.
    EXPECT_EQ(bs.count(name) ? bs[name] : "$0.00", std::string(total)) << name << journal;
  }
  // What customers owe and the payments taken in (100.00 by check, 250.00 in cash) are the
  // assets; the sales tax charged is owed on.
  char assets[32];
  std::snprintf(assets, sizeof assets, "$%.2f", (owed + 35000) / 100.0);
  EXPECT_EQ(bs["Assets total"], assets) << journal;
  EXPECT_EQ(bs["assets:undeposited payments:CHECK PAYMENTS"], "$100.00");
  EXPECT_EQ(bs["assets:undeposited payments:CASH PAYMENTS"], "$250.00");
  EXPECT_EQ(bs["liabilities:sales tax"], "$0.99");
  std::map<std::string, std::string> is = report("is --flat");
  EXPECT_EQ(is["revenue:LABOUR"], "$112.50");
  EXPECT_EQ(is["revenue:CREDITS"], "$-10.00");
}

}  // namespace
}  // namespace drav::ctl
