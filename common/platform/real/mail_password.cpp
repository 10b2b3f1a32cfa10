/*
 * Obtains a login password as one line of text, either from a child process's standard output or
 * from a file. Both routes gather raw bytes, cut them down with the same first-line helper and
 * treat an empty result as a failure. Outcomes come back as values, so a caller checks ok before
 * it uses the password.
 */
#include "common/platform/real/mail_password.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "common/platform/plain_file.h"

extern char** environ;

namespace drav {
namespace {

// A password is a line; anything longer than this is no password file.
constexpr std::size_t kLongestRead = 4096;

// Without a newline, find gives npos and the whole text is the line; "abc\r\nxyz" gives "abc".
std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

PasswordRead refused(std::string problem) {
  return {false, "", std::move(problem)};
}

// Waiting after the kill reaps the child, so no zombie stays behind.
void stopProcess(pid_t pid) {
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

// The command needs at least one word, since command[0] is read at once.
PasswordRead passwordFromCommand(const std::vector<std::string>& command, int seconds) {
  const std::string name = "the mail-password-command " + command[0];
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return refused("no pipe to " + name);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The duplicate on descriptor 1 lacks close-on-exec, so it survives into the program while both
  // original pipe ends close there.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  // The parent's own write end must be closed next, or read would never see the end of the output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (error != 0) {
    ::close(fds[0]);
    return refused(name + " cannot be started: " + std::strerror(error));
  }
  std::string output;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  char buffer[512];
  for (;;) {
    // Recomputed on each pass, so output that trickles in cannot extend the deadline: with 10
    // seconds allowed and 4 gone, poll waits at most 6000 ms.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    pollfd readable{fds[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) == 0) {
      ::close(fds[0]);
      stopProcess(pid);
      return refused(name + " gave no password within " + std::to_string(seconds) + " seconds");
    }
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
    if (output.size() > kLongestRead) break;
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Death by a signal is reported the shell's way: SIGKILL (9) gives status 137.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return refused(name + " failed (status " +
                   std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) +
                   ")");
  const std::string password = firstLine(output);
  if (password.empty()) return refused(name + " printed no password");
  return {true, password, ""};
}

PasswordRead passwordFromFile(const std::string& path) {
  const std::string name = "the mail-password-file " + path;
  // O_NOFOLLOW refuses a symbolic link as the last path component, and O_NONBLOCK keeps the open
  // from hanging on a FIFO. The check that follows gets this descriptor, so it can examine the
  // very file that is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return refused(name + " cannot be read: " + std::strerror(errno));
  if (std::string problem = secretFileProblem(fd, path, name); !problem.empty()) {
    ::close(fd);
    return refused(problem);
  }
  std::string text;
  char buffer[512];
  ssize_t n;
  while (text.size() <= kLongestRead && (n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  const std::string password = firstLine(text);
  if (password.empty()) return refused(name + " holds no password on its first line");
  return {true, password, ""};
}

}  // namespace drav
