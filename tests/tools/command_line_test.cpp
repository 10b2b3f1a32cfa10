// dravctl's command line: commands, help and version, options, exit statuses and messages, the
// installation lock of the writing commands.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "common/data/local_settings.h"
#include "common/data/system_fields.h"
#include "common/data/system_file.h"
#include "common/platform/installation_lock.h"
#include "tests/support/harness.h"
#include "tests/tools/dravctl_fixture.h"
#include "tools/dravctl.h"
#include "tools/installation.h"

namespace drav::ctl {
namespace {

class CommandLine : public DravctlTest {};

TEST_F(CommandLine, HelpAndVersionAnswerWithoutTouchingAnyFolder) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--help"}, "Usage: dravctl [-C FOLDER] COMMAND"},
      {{"-h"}, "Usage: dravctl [-C FOLDER] COMMAND"},
      {{"help"}, "  init "},
      {{"help", "init"}, "Usage: dravctl init [--demo]"},
      {{"init", "--help"}, "  -f, --force"},
      {{"set", "-h"}, "  printer "},
      {{"show", "--help", "nowhere"}, "Usage: dravctl show [--json] [FOLDER]"},
      {{"--version"}, "dravctl (DRAV accounts receivable) "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), 0) << c.says;
    EXPECT_NE(out.str().find(c.says), std::string::npos) << c.says << "\n" << out.str();
    EXPECT_EQ(err.str(), "");
  }
  // The help of init and set lists every system file field.
  ASSERT_EQ(run({"help", "set"}), 0);
  for (const SystemField& field : systemFields())
    EXPECT_NE(out.str().find("  " + std::string(field.name) + " "), std::string::npos)
        << field.name;
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST_F(CommandLine, WrongCommandLinesExitWithTwoAndMakeNothing) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "no command given"},
      {{"help", "please"}, "no command 'please'"},
      {{"export-all"}, "no command 'export-all'"},
      {{"shop"}, "no command 'shop'"},
      {{"version"}, "no command 'version'"},
      {{"--colour"}, "unknown option --colour"},
      {{"init", "--colour=M"}, "unknown option --colour"},
      {{"init", "--tax-rate"}, "--tax-rate needs a value"},
      {{"init", "--demo=yes"}, "--demo takes no value"},
      {{"init", "-x"}, "unknown option -x"},
      {{"init", "one", "two"}, "too many words for init: 'two'"},
      {{"init", "--tax-rate=high", "x"}, "tax-rate: \"high\" is not a number"},
      {{"init", "--noun=customers", "x"}, "noun: \"customers\" is 9 characters; the field holds 8"},
      {{"init", "--snapshots=many", "x"}, "snapshots: \"many\" is not a number"},
      {{"show", "a", "b"}, "too many words for show"},
      {{"show", "--demo"}, "unknown option --demo for show"},
      {{"set"}, "set needs more"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), 2) << c.says;
    EXPECT_NE(err.str().find("dravctl: "), std::string::npos);
    EXPECT_NE(err.str().find(c.says), std::string::npos) << c.says << "\n" << err.str();
    EXPECT_EQ(out.str(), "");
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.path()))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

TEST_F(CommandLine, InitShowAndSetAnInstallation) {
  EXPECT_EQ(run({"init", "--demo", "shop", "--company-name", "ACME", "--tax-rate=5%"}), 0)
      << err.str();
  EXPECT_NE(out.str().find("wrote shop/DRAV.SYS"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("wrote shop/DATA/DEMO.TRN"), std::string::npos) << out.str();
  EXPECT_EQ(run({"show", "shop"}), 0);
  EXPECT_NE(out.str().find("\"ACME\""), std::string::npos);
  EXPECT_NE(out.str().find("0.05 (5%)"), std::string::npos);
  EXPECT_NE(out.str().find("  printer                 \"LPT1\" (appended to the file LPT1)"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("  snapshots               12"), std::string::npos);
  EXPECT_EQ(run({"set", "shop", "noun=client", "--currency=DM", "printer=pdf:a4", "snapshots=3"}),
            0)
      << err.str();
  const SystemRecord record = decodeSystemRecord(test::fileBytes("shop/DRAV.SYS"));
  EXPECT_EQ(record.accountNoun, "client  ");
  EXPECT_EQ(record.currency, "DM");
  EXPECT_EQ(test::fileBytes("shop/DRAV.CFG"), "printer=pdf:a4\r\nsnapshots=3\r\n");
  EXPECT_EQ(run({"init", "--force", "--demo", "shop"}), 0) << err.str();
  // An installation in the current folder.
  EXPECT_EQ(run({"init"}), 0) << err.str();
  EXPECT_EQ(test::fileBytes("DRAV.SYS").size(), 386u);
  EXPECT_FALSE(test::fileExists("DRAV.JNL"));
}

TEST_F(CommandLine, RefusedSettingsWriteNothing) {
  ASSERT_EQ(run({"init"}), 0);
  const std::string before = test::fileBytes("DRAV.SYS");
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"set", "bogus=1"}, "unknown field \"bogus\""},
      {{"set", "currency=EUR"}, "currency: \"EUR\" is 3 characters; the field holds 2"},
      {{"set", "minimum-rate=ten"}, "minimum-rate: \"ten\" is not a number"},
      {{"set", "currency=DM", "tax-rate="}, "tax-rate: \"\" is not a number"},
      {{"set", "currency=DM", "printer=command:"}, "command: needs a program"},
      {{"set", "printer=command:lp \"office"}, "a quote is left open"},
      {{"set", "printer=pdf:legal"}, "names no paper"},
      {{"set", "snapshots=1000"}, "not a number from 0 to 999"},
      {{"set", ".", "elsewhere", "noun=x"}, "more than one folder given"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), 2) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
  EXPECT_EQ(test::fileBytes("DRAV.SYS"), before);
  EXPECT_FALSE(test::fileExists("DRAV.CFG"));
}

TEST_F(CommandLine, FailuresExitWithOne) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"show", "nowhere"}, "no system file nowhere/DRAV.SYS"},
      {{"set", "nowhere", "currency=$"}, "no folder nowhere"},
      {{"set", ".", "currency=$"}, "no system file DRAV.SYS (make one with dravctl init)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), 1) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("Try 'dravctl"), std::string::npos);
  }
  ASSERT_EQ(run({"init", "shop"}), 0);
  EXPECT_EQ(run({"init", "shop"}), 1);
  EXPECT_NE(err.str().find("already there"), std::string::npos);
}

TEST_F(CommandLine, DoubleDashEndsTheOptions) {
  EXPECT_EQ(run({"init", "--", "-odd"}), 0) << err.str();
  EXPECT_TRUE(test::fileExists("-odd/DRAV.SYS"));
}

TEST_F(CommandLine, TheCurrentFolderIsTheSameAfterEveryCommand) {
  const auto here = std::filesystem::current_path();
  for (const std::vector<std::string>& args : {std::vector<std::string>{"init", "a"},
                                               {"set", "a", "noun=x"},
                                               {"show", "a"},
                                               {"set", "missing", "noun=x"},
                                               {"init", "a"}}) {
    run(args);
    EXPECT_EQ(std::filesystem::current_path(), here) << args[0];
  }
}

// Another process holds the installation: the writing commands refuse and change nothing.
TEST_F(CommandLine, WritingCommandsRefuseAnInstallationInUse) {
  // Made without dravctl: this process would keep the lock of an installation it made.
  CreateRequest request;
  request.folder = "shop";
  ASSERT_TRUE(createInstallation(fs, request, out).ok());
  const std::string before = test::fileBytes("shop/DRAV.SYS");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const std::string folder = (temp.path() / "shop").string();
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    takeInstallationLock(folder, "DRAVTMU3");
    char done = 1;
    if (::write(ready[1], &done, 1) != 1) _exit(1);
    ::pause();
    _exit(0);
  }
  char done = 0;
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"set", "shop", "noun=client"}, {"init", "--force", "shop"}}) {
    EXPECT_EQ(run(args), 1) << args[0];
    EXPECT_NE(err.str().find("is in use by DRAVTMU3"), std::string::npos) << err.str();
  }
  EXPECT_EQ(run({"show", "shop"}), 0);  // a reader works alongside
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(test::fileBytes("shop/DRAV.SYS"), before);
}

}  // namespace
}  // namespace drav::ctl
