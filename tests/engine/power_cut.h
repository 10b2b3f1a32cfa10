#pragma once
// Power-cut trials: like the kill-point trials, but the disk also loses everything that was not
// synced when the power goes. The file system below tracks, for each file, its bytes as of its
// last flush, and for the folder, its names as of its last folder sync; at the Nth change it puts
// the folder back to exactly that (each file keeping its identity on the disk, as a real disk
// does) and ends the process. A kill keeps everything the kernel holds; a power cut keeps only
// what was synced: between them they bound what a real crash can leave.
//
// The installation is one flat folder (the current one).
#include <map>
#include <memory>
#include <string>

#include "common/platform/file_system.h"

namespace drav::test {

class PowerCutFileSystem : public PosixFileSystem {
 public:
  // Every plain file of the current folder counts as synced as it stands.
  PowerCutFileSystem();
  std::unique_ptr<FileHandle> open(const std::string& path, OpenMode mode) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool renameUnsynced(const std::string& from, const std::string& to) override;
  bool remove(const std::string& path) override;
  bool removeUnsynced(const std::string& path) override;
  bool syncFolder(const std::string& folder) override;
  // Everything made so far lasts: every file's bytes and the folder's names.
  bool syncFileSystem(const std::string& path) override;
  bool copyFileUnsynced(const std::string& from, const std::string& to) override {
    return FileSystem::copyFileUnsynced(from, to);
  }
  // Read and written through open(), so that each write and the flush are points.
  bool copyFile(const std::string& from, const std::string& to) override {
    return FileSystem::copyFile(from, to);
  }

  int killAt = 0;  // 0: never
  int points = 0;  // changes so far
  void point();
  // A flush of the file `id` holds: its bytes now are what the disk keeps.
  void synced(int id, std::string bytes) { durable_[id] = std::move(bytes); }

 private:
  // The folder as the disk has kept it, then the end of the process.
  [[noreturn]] void cut();
  int objectOf(const std::string& name);
  // Keeps a file whose last name goes, so that a cut can bring it back as the same file.
  void keep(const std::string& name);

  std::string keepFolder_;
  int nextId_ = 1;
  std::map<std::string, int> names_;         // the folder now
  std::map<std::string, int> durableNames_;  // the folder as last synced
  std::map<int, std::string> durable_;       // each file's bytes as last flushed
};

}  // namespace drav::test
