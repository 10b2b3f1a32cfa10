/*
 * Opens files by their operating system name and turns away whatever is not a regular file, with a
 * reason worded for the operator. The descriptor is opened without blocking, then judged by fstat,
 * so the check is on the very file that was opened.
 */
#include "common/platform/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace drav {
namespace {

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

std::string refusal(const std::string& path, mode_t mode) {
  return path + " is " + kindOf(mode) + ", not a plain file";
}

}  // namespace

// A stat that fails also gives "", so an empty answer means no objection to the kind of file, not
// that the file can be opened.
std::string notPlainFile(const std::string& path, const std::string& shown) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  return refusal(shown.empty() ? path : shown, st.st_mode);
}

int openPlainFile(const std::string& path, int flags, mode_t mode, std::string& problem) {
  int fd;
  do fd = ::open(path.c_str(), flags | O_NONBLOCK, mode);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Kept because the calls below may change errno, and takeInstallationLock reads it after a
    // failure.
    const int error = errno;
    problem = notPlainFile(path);  // a FIFO without a reader refuses a write-only open
    if (problem.empty()) problem = path + " cannot be opened: " + std::strerror(error);
    errno = error;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = refusal(path, st.st_mode);
    ::close(fd);
    return -1;
  }
  // O_NONBLOCK was only for the open: a regular file is read and written as always.
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

std::string secretFileProblem(int fd, const std::string& path, const std::string& name) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return name + " is not a plain file";
  // Mode 0600 passes (0600 & 077 is 0); 0640 leaves 040 and is refused, as is a file of another
  // owner.
  if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return name + " may be read by others than its owner (mode " + mode +
           "); it must be yours alone: chmod 600 " + path;
  }
  return "";
}

std::string secretFileProblem(const std::string& path, const std::string& name) {
  // O_NOFOLLOW makes a symbolic link fail here, and O_NONBLOCK keeps a FIFO from holding up the
  // open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return name + " cannot be read: " + std::strerror(errno);
  std::string problem = secretFileProblem(fd, path, name);
  ::close(fd);
  return problem;
}

}  // namespace drav
