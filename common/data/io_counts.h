#pragma once
// What a run asks of the disk, counted as it passes: bytes read and written, file and folder
// syncs, names changed. The file engine counts everything it does through one of these, so the
// benchmarks and tests can tell what a run cost beside how long it took.
#include <cstdint>
#include <memory>
#include <string>

#include "common/platform/file_system.h"

namespace drav {

struct IoCounts {
  std::int64_t bytesRead = 0;
  std::int64_t bytesWritten = 0;
  int fileSyncs = 0;
  int folderSyncs = 0;
  int diskSyncs = 0;     // syncs of a whole file system (syncfs)
  int namesChanged = 0;  // files made anew, renamed or removed
  int syncs() const { return fileSyncs + folderSyncs + diskSyncs; }
};

// A file system over another that counts what passes through it.
class CountingFileSystem : public FileSystem {
 public:
  explicit CountingFileSystem(FileSystem& inner) : inner_(inner) {}
  std::unique_ptr<FileHandle> open(const std::string& path, OpenMode mode) override;
  bool exists(const std::string& path) override { return inner_.exists(path); }
  bool remove(const std::string& path) override;
  bool rename(const std::string& from, const std::string& to) override;
  // Names changed without a folder sync: counted as changed names only.
  bool renameUnsynced(const std::string& from, const std::string& to) override;
  bool removeUnsynced(const std::string& path) override;
  std::vector<std::string> list(const std::string& folder) override { return inner_.list(folder); }
  std::string canonicalPath(const std::string& path) override {
    return inner_.canonicalPath(path);
  }
  bool syncFolder(const std::string& folder) override;
  bool syncFileSystem(const std::string& path) override;
  FileIdentity identity(const std::string& path) override { return inner_.identity(path); }
  bool makeFolders(const std::string& path) override { return inner_.makeFolders(path); }
  // Why a change failed is the inner file system's to say.
  FileFailure lastError() const override { return inner_.lastError(); }

  const IoCounts& counts() const { return counts_; }
  void reset() { counts_ = {}; }

 private:
  FileSystem& inner_;
  IoCounts counts_;
};

}  // namespace drav
