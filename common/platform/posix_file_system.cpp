/*
 * Implements the file seam on POSIX and Linux calls. A path given by a caller first goes through
 * resolve(), which finds the name as it is spelled on the disk; the system calls then use that
 * name. open() hands out PosixFile handles that share one failure record with the file system, so
 * lastError() also reports what went wrong in a handle. Changes of names come in pairs: the
 * unsynced form does the work, and the plain form adds a sync of the folder. Copies are made from
 * descriptor to descriptor by copyBytes, with or without a final fsync.
 */
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/platform/file_system.h"
#include "common/platform/plain_file.h"

namespace drav {

// A used-up quota (EDQUOT) counts as a full disk and EPERM as read-only, because the operator is
// told the same in either case.
FileError fileErrorOf(int errorNumber) {
  switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
      return FileError::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
      return FileError::ReadOnly;
    default:
      return FileError::Other;
  }
}

namespace {

// ENOTDIR belongs here too: a part of the path is a file, so nothing can exist beneath it.
bool nameMissing(int error) {
  return error == ENOENT || error == ENOTDIR;
}

// Reads errno, so it must run before another system call can change it. A missing name leaves the
// earlier failure in place.
void record(FileFailure& failure, const std::string& path) {
  if (!nameMissing(errno)) failure = {fileErrorOf(errno), path};
}

// Owns its descriptor, which is why it cannot be copied: two owners would close the same number
// twice. Sharing the failure record lets a handle still report after the file system object is
// gone.
class PosixFile : public FileHandle {
 public:
  PosixFile(int fd, std::string path, std::shared_ptr<FileFailure> failure)
      : fd_(fd), path_(std::move(path)), failure_(std::move(failure)) {}
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::int64_t size() override {
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
  }
  std::size_t readAt(std::int64_t offset, std::span<char> buffer) override {
    std::size_t done = 0;
    // pread may return less than asked before the end, so the loop goes on until the buffer is
    // full. An error other than EINTR stops it as the end of the file does, and the caller sees
    // only the count.
    while (done < buffer.size()) {
      ssize_t n = ::pread(fd_, buffer.data() + done, buffer.size() - done, offset + done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }
  bool writeAt(std::int64_t offset, std::span<const char> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + done);
      if (n < 0 && errno == EINTR) continue;
      // A pwrite that returns 0 sets no errno, so it is reported as a full disk.
      if (n <= 0) return failed(n < 0 ? errno : ENOSPC);
      done += static_cast<std::size_t>(n);
    }
    startWritingEvery(bytes.size());
    return true;
  }
  bool append(std::string_view bytes) override {
    // The end is looked up at each call; nothing is remembered between appends.
    return writeAt(size(), std::span<const char>(bytes.data(), bytes.size()));
  }
  bool flush() override {
    // fsync covers everything written so far, so the count towards the next hint starts again.
    unstarted_ = 0;
    return ::fsync(fd_) == 0 || failed(errno);
  }
  bool truncate(std::int64_t size) override {
    int rc;
    do rc = ::ftruncate(fd_, static_cast<off_t>(size));
    while (rc != 0 && errno == EINTR);
    return rc == 0 || failed(errno);
  }

 private:
  // Records the failure; always false.
  bool failed(int error) {
    *failure_ = {fileErrorOf(error), path_};
    return false;
  }
  // A file being written a lot has the disk start writing it each megabyte or so (a hint: it
  // keeps nothing across a crash, and the kernel may write dirty pages whenever it likes), so
  // that the sync that ends the run waits for the last part only.
  void startWritingEvery(std::size_t written) {
    // With 64 KB writes the sixteenth one reaches the step (16 x 65536 = 1048576), starts the disk
    // and sets the count back to 0.
    constexpr std::size_t kStep = std::size_t{1} << 20;
    unstarted_ += written;
    if (unstarted_ < kStep) return;
    unstarted_ = 0;
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  }

  int fd_;
  std::size_t unstarted_ = 0;  // bytes written since the disk was last asked to start
  std::string path_;
  std::shared_ptr<FileFailure> failure_;
};

std::string slashes(const std::string& path) {
  std::string out = path;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// lstat looks at the name itself, so a link whose target is gone still counts as existing and
// keeps its spelling.
bool pathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` ignoring case, or `name` itself.
std::string matchIgnoringCase(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return name;
  std::string found = name;
  while (dirent* entry = ::readdir(dir)) {
    // The first match in the folder's own order wins when several names differ only in case.
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// The entries of a folder the OS names, each with its lstat (a link is not followed).
template <typename Each>
bool eachEntry(const std::string& folder, Each each) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // An entry that vanished since it was listed is passed over.
    if (::lstat((folder + "/" + name).c_str(), &st) == 0) each(name, st);
  }
  ::closedir(dir);
  return true;
}

bool removeTree(const std::string& folder) {
  bool ok = true;
  eachEntry(folder, [&](const std::string& name, const struct stat& st) {
    const std::string path = folder + "/" + name;
    // The removal stands before "&& ok", so that one failure does not stop the rest from being
    // removed. A link to a folder is unlinked, not entered, because the entry comes with its
    // lstat.
    ok = (S_ISDIR(st.st_mode) ? removeTree(path) : ::unlink(path.c_str()) == 0) && ok;
  });
  return ::rmdir(folder.c_str()) == 0 && ok;
}

// The bytes of `in` into `out`: a clone where the file system shares blocks, the kernel's copy
// otherwise, plain reads and writes last.
bool copyBytes(int in, int out) {
  struct stat st {};
  if (::fstat(in, &st) != 0) return false;
  // A clone takes the whole file at once; when it fails for whatever reason, the copy below is
  // tried.
  if (::ioctl(out, FICLONE, in) == 0) return true;
  for (off_t left = st.st_size; left > 0;) {
    // The null offsets make the kernel use and advance the positions of both descriptors. The
    // plain loop below can therefore take over in mid-file without repeating or skipping bytes.
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
    if (n > 0) {
      left -= n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Only errors saying that this call cannot serve these files lead to plain reads and writes. A
    // 0 here means the source ended before the size read at the start, and the copy fails.
    if (n == 0 || !(errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
      return false;
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = ::read(in, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return got == 0;
      for (ssize_t done = 0; done < got;) {
        const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += put;
      }
    }
  }
  return true;
}

}  // namespace

void PosixFileSystem::recordErrno(const std::string& path) {
  record(*failure_, path);
}

// Works from left to right, keeping in `done` the part already found. With a folder "data" holding
// "JUNE.TRN", "DATA\June.trn" becomes "data", then "data/", then "data/JUNE.TRN". A part with no
// match stays as written, so a file about to be created gets the name the caller gave.
std::string PosixFileSystem::resolve(const std::string& path) {
  std::string p = slashes(path);
  // A path that exists as written is taken at once, so an exact spelling wins over one that
  // differs in case.
  if (p.empty() || pathExists(p)) return p;
  std::string done;
  std::size_t start = 0;
  if (p[0] == '/') {
    done = "/";
    start = 1;
  }
  // With "<=" a path ending in a slash gets one last, empty part, which adds nothing and ends the
  // loop.
  while (start <= p.size()) {
    std::size_t slash = p.find('/', start);
    std::string part =
        p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // "." and ".." are copied without a lookup, since they are not names to be matched.
    if (!part.empty() && part != "." && part != "..") {
      std::string candidate = done + part;
      if (!pathExists(candidate)) {
        std::string folder = done.empty() ? "" : done;
        candidate = done + matchIgnoringCase(folder, part);
      }
      done = candidate;
    } else if (!part.empty()) {
      done += part;
    }
    if (slash == std::string::npos) break;
    done += '/';
    start = slash + 1;
  }
  return done;
}

std::unique_ptr<FileHandle> PosixFileSystem::open(const std::string& path, OpenMode mode) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::Read:
      flags |= O_RDONLY;
      break;
    case OpenMode::Update:
      flags |= O_RDWR;
      break;
    case OpenMode::ReadWrite:
      flags |= O_RDWR | O_CREAT;
      break;
    case OpenMode::Append:
      // Opened without O_APPEND, under which Linux would send every pwrite to the end whatever its
      // offset. PosixFile::append finds the end itself.
      flags |= O_RDWR | O_CREAT;
      break;
    case OpenMode::Truncate:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
  }
  std::string real = resolve(path);
  if (real.empty()) return nullptr;
  // Opened without blocking, so that a FIFO or a device in a file's place is refused at once
  // instead of waiting for a writer; only a regular file is a data file.
  int fd = ::open(real.c_str(), flags | O_NONBLOCK, 0644);
  if (fd < 0) {
    // Failing to open for reading changes no file, so it does not replace the last failure.
    if (mode != OpenMode::Read) recordErrno(real);
    return nullptr;
  }
  struct stat st {};
  // O_NONBLOCK is cleared again once the file is known to be a regular one; a descriptor that
  // fails either step is closed here, since no handle owns it yet.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  // The handle gets the resolved path, so its failures name the file as it stands on the disk.
  return std::make_unique<PosixFile>(fd, real, failure_);
}

bool PosixFileSystem::exists(const std::string& path) {
  std::string real = resolve(path);
  struct stat st {};
  // Whatever is not a folder counts as existing, even a FIFO, which open() refuses.
  return !real.empty() && ::stat(real.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool PosixFileSystem::removeUnsynced(const std::string& path) {
  std::string real = resolve(path);
  if (real.empty()) return false;
  if (::unlink(real.c_str()) != 0) {
    recordErrno(real);
    return false;
  }
  return true;
}

bool PosixFileSystem::remove(const std::string& path) {
  // A removal that may not last across a crash is reported: the caller cannot count on it.
  return PosixFileSystem::removeUnsynced(path) && syncFolder(folderOf(resolve(path)));
}

FileIdentity PosixFileSystem::identity(const std::string& path) {
  const std::string real = path.empty() ? "." : resolve(path);
  struct stat st {};
  // stat follows links, so a link and its target have the same identity.
  if (real.empty() || ::stat(real.c_str(), &st) != 0) return {};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool PosixFileSystem::syncFolder(const std::string& folder) {
  const std::string real = folder.empty() ? "." : resolve(folder);
  int dfd = ::open(real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  const bool synced = ::fsync(dfd) == 0;
  ::close(dfd);
  return synced;
}

bool PosixFileSystem::renameUnsynced(const std::string& from, const std::string& to) {
  std::string realFrom = resolve(from);
  std::string realTo = resolve(to);
  if (realFrom.empty() || realTo.empty()) return false;
  if (::rename(realFrom.c_str(), realTo.c_str()) != 0) {
    // The failure is recorded under the new name, the one the caller wanted to write.
    recordErrno(realTo);
    return false;
  }
  return true;
}

bool PosixFileSystem::rename(const std::string& from, const std::string& to) {
  // The new name must last across a crash; a rename that may not is reported as failed.
  return PosixFileSystem::renameUnsynced(from, to) && syncFolder(folderOf(resolve(to)));
}

std::vector<std::string> PosixFileSystem::list(const std::string& folder) {
  std::vector<std::string> names;
  std::string real = folder.empty() ? "." : resolve(folder);
  if (!real.empty() && real.size() > 1 && real.back() == '/') real.pop_back();
  DIR* dir = ::opendir(real.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    std::string full = real + "/" + name;
    // A link to a regular file is listed too, because stat follows it.
    if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

bool PosixFileSystem::makeFolders(const std::string& path) {
  const std::string real = resolve(path);
  // Takes a path already resolved, unlike the member of the same name, which would resolve it
  // again.
  auto isFolder = [](const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  };
  if (real.empty()) return true;
  // Each folder from the top down: "a", "a/b", "a/b/c".
  for (std::size_t slash = real.find('/', 1);; slash = real.find('/', slash + 1)) {
    const std::string folder = real.substr(0, slash);
    // EEXIST is let through because another process may have made the folder since the check. If a
    // plain file holds the name instead, the next mkdir or the last check fails.
    if (!isFolder(folder) && ::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
      recordErrno(folder);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  return isFolder(real);
}

bool PosixFileSystem::isFolder(const std::string& path) {
  const std::string real = path.empty() ? "." : resolve(path);
  struct stat st {};
  return !real.empty() && ::stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> PosixFileSystem::listFolders(const std::string& folder) {
  std::vector<std::string> names;
  std::string real = folder.empty() ? "." : resolve(folder);
  if (real.size() > 1 && real.back() == '/') real.pop_back();
  eachEntry(real, [&](const std::string& name, const struct stat& st) {
    // The entries come with lstat, so a link to a folder is not listed, although isFolder() says
    // true for it.
    if (S_ISDIR(st.st_mode)) names.push_back(name);
  });
  return names;
}

bool PosixFileSystem::removeFolder(const std::string& path) {
  std::string real = resolve(path);
  if (real.size() > 1 && real.back() == '/') real.pop_back();
  struct stat st {};
  // A folder that is not there is already gone, which counts as success.
  if (real.empty() || ::lstat(real.c_str(), &st) != 0) return true;
  // lstat was used above, so a link to a folder is refused here and its target left alone.
  return S_ISDIR(st.st_mode) && removeTree(real);
}

std::string PosixFileSystem::currentFolder() {
  char here[4096];
  return ::getcwd(here, sizeof here) == nullptr ? std::string() : std::string(here);
}

bool PosixFileSystem::copyFile(const std::string& from, const std::string& to) {
  std::string problem;
  const int in = openPlainFile(resolve(from), O_RDONLY | O_CLOEXEC, 0, problem);
  if (in < 0) return false;
  // O_EXCL makes the open fail when the name is taken, so an existing file is neither emptied nor
  // overwritten.
  const int out = ::open(resolve(to).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  // On the disk before the caller counts on it.
  bool ok = out >= 0 && copyBytes(in, out) && ::fsync(out) == 0;
  // close stands before "&& ok" so that it runs even after a failed copy; its own failure also
  // fails the copy.
  if (out >= 0) ok = ::close(out) == 0 && ok;
  ::close(in);
  return ok;
}

bool PosixFileSystem::copyFileUnsynced(const std::string& from, const std::string& to) {
  std::string problem;
  const int in = openPlainFile(resolve(from), O_RDONLY | O_CLOEXEC, 0, problem);
  if (in < 0) return false;
  const int out = ::open(resolve(to).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool ok = out >= 0 && copyBytes(in, out);
  // The disk starts writing the copy now (a hint: it keeps nothing across a crash), so that the
  // sync the caller makes later waits for less.
  if (ok) ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
  if (out >= 0) ok = ::close(out) == 0 && ok;
  ::close(in);
  return ok;
}

bool PosixFileSystem::syncFileSystem(const std::string& path) {
  const std::string real = path.empty() ? "." : resolve(path);
  // syncfs needs some descriptor on the file system, and a folder opened for reading serves as
  // well as a file.
  const int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::syncfs(fd) == 0;
  // Recorded before the close, which could change errno.
  if (!synced) recordErrno(real);
  ::close(fd);
  return synced;
}

}  // namespace drav
