// At full size, the PDFs dravctl pdf writes are the bytes libharu made of the same statements:
// a generated installation of 32,767 accounts billed to its bill disk file, split one PDF per
// statement (a sample of them held to libharu's, to keep the suite quick) and written whole
// (its first part of 5000 pages).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "bench/generate.h"
#include "common/data/bill_disk_file.h"
#include "common/data/printed_pages.h"
#include "common/data/printer_stream.h"
#include "common/data/system_file.h"
#include "common/platform/test_platform.h"
#include "receivables/receivables.h"
#include "tests/platform/pdf_libharu_reference.h"
#include "tests/support/harness.h"
#include "tests/tools/billed_installation.h"
#include "tools/dravctl.h"

namespace drav::ctl {
namespace {

constexpr int kAccounts = 32767;
constexpr std::size_t kEveryNthStatement = 16;
constexpr std::size_t kPagesInFirstPart = 5000;

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The installation with its posted transactions billed to BENCH.BLL by the receivables program.
void billInstallation(int accounts = kAccounts) {
  test::billGeneratedInstallation(accounts);
}

// The files a run says it wrote, in its order.
std::vector<std::string> writtenFiles(const std::string& said) {
  std::vector<std::string> files;
  std::istringstream lines(said);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("wrote ", 0) == 0) files.push_back(line.substr(6, line.find(" (") - 6));
  return files;
}

TEST(PdfFullSize, SplitAndWholeAreTheLibrarysBytes) {
  test::TempFolder temp;
  billInstallation();
  ASSERT_TRUE(std::filesystem::exists("BENCH.BLL"));
  PosixFileSystem disk;
  const int lines = installationFormLength(disk, kSystemFileName);
  const std::string bills = readFile("BENCH.BLL");

  std::ostringstream out, err;
  ASSERT_EQ(
      runDravctl({"pdf", "BENCH.BLL", "--split", "SPLIT", "--paper", "a4"}, out, err, {1996, 7, 4}),
      0)
      << err.str();
  const std::vector<std::string> files = writtenFiles(out.str());
  const std::vector<std::string> statements = billDiskStatements(bills).statements;
  ASSERT_EQ(files.size(), statements.size());
  ASSERT_EQ(statements.size(), std::size_t{kAccounts});
  std::size_t compared = 0;
  for (std::size_t i = 0; i < statements.size(); i += kEveryNthStatement) {
    const std::string reference =
        test::libharuPdf(splitPages(statements[i], lines), Paper::A4, false);
    ASSERT_FALSE(reference.empty());
    ASSERT_TRUE(readFile(files[i]) == reference) << files[i] << ", statement " << i + 1;
    ++compared;
  }
  // The last statement too, whatever the step.
  EXPECT_EQ(readFile(files.back()),
            test::libharuPdf(splitPages(statements.back(), lines), Paper::A4, false));
  EXPECT_GT(compared, std::size_t{2000});

  out.str("");
  ASSERT_EQ(runDravctl({"pdf", "BENCH.BLL", "-o", "WHOLE.pdf"}, out, err, {1996, 7, 4}), 0)
      << err.str();
  std::vector<PrintedPage> pages = splitPages(printedBillDiskBytes(bills), lines);
  ASSERT_GT(pages.size(), kPagesInFirstPart);
  pages.resize(kPagesInFirstPart);
  EXPECT_TRUE(readFile("WHOLE.pdf") == test::libharuPdf(pages, Paper::Letter, false));
}

// The statements are set and written a batch at a time while the next batch is read: a statement
// that cannot be written, in a batch well after the first, stops the run there, says why, and
// leaves what it told in the order of the file with nothing written a batch later.
TEST(PdfFullSize, AStatementThatCannotBeWrittenStopsTheSplitInOrder) {
  test::TempFolder temp;
  billInstallation(900);
  std::ostringstream out, err;
  ASSERT_EQ(runDravctl({"pdf", "BENCH.BLL", "--split", "ALL"}, out, err, {1996, 7, 4}), 0)
      << err.str();
  const std::vector<std::string> all = writtenFiles(out.str());
  ASSERT_EQ(all.size(), std::size_t{900});

  constexpr std::size_t kBroken = 600;  // in the third batch of 256
  const std::string name = all[kBroken - 1].substr(4);
  std::filesystem::create_directories("SPLIT/" + name);  // a folder where its PDF goes
  out.str("");
  err.str("");
  EXPECT_NE(runDravctl({"pdf", "BENCH.BLL", "--split", "SPLIT"}, out, err, {1996, 7, 4}), 0);
  EXPECT_NE(err.str().find("SPLIT/" + name), std::string::npos) << err.str();
  const std::vector<std::string> told = writtenFiles(out.str());
  ASSERT_EQ(told.size(), kBroken - 1);
  for (std::size_t i = 0; i < told.size(); ++i) {
    EXPECT_EQ(told[i], "SPLIT/" + all[i].substr(4));
    EXPECT_EQ(readFile(told[i]), readFile(all[i])) << told[i];
  }
  for (std::size_t i = 768; i < all.size(); ++i)
    EXPECT_FALSE(std::filesystem::exists("SPLIT/" + all[i].substr(4))) << all[i];
}

}  // namespace
}  // namespace drav::ctl
