// dravctl pdf on printer files at real size and on damaged ones: never a crash or a hang, the
// pages set as the printer sets them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "common/data/bill_disk_file.h"
#include "common/program/pdf_document.h"
#include "common/data/printed_pages.h"
#include "tests/support/time_bound.h"
#include "tests/tools/dravctl_fixture.h"
#include "tools/bill_statements.h"

namespace drav::ctl {
namespace {

namespace fsys = std::filesystem;
using namespace std::chrono_literals;

int pdfPages(const std::string& pdf) {
  FILE* pipe = ::popen(("pdfinfo " + pdf + " 2>&1").c_str(), "r");
  std::string info;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) info.append(buffer, n);
  ::pclose(pipe);
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

class PdfAtSize : public DravctlTest {
 protected:
  // dravctl in a child, so that a crash or a hang fails the test instead of ending the run.
  test::BoundedRun bounded(const std::vector<std::string>& args) {
    return test::runWithin(60s, [&](std::string& output) {
      const int status = run(args);
      output = out.str() + err.str();
      return status;
    });
  }
};

TEST_F(PdfAtSize, FortyThousandFormFeedsMakeFortyThousandPagesInParts) {
  test::FixtureBuilder(fs).raw("LPT1", std::string(40000, '\f'));
  const test::BoundedRun result = bounded({"pdf", "LPT1"});
  ASSERT_TRUE(result.finished) << result.output;
  ASSERT_EQ(result.status, 0) << result.output;
  // A page at each form feed; the PDFs go on in LPT1-2.pdf and so on.
  int pages = 0;
  std::vector<std::string> parts = {"LPT1.pdf"};
  for (int n = 2; fsys::exists("LPT1-" + std::to_string(n) + ".pdf"); ++n)
    parts.push_back("LPT1-" + std::to_string(n) + ".pdf");
  for (const std::string& part : parts) {
    EXPECT_NE(result.output.find("wrote " + part + " (pages "), std::string::npos)
        << result.output;
    pages += pdfPages(part);
  }
  EXPECT_GT(parts.size(), 1u);
  EXPECT_EQ(pages, 40000);
}

// The file is read in blocks: a statement whose separator falls on a block's last or first byte
// prints as the statements do when the file is taken whole.
TEST_F(PdfAtSize, StatementsAcrossReadBlocksPrintAsTheWholeFile) {
  for (const std::size_t separatorAt :
       {std::size_t{65535}, std::size_t{65536}, std::size_t{65537}}) {
    std::string bill;
    beginBillDiskStatement(bill);
    bill += std::string(separatorAt - 1 - kBillDiskLineEnd.size(), 'X');
    endBillDiskLine(bill);
    ASSERT_EQ(bill.size(), separatorAt);
    beginBillDiskStatement(bill);
    bill += "CUSTOMER: BAKER";
    endBillDiskLine(bill);
    bill += kFormFeed;
    const BilledStatements split = splitStatements(bill);
    ASSERT_EQ(split.statements.size(), 2u);
    std::string printed;
    for (const BilledStatement& s : split.statements) printed += s.bytes;
    std::string problem;
    ASSERT_TRUE(writePdf(splitPages(printed, 64), Paper::Letter, "expected.pdf", problem));
    test::FixtureBuilder(fs).raw("JULY.BLL", bill);
    ASSERT_EQ(run({"pdf", "JULY.BLL"}), 0) << err.str();
    EXPECT_EQ(test::fileBytes("JULY.pdf"), test::fileBytes("expected.pdf")) << separatorAt;
  }
}

// A statement's separator and its first line, then `rest`.
std::string statementOf(const std::string& rest) {
  std::string bill;
  beginBillDiskStatement(bill);
  endBillDiskLine(bill);
  return bill + rest;
}

TEST_F(PdfAtSize, DamagedFilesGiveAPdfOrAReasonNeverACrash) {
  std::mt19937 random(7);
  std::string noise(3 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"random bytes", noise},
      {"a 1 MB line with no line end", std::string(1 << 20, 'A')},
      {"NUL bytes (separators of no statement)", std::string(1 << 20, kStatementSeparator)},
      {"a statement of 40000 form feeds", statementOf(std::string(40000, '\f'))},
      {"a statement with a 1 MB line", statementOf(std::string(1 << 20, 'B') + " \r\n")},
  };
  for (const auto& file : files) {
    test::FixtureBuilder(fs).raw("DAMAGED", file.bytes);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"pdf", "DAMAGED"}, {"pdf", "DAMAGED", "--split", "out"}}) {
      const test::BoundedRun result = bounded(args);
      ASSERT_TRUE(result.finished) << file.name << ": crashed or hung\n" << result.output;
      EXPECT_TRUE(result.status == 0 || result.status == 1) << file.name << result.output;
      if (result.status == 1) {
        EXPECT_NE(result.output.find("dravctl: "), std::string::npos);
      }
    }
  }
  // A long line keeps what a page shows.
  test::FixtureBuilder(fs).raw("LONG", std::string(1 << 20, 'A'));
  ASSERT_EQ(run({"pdf", "LONG"}), 0) << err.str();
  EXPECT_EQ(pdfPages("LONG.pdf"), 1);
}

TEST_F(PdfAtSize, PagesSetInPiecesAreThePagesSetWhole) {
  const std::string bytes = "A\r\nB\n\fC\n" + std::string(70, '\n') + "\f\fD" +
                            std::string(kWidestPrintedLine + 5, 'E') + "\r\n\f";
  const std::vector<PrintedPage> whole = splitPages(bytes, 64);
  for (std::size_t piece : {1u, 2u, 3u, 7u, 64u}) {
    std::vector<PrintedPage> pieces;
    PageSplitter splitter(64, [&](PrintedPage&& page) { pieces.push_back(std::move(page)); });
    for (std::size_t at = 0; at < bytes.size(); at += piece)
      splitter.feed(std::string_view(bytes).substr(at, piece));
    splitter.finish();
    EXPECT_EQ(pieces, whole) << piece;
  }
  ASSERT_EQ(whole.size(), 5u);  // 2 lines; 64 lines; the rest of that form; none; D and E
  EXPECT_EQ(whole[4][0].size(), kWidestPrintedLine);
}

// Something not a plain file where a file is named is refused at once, never waited on.
TEST_F(PdfAtSize, AFifoInPlaceOfAFileIsRefusedPromptly) {
  test::FixtureBuilder(fs).raw("LPT1", "A REPORT\r\n\f");
  const struct {
    const char* fifo;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"PIPE", {"pdf", "PIPE"}, "PIPE is a FIFO, not a plain file"},
      {"OUT.pdf", {"pdf", "LPT1", "-o", "OUT.pdf"}, "OUT.pdf is a FIFO, not a plain file"},
      {"DRAV.CFG", {"pdf", "LPT1"}, "DRAV.CFG is a FIFO, not a plain file"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(::mkfifo(c.fifo, 0644), 0);
    const test::BoundedRun result = test::runWithin(10s, [&](std::string& output) {
      const int status = run(c.args);
      output = err.str();
      return status;
    });
    ASSERT_TRUE(result.finished) << c.fifo << " was waited on";
    EXPECT_EQ(result.status, 1) << c.fifo;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
    fsys::remove(c.fifo);
  }
}

}  // namespace
}  // namespace drav::ctl
