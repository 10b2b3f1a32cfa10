// Ctrl-C at any screen ends a program through its entry: the exit status of an interrupted
// program, no program started in its place, the files as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/program/program_main.h"
#include "launcher/launcher.h"
#include "maintenance/maintenance.h"
#include "receivables/receivables.h"
#include "tests/support/harness.h"
#include "tests/transactions/entry_fixture.h"
#include "transactions/transactions.h"

namespace drav::test {
namespace {

// Every file of the installation folder and its data folder, with its bytes.
std::map<std::string, std::string> filesOf(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) {
      const std::string name = std::filesystem::relative(entry.path(), folder).string();
      files[name] = fileBytes(name);
    }
  return files;
}

class ProgramInterrupt : public ::testing::Test {
 protected:
  void SetUp() override { installEntryFixture(h); }

  // Runs the program through its entry on the script; the files must be as they were.
  int runInterruptibly(ProgramRun run) {
    const auto before = filesOf(h.folder.path());
    Platform platform = h.platform();
    const int status = drav::runInterruptibly(platform, run);
    EXPECT_EQ(filesOf(h.folder.path()), before);
    EXPECT_TRUE(h.starter.attempts.empty()) << "no program is started after Ctrl-C";
    EXPECT_FALSE(interruptRequested());
    return status;
  }

  ProgramHarness h;
};

TEST_F(ProgramInterrupt, CtrlCAtEachProgramsMenuEndsIt) {
  const struct {
    const char* program;
    ProgramRun run;
  } programs[] = {
      {"DRAV", launcher::run},
      {"DRAVCMU3", maintenance::run},
      {"DRAVTMU3", transactions::run},
      {"DRAVARM3", receivables::run},
  };
  for (const auto& p : programs) {
    h.type(CTRL_C "1" ENTER);
    EXPECT_EQ(runInterruptibly(p.run), 130) << p.program;
    EXPECT_EQ(h.terminal.keysLeft(), 2u) << p.program << ": keys after Ctrl-C are not read";
    while (h.terminal.keysLeft() > 0) h.terminal.readKey();  // a fresh script for the next
  }
}

TEST_F(ProgramInterrupt, CtrlCHalfwayThroughANewAccountSavesNothing) {
  h.type("1" ENTER "ZZ99" ENTER "ZOE ZIMMER" ENTER "1 MAIN ST" ENTER CTRL_C);
  EXPECT_EQ(runInterruptibly(maintenance::run), 130);
  EXPECT_NE(h.picture().find("1 MAIN ST"), std::string::npos) << h.picture();
}

TEST_F(ProgramInterrupt, CtrlCAtTheSaveQuestionOfATransactionAppendsNothing) {
  h.type(ENTER_NEW_FILE "AB12" ENTER ENTER "1" ENTER "3" ENTER "NAILS" ENTER CTRL_C);
  EXPECT_EQ(runInterruptibly(transactions::run), 130);
  EXPECT_NE(h.picture().find("S to SAVE, C to Change, ESC to ABORT:"), std::string::npos)
      << h.picture();
}

TEST_F(ProgramInterrupt, ATermSignalBeforeAKeyWaitEndsTheProgramWithItsStatus) {
  h.type("1" ENTER);
  requestInterrupt(128 + 15);
  EXPECT_EQ(runInterruptibly(maintenance::run), 143);
  EXPECT_EQ(h.terminal.keysLeft(), 2u);
}

TEST_F(ProgramInterrupt, AProgramThatEndsByItselfKeepsItsStatus) {
  h.type("0" ENTER);
  Platform platform = h.platform();
  EXPECT_EQ(drav::runInterruptibly(platform, maintenance::run), 0);
  EXPECT_EQ(h.starter.attempts, std::vector<std::string>{"DRAV"});
}

}  // namespace
}  // namespace drav::test
