/*
 * Checks where ExecStarter looks for a program and what a start does to the terminal. The tests
 * put small shell scripts into a temporary folder, point PATH at it and compare the candidates
 * found, or start one and count how often the terminal was given away. A successful start replaces
 * the running process, so that case runs in a forked child which reports through its exit status
 * and a file.
 */
#include "common/platform/real/exec_starter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/harness.h"

namespace drav {
namespace {

namespace fs = std::filesystem;

// Counts how often the terminal is given away and taken back.
class CountingTerminal : public Terminal {
 public:
  void present(const ScreenBuffer&) override {}
  std::string readKey() override { return "\r"; }
  void bell() override {}
  void suspend() override { ++suspends; }
  void resume() override { ++resumes; }
  int suspends = 0;
  int resumes = 0;
};

// Sets PATH for one test and puts the old value back.
class PathScope {
 public:
  // The old value is copied before setenv, which may invalidate the pointer from getenv. `had_`
  // tells an unset PATH from an empty one, so that an unset one is unset again at the end.
  explicit PathScope(const std::string& path) {
    const char* old = std::getenv("PATH");
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv("PATH", path.c_str(), 1);
  }
  ~PathScope() {
    if (had_)
      ::setenv("PATH", old_.c_str(), 1);
    else
      ::unsetenv("PATH");
  }

 private:
  bool had_ = false;
  std::string old_;
};

void writeProgram(const fs::path& path, const std::string& text,
                  fs::perms perms = fs::perms::owner_all) {
  // The temporary stream is closed at the end of this statement. Linux refuses to execute a file
  // that is still open for writing.
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, perms);
}

// /proc/self/exe is Linux's link to the running binary; canonical follows it to the real file.
std::string ownFolder() {
  return fs::canonical("/proc/self/exe").parent_path().string();
}

class ExecStarterTest : public ::testing::Test {
 protected:
  test::TempFolder folder;
  fs::path bin = folder.path() / "bin";
  CountingTerminal terminal;
  // Refers to `terminal`, which therefore has to be declared first.
  ExecStarter starter{terminal};
  void SetUp() override { fs::create_directory(bin); }
};

TEST_F(ExecStarterTest, AProgramFoundNowhereFailsAndLeavesTheTerminalAlone) {
  PathScope path(bin.string());
  EXPECT_FALSE(starter.start("DRAVNOWHERE"));
  EXPECT_EQ(terminal.suspends, 0);
  EXPECT_EQ(terminal.resumes, 0);
}

TEST_F(ExecStarterTest, OnlyExecutablePlainFilesOnPathAreCandidates) {
  writeProgram(bin / "DRAVONPATH", "#!/bin/sh\nexit 0\n");
  writeProgram(bin / "NOTEXEC", "#!/bin/sh\nexit 0\n",
               fs::perms::owner_read | fs::perms::owner_write);
  // A folder normally has execute permission too, so the permission alone would let it through.
  fs::create_directory(bin / "AFOLDER");
  fs::path other = folder.path() / "other";
  fs::create_directory(other);
  writeProgram(other / "DRAVONPATH", "#!/bin/sh\nexit 0\n");
  // The missing folder is passed over, and the two hits come back in the order of PATH.
  PathScope path("/nonexistent:" + bin.string() + ":" + other.string());
  EXPECT_EQ(
      ExecStarter::candidates("DRAVONPATH"),
      (std::vector<std::string>{(bin / "DRAVONPATH").string(), (other / "DRAVONPATH").string()}));
  EXPECT_TRUE(ExecStarter::candidates("NOTEXEC").empty());
  EXPECT_TRUE(ExecStarter::candidates("AFOLDER").empty());
  EXPECT_TRUE(ExecStarter::candidates("dravonpath").empty());  // program names are taken as written
}

TEST_F(ExecStarterTest, TheFolderOfTheRunningProgramComesFirst) {
  // This test program's own file stands for a program installed beside the running one.
  std::string name = fs::canonical("/proc/self/exe").filename().string();
  writeProgram(bin / name, "#!/bin/sh\nexit 0\n");
  PathScope path(bin.string());
  std::vector<std::string> found = ExecStarter::candidates(name);
  // Stops the test here if the count is wrong, since the next lines index both entries.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], ownFolder() + "/" + name);
  EXPECT_EQ(found[1], (bin / name).string());
}

TEST_F(ExecStarterTest, NamesWithAFolderAreNeverStarted) {
  writeProgram(bin / "DRAV", "#!/bin/sh\nexit 0\n");
  PathScope path(bin.string());
  EXPECT_TRUE(ExecStarter::candidates(bin.string() + "/DRAV").empty());
  EXPECT_TRUE(ExecStarter::candidates("../bin/DRAV").empty());
  EXPECT_TRUE(ExecStarter::candidates("").empty());
  // Seen from the temporary folder, bin/DRAV exists and is executable; the slash in the name is
  // what rules it out.
  EXPECT_FALSE(starter.start("bin/DRAV"));
}

TEST_F(ExecStarterTest, AnEmptyPathEntryIsTheCurrentFolder) {
  writeProgram(folder.path() / "HERE", "#!/bin/sh\nexit 0\n");
  // The colon at the end adds an empty last entry, found as "./HERE" after bin gave nothing.
  PathScope path(bin.string() + ":");
  EXPECT_EQ(ExecStarter::candidates("HERE"), std::vector<std::string>{"./HERE"});
}

TEST_F(ExecStarterTest, AFileThatCannotBeStartedLeavesTheTerminalAsItWas) {
  // Executable but neither a binary nor a script with "#!": no shell is asked to run it.
  writeProgram(bin / "BROKEN", "this is not a program\n");
  PathScope path(bin.string());
  EXPECT_FALSE(starter.start("BROKEN"));
  // Never given back to the shell, so never in its normal mode between two programs.
  EXPECT_EQ(terminal.suspends, 0);
  EXPECT_EQ(terminal.resumes, 0);
}

TEST_F(ExecStarterTest, AFoundProgramReplacesTheRunningOne) {
  fs::path marker = folder.path() / "started";
  // The script writes the path it was started by and its argument count, so the marker shows both
  // which file ran and that it got no arguments.
  writeProgram(bin / "DRAVMARK", "#!/bin/sh\necho \"$0 $#\" > '" + marker.string() + "'\n");
  PathScope path(bin.string());
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CountingTerminal childTerminal;
    ExecStarter childStarter(childTerminal);
    childStarter.start("DRAVMARK");
    ::_exit(99);  // reached only when the start failed
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // 0 is the script's own exit status; a start that came back would give 99.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Started without arguments.
  EXPECT_EQ(test::fileBytes(marker.string()), (bin / "DRAVMARK").string() + " 0\n");
}

}  // namespace
}  // namespace drav
