/*
 * Works out the I/O a run could not do without and times it. folderBytes copies the folder before
 * and after the run, UsedFiles notes the ranges read in between, neededIo reduces these to bytes
 * to read and bytes to write, and timeLimit does that I/O against the clock. Apart from this, the
 * sync functions defined here count their calls, and ProcessIo::now returns that count beside the
 * kernel's own figures.
 */
#include "bench/io_limit.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "common/data/snapshots.h"

// Every fsync, fdatasync and syncfs of the bench process passes here and is counted: the
// engine's, the snapshot's and the printer's alike, so a run's syncs are all of its syncs.
namespace {
// Atomic because syncs may come from more than one thread. It is never reset, so a run's share is
// the difference between two readings.
std::atomic<std::int64_t> fsyncCount{0};
}
// This definition takes the place of the C library's, so it must go to the kernel by system call;
// calling fsync by name would call itself. The count goes up first, so a sync that fails is
// counted too.
extern "C" int fsync(int fd) {
  ++fsyncCount;
  return static_cast<int>(::syscall(SYS_fsync, fd));
}
extern "C" int fdatasync(int fd) {
  ++fsyncCount;
  return static_cast<int>(::syscall(SYS_fdatasync, fd));
}
extern "C" int syncfs(int fd) {
  ++fsyncCount;
  return static_cast<int>(::syscall(SYS_syncfs, fd));
}

namespace drav::bench {
namespace {

std::string nameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

class UsedHandle : public FileHandle {
 public:
  // Looking the name up creates its entry, and handles on the same name share it. A std::map keeps
  // the reference valid while other names are added, but a handle must not be read through once
  // its entry is erased.
  UsedHandle(std::unique_ptr<FileHandle> inner, ReadRanges& read, std::string name)
      : inner_(std::move(inner)), read_(read[name]) {}
  std::int64_t size() override { return inner_->size(); }
  std::size_t readAt(std::int64_t offset, std::span<char> buffer) override {
    const std::size_t n = inner_->readAt(offset, buffer);
    // Notes the bytes that arrived, not those asked for: 30 bytes got from offset 50 are [50, 80)
    // even if the buffer holds 100. Repeats are kept here and joined later by merged().
    if (n > 0) read_.emplace_back(offset, offset + static_cast<std::int64_t>(n));
    return n;
  }
  // Writes are not noted, since neededIo finds them by comparing the folder's contents.
  bool writeAt(std::int64_t offset, std::span<const char> bytes) override {
    return inner_->writeAt(offset, bytes);
  }
  bool append(std::string_view bytes) override { return inner_->append(bytes); }
  bool flush() override { return inner_->flush(); }
  bool truncate(std::int64_t size) override { return inner_->truncate(size); }

 private:
  std::unique_ptr<FileHandle> inner_;
  std::vector<std::pair<std::int64_t, std::int64_t>>& read_;
};

// The largest single transfer. A buffer handed to readOnce must hold at least this much.
constexpr std::size_t kBlock = 1 << 20;

using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The ranges in order, overlapping and touching ones joined, cut to `size`.
Ranges merged(Ranges ranges, std::int64_t size) {
  // Once sorted by start, a range can only join the last one kept. With size 25, [0, 10), [5, 20)
  // and [20, 30) become [0, 25).
  std::sort(ranges.begin(), ranges.end());
  Ranges joined;
  for (auto [from, to] : ranges) {
    to = std::min(to, size);
    // Drops empty ranges and those that start at or past the end.
    if (from >= to) continue;
    if (!joined.empty() && from <= joined.back().second)
      joined.back().second = std::max(joined.back().second, to);
    else
      joined.emplace_back(from, to);
  }
  return joined;
}

void readOnce(const std::string& name, const Ranges& ranges, std::vector<char>& buffer) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot read " + name);
  for (auto [from, to] : ranges)
    for (std::int64_t at = from; at < to;) {
      const auto want = static_cast<std::size_t>(std::min<std::int64_t>(kBlock, to - at));
      const ssize_t n = ::pread(fd, buffer.data(), want, at);
      // End of file or an error gives up this range; without the break `at` would stand still and
      // the loop would not end.
      if (n <= 0) break;
      at += n;
    }
  ::close(fd);
}

// Empty input still makes the file and syncs it. The sync goes through the counter above, so a
// caller must take its ProcessIo reading before this runs.
void writeSynced(const std::string& name, const std::string& bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot write " + name);
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + at, std::min(kBlock, bytes.size() - at));
    if (n <= 0) throw std::runtime_error("cannot write " + name);
    at += static_cast<std::size_t>(n);
  }
  ::fsync(fd);
  ::close(fd);
}

// What a changed file needs written: a made file whole; of one that stood before, each page
// (4 KB, the page cache's unit) that differs and what it grew by. A file rewritten record by
// record (posting's account file) differs on every page, so it counts whole; a store changed
// in place (HISTORY.DB) counts the pages it changed.
std::string changedBytes(std::string_view was, std::string_view now) {
  constexpr std::size_t kPage = 4096;
  if (was.empty()) return std::string(now);
  std::string changed;
  for (std::size_t at = 0; at < now.size(); at += kPage) {
    const std::string_view page = now.substr(at, kPage);
    // The size test comes first because substr throws when it starts past the end. A file grown
    // from 5000 to 9000 bytes with its first page unchanged gives 4904: the page at 4096 whole, as
    // its old part was shorter, and the 808 bytes after it.
    if (at >= was.size() || was.substr(at, kPage) != page) changed += page;
  }
  return changed;
}

// stoll stops at the end of the digits, so the rest of the text does no harm. A missing key counts
// as 0, as does every key when the text is empty.
std::int64_t field(const std::string& text, const std::string& key) {
  const auto at = text.find(key);
  return at == std::string::npos ? 0 : std::stoll(text.substr(at + key.size()));
}

}  // namespace

FolderBytes folderBytes() {
  FolderBytes files;
  namespace fs = std::filesystem;
  for (auto entry = fs::recursive_directory_iterator("."); entry != fs::end(entry); ++entry) {
    const std::string name = entry->path().lexically_relative(".").generic_string();
    // Keeps the walk from going down into the snapshots. The name is relative to the current
    // folder, so only a top-level folder matches.
    if (entry->is_directory() && name == kSnapshotFolderName) entry.disable_recursion_pending();
    if (!entry->is_regular_file()) continue;
    std::string& bytes = files[name];
    bytes.resize(static_cast<std::size_t>(entry->file_size()));
    std::ifstream(entry->path(), std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  return files;
}

std::unique_ptr<FileHandle> UsedFiles::open(const std::string& path, OpenMode mode) {
  auto inner = inner_.open(path, mode);
  if (!inner) return inner;
  return std::make_unique<UsedHandle>(std::move(inner), read_, nameOf(path));
}

NeededIo neededIo(const FolderBytes& before, const FolderBytes& after, const ReadRanges& read) {
  NeededIo needed;
  for (const auto& [name, ranges] : read) {
    const auto was = before.find(name);
    if (was == before.end()) continue;  // made by the run: nothing to read
    // Cut to the size before the run, so bytes the run added and then read back do not count as
    // needed.
    Ranges once = merged(ranges, static_cast<std::int64_t>(was->second.size()));
    if (once.empty()) continue;
    for (auto [from, to] : once) needed.readBytes += to - from;
    needed.read[name] = std::move(once);
  }
  // Walks the files left after the run, so a deleted file adds nothing to write. One with the same
  // bytes as before adds nothing either, even if it was rewritten.
  for (const auto& [name, bytes] : after) {
    const auto was = before.find(name);
    if (was != before.end() && was->second == bytes) continue;
    needed.written += changedBytes(was == before.end() ? std::string_view() : was->second, bytes);
    needed.changed.push_back(name);
  }
  return needed;
}

double timeLimit(const NeededIo& needed) {
  const std::string scratch = ".drav-bench-limit";
  // Allocated before the clock starts, and the scratch file is removed after it stops, so neither
  // is part of the limit.
  std::vector<char> buffer(kBlock);
  const auto start = std::chrono::steady_clock::now();
  for (const auto& [name, ranges] : needed.read) readOnce(name, ranges, buffer);
  writeSynced(scratch, needed.written);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::filesystem::remove(scratch);
  return took.count();
}

// The figures are totals since the process began, so they mean something only as a difference
// between two calls. rchar and wchar count bytes passed through read and write calls, whether or
// not the disk was touched.
ProcessIo ProcessIo::now() {
  std::ifstream in("/proc/self/io");
  const std::string text(std::istreambuf_iterator<char>(in), {});
  ProcessIo io;
  io.bytesRead = field(text, "rchar: ");
  io.bytesWritten = field(text, "wchar: ");
  io.readCalls = field(text, "syscr: ");
  io.writeCalls = field(text, "syscw: ");
  io.fsyncs = fsyncCount.load();
  return io;
}

}  // namespace drav::bench
