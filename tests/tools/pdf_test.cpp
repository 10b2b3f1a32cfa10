// dravctl pdf: a bill disk file as one PDF, or one PDF per statement named by account ID.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "tests/support/harness.h"
#include "tests/tools/dravctl_fixture.h"
#include "tools/bill_statements.h"
#include "tools/dravctl.h"

namespace drav::ctl {
namespace {

namespace fsys = std::filesystem;

// A statement as billing writes it to disk: "0", then its lines each ended by a blank and CR LF,
// the account ID on heading line 3 after the noun at column 43, the page ended by a form feed.
std::string statement(const std::string& id, const std::string& amount, int pages = 1) {
  std::string text = "0";
  for (int page = 1; page <= pages; ++page) {
    const std::string lines[] = {
        std::string(42, ' ') + "MONTH        07/04/96 No.   1001",
        "",
        "     DEMO HARDWARE & SUPPLY" + std::string(34, ' ') + "Page  " + std::to_string(page),
        "     1 MAIN STREET",
        "     SPRINGFIELD  IL  62701" + std::string(15, ' ') + "CUSTOMER: " + id,
        "",
        " 1    07/04/96   CHECK PAYMENT" + std::string(33, ' ') + amount,
    };
    for (const std::string& line : lines) text += line + " \r\n";
    text += "\f";
  }
  return text;
}

std::string pdfText(const std::string& pdf) {
  std::string output;
  FILE* pipe = ::popen(("pdftotext -layout " + pdf + " - 2>&1").c_str(), "r");
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

class Pdf : public DravctlTest {};

TEST_F(Pdf, StatementsAreFoundByTheirZeroAndNamedByTheirAccount) {
  const auto statements =
      splitStatements(statement("ADAMS", "-100.00") + statement("BAKER", "15.80", 2));
  ASSERT_EQ(statements.size(), 2u);
  EXPECT_EQ(statements[0].accountId, "ADAMS");
  EXPECT_EQ(statements[1].accountId, "BAKER");
  EXPECT_EQ(statements[0].bytes[0], ' ');  // the 0 keeps its column as a blank
  EXPECT_EQ(statements[1].bytes.size(), statement("BAKER", "15.80", 2).size());
  // Form "G" shows the ID without the noun; "X" shows none.
  EXPECT_EQ(splitStatements("0 \r\n" + std::string(52, ' ') + "ADAMS \r\n")[0].accountId, "");
  EXPECT_EQ(fileNameFor("A/B C"), "A_B_C");
  EXPECT_EQ(fileNameFor(".."), "_..");
}

TEST_F(Pdf, SplitWritesOnePdfPerStatementThatRendersItsText) {
  test::FixtureBuilder(fs).raw("JULY.BLL", statement("ADAMS", "-100.00") +
                                               statement("BAKER", "15.80", 2) +
                                               statement("ADAMS", "  25.00"));
  ASSERT_EQ(run({"pdf", "JULY.BLL", "--split", "mail"}), 0) << err.str();
  EXPECT_EQ(out.str(), "wrote mail/ADAMS.pdf\nwrote mail/BAKER.pdf\nwrote mail/ADAMS-2.pdf\n");
  const std::string adams = pdfText("mail/ADAMS.pdf");
  EXPECT_NE(adams.find("CUSTOMER: ADAMS"), std::string::npos) << adams;
  EXPECT_NE(adams.find("-100.00"), std::string::npos);
  EXPECT_EQ(adams.find("BAKER"), std::string::npos);
  const std::string baker = pdfText("mail/BAKER.pdf");
  EXPECT_NE(baker.find("Page   2"), std::string::npos) << baker;
  EXPECT_NE(pdfText("mail/ADAMS-2.pdf").find("25.00"), std::string::npos);
  // The whole file as one PDF: four pages, no separators shown.
  ASSERT_EQ(run({"pdf", "JULY.BLL", "--paper", "a4"}), 0) << err.str();
  EXPECT_EQ(out.str(), "wrote JULY.pdf\n");
  const std::string all = pdfText("JULY.pdf");
  EXPECT_EQ(std::count(all.begin(), all.end(), '\f'), 4) << all;
  EXPECT_EQ(all.find("0   "), std::string::npos);
}

TEST_F(Pdf, RefusalsSayWhy) {
  test::FixtureBuilder(fs).raw("LPT1", "A REPORT\r\n\f");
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
