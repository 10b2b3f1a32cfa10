// Our PDFs are the very bytes libharu made of the same pages, whatever the pages hold: the
// page tree in one node and in nodes of a thousand, both papers, every code page 437 byte, and
// documents large enough that their pages wait in a temporary file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "common/program/pdf_document.h"
#include "tests/platform/pdf_libharu_reference.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

std::string ours(const std::vector<PrintedPage>& pages, Paper paper, bool longDocument) {
  PdfPages document(paper, longDocument);
  for (const PrintedPage& page : pages) EXPECT_TRUE(document.add(page)) << document.problem();
  std::string bytes;
  EXPECT_TRUE(document.saveTo(bytes)) << document.problem();
  return bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The first byte at which two documents part, for a message that shows where.
std::string whereTheyDiffer(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ", first difference at byte " + std::to_string(at);
}

// The size of the document, so that a test can tell it is as large as it means.
std::size_t expectSame(const std::vector<PrintedPage>& pages, Paper paper, bool longDocument,
                       const std::string& what) {
  const std::string reference = test::libharuPdf(pages, paper, longDocument);
  EXPECT_FALSE(reference.empty()) << what;
  const std::string mine = ours(pages, paper, longDocument);
  EXPECT_TRUE(mine == reference) << what << ": " << whereTheyDiffer(mine, reference);
  return reference.size();
}

// A page of `lines` lines of `width` columns of random printable code page 437 bytes, some
// blank, some with trailing blanks.
PrintedPage randomPage(std::mt19937& random, int lines, int width) {
  PrintedPage page;
  for (int n = 0; n < lines; ++n) {
    std::string line;
    if (random() % 5 != 0)
      for (int c = 0, end = 1 + static_cast<int>(random() % width); c < end; ++c)
        line += static_cast<char>(random() % 4 == 0 ? ' ' : 32 + random() % 224);
    page.push_back(line);
  }
  return page;
}

std::vector<PrintedPage> randomPages(int count, int lines, int width, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<PrintedPage> pages;
  for (int p = 0; p < count; ++p) pages.push_back(randomPage(random, lines, width));
  return pages;
}

TEST(PdfSameness, PagesOfEveryKindOnBothPapers) {
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  PrintedPage bytes;
  for (int from = 0; from < 256; from += 32) bytes.push_back(every.substr(from, 32));
  PrintedPage alone;  // a line of each byte by itself: a control byte, a blank, a letter
  for (int byte = 0; byte < 256; ++byte) alone.push_back(std::string(3, static_cast<char>(byte)));
  const std::vector<std::pair<std::string, std::vector<PrintedPage>>> cases = {
      {"no page (one blank page)", {}},
      {"one page", {{"STATEMENT", "", "  ACCOUNT ADAMS", "", "", "TOTAL DUE    12.34"}}},
      {"empty lines only", {{"", "", "   ", ""}}},
      {"every code page 437 byte", {bytes}},
      {"every byte on a line of its own, more lines than the paper holds", {alone}},
      {"full 80- and 132-column lines, and one past the widest kept",
       {{std::string(80, 'X'), std::string(132, '9'), std::string(300, 'W'),
         std::string(79, ' ') + "E"}}},
      {"the characters a PDF string escapes",
       {{"(PAID) \\ BALANCE (", ")))", "\\\\", "#%/<>[]{}", "a(b)c\\d"}}},
      {"form-length pages of random text", randomPages(40, 66, 132, 1)},
  };
  for (const Paper paper : {Paper::Letter, Paper::A4})
    for (const auto& [what, pages] : cases) {
      expectSame(pages, paper, false, what);
      expectSame(pages, paper, true, what + ", page tree in nodes");
    }
}

TEST(PdfSameness, LongDocumentsAcrossTheNodesOfThePageTree) {
  // Each node holds a thousand pages: one short, one exactly full, one past it, several.
  for (const int count : {999, 1000, 1001, 2000, 3457}) {
    const auto pages = randomPages(count, 6, 80, static_cast<unsigned>(count));
    expectSame(pages, count % 2 == 0 ? Paper::A4 : Paper::Letter, true,
               std::to_string(count) + " pages in nodes");
  }
  // And the same pages in the tree's one node.
  expectSame(randomPages(3457, 6, 80, 9), Paper::Letter, false, "3457 pages in one node");
}

TEST(PdfSameness, ADocumentWhosePagesWaitInATemporaryFile) {
  // Some megabytes of compressed pages: past what is kept in memory.
  const auto pages = randomPages(1200, 66, 132, 5);
  EXPECT_GT(expectSame(pages, Paper::Letter, false, "1200 full pages"), std::size_t{4} << 20);
  expectSame(pages, Paper::A4, true, "1200 full pages in nodes");
}

TEST(PdfSameness, AFileSavedIsTheSameAsTheLibrarysFile) {
  test::TempFolder folder;
  const auto pages = randomPages(30, 66, 100, 3);
  for (const Paper paper : {Paper::Letter, Paper::A4}) {
    const std::string reference = test::libharuPdf(pages, paper, false, "theirs.pdf");
    ASSERT_FALSE(reference.empty());
    std::string problem;
    ASSERT_TRUE(writePdf(pages, paper, "ours.pdf", problem)) << problem;
    const std::string mine = readFile("ours.pdf");
    EXPECT_TRUE(mine == reference) << whereTheyDiffer(mine, reference);
  }
}

}  // namespace
}  // namespace drav
