/*
 * Checks FilePrinter, which prints by adding to LPT1 in the current folder. beginJob opens the
 * output and tells whether the printer is ready, write passes bytes on, and after endJob they can
 * be read back. Each test works in a temporary folder, so it has an LPT1 of its own, be it a file,
 * a link, a folder or a FIFO.
 */
#include "common/platform/real/file_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/support/harness.h"

namespace drav {
namespace {

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(FilePrinter, EachJobIsAppendedToLpt1) {
  test::TempFolder folder;
  // Text from before the first job must survive, which shows that opening does not truncate.
  writeFile("LPT1", "earlier\r\n");
  FilePrinter printer;
  ASSERT_TRUE(printer.beginJob());
  printer.write("PAGE ONE\r\n");
  printer.write("\f");
  printer.endJob();
  EXPECT_EQ(test::fileBytes("LPT1"), "earlier\r\nPAGE ONE\r\n\f");
  ASSERT_TRUE(printer.beginJob());
  printer.write(std::string("A\0B\x1b", 4));  // bytes go out exactly as given
  printer.endJob();
  // The length counts the NUL in: 9 + 10 + 1 bytes from before and 4 new ones make 24.
  EXPECT_EQ(test::fileBytes("LPT1"), std::string("earlier\r\nPAGE ONE\r\n\fA\0B\x1b", 24));
}

TEST(FilePrinter, TheFileIsCreatedAndHoldsEverythingOfALongJob) {
  test::TempFolder folder;
  FilePrinter printer;
  ASSERT_TRUE(printer.beginJob());
  std::string expected;
  // The lines add up to 31,893 bytes in 3000 small writes, so a part lost on the way would show.
  for (int line = 1; line <= 3000; ++line) {
    std::string text = "LINE " + std::to_string(line) + "\r\n";
    printer.write(text);
    expected += text;
  }
  printer.endJob();
  EXPECT_EQ(test::fileBytes("LPT1"), expected);
}

TEST(FilePrinter, WritesOutsideAJobAreDropped) {
  test::TempFolder folder;
  FilePrinter printer;
  printer.write("lost");
  ASSERT_TRUE(printer.beginJob());
  printer.write("kept");
  printer.endJob();
  printer.write("lost too");
  // Ending a job when none is open does nothing.
  printer.endJob();
  EXPECT_EQ(test::fileBytes("LPT1"), "kept");
}

TEST(FilePrinter, AJobLeftOpenIsWrittenWhenThePrinterGoes) {
  test::TempFolder folder;
  {
    // The inner block destroys the printer before the file is read; endJob is never called.
    FilePrinter printer;
    ASSERT_TRUE(printer.beginJob());
    printer.write("unfinished");
  }
  EXPECT_EQ(test::fileBytes("LPT1"), "unfinished");
}

TEST(FilePrinter, ASymlinkTakesTheOutputToItsTarget) {
  test::TempFolder folder;
  std::filesystem::create_directory("spool");
  // The target does not exist yet: opening LPT1 creates it through the link.
  std::filesystem::create_symlink("spool/printer", "LPT1");
  FilePrinter printer;
  ASSERT_TRUE(printer.beginJob());
  printer.write("to the device");
  printer.endJob();
  EXPECT_EQ(test::fileBytes("spool/printer"), "to the device");
}

TEST(FilePrinter, AFolderNamedLpt1IsAPrinterThatIsNotReady) {
  test::TempFolder folder;
  std::filesystem::create_directory("LPT1");
  FilePrinter printer;
  EXPECT_FALSE(printer.beginJob());
}

TEST(FilePrinter, AFifoWithoutReaderFailsAtOnceInsteadOfHanging) {
  test::TempFolder folder;
  ASSERT_EQ(::mkfifo("LPT1", 0600), 0);
  FilePrinter printer;
  // An ordinary open for writing would wait until somebody reads the FIFO.
  auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(printer.beginJob());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

TEST(FilePrinter, AFifoWithASpoolerReadingGetsTheJob) {
  test::TempFolder folder;
  ASSERT_EQ(::mkfifo("LPT1", 0600), 0);
  // The reader comes first, as beginJob fails without one, and is non-blocking because this open
  // would otherwise wait for a writer.
  int reader = ::open("LPT1", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  FilePrinter printer;
  ASSERT_TRUE(printer.beginJob());
  printer.write("statement\r\n\f");
  printer.endJob();
  char buffer[64] = {};
  ssize_t n = ::read(reader, buffer, sizeof buffer);
  ::close(reader);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "statement\r\n\f");
}

}  // namespace
}  // namespace drav
