// dravctl pdf on the bill disk file a billing run wrote: one PDF, or one PDF per statement named
// by account ID, each showing the statement as the printer got it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "common/data/printer_stream.h"
#include "tests/receivables/billing_fixture.h"
#include "tests/tools/dravctl_fixture.h"
#include "tools/bill_statements.h"
#include "tools/dravctl.h"

namespace drav::ctl {
namespace {

using test::posted;

std::string pdfText(const std::string& pdf) {
  std::string output;
  FILE* pipe = ::popen(("pdftotext -layout " + pdf + " - 2>&1").c_str(), "r");
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

// Pages of text as a reader sees them: the words of each line that holds any, a blank between
// them (pdftotext places words near, not on, their columns and leaves out empty lines). A page
// ends at a form feed and, when `formLength` is given, after that many lines.
using Pages = std::vector<std::vector<std::string>>;
Pages pagesOf(std::string_view text, int formLength = 0) {
  Pages pages(1);
  std::string line;
  bool lineOpen = false;
  int lines = 0;
  auto endLine = [&] {
    std::istringstream words(line);
    std::string word, joined;
    while (words >> word) joined += (joined.empty() ? "" : " ") + word;
    if (!joined.empty()) pages.back().push_back(joined);
    line.clear();
    lineOpen = false;
    if (formLength > 0 && ++lines == formLength) {
      pages.emplace_back();
      lines = 0;
    }
  };
  for (char c : text) {
    if (c == '\n') {
      endLine();
    } else if (c == '\f') {
      if (lineOpen) endLine();
      if (lines > 0 || formLength == 0) pages.emplace_back();
      lines = 0;
    } else {
      line += c;
      lineOpen = true;
    }
  }
  if (lineOpen) endLine();
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

std::string shown(const Pages& pages) {
  std::string text;
  for (const auto& page : pages) {
    for (const std::string& line : page) text += line + "\n";
    text += "---- page end ----\n";
  }
  return text;
}

// Three accounts billed one pass each, to printer and disk, so that each printer job is one
// statement; BIG's items run over two pages.
class BilledRun : public test::BillingFixture {
 protected:
  void bill(char formCode) {
    system.formCode = std::string(1, formCode);
    accounts = {ann(), test::account("BIG", "BIG ORDERS INC"), test::account("CD34", "CARL DAVIS")};
    transactions = {posted("AB12", "960702", "HARDWARE", 25.00, 9),
                    posted("CD34", "960701", "PARTS", 3.00, 9),
                    posted("AB12", "960701", "PAYMENT - THANK YOU", 40.00, 1)};
    for (int i = 1; i <= 70; ++i)
      transactions.push_back(posted("BIG", "960701", "ITEM " + std::to_string(i), 1.00, 9));
    options.billAll = false;
    writeFiles();
    bool sorted = false;
    for (const std::string id : {"AB12", "BIG", "CD34"}) {
      options.selectedId = id;
      const receivables::BillingPassResult result = sorted ? billAgain() : sortAndBill();
      sorted = true;
      ASSERT_EQ(result.statements, 1) << id;
      ASSERT_FALSE(h.printer.jobs.empty());
      printedStatements.push_back(h.printer.jobs.back());
    }
  }

  int run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return runDravctl(args, out, err, Date{1996, 7, 4});
  }

  std::vector<std::string> printedStatements;  // each statement as the printer got it
  std::ostringstream out, err;
};

TEST_F(BilledRun, SplitGivesEachStatementItsPdfWithTheTextThePrinterGot) {
  const struct {
    char form;
    std::vector<std::string> names;  // the PDFs, in the order of the statements
  } cases[] = {
      {' ', {"AB12", "BIG", "CD34"}},  // pages end with a form feed; the ID after "CUSTOMER:"
      {'A', {"AB12", "BIG", "CD34"}},  // pages filled with line ends to 42 lines
      {'G', {"statement-1", "statement-2", "statement-3"}},  // the ID without its noun
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("form ") + c.form);
    printedStatements.clear();
    std::filesystem::remove_all("mail");
    std::filesystem::remove("MAY.BLL");
    bill(c.form);
    ASSERT_EQ(run({"pdf", "MAY.BLL", "--split", "mail"}), 0) << err.str();
    std::string wrote;
    for (const std::string& name : c.names) wrote += "wrote mail/" + name + ".pdf\n";
    EXPECT_EQ(out.str(), wrote);
    const int lines = formLength(c.form);
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      const Pages expected = pagesOf(printedStatements[i], lines);
      const Pages got = pagesOf(pdfText("mail/" + c.names[i] + ".pdf"));
      EXPECT_EQ(shown(got), shown(expected)) << c.names[i];
      if (i == 1) EXPECT_GE(got.size(), 2u);  // BIG runs over pages
    }
  }
}

TEST_F(BilledRun, TheWholeFileShowsEveryStatementAndNoSeparator) {
  bill(' ');
  ASSERT_EQ(run({"pdf", "MAY.BLL", "--paper", "a4"}), 0) << err.str();
  EXPECT_EQ(out.str(), "wrote MAY.pdf\n");
  std::string printed;
  for (const std::string& statement : printedStatements) printed += statement;
  const std::string text = pdfText("MAY.pdf");
  EXPECT_EQ(shown(pagesOf(text)), shown(pagesOf(printed, 64)));
  EXPECT_EQ(text.find('?'), std::string::npos) << text;
}

TEST_F(BilledRun, SplitFindsEveryStatementAndTheAccountItWasMadeFor) {
  bill(' ');
  // A later run from the same transaction file appends a second statement for AB12.
  transactions.push_back(posted("AB12", "960703", "NAILS", 2.50, 9));
  h.fixture.transactions("MAY.TRN", transactions);
  options.selectedId = "AB12";
  ASSERT_EQ(sortAndBill().statements, 1);
  const BilledStatements split = splitStatements(test::fileBytes("MAY.BLL"));
  EXPECT_EQ(split.unsoundAt, std::string::npos);
  ASSERT_EQ(split.statements.size(), 4u);
  const char* ids[] = {"AB12", "BIG", "CD34", "AB12"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(split.statements[i].accountId, ids[i]);
    // The separator's column is a blank, as on the printer.
    EXPECT_EQ(split.statements[i].bytes[0], ' ');
  }
  EXPECT_NE(split.statements[3].bytes.find("NAILS"), std::string::npos);
  ASSERT_EQ(run({"pdf", "MAY.BLL", "--split", "mail"}), 0) << err.str();
  EXPECT_EQ(out.str(),
            "wrote mail/AB12.pdf\nwrote mail/BIG.pdf\nwrote mail/CD34.pdf\nwrote mail/AB12-2.pdf\n");
  EXPECT_NE(pdfText("mail/AB12-2.pdf").find("NAILS"), std::string::npos);
}

TEST(BillStatementNames, AreSafeAsFileNames) {
  EXPECT_EQ(fileNameFor("A/B C"), "A_B_C");
  EXPECT_EQ(fileNameFor(".."), "_..");
  EXPECT_EQ(fileNameFor("AB-12_x.y"), "AB-12_x.y");
}

class Pdf : public DravctlTest {};

TEST_F(Pdf, RefusalsSayWhy) {
  // A printer file as the programs write it: a report line and its page's form feed.
  test::FixtureBuilder(fs).raw("LPT1", std::string("A REPORT") + std::string(kPrinterLineEnd) +
                                           kFormFeed);
  const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"pdf"}, 2, "pdf needs more"},
      {{"pdf", "MISSING.BLL"}, 1, "cannot read MISSING.BLL"},
      {{"pdf", "LPT1", "--paper", "legal"}, 2, "--paper is letter or a4"},
      {{"pdf", "LPT1", "--split", "d", "-o", "x.pdf"}, 2, "do not go together"},
      {{"pdf", "LPT1", "--split", "d"}, 1, "holds no statements"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), c.status) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << c.says << "\n" << err.str();
  }
  // A printer file that is no bill file is rendered as it is.
  ASSERT_EQ(run({"pdf", "LPT1", "-o", "report.pdf"}), 0) << err.str();
  EXPECT_NE(pdfText("report.pdf").find("A REPORT"), std::string::npos);
}

}  // namespace
}  // namespace drav::ctl
