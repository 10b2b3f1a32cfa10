// A hand-over keeps the terminal raw: between two programs keys are neither echoed nor signals,
// Ctrl-\ never ends the package, and the shell's own mode comes back only at the very end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/platform/real/exec_starter.h"
#include "common/platform/real/ncurses_terminal.h"
#include "common/program/program_main.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

namespace fs = std::filesystem;

// A pseudo terminal of 80x25 whose output is drained while `body` runs in a child on it; the
// child's exit status.
int onPseudoTerminal(const std::function<int()>& body) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
  const std::string slaveName = ::ptsname(master);
  winsize size{25, 80, 0, 0};
  ::ioctl(master, TIOCSWINSZ, &size);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(master);
    ::setsid();
    const int slave = ::open(slaveName.c_str(), O_RDWR);
    if (slave < 0) ::_exit(90);
    ::ioctl(slave, TIOCSCTTY, 0);
    for (int fd = 0; fd < 3; ++fd) ::dup2(slave, fd);
    ::setenv("TERM", "xterm", 1);
    ::unsetenv("DRAV_SHELL_TERMINAL");
    ::_exit(body());
  }
  int status = -1;
  for (;;) {
    pollfd out{master, POLLIN, 0};
    if (::poll(&out, 1, 100) > 0) {
      char buffer[4096];
      if (::read(master, buffer, sizeof buffer) <= 0) ::usleep(10000);
    }
    if (::waitpid(child, &status, WNOHANG) == child) break;
  }
  ::close(master);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool rawNow() {
  termios mode{};
  return ::tcgetattr(STDIN_FILENO, &mode) == 0 && (mode.c_lflag & (ECHO | ISIG | ICANON)) == 0;
}

TEST(HandOver, TheTerminalStaysRawIntoTheNextProgramAndAFailedStartKeepsTheScreen) {
  test::TempFolder folder;
  const fs::path report = folder.path() / "mode";
  // The next program: reports the terminal's mode as it finds it, and what it was handed.
  std::ofstream(folder.path() / "DRAVNEXT")
      << "#!/bin/sh\nstty -a > '" << report.string() << "'\n"
      << "[ -n \"$DRAV_SHELL_TERMINAL\" ] && echo handed >> '" << report.string() << "'\n";
  fs::permissions(folder.path() / "DRAVNEXT", fs::perms::owner_all);
  std::ofstream(folder.path() / "DRAVBROKEN") << "not a program\n";
  fs::permissions(folder.path() / "DRAVBROKEN", fs::perms::owner_all);
  const std::string path = folder.path().string() + ":/usr/bin:/bin";

  const int status = onPseudoTerminal([&] {
    ::setenv("PATH", path.c_str(), 1);
    termios shell{};
    ::tcgetattr(STDIN_FILENO, &shell);
    if ((shell.c_lflag & ECHO) == 0) return 10;  // a pseudo terminal begins in normal mode
    NcursesTerminal terminal;
    ExecStarter starter(terminal);
    ScreenBuffer screen;
    terminal.present(screen);
    if (!rawNow()) return 11;
    // A start that fails leaves this program where it was: raw, its screen still drawn.
    if (starter.start("DRAVBROKEN")) return 12;
    if (!rawNow()) return 13;
    screen.at(1, 1).ch = 'X';
    terminal.present(screen);
    if (!rawNow()) return 14;
    starter.start("DRAVNEXT");
    return 15;  // the next program took over: never here
  });
  ASSERT_EQ(status, 0);
  const std::string mode = test::fileBytes(report.string());
  for (const char* flag : {"-echo ", "-isig ", "-icanon "})
    EXPECT_NE(mode.find(flag), std::string::npos) << flag << "\n" << mode;
  EXPECT_NE(mode.find("handed"), std::string::npos) << "the shell's mode is handed on";
}

TEST(HandOver, TheLastProgramPutsTheShellsModeBack) {
  const int status = onPseudoTerminal([] {
    termios shell{};
    ::tcgetattr(STDIN_FILENO, &shell);
    NcursesTerminal first;
    first.present(ScreenBuffer{});
    if (!rawNow()) return 20;
    // The next program, as if started by the exec: it finds the terminal raw, and the shell's
    // mode in what the first one handed on.
    NcursesTerminal next;
    next.present(ScreenBuffer{});
    next.restore();
    termios after{};
    ::tcgetattr(STDIN_FILENO, &after);
    constexpr tcflag_t kModes = ECHO | ISIG | ICANON;
    return (after.c_lflag & kModes) == (shell.c_lflag & kModes) ? 0 : 21;
  });
  EXPECT_EQ(status, 0);
}

TEST(HandOver, EveryProgramIgnoresCtrlBackslashFromItsStart) {
  test::TempFolder folder;
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGQUIT, SIG_DFL);
    char name[] = "DRAVTMU3";
    char* argv[] = {name, nullptr};
    ::_exit(programMain(1, argv, {"DRAVTMU3", "transactions"}, [](Platform&) {
      struct sigaction quit {};
      ::sigaction(SIGQUIT, nullptr, &quit);
      return quit.sa_handler == SIG_IGN ? 0 : 1;
    }));
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "SIGQUIT is not ignored while the program runs";
}

}  // namespace
}  // namespace drav
