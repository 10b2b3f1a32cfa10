/*
 * Sends each print job where the local settings say: to a file, to a command's standard input or
 * into a PDF. RoutedPrinter reads the settings anew at each beginJob(), builds the matching
 * printer and passes the bytes on to it until endJob(). That printer keeps its trouble in
 * problem(), and RoutedPrinter counts the failed jobs until takeUndelivered() reports them.
 */
#include "common/platform/real/routed_printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "common/data/system_file.h"
#include "common/platform/file_system.h"
#include "common/platform/real/file_printer.h"
#include "common/platform/real/pdf_document.h"
#include "common/platform/real/printed_pages.h"

extern char** environ;

namespace drav {

bool CommandPrinter::beginJob() {
  endJob();
  problem_.clear();
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the command, apart from the copy made as its
  // standard input. A command that held the write end too would never see its input end, and
  // endJob() would wait for ever.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    problem_ = std::string("no pipe to the printer command: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // What the command says would write over the screen.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& word : command_) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  // posix_spawnp returns the error number itself, so errno is not read here.
  if (error != 0) {
    ::close(fds[1]);
    problem_ = "the printer command " + command_[0] + " cannot be started: " + std::strerror(error);
    return false;
  }
  pipe_ = fds[1];
  processId_ = pid;
  return true;
}

void CommandPrinter::write(std::string_view bytes) {
  while (pipe_ >= 0 && problem_.empty() && !bytes.empty()) {
    const ssize_t n = ::write(pipe_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A command that has gone shows up as a failed write because programMain() ignores SIGPIPE;
    // otherwise the signal would end the program.
    if (n <= 0) {
      problem_ = "the printer command " + command_[0] + " stopped reading";
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void CommandPrinter::endJob() {
  if (pipe_ < 0) return;
  ::close(pipe_);
  pipe_ = -1;
  int status = 0;
  // The pipe must be closed before this wait: a command that reads to the end of its input would
  // otherwise never finish.
  while (::waitpid(processId_, &status, 0) < 0 && errno == EINTR) {
  }
  processId_ = -1;
  // A problem met while writing is the earlier cause, so the exit status does not replace it.
  if (!problem_.empty()) return;
  // 127 is the status a shell gives for a command it cannot find.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    problem_ = "the printer command " + command_[0] + " cannot be started";
  else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    problem_ = "the printer command " + command_[0] + " ended with status " +
               std::to_string(WEXITSTATUS(status));
  else if (WIFSIGNALED(status))
    problem_ = "the printer command " + command_[0] + " was stopped by signal " +
               std::to_string(WTERMSIG(status));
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
  // The stamp counts whole seconds, so jobs ended within the same second would share a name: the
  // second gets "-2" and the third "-3".
  for (int n = 2; fsys::exists(path); ++n)
    path = (fsys::path(folder_) / (std::string(stamp) + "-" + std::to_string(n) + ".pdf")).string();
  if (writePdf(splitPages(job_, formLength_), paper_, path, problem_)) lastFile_ = path;
  job_.clear();
}

bool RoutedPrinter::beginJob() {
  endJob();
  PosixFileSystem files;
  PrinterRoute route;
  parsePrinterRoute(loadLocalSettings(files, settingsPath_).printer, route);
  switch (route.kind) {
    case PrinterKind::File:
      route_ = std::make_unique<FilePrinter>(route.path);
      break;
    case PrinterKind::Command:
      route_ = std::make_unique<CommandPrinter>(route.command);
      break;
    case PrinterKind::Pdf:
      route_ = std::make_unique<PdfPrinter>(route.paper);
      break;
  }
  // When the job cannot begin, inJob_ stays false: write() and endJob() then do nothing, and the
  // failure is counted once.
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
  // Only the first problem's text is kept: after three failed jobs the report counts 3 and gives
  // the first one's cause.
  if (undelivered_++ == 0) firstProblem_ = problem;
}

std::string RoutedPrinter::takeUndelivered() {
  if (undelivered_ == 0) return "";
  const std::string text =
      (undelivered_ == 1 ? std::string("A print job was not delivered: ")
                         : std::to_string(undelivered_) + " print jobs were not delivered: ") +
      firstProblem_;
  // Taking the report clears it, so that a failure is told once.
  undelivered_ = 0;
  firstProblem_.clear();
  return text;
}

}  // namespace drav
