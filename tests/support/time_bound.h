#pragma once
// A step that must never hang, run in a child process with a time limit: a FIFO or a device
// where a file belongs would otherwise hang the whole test run instead of failing one test.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

namespace drav::test {

struct BoundedRun {
  bool finished = false;  // false: killed at the limit, or ended by a signal (a crash)
  int status = -1;        // what `body` returned (its exit status)
  std::string output;     // what `body` put in its output string
};

// Runs `body` in a child (the parent's memory and current folder as they stand) and waits at
// most `limit` for it.
inline BoundedRun runWithin(std::chrono::milliseconds limit,
                            const std::function<int(std::string& output)>& body) {
  BoundedRun run;
  int channel[2];
  if (::pipe(channel) != 0) return run;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    std::string output;
    const int status = body(output);
    for (std::size_t done = 0; done < output.size();) {
      const ssize_t n = ::write(channel[1], output.data() + done, output.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(status & 0xFF);
  }
  ::close(channel[1]);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool open = child > 0;
  while (open) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{channel[0], POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
    if (n <= 0) open = false;
    else run.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(channel[0]);
  if (child <= 0) return run;
  if (open) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return run;
  }
  int raw = 0;
  ::waitpid(child, &raw, 0);
  run.finished = WIFEXITED(raw);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return run;
}

}  // namespace drav::test
