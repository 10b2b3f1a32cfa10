// What dravctl says when it refuses or fails: the one field rule for a minus, input quoted at
// most a line, and a write that fails naming the file and why.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "common/text/text.h"
#include "common/platform/test_platform.h"
#include "tests/support/harness.h"
#include "tests/tools/dravctl_fixture.h"
#include "tools/installation.h"

namespace drav::ctl {
namespace {

using Messages = DemoTest;

// Each message carries the field name, the input in quotes exactly as typed (the percent sign of
// -1.5% included) and the reason. Status 2 marks refused input; a write that fails in the
// read-only folder test below gives 1.
TEST_F(Messages, SetRefusesAMinusByTheFieldTableAndWritesNothing) {
  const std::string before = test::fileBytes("DRAV.SYS");
  const struct {
    const char* assignment;
    const char* says;
  } cases[] = {
      {"tax-rate=-1", "tax-rate: \"-1\": a rate cannot be below 0"},
      {"minimum-rate=-1.5%", "minimum-rate: \"-1.5%\": a rate cannot be below 0"},
      {"minimum-amount=-10", "minimum-amount: \"-10\": an amount cannot be below 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run({"set", ".", c.assignment}), 2) << c.assignment;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    // Compared inside the loop, so the first failure points at the assignment that changed the
    // file.
    EXPECT_EQ(test::fileBytes("DRAV.SYS"), before);
  }
}

TEST_F(Messages, AHugeValueIsQuotedAtMostALine) {
  const std::string huge(1 << 20, 'N');
  EXPECT_EQ(run({"set", ".", "company-name=" + huge}), 2);
  // 1 << 20 is 1048576: the message keeps 60 characters of the value and gives its full length
  // instead of the rest.
  EXPECT_NE(err.str().find("company-name: \"" + std::string(60, 'N') + "...\" is 1048576 characters"),
            std::string::npos)
      << err.str().substr(0, 200);
  // Leaves room for the 60 quoted characters and the words around them, while a value echoed in
  // full would run past a million.
  EXPECT_LT(err.str().size(), 200u);
}

TEST_F(Messages, AnImportQuotesAMegabyteFieldAtMostALine) {
  const std::string header =
      "id,name,address1,address2,city,state,zip,telephone,tax_exempt,charges,present_balance,"
      "past_due,ytd,payment_date,check_no,last_payment,monthly_finance_charge,status,contact,"
      "payments,reference\r\n";
  const std::string huge(1 << 20, 'x');
  // The huge text stands in two columns, name and tax_exempt, so either one quoted uncut would
  // break the size limit below.
  test::FixtureBuilder(fs).raw(
      "new.csv", header + "NEWONE," + huge + ",1 Road,,Town,IL,62701,555-0100," + huge +
                     ",0.00,10.50,2.25,100.00,1996-07-03,1042,10.00,0.015,A,Ann,0.00,Ref\r\n");
  EXPECT_EQ(run({"import", "accounts", "new.csv"}), 1);
  // Both streams are joined, so the limit holds for everything the command says, wherever it says
  // it.
  const std::string said = err.str() + out.str();
  EXPECT_NE(said.find("\"" + std::string(60, 'x') + "...\""), std::string::npos)
      << said.substr(0, 300);
  EXPECT_LT(said.size(), 1000u) << said.substr(0, 300);
}

TEST(QuotedInput, AtMostALineAndSixtyCharactersNeverInsideACharacter) {
  EXPECT_EQ(quotedInput("ABC"), "\"ABC\"");
  EXPECT_EQ(quotedInput(std::string(60, 'a')), "\"" + std::string(60, 'a') + "\"");
  EXPECT_EQ(quotedInput(std::string(61, 'a')), "\"" + std::string(60, 'a') + "...\"");
  // The first line end cuts the text even though it is far below 60 characters, and the dots mark
  // what was dropped.
  EXPECT_EQ(quotedInput("first line\r\nsecond"), "\"first line...\"");
  // "é" is two bytes in UTF-8: a cut between them backs off to before it.
  EXPECT_EQ(quotedInput(std::string(59, 'a') + "\xC3\xA9" + "zz"),
            "\"" + std::string(59, 'a') + "...\"");
}

TEST_F(Messages, AFailedSetNamesTheFileAndWhy) {
  const std::string before = test::fileBytes("DRAV.SYS");
  FaultyFileSystem faulty;
  faulty.failKind = FileError::DiskFull;
  faulty.failWriteAt = 1;
  std::ostringstream shown;
  Outcome set = setFields(faulty, ".", {"currency=DM"}, shown);
  EXPECT_EQ(set.message, "the disk is full: DRAV.SYS cannot be written");
  // The disk-full settings stay in place on the same object, yet the reason expected now is the
  // read-only one.
  faulty.readOnly = true;
  set = setFields(faulty, ".", {"currency=DM"}, shown);
  EXPECT_EQ(set.message, "DRAV.SYS cannot be written (read-only)");
  EXPECT_EQ(test::fileBytes("DRAV.SYS"), before);
}

TEST_F(Messages, SetInAReadOnlyFolderSaysSo) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes to read-only folders (the twin test stands in)";
  namespace fsys = std::filesystem;
  const std::string before = test::fileBytes("DRAV.SYS");
  // Without the write bit no file can be created in the folder, while those already there can
  // still be reached and read.
  fsys::permissions(".", fsys::perms::owner_read | fsys::perms::owner_exec);
  const int status = run({"set", ".", "currency=DM"});
  // Write permission comes back before anything is checked, so a failed expectation cannot leave
  // behind a folder whose files cannot be removed.
  fsys::permissions(".", fsys::perms::owner_all);
  EXPECT_EQ(status, 1);
  // The lock file is the first thing written: its message says why in the system's words.
  EXPECT_TRUE(err.str().find("read-only") != std::string::npos ||
              err.str().find("Permission denied") != std::string::npos)
      << err.str();
  EXPECT_EQ(test::fileBytes("DRAV.SYS"), before);
}

}  // namespace
}  // namespace drav::ctl
