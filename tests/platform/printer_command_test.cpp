// A printer command and the time it may take over a job: a command that never ends or stops
// reading is stopped at the limit, a job counts as delivered only when the command read all of it
// and ended with status 0, and the limit is the printer-time-limit setting of DRAV.CFG.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>

#include "common/data/local_settings.h"
#include "common/program/routed_printer.h"
#include "tests/support/harness.h"
#include "tools/dravctl.h"

namespace drav {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A job larger than a pipe holds (64 KiB), with every byte value, in lines as reports print them.
std::string largeJob() {
  std::string job;
  for (int line = 0; job.size() < 200 * 1024; ++line) {
    for (int c = 0; c < 100; ++c) job += static_cast<char>((line * 7 + c) & 0xFF);
    job += "\r\n";
  }
  return job;
}

class PrinterCommand : public ::testing::Test {
 protected:
  void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }  // as every program does
  // The printer setting with a time limit of a second, so that the limit is reached quickly.
  void setting(const std::string& command, int limit = 1) {
    LocalSettings settings;
    settings.printer = "command:" + command;
    settings.printerTimeLimit = limit;
    ASSERT_TRUE(saveLocalSettings(fs, settings));
  }
  // The job through the routed printer in writes of at most `piece` bytes; the time it took.
  Clock::duration print(const std::string& job, std::size_t piece = 4096) {
    const auto start = Clock::now();
    EXPECT_TRUE(printer.beginJob());
    for (std::size_t at = 0; at < job.size(); at += piece) printer.write(job.substr(at, piece));
    printer.endJob();
    return Clock::now() - start;
  }
  test::TempFolder folder;
  PosixFileSystem fs;
  RoutedPrinter printer;
};

TEST_F(PrinterCommand, ACommandThatNeverEndsIsStoppedAtTheLimit) {
  // The command's process id is kept to see that it is gone afterwards.
  setting("sh -c \"echo $$ > command.pid; exec sleep 3602\"");
  const struct {
    const char* what;
    std::string job;
  } cases[] = {
      {"a short job, all in the pipe, then the wait for the end", "ONE LINE\r\n"},
      {"a job the command never takes: the writes must not hang", largeJob()},
  };
  for (const auto& c : cases) {
    std::filesystem::remove("command.pid");
    const auto took = print(c.job);
    EXPECT_GE(took, 950ms) << c.what;
    EXPECT_LT(took, 2500ms) << c.what;  // TERM worked: no grace was needed
    EXPECT_EQ(printer.takeUndelivered(),
              "A print job was not delivered: the printer command sh took longer than 1 second "
              "and was stopped")
        << c.what;
    const pid_t pid = std::stoi(test::fileBytes("command.pid"));
    EXPECT_NE(::kill(pid, 0), 0) << c.what << ": the command is still there";
    EXPECT_EQ(errno, ESRCH);
  }
}

TEST_F(PrinterCommand, ACommandThatIgnoresTermIsKilledAfterTheGrace) {
  CommandPrinter command(
      {"sh", "-c", "echo $$ > command.pid; trap '' TERM; while :; do sleep 1; done"}, 500ms, 300ms);
  const auto start = Clock::now();
  ASSERT_TRUE(command.beginJob());
  command.write(largeJob());
  command.endJob();
  const auto took = Clock::now() - start;
  EXPECT_GE(took, 750ms);
  EXPECT_LT(took, 2000ms);
  EXPECT_EQ(command.problem(),
            "the printer command sh took longer than 500 milliseconds and was stopped");
  EXPECT_NE(::kill(std::stoi(test::fileBytes("command.pid")), 0), 0) << "not killed";
}

TEST_F(PrinterCommand, AJobIsDeliveredOnlyWhenTheCommandReadsAllOfItAndEndsWell) {
  const std::string shortJob = "SHORT JOB, LONGER THAN A HUNDRED BYTES: " + std::string(120, 'x');
  const struct {
    const char* command;
    std::string job;
    const char* reason;  // "" when delivered
  } cases[] = {
      {"true", shortJob, "ended without reading all of the job"},
      {"true", largeJob(), "ended without reading all of the job"},
      {"head -c 100", shortJob, "ended without reading all of the job"},
      {"head -c 100", largeJob(), "ended without reading all of the job"},
      {"false", shortJob, "ended with status 1"},
      {"sh -c \"cat > /dev/null; exit 3\"", largeJob(), "ended with status 3"},
      {"sh -c \"head -c 10 > /dev/null; kill -9 $$\"", largeJob(), "was stopped by signal 9"},
      {"cat", largeJob(), ""},
      // The whole job and nothing after it is all there is to read.
      {"head -c 160", shortJob, ""},
      {"true", "", ""},
  };
  for (const auto& c : cases) {
    setting(c.command);
    print(c.job);
    const std::string told = printer.takeUndelivered();
    if (*c.reason == '\0') {
      EXPECT_EQ(told, "") << c.command << " with " << c.job.size() << " bytes";
    } else {
      EXPECT_EQ(told.rfind("A print job was not delivered: the printer command ", 0), 0u) << told;
      EXPECT_NE(told.find(c.reason), std::string::npos)
          << c.command << " with " << c.job.size() << " bytes: " << told;
    }
  }
}

TEST_F(PrinterCommand, ACommandThatTakesTheJobWhole) {
  const std::string job = largeJob();
  const struct {
    const char* command;
    std::size_t piece;
  } cases[] = {
      {"sh -c \"cat > printed.txt\"", 4096},
      {"sh -c \"cat > printed.txt\"", 1},
      {"sh -c \"cat > printed.txt\"", job.size()},  // one write far larger than the pipe
      // Slow to start, yet within the limit.
      {"sh -c \"sleep 0.4; cat > printed.txt\"", 4096},
  };
  for (const auto& c : cases) {
    setting(c.command);
    const std::string part = c.piece == 1 ? job.substr(0, 20000) : job;
    print(part, c.piece);
    EXPECT_EQ(printer.takeUndelivered(), "") << c.command << " in pieces of " << c.piece;
    EXPECT_TRUE(test::fileBytes("printed.txt") == part)
        << c.command << " in pieces of " << c.piece << ": " << test::fileBytes("printed.txt").size()
        << " of " << part.size() << " bytes";
  }
}

// The limit is on the time the run waits on the command: a job the program takes longer to make
// is not cut short while the command keeps up with it.
TEST_F(PrinterCommand, TheTimeTheProgramTakesOverAJobIsNotTheCommands) {
  setting("sh -c \"cat > printed.txt\"");
  ASSERT_TRUE(printer.beginJob());
  for (int n = 0; n < 6; ++n) {
    printer.write("LINE " + std::to_string(n) + "\r\n");
    ::poll(nullptr, 0, 250);
  }
  printer.endJob();
  EXPECT_EQ(printer.takeUndelivered(), "");
  EXPECT_EQ(test::fileBytes("printed.txt").size(), 6u * 8u);
}

TEST(PrinterTimeLimit, ReadFromTheSettingsFileSixtyUnlessSet) {
  test::TempFolder folder;
  PosixFileSystem fs;
  EXPECT_EQ(loadLocalSettings(fs).printerTimeLimit, 60);
  const struct {
    const char* line;
    int limit;
  } cases[] = {{"printer-time-limit=5", 5},    {"printer-time-limit=3600", 3600},
               {"printer-time-limit=1", 1},    {"printer-time-limit=0", 60},
               {"printer-time-limit=-5", 60},  {"printer-time-limit=3601", 60},
               {"printer-time-limit=1.5", 60}, {"printer-time-limit= 5", 60},
               {"printer-time-limit=", 60},    {"printer-time-limit=99999999999", 60}};
  for (const auto& c : cases) {
    test::FixtureBuilder(fs).raw("DRAV.CFG", "printer=LPT1\r\n" + std::string(c.line) + "\r\n");
    EXPECT_EQ(loadLocalSettings(fs).printerTimeLimit, c.limit) << c.line;
  }
}

class PrinterTimeLimitCommand : public ::testing::Test {
 protected:
  int run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return ctl::runDravctl(args, out, err, {1996, 7, 4});
  }
  test::TempFolder folder;
  std::ostringstream out, err;
};

TEST_F(PrinterTimeLimitCommand, DravctlSetsShowsAndRefusesIt) {
  ASSERT_EQ(run({"init"}), 0) << err.str();
  ASSERT_EQ(run({"help", "set"}), 0);
  // Its line in the list of settings, with what it means.
  const std::string help = out.str();
  const std::size_t line = help.find("\n  printer-time-limit ");
  ASSERT_NE(line, std::string::npos) << help;
  EXPECT_NE(help.substr(line, help.find('\n', line + 1) - line).find("seconds a printer command"),
            std::string::npos)
      << help;
  ASSERT_EQ(run({"show"}), 0);
  EXPECT_NE(out.str().find("  printer-time-limit      60 seconds"), std::string::npos) << out.str();

  for (const char* value : {"0", "3601", "-1", "ten", "1.5", "", "60s"}) {
    EXPECT_EQ(run({"set", std::string("printer-time-limit=") + value}), 2) << value;
    EXPECT_NE(err.str().find(std::string("printer-time-limit: \"") + value +
                             "\" is not a whole number of seconds from 1 to 3600"),
              std::string::npos)
        << value << ": " << err.str();
  }
  EXPECT_FALSE(test::fileExists("DRAV.CFG"));

  ASSERT_EQ(run({"set", "printer-time-limit=1", "printer=command:lp -d office"}), 0) << err.str();
  EXPECT_NE(out.str().find("printer-time-limit = 1 second "), std::string::npos) << out.str();
  EXPECT_EQ(test::fileBytes("DRAV.CFG"),
            "printer=command:lp -d office\r\nprinter-time-limit=1\r\nsnapshots=12\r\n");
  // Back at the default the file is as it was before the setting existed.
  ASSERT_EQ(run({"set", "printer-time-limit=60"}), 0) << err.str();
  EXPECT_EQ(test::fileBytes("DRAV.CFG"), "printer=command:lp -d office\r\nsnapshots=12\r\n");
}

}  // namespace
}  // namespace drav
