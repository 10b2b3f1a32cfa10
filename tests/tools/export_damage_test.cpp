// dravctl export on damaged files: numbers that are no numbers or beyond their field, files of
// noise, 0xFF or NUL bytes and torn last records. Every export leaves such a record out with a
// finding that names the file, record and field, exits 1, and never crashes or prints garbage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <regex>
#include <sstream>

#include "common/data/account_file.h"
#include "common/data/summary_categories.h"
#include "tests/support/harness.h"
#include "tests/tools/dravctl_fixture.h"
#include "transactions/posting.h"

namespace drav::ctl {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

const std::vector<std::vector<std::string>> kExports = {{"export", "journal"},
                                                        {"export", "csv", "accounts"},
                                                        {"export", "csv", "categories"},
                                                        {"export", "csv", "summary"},
                                                        {"export", "csv", "transactions", "DEMO"},
                                                        {"export", "csv", "aged"}};

std::string joined(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
  return line;
}

// What no export may print: NaN, infinities, numbers of ten digits or more written with an
// exponent, the cents of a huge float cast to an integer.
void expectNoGarbage(const std::string& output, const std::string& what) {
  static const std::regex kGarbage(R"((^|[^A-Za-z])(nan|inf|infinity)([^A-Za-z]|$)|\d[eE]\+?\d\d|)"
                                   R"(9223372036854775|92233720368547758)",
                                   std::regex::icase);
  std::smatch found;
  EXPECT_FALSE(std::regex_search(output, found, kGarbage)) << what << ": " << found.str();
}

// The lines of the error output that are no finding of `file` ("" when all are).
std::string strangeLines(const std::string& err, const std::string& file) {
  std::istringstream lines(err);
  std::string strange;
  for (std::string l; std::getline(lines, l);)
    if (l.rfind(file + ": record ", 0) != 0 && l.rfind("dravctl: ", 0) != 0 &&
        l.rfind("and ", 0) != 0)
      strange += l + "\n";
  return strange;
}

class DamagedExport : public DravctlTest {
 protected:
  // The demo with its transactions posted, so that the journal and the aged list use them.
  void postedDemo() {
    for (const auto& entry : std::filesystem::directory_iterator("."))
      std::filesystem::remove_all(entry.path());
    makeDemo();
    SummaryCategories summary;
    ASSERT_TRUE(loadSummaryCategories(fs, "DATA/SUMMARY.CAT", summary));
    const transactions::PostingFiles files{"DATA/DEMO.TRN", "DATA/CUSTOMER.MAS", "DATA/TRANS.CAT",
                                           "DATA/SUMMARY.CAT"};
    transactions::postTransactions(fs, files, 8, transactions::kPostAll, 'A', summary);
  }

  // The journal written, then read by hledger: whatever was left out, the rest balances.
  void expectHledgerReads(const std::string& what) {
    ASSERT_LE(run({"export", "journal", "-o", "ar.journal"}), 1) << what;
    int status = -1;
    const std::string checked = test::shellOutput("hledger -f ar.journal check --strict", status);
    EXPECT_EQ(status, 0) << what << "\n" << checked;
  }

  test::FixtureBuilder fixture{fs};
};

TEST_F(DamagedExport, FilesOfNoiseOrFilledBytesAreLeftOutRecordByRecord) {
  const struct {
    const char* file;
    std::vector<std::size_t> readers;  // the exports (of kExports) that judge its records
  } files[] = {{"DATA/CUSTOMER.MAS", {0, 1, 5}},
               {"DATA/DEMO.TRN", {0, 4, 5}},
               {"DATA/TRANS.CAT", {2}},
               {"DATA/SUMMARY.CAT", {3}}};
  std::mt19937 noise(20240704);
  for (const auto& f : files) {
    for (const char* filling : {"noise", "0xFF", "NUL"}) {
      postedDemo();
      // Its own length and a torn part more: every record boundary and a last one cut short.
      const std::size_t size = test::fileBytes(f.file).size() + 50;
      std::string bytes(size, filling[0] == '0' ? '\xFF' : '\0');
      if (filling[0] == 'n')
        for (char& b : bytes) b = static_cast<char>(noise() & 0xFF);
      fixture.raw(f.file, bytes);
      // SUMMARY.CAT holds 23 records whatever its length: nothing of it is torn, and NUL bytes
      // are sound zeros and blanks.
      const bool summaryZeros = std::string(f.file) == "DATA/SUMMARY.CAT" && filling[0] == 'N';
      for (std::size_t k = 0; k < kExports.size(); ++k) {
        const std::string what =
            std::string(f.file) + " of " + filling + ": " + joined(kExports[k]);
        const bool reads =
            std::find(f.readers.begin(), f.readers.end(), k) != f.readers.end() && !summaryZeros;
        EXPECT_EQ(run(kExports[k]), reads ? 1 : 0) << what << "\n" << err.str();
        expectNoGarbage(out.str(), what);
        EXPECT_EQ(strangeLines(err.str(), f.file), "") << what;
        if (reads) {
          EXPECT_NE(err.str().find("left out of the export"), std::string::npos) << what;
        }
      }
      expectHledgerReads(std::string(f.file) + " of " + filling);
    }
  }
}

TEST_F(DamagedExport, EachNumberOutOfRangeIsAFindingNamingFileRecordAndField) {
  std::filesystem::create_directory("DATA");
  fixture.systemFile([](SystemRecord& r) { r.dataPathField = "DATA/"; });
  Account good = test::account("GOOD", "Good Account");
  good.presentBalance = 40;
  good.charges = 10;  // the sound posted charge below
  Account notANumber = test::account("NAN");
  notANumber.charges = kNaN;
  Account infinite = test::account("INF");
  infinite.presentBalance = kInfinity;
  Account huge = test::account("HUGE");
  huge.pastDue = 1e20;  // its cents overflow any integer
  Account rate = test::account("RATE");
  rate.monthlyFinanceCharge = -kInfinity;
  fixture.accounts({good, notANumber, infinite, huge, rate});
  SummaryCategories summary = standardSummaryCategories();
  summary.amounts[9] = kNaN;
  fixture.summary(summary);
  fixture.categories({test::category("SOUND", 5, 9), test::category("PRICELESS", kNaN, 9)});
  auto charge = [](double amount, double tax) {
    Transaction t;
    t.accountId = "GOOD";
    t.date = "960701";
    t.description = "CHARGE";
    t.amount = amount;
    t.salesTax = tax;
    t.summaryCategory = 9;
    t.category = 1;
    t.posted = '0';
    return t;
  };
  fixture.transactions("DEMO.TRN", {charge(10, 0), charge(kNaN, 0), charge(1, 1e300)});

  const std::string accounts = "DATA/CUSTOMER.MAS: record ";
  const std::vector<std::string> accountFindings = {
      accounts + "2: charges: NaN is no number; the record is left out",
      accounts + "3: present balance: infinity is no number; the record is left out",
      accounts +
          "4: past due: 1e+20 is beyond what the field holds (999999999.99); the record "
          "is left out",
      accounts + "5: monthly finance charge: -infinity is no number; the record is left out"};
  const std::vector<std::string> transactionFindings = {
      "DATA/DEMO.TRN: record 2: amount: NaN is no number; the record is left out",
      "DATA/DEMO.TRN: record 3: sales tax: 1.0000000000000001e+300 is beyond what the field "
      "holds (999999999.99); the record is left out"};
  auto both = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const struct {
    std::size_t exportKind;
    std::vector<std::string> findings;
    std::vector<std::string> kept, gone;  // texts of the output
  } cases[] = {
      {0,
       both(accountFindings, transactionFindings),
       {"assets:receivable:GOOD"},
       {"receivable:NAN", "receivable:HUGE"}},
      {1, accountFindings, {"GOOD,Good Account"}, {"NAN,", "INF,", "HUGE,", "RATE,"}},
      {2,
       {"DATA/TRANS.CAT: record 2: unit price: NaN is no number; the record is left out"},
       {"1,SOUND"},
       {"PRICELESS"}},
      {3,
       {"DATA/SUMMARY.CAT: record 9: summary amount: NaN is no number; the record is left out"},
       {"8,TAX-EXEMPT SALES", "10,RENTALS"},
       {"9,LABOUR"}},
      {4, transactionFindings, {"1,GOOD,1996-07-01,CHARGE,,10.00"}, {"\n2,", "\n3,"}},
      {5, both(accountFindings, transactionFindings), {"GOOD,Good Account,A,50.00"}, {"NAN,"}},
  };
  for (const auto& c : cases) {
    const std::string what = joined(kExports[c.exportKind]);
    EXPECT_EQ(run(kExports[c.exportKind]), 1) << what;
    std::string expected;
    for (const std::string& finding : c.findings) expected += finding + "\n";
    const std::size_t n = c.findings.size();
    expected += "dravctl: " + std::to_string(n) + (n == 1 ? " finding" : " findings") +
                ": what they name is left out of the export; dravctl check tells more\n";
    EXPECT_EQ(err.str(), expected) << what;
    for (const std::string& text : c.kept)
      EXPECT_NE(out.str().find(text), std::string::npos) << what << ": " << text << "\n"
                                                         << out.str();
    for (const std::string& text : c.gone)
      EXPECT_EQ(out.str().find(text), std::string::npos) << what << ": " << text;
    expectNoGarbage(out.str(), what);
  }
  // The journal without them still balances: GOOD opens at 40 and its charge of 10 makes 50.
  expectHledgerReads("accounts and transactions out of range");
  EXPECT_NE(test::fileBytes("ar.journal").find("= $50.00"), std::string::npos);
}

TEST_F(DamagedExport, ATornLastRecordIsAFindingAndTheWholeOnesAreKept) {
  makeDemo();
  const std::string whole = test::fileBytes("DATA/CUSTOMER.MAS");
  fixture.raw("DATA/CUSTOMER.MAS", whole + whole.substr(0, 100));
  EXPECT_EQ(run({"export", "csv", "accounts"}), 1);
  EXPECT_NE(err.str().find("DATA/CUSTOMER.MAS: record 7: torn: 100 of its 302 bytes; the record "
                           "is left out\n"),
            std::string::npos)
      << err.str();
  EXPECT_NE(out.str().find("MILLER,"), std::string::npos);
  // The output is written all the same, to a file too.
  EXPECT_EQ(run({"export", "csv", "accounts", "-o", "a.csv"}), 1);
  EXPECT_NE(test::fileBytes("a.csv").find("MILLER,"), std::string::npos);
}

TEST_F(DamagedExport, ThousandsOfFindingsAreCutShortOnTheScreen) {
  makeDemo();
  fixture.raw("DATA/DEMO.TRN", std::string(117 * 300, '\xFF'));
  EXPECT_EQ(run({"export", "csv", "transactions", "DEMO"}), 1);
  EXPECT_NE(err.str().find("\nand 1400 more\n"), std::string::npos) << err.str();  // 5 a record
  EXPECT_NE(err.str().find("dravctl: 1500 findings"), std::string::npos);
}

}  // namespace
}  // namespace drav::ctl
