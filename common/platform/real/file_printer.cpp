#include "common/platform/real/file_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace drav {
namespace {
// A billing run prints some 60 MB; in 64 KB writes the kernel's part of it is small.
constexpr std::size_t kBufferSize = 64 * 1024;
}

FilePrinter::~FilePrinter() {
  endJob();
}

bool FilePrinter::beginJob() {
  endJob();
  // Non-blocking so that a FIFO nobody reads fails at once instead of hanging the program.
  int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  problem_.clear();
  if (fd < 0) {
    problem_ = "the printer " + path_ + " cannot be opened: " + std::strerror(errno);
    return false;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);  // a slow printer may make us wait
  fd_ = fd;
  failed_ = false;
  buffer_.clear();
  return true;
}

void FilePrinter::write(std::string_view bytes) {
  if (fd_ < 0) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) flushBuffer();
}

void FilePrinter::endJob() {
  if (fd_ < 0) return;
  flushBuffer();
  ::close(fd_);
  fd_ = -1;
}

void FilePrinter::flushBuffer() {
  std::size_t done = 0;
  while (!failed_ && done < buffer_.size()) {
    ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      problem_ = "the printer " + path_ +
                 " took no more: " + (n < 0 ? std::strerror(errno) : "nothing was written");
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

}  // namespace drav
