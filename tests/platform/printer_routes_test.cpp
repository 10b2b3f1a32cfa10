// Where printed output goes: pages as a printer makes them, PDF pages set at 10 characters and 6
// lines per inch, a command fed each job, and the notice of a job that was not delivered.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "common/console/console.h"
#include "common/program/delivery_notice.h"
#include "common/program/pdf_document.h"
#include "common/data/printed_pages.h"
#include "common/program/routed_printer.h"
#include "common/platform/test_platform.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

namespace fsys = std::filesystem;

TEST(PrintedPages, PagesEndAtFormFeedsAndAtTheFormLength) {
  const struct {
    std::string bytes;
    int formLength;
    std::vector<PrintedPage> pages;
  } cases[] = {
      {"ONE\r\nTWO\r\n\fTHREE\r\n\f", 64, {{"ONE", "TWO"}, {"THREE"}}},
      {"A\r\nB\r\nC\r\nD\r\nE\r\n", 2, {{"A", "B"}, {"C", "D"}, {"E"}}},
      // A page the form length ended is not ended again by the form feed after it.
      {"A\r\nB\r\n\fC\r\n", 2, {{"A", "B"}, {"C"}}},
      {"A\r\n\f\fB", 64, {{"A"}, {}, {"B"}}},
      {"last line without an end\f", 64, {{"last line without an end"}}},
      {"\r\n\r\nX", 64, {{"", "", "X"}}},
      {"", 64, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitPages(c.bytes, c.formLength), c.pages) << c.bytes;
  EXPECT_EQ(formLength('A'), 42);
  EXPECT_EQ(formLength('H'), 42);
  EXPECT_EQ(formLength('D'), 60);
  EXPECT_EQ(formLength(' '), 64);
  EXPECT_EQ(formLength('J'), 64);
}

TEST(PdfDocument, CodePage437ComesOutInTheStandardEncoding) {
  const struct {
    unsigned char cp437, shown;
  } cases[] = {{'A', 'A'},  {' ', ' '},  {0x82, 0xE9}, {0x9C, 0xA3}, {0xC4, '-'},
               {0xCD, '-'}, {0xB3, '|'}, {0xDA, '+'},  {0xDB, '#'},  {0xE0, '?'}};
  for (const auto& c : cases) EXPECT_EQ(winAnsiFromCp437(c.cp437), c.shown) << int(c.cp437);
}

// The words of a PDF with their boxes, as pdftotext finds them.
std::string wordBoxes(const std::string& pdf) {
  int status = -1;
  const std::string boxes = test::shellOutput("pdftotext -bbox " + pdf + " -", status);
  EXPECT_EQ(status, 0) << boxes << "(pdftotext is in poppler-utils)";
  return boxes;
}

TEST(PdfDocument, APageRendersWithItsTextAtTenCharactersAndSixLinesPerInch) {
  test::TempFolder folder;
  const PrintedPage page = {"", "  NO.   DATE", std::string(42, ' ') + "CUSTOMER: ADAMS",
                            "Caf\x82 \xC4\xC4"};
  std::string problem;
  ASSERT_TRUE(writePdf({page, {"SECOND PAGE"}}, Paper::Letter, "letter.pdf", problem)) << problem;
  ASSERT_TRUE(writePdf({page}, Paper::A4, "a4.pdf", problem)) << problem;
  int status = -1;
  const std::string info = test::shellOutput("pdfinfo letter.pdf", status);
  ASSERT_EQ(status, 0) << info;
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
  EXPECT_NE(test::shellOutput("pdfinfo a4.pdf", status).find("595.276 x 841.89 pts (A4)"), std::string::npos);

  const std::string text = test::shellOutput("pdftotext -layout -f 1 -l 1 letter.pdf -", status);
  EXPECT_NE(text.find("CUSTOMER: ADAMS"), std::string::npos) << text;
  EXPECT_NE(text.find("Caf\xC3\xA9 --"), std::string::npos) << text;
  // Column n lies (n - 1) x 7.2 points right of column 1 (18 points in), line n (n - 1) x 12
  // points below line 1 (18 points down); a word's box begins 1.452 points below its line's top.
  const std::string boxes = wordBoxes("letter.pdf");
  for (const char* word : {"xMin=\"32.400000\" yMin=\"31.452000\" xMax=\"54.000000\"",  // NO.
                           "xMin=\"75.600000\" yMin=\"31.452000\"",                     // DATE
                           "xMin=\"320.400000\" yMin=\"43.452000\"",                    // CUSTOMER:
                           "xMin=\"18.000000\" yMin=\"55.452000\""})                    // Café
    EXPECT_NE(boxes.find(word), std::string::npos) << word << "\n" << boxes;
  EXPECT_NE(boxes.find("yMin=\"43.452000\" xMax=\"385.200000\" yMax=\"52.884000\">CUSTOMER:<"),
            std::string::npos);
  // The pages render to pictures too.
  test::shellOutput("pdftoppm -png -r 30 -f 1 -l 1 letter.pdf page", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fsys::exists("page-1.png"));
}

TEST(PdfPrinter, EachJobIsAPdfInThePrintsFolderWithPagesAtTheFormLength) {
  test::TempFolder folder;
  PosixFileSystem fs;
  // 42-line forms, pages ended by line ends.
  test::FixtureBuilder(fs).systemFile([](SystemRecord& r) { r.formCode = "A"; });
  PdfPrinter printer(Paper::A4);
  ASSERT_TRUE(printer.beginJob());
  for (int n = 1; n <= 84; ++n) printer.write("LINE " + std::to_string(n) + "\r\n");
  printer.write("THIRD PAGE");
  printer.endJob();
  EXPECT_EQ(printer.problem(), "");
  ASSERT_EQ(printer.lastFile().rfind("PRINTS/", 0), 0u) << printer.lastFile();
  int status = -1;
  const std::string info = test::shellOutput("pdfinfo " + printer.lastFile(), status);
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  const std::string page2 =
      test::shellOutput("pdftotext -layout -f 2 -l 2 " + printer.lastFile() + " -", status);
  EXPECT_EQ(page2.substr(0, page2.find('\n')), "LINE 43");
  // A second job the same second gets a name of its own.
  ASSERT_TRUE(printer.beginJob());
  printer.write("X");
  printer.endJob();
  EXPECT_EQ(std::distance(fsys::directory_iterator("PRINTS"), fsys::directory_iterator()), 2);
}

class Routes : public ::testing::Test {
 protected:
  void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }  // as every program does
  void setting(const std::string& printer) {
    LocalSettings settings;
    settings.printer = printer;
    ASSERT_TRUE(saveLocalSettings(fs, settings));
  }
  test::TempFolder folder;
  PosixFileSystem fs;
  RoutedPrinter printer;
};

TEST_F(Routes, TheSettingChoosesWhereEachJobGoes) {
  // No setting: LPT1, as always.
  ASSERT_TRUE(printer.beginJob());
  printer.write("ONE\r\n");
  printer.endJob();
  EXPECT_EQ(test::fileBytes("LPT1"), "ONE\r\n");
  setting("file:office.prn");
  ASSERT_TRUE(printer.beginJob());
  printer.write("TWO\r\n");
  printer.endJob();
  EXPECT_EQ(test::fileBytes("office.prn"), "TWO\r\n");
  // A command with its arguments, started without a shell of ours: each job on its input.
  setting("command:tee -a \"fed by command.txt\"");
  for (const char* job : {"THREE\r\n", "FOUR\r\n"}) {
    ASSERT_TRUE(printer.beginJob());
    printer.write(job);
    printer.endJob();
  }
  EXPECT_EQ(test::fileBytes("fed by command.txt"), "THREE\r\nFOUR\r\n");
  setting("pdf:letter");
  ASSERT_TRUE(printer.beginJob());
  printer.write("FIVE\r\n\f");
  printer.endJob();
  EXPECT_TRUE(fsys::is_directory("PRINTS"));
  EXPECT_EQ(printer.takeUndelivered(), "");
}

TEST_F(Routes, AJobNotDeliveredIsCountedWithItsReasonAndToldOnce) {
  const struct {
    const char* setting;
    bool begins;
    const char* reason;
  } cases[] = {
      {"command:no-such-printer-program -d office", false,
       "the printer command no-such-printer-program cannot be started"},
      {"command:false", true, "the printer command false "},
      {"command:head -c 1", true, "the printer command head "},
      {"file:no/such/folder/LPT1", false, "the printer no/such/folder/LPT1 cannot be opened"},
  };
  for (const auto& c : cases) {
    setting(c.setting);
    EXPECT_EQ(printer.beginJob(), c.begins) << c.setting;
    // Enough bytes that a command that quits early stops reading.
    for (int n = 0; n < 2000; ++n) printer.write(std::string(100, 'x') + "\r\n");
    printer.endJob();
    const std::string told = printer.takeUndelivered();
    EXPECT_EQ(told.rfind("A print job was not delivered: ", 0), 0u) << told;
    EXPECT_NE(told.find(c.reason), std::string::npos) << told;
    EXPECT_EQ(printer.takeUndelivered(), "");
  }
  setting("command:false");
  for (int n = 0; n < 3; ++n) {
    printer.beginJob();
    printer.endJob();
  }
  EXPECT_EQ(printer.takeUndelivered(),
            "3 print jobs were not delivered: the printer command false ended with status 1");
}

TEST_F(Routes, TheNoticeShowsAtTheNextKeyAndTheScreenIsAsItWas) {
  setting("command:no-such-printer-program");
  HeadlessTerminal inner("ab");
  DeliveryNoticeTerminal terminal(inner, printer);
  ScreenBuffer screen;
  screen.at(1, 1).ch = 'T';
  terminal.present(screen);
  EXPECT_FALSE(printer.beginJob());
  EXPECT_EQ(terminal.readKey(), "a");
  EXPECT_EQ(inner.bells, 1);
  EXPECT_EQ(inner.shown.rowText(1), screen.rowText(1));  // once the key is read
  EXPECT_EQ(inner.shown.at(1, 1).bg, screen.at(1, 1).bg);
  EXPECT_EQ(terminal.readKey(), "b");
  EXPECT_EQ(inner.bells, 1);  // told once
  const ScreenBuffer noticed = withNotice(screen, "A print job was not delivered");
  EXPECT_EQ(noticed.rowText(1).substr(25, 29), "A print job was not delivered");
  EXPECT_EQ(noticed.at(1, 26).bg, 4);
  const ScreenBuffer longer = withNotice(screen, std::string(70, 'a') + " " + std::string(20, 'b'));
  EXPECT_EQ(longer.rowText(1).substr(4, 70), std::string(70, 'a'));
  EXPECT_EQ(longer.rowText(2).substr(29, 20), std::string(20, 'b'));
}

// Every program's console stands on the notice terminal: NO_COLOR must reach it through there.
TEST_F(Routes, TheNoticeTerminalPassesOnAWishForNoColour) {
  struct NoColourTerminal : HeadlessTerminal {
    bool noColour() const override { return true; }
  } noColour;
  HeadlessTerminal colour;
  DeliveryNoticeTerminal overNoColour(noColour, printer);
  DeliveryNoticeTerminal overColour(colour, printer);
  EXPECT_TRUE(Console(overNoColour).colours.monochrome);
  EXPECT_FALSE(Console(overColour).colours.monochrome);
}

}  // namespace
}  // namespace drav
