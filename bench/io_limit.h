#pragma once
// A run's I/O limit: the time the disk needs for the I/O the run cannot do without. That is
// reading once each file the run read (from the page cache, where the run found it too) and
// writing, with one sync, what the run left changed: a file made whole, and of a file that stood
// before the pages it changed and the bytes it grew by (a file rewritten counts whole). The snapshot, the journal and any byte read or written
// twice are the run's own cost, so the time a run takes over its limit is what it could still
// save.
//
//   FolderBytes before = folderBytes();
//   ... the run, through UsedFiles ...
//   NeededIo needed = neededIo(before, folderBytes(), used.read());
//   double seconds = timeLimit(needed);
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/platform/file_system.h"

namespace drav::bench {

// The plain files of the current folder and the folders in it but the snapshots, by path
// ("SPLIT/C00001.pdf"), with their bytes.
using FolderBytes = std::map<std::string, std::string>;
FolderBytes folderBytes();

// Byte ranges read, [from, to), by file name.
using ReadRanges = std::map<std::string, std::vector<std::pair<std::int64_t, std::int64_t>>>;

// A file system over another that notes the bytes read through it, file by file (by name), so
// that the limit reads what the run read. The file engine sits on it: what the engine reads, it
// reads here.
class UsedFiles : public FileSystem {
 public:
  explicit UsedFiles(FileSystem& inner) : inner_(inner) {}
  std::unique_ptr<FileHandle> open(const std::string& path, OpenMode mode) override;
  bool exists(const std::string& path) override { return inner_.exists(path); }
  bool remove(const std::string& path) override { return inner_.remove(path); }
  bool rename(const std::string& from, const std::string& to) override {
    return inner_.rename(from, to);
  }
  bool renameUnsynced(const std::string& from, const std::string& to) override {
    return inner_.renameUnsynced(from, to);
  }
  bool removeUnsynced(const std::string& path) override { return inner_.removeUnsynced(path); }
  std::vector<std::string> list(const std::string& folder) override { return inner_.list(folder); }
  std::string canonicalPath(const std::string& path) override { return inner_.canonicalPath(path); }
  bool syncFolder(const std::string& folder) override { return inner_.syncFolder(folder); }
  bool syncFileSystem(const std::string& path) override { return inner_.syncFileSystem(path); }
  FileIdentity identity(const std::string& path) override { return inner_.identity(path); }
  bool makeFolders(const std::string& path) override { return inner_.makeFolders(path); }

  const ReadRanges& read() const { return read_; }
  void clear() { read_.clear(); }

 private:
  FileSystem& inner_;
  ReadRanges read_;
};

struct NeededIo {
  ReadRanges read;  // each byte read once, of the files as they stood before the run
  std::int64_t readBytes = 0;
  std::string written;               // what the run left changed, all together
  std::vector<std::string> changed;  // the names it came from
};

// `read`: what the run read; only bytes that stood before the run count, each once.
NeededIo neededIo(const FolderBytes& before, const FolderBytes& after, const ReadRanges& read);

// Seconds to read the bytes once and write the bytes to a scratch file in the current folder
// with one fsync.
double timeLimit(const NeededIo& needed);

// What the whole process asked of the kernel so far (/proc/self/io), and its fsyncs.
struct ProcessIo {
  std::int64_t bytesRead = 0;
  std::int64_t bytesWritten = 0;
  std::int64_t readCalls = 0;
  std::int64_t writeCalls = 0;
  std::int64_t fsyncs = 0;
  static ProcessIo now();
};

}  // namespace drav::bench
