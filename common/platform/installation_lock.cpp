#include "common/platform/installation_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>

#include "common/platform/plain_file.h"

namespace drav {
namespace {

std::string lockPath(const std::string& folder) {
  if (folder.empty()) return kLockFileName;
  return folder.back() == '/' ? folder + kLockFileName : folder + "/" + kLockFileName;
}

// The lock file's full name, by which this process keeps its descriptor.
std::string absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char here[4096];
  if (::getcwd(here, sizeof here) == nullptr) return path;
  return std::string(here) + "/" + path;
}

// The descriptor still names the file at `path` (not one removed or replaced since).
bool stillThere(int fd, const std::string& path) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

struct flock wholeFile(short type) {
  struct flock region {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = 0;
  region.l_len = 0;
  return region;
}

std::string localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

std::string hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "this computer";
  return name;
}

// The lock file holds one "key: value" line each.
LockHolder readHolder(int fd) {
  std::string text(512, '\0');
  const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  std::map<std::string, std::string> fields;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) fields[line.substr(0, colon)] = line.substr(colon + 2);
  }
  LockHolder holder;
  holder.program = fields["program"];
  holder.host = fields["host"];
  holder.since = fields["since"];
  holder.processId = std::strtol(fields["process"].c_str(), nullptr, 10);
  return holder;
}

void writeHolder(int fd, const LockHolder& holder) {
  const std::string text = "program: " + holder.program + "\nhost: " + holder.host +
                           "\nprocess: " + std::to_string(holder.processId) +
                           "\nsince: " + holder.since + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
  }
}

// The lock file's descriptors stay open for the life of the process: with a record lock,
// closing any descriptor of the file would let the lock go.
std::map<std::string, int>& openLocks() {
  static std::map<std::string, int> locks;
  return locks;
}

}  // namespace

LockOutcome takeInstallationLock(const std::string& folder, const std::string& program) {
  LockOutcome outcome;
  const std::string path = lockPath(folder);
  int& fd = openLocks()[absolute(path)];
  if (fd > 0 && !stillThere(fd, path)) {
    ::close(fd);  // a lock file since removed locks nothing
    fd = 0;
  }
  if (fd <= 0) {
    // Deliberately without close-on-exec: the lock goes with a hand-over to the next program.
    // Never waited on: a FIFO in its place is refused.
    std::string problem;
    fd = openPlainFile(path, O_RDWR | O_CREAT, 0644, problem);
    if (fd < 0) {
      const int error = errno;
      fd = 0;
      const std::string refused = notPlainFile(path);
      outcome.reason = refused.empty()
                           ? "the lock file " + path + " cannot be made: " + std::strerror(error)
                           : "the lock file " + refused;
      return outcome;
    }
  }
  struct flock region = wholeFile(F_WRLCK);
  if (::fcntl(fd, F_SETLK, &region) != 0) {
    if (errno != EACCES && errno != EAGAIN) {
      outcome.reason = "the lock file " + path + " cannot be locked: " + std::strerror(errno);
      return outcome;
    }
    outcome.state = LockState::HeldElsewhere;
    outcome.holder = readHolder(fd);
    struct flock probe = wholeFile(F_WRLCK);
    if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK && probe.l_pid > 0 &&
        outcome.holder.processId == 0)
      outcome.holder.processId = probe.l_pid;
    return outcome;
  }
  outcome.state = LockState::Taken;
  outcome.holder = {program, hostName(), static_cast<long>(::getpid()), localNow()};
  writeHolder(fd, outcome.holder);
  return outcome;
}

bool installationInUse(const std::string& folder, LockHolder& holder) {
  const std::string path = lockPath(folder);
  std::string problem;
  const int fd = openPlainFile(path, O_RDONLY | O_CLOEXEC, 0, problem);
  if (fd < 0) return false;
  struct flock probe = wholeFile(F_WRLCK);
  const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  if (held) holder = readHolder(fd);
  // Closing a descriptor of the file would let go a lock this process holds on it.
  if (openLocks().count(absolute(path)) == 0) ::close(fd);
  return held;
}

std::string describeHolder(const LockHolder& holder) {
  std::string text = holder.program.empty() ? "another program" : holder.program;
  if (!holder.host.empty()) text += " on " + holder.host;
  if (holder.processId > 0) text += ", process " + std::to_string(holder.processId);
  if (!holder.since.empty()) text += ", since " + holder.since;
  return text;
}

}  // namespace drav
