// One operator per installation: the lock is taken, named, refused to a second process, kept
// across exec and let go when its process ends.
#include "common/platform/installation_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/console/console.h"
#include "common/program/installation_screens.h"
#include "common/platform/test_platform.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

// A child process that takes the lock of the current folder (and, with `program`, replaces
// itself by it, keeping the lock), then waits; it ends when the object goes.
class OtherProcess {
 public:
  explicit OtherProcess(const char* name, const char* program = nullptr) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      const bool taken = takeInstallationLock("", name).state == LockState::Taken;
      if (::write(ready[1], taken ? "T" : "F", 1) != 1) ::_exit(2);
      if (program != nullptr) ::execl(program, program, "30", static_cast<char*>(nullptr));
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 0;
    taken_ = ::read(ready[0], &answer, 1) == 1 && answer == 'T';
    ::close(ready[0]);
    if (program != nullptr) ::usleep(100 * 1000);  // the exec happens after the answer
  }
  ~OtherProcess() { end(); }
  void end() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  pid_t pid() const { return pid_; }
  bool taken() const { return taken_; }

 private:
  pid_t pid_ = 0;
  bool taken_ = false;
};

TEST(InstallationLock, ASecondProcessIsToldWhoHoldsTheInstallationUntilItEnds) {
  test::TempFolder folder;
  OtherProcess other("DRAVTMU3");
  ASSERT_TRUE(other.taken());

  const LockOutcome refused = takeInstallationLock("", "DRAVARM3");
  EXPECT_EQ(refused.state, LockState::HeldElsewhere);
  EXPECT_EQ(refused.holder.program, "DRAVTMU3");
  EXPECT_EQ(refused.holder.processId, other.pid());
  EXPECT_FALSE(refused.holder.host.empty());
  EXPECT_EQ(refused.holder.since.size(), 16u);  // "2026-12-24 09:15"
  LockHolder holder;
  EXPECT_TRUE(installationInUse("", holder));
  EXPECT_EQ(holder.program, "DRAVTMU3");

  // The kernel lets the lock go with its process: nothing is left to clean by hand.
  other.end();
  EXPECT_FALSE(installationInUse("", holder));
  const LockOutcome taken = takeInstallationLock("", "DRAVARM3");
  EXPECT_EQ(taken.state, LockState::Taken);
  EXPECT_EQ(taken.holder.processId, ::getpid());
}

TEST(InstallationLock, TheLockStaysWithAProcessThroughExec) {
  test::TempFolder folder;
  OtherProcess other("DRAV", "/bin/sleep");
  ASSERT_TRUE(other.taken());
  EXPECT_EQ(takeInstallationLock("", "DRAVCMU3").state, LockState::HeldElsewhere);
}

TEST(InstallationLock, TheSameProcessTakesItAgainAsAProgramAfterAHandOverDoes) {
  test::TempFolder folder;
  ASSERT_EQ(takeInstallationLock("", "DRAV").state, LockState::Taken);
  const LockOutcome again = takeInstallationLock("", "DRAVARM3");
  EXPECT_EQ(again.state, LockState::Taken);
  EXPECT_NE(test::fileBytes(kLockFileName).find("program: DRAVARM3"), std::string::npos);
}

TEST(InstallationLock, ALockFileThatCannotBeMadeIsAReasonNotACrash) {
  test::TempFolder folder;
  const LockOutcome outcome = takeInstallationLock("no/such/folder", "DRAV");
  EXPECT_EQ(outcome.state, LockState::CannotLock);
  EXPECT_NE(outcome.reason.find("no/such/folder/DRAV.LCK"), std::string::npos);
}

TEST(InstallationLock, TheInUseScreenNamesTheHolderAndWaitsForAKey) {
  HeadlessTerminal terminal(" ");
  Console console(terminal);
  showInstallationInUse(console, {"DRAVTMU3", "office-pc", 4711, "2026-12-24 09:15"});
  const ScreenBuffer& shown = terminal.shown;
  std::string all;
  for (int row = 1; row <= kScreenRows; ++row) all += shown.rowText(row) + "\n";
  for (const char* text : {"This installation is in use by another program.", "Program:   DRAVTMU3",
                           "Computer:  office-pc", "Process:   4711", "Since:     2026-12-24 09:15",
                           "Nothing has been changed."})
    EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
  EXPECT_EQ(terminal.keysLeft(), 0u);
  EXPECT_EQ(terminal.bells, 1);
}

TEST(InstallationLock, ALongRecoveryNoteIsBrokenAtBlanksInsideTheFrame) {
  HeadlessTerminal terminal(" ");
  Console console(terminal);
  showRecoveryNote(console,
                   "The journal of a cut-short run is damaged; the files were left as they are "
                   "(DRAV.JNL.BAD).");
  // Four lines in the frame: it spans rows 8 to 15, the text from row 10 at column 9.
  EXPECT_EQ(terminal.shown.rowText(10).substr(8, 66),
            "The journal of a cut-short run is damaged; the files were left as ");
  EXPECT_EQ(terminal.shown.rowText(11).substr(8, 25), "they are (DRAV.JNL.BAD). ");
  EXPECT_EQ(terminal.shown.rowText(13).substr(8, 19), "Key to CONTINUE ...");
}

}  // namespace
}  // namespace drav
