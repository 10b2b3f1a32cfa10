#include "common/program/routed_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "common/data/system_file.h"
#include "common/platform/file_system.h"
#include "common/platform/real/file_printer.h"
#include "common/program/pdf_document.h"
#include "common/data/printed_pages.h"

extern char** environ;

namespace drav {

namespace {

using Clock = std::chrono::steady_clock;
// The longest one wait on the command lasts, so that its end is seen soon after it comes.
constexpr CommandPrinter::Duration kLongestPause = std::chrono::milliseconds(20);
constexpr int kStopPollMilliseconds = 10;

std::string spokenLength(CommandPrinter::Duration length) {
  using std::chrono::duration_cast;
  const auto seconds = duration_cast<std::chrono::seconds>(length);
  if (seconds != length)
    return std::to_string(duration_cast<std::chrono::milliseconds>(length).count()) +
           " milliseconds";
  return std::to_string(seconds.count()) + (seconds.count() == 1 ? " second" : " seconds");
}

}  // namespace

std::string CommandPrinter::named(const std::string& what) const {
  return "the printer command " + command_[0] + " " + what;
}

bool CommandPrinter::beginJob() {
  endJob();
  problem_.clear();
  waited_ = {};
  ended_ = false;
  stopped_ = false;
  status_ = 0;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    problem_ = std::string("no pipe to the printer command: ") + std::strerror(errno);
    return false;
  }
  // Our end never blocks, so a command that stops reading cannot hold the run; the command's end
  // stays as commands expect it.
  ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // What the command says would write over the screen.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // A process group of its own, so that stopping it stops whatever it started as well.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<char*> argv;
  for (std::string& word : command_) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int error = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    problem_ = named("cannot be started: ") + std::strerror(error);
    return false;
  }
  // Kept open: what is still in the pipe when the command has ended is what it did not read.
  input_ = fds[0];
  pipe_ = fds[1];
  processId_ = pid;
  return true;
}

void CommandPrinter::write(std::string_view bytes) {
  while (pipe_ >= 0 && problem_.empty() && !bytes.empty()) {
    const ssize_t n = ::write(pipe_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      problem_ = named("stopped reading");
      return;
    }
    // The pipe is full: the command takes more, ends without it, or runs out of time.
    if (hasEnded()) {
      judgeEnd();
      return;
    }
    if (waited_ >= timeLimit_) {
      stop();
      return;
    }
    pause(kLongestPause);
  }
}

void CommandPrinter::endJob() {
  if (processId_ < 0) return;
  // The end of its input tells the command that the job is whole.
  ::close(pipe_);
  pipe_ = -1;
  for (Duration step = std::chrono::milliseconds(1); !hasEnded();
       step = std::min(2 * step, kLongestPause)) {
    if (waited_ >= timeLimit_) {
      stop();
      break;
    }
    pause(step);
  }
  if (ended_ && problem_.empty()) judgeEnd();
  ::close(input_);
  input_ = -1;
  processId_ = -1;
}

// True once the command has ended; its status is kept.
bool CommandPrinter::hasEnded() {
  if (ended_) return true;
  int status = 0;
  pid_t found;
  while ((found = ::waitpid(processId_, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (found == 0) return false;
  ended_ = true;
  status_ = found == processId_ ? status : 0;  // not ours to see: judged by what it read
  return true;
}

// Waits at most `longest` (and never past the time limit) for room in the pipe, counting the time.
void CommandPrinter::pause(Duration longest) {
  pollfd room{pipe_, POLLOUT, 0};  // a closed pipe (-1) is passed over: the pause is a sleep
  const Duration wait = std::max(Duration{}, std::min(longest, timeLimit_ - waited_));
  const auto start = Clock::now();
  ::poll(&room, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
  waited_ += Clock::now() - start;
}

// The command took too long: TERM, then KILL if it has not ended after the grace.
void CommandPrinter::stop() {
  if (stopped_) return;
  stopped_ = true;
  problem_ = named("took longer than " + spokenLength(timeLimit_) + " and was stopped");
  for (int signal : {SIGTERM, SIGKILL}) {
    if (::kill(-processId_, signal) != 0) ::kill(processId_, signal);
    const auto until = Clock::now() + stopGrace_;
    while (!hasEnded() && Clock::now() < until) ::poll(nullptr, 0, kStopPollMilliseconds);
    if (ended_) return;
  }
  // Not even KILL ended it (a device that does not answer): the run goes on without it.
}

void CommandPrinter::judgeEnd() {
  int unread = 0;
  if (::ioctl(input_, FIONREAD, &unread) != 0) unread = 0;
  if (WIFEXITED(status_) && WEXITSTATUS(status_) == 127)
    problem_ = named("cannot be started");
  else if (WIFEXITED(status_) && WEXITSTATUS(status_) != 0)
    problem_ = named("ended with status " + std::to_string(WEXITSTATUS(status_)));
  else if (WIFSIGNALED(status_))
    problem_ = named("was stopped by signal " + std::to_string(WTERMSIG(status_)));
  else if (unread > 0 || pipe_ >= 0)
    problem_ = named("ended without reading all of the job");
}

bool PdfPrinter::beginJob() {
  endJob();
  problem_.clear();
  job_.clear();
  inJob_ = true;
  // The statement form's length: forms that end their pages without a form feed fill it.
  PosixFileSystem files;
  formLength_ = installationFormLength(files, kSystemFileName);
  return true;
}

void PdfPrinter::write(std::string_view bytes) {
  if (inJob_) job_.append(bytes);
}

void PdfPrinter::endJob() {
  if (!inJob_) return;
  inJob_ = false;
  namespace fsys = std::filesystem;
  std::error_code error;
  fsys::create_directories(folder_, error);
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string path = (fsys::path(folder_) / (std::string(stamp) + ".pdf")).string();
  for (int n = 2; fsys::exists(path); ++n)
    path = (fsys::path(folder_) / (std::string(stamp) + "-" + std::to_string(n) + ".pdf")).string();
  if (writePdf(splitPages(job_, formLength_), paper_, path, problem_)) lastFile_ = path;
  job_.clear();
}

bool RoutedPrinter::beginJob() {
  endJob();
  PosixFileSystem files;
  const LocalSettings settings = loadLocalSettings(files, settingsPath_);
  PrinterRoute route;
  parsePrinterRoute(settings.printer, route);
  switch (route.kind) {
    case PrinterKind::File:
      route_ = std::make_unique<FilePrinter>(route.path);
      break;
    case PrinterKind::Command:
      route_ = std::make_unique<CommandPrinter>(route.command,
                                                std::chrono::seconds(settings.printerTimeLimit));
      break;
    case PrinterKind::Pdf:
      route_ = std::make_unique<PdfPrinter>(route.paper);
      break;
  }
  inJob_ = route_->beginJob();
  if (!inJob_) note(route_->problem());
  return inJob_;
}

void RoutedPrinter::write(std::string_view bytes) {
  if (inJob_) route_->write(bytes);
}

void RoutedPrinter::endJob() {
  if (!inJob_) return;
  inJob_ = false;
  route_->endJob();
  if (!route_->problem().empty()) note(route_->problem());
}

void RoutedPrinter::note(const std::string& problem) {
  if (undelivered_++ == 0) firstProblem_ = problem;
}

std::string RoutedPrinter::takeUndelivered() {
  if (undelivered_ == 0) return "";
  const std::string text =
      (undelivered_ == 1 ? std::string("A print job was not delivered: ")
                         : std::to_string(undelivered_) + " print jobs were not delivered: ") +
      firstProblem_;
  undelivered_ = 0;
  firstProblem_.clear();
  return text;
}

}  // namespace drav
