// A PDF that cannot be made says why in words, with its file.
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/program/pdf_document.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

TEST(PdfErrors, AFileThatCannotBeMadeSaysWhy) {
  test::TempFolder folder;
  const std::vector<PrintedPage> pages{{"ONE LINE"}};
  std::string problem;
  EXPECT_FALSE(writePdf(pages, Paper::Letter, "NO/SUCH/FOLDER/x.pdf", problem));
  EXPECT_EQ(problem,
            "the PDF NO/SUCH/FOLDER/x.pdf cannot be made: the file cannot be opened (No such file "
            "or directory)");
  // No error number is left in the words.
  EXPECT_EQ(problem.find("error 4"), std::string::npos) << problem;
}

TEST(PdfErrors, AFullDiskSaysSo) {
  // /dev/full takes the file's opening and refuses every write as a full disk does.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  std::string problem;
  EXPECT_FALSE(writePdf({{"ONE LINE"}}, Paper::A4, "/dev/full", problem));
  EXPECT_EQ(problem, "the PDF /dev/full cannot be made: the disk is full");
}

}  // namespace
}  // namespace drav
