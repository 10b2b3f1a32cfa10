/*
 * Wraps a FileSystem and the files it opens, adding to one IoCounts as requests pass through and
 * returning the inner answers unchanged. The handles refer to the counts inside the
 * CountingFileSystem, so they must not outlive it. Writes, syncs, renames and removals are counted
 * when asked for, even if they then fail; reads count what arrived, and a failed open counts
 * nothing.
 */
#include "common/data/io_counts.h"

namespace drav {
namespace {

class CountedFile : public FileHandle {
 public:
  CountedFile(std::unique_ptr<FileHandle> inner, IoCounts& counts)
      : inner_(std::move(inner)), counts_(counts) {}
  std::int64_t size() override { return inner_->size(); }
  std::size_t readAt(std::int64_t offset, std::span<char> buffer) override {
    const std::size_t got = inner_->readAt(offset, buffer);
    // Counts the bytes delivered, not those asked for: a read of 4096 with 100 left in the file
    // adds 100.
    counts_.bytesRead += static_cast<std::int64_t>(got);
    return got;
  }
  bool writeAt(std::int64_t offset, std::span<const char> bytes) override {
    counts_.bytesWritten += static_cast<std::int64_t>(bytes.size());
    return inner_->writeAt(offset, bytes);
  }
  bool append(std::string_view bytes) override {
    counts_.bytesWritten += static_cast<std::int64_t>(bytes.size());
    return inner_->append(bytes);
  }
  bool flush() override {
    ++counts_.fileSyncs;
    return inner_->flush();
  }
  bool truncate(std::int64_t size) override { return inner_->truncate(size); }

 private:
  std::unique_ptr<FileHandle> inner_;
  IoCounts& counts_;
};

}  // namespace

std::unique_ptr<FileHandle> CountingFileSystem::open(const std::string& path, OpenMode mode) {
  // Asked before the open, since afterwards the file would exist either way. Truncate counts as a
  // file made anew even when the name was already there.
  const bool makes = mode == OpenMode::Truncate ||
                     ((mode == OpenMode::ReadWrite || mode == OpenMode::Append) &&
                      !inner_.exists(path));
  auto file = inner_.open(path, mode);
  if (!file) return nullptr;
  if (makes) ++counts_.namesChanged;
  return std::make_unique<CountedFile>(std::move(file), counts_);
}

// The disk makes a removal and a rename last by syncing the folder: counted as a folder sync.
bool CountingFileSystem::remove(const std::string& path) {
  ++counts_.namesChanged;
  ++counts_.folderSyncs;
  return inner_.remove(path);
}

bool CountingFileSystem::rename(const std::string& from, const std::string& to) {
  ++counts_.namesChanged;
  ++counts_.folderSyncs;
  return inner_.rename(from, to);
}

// Leaves folderSyncs alone; a caller that syncs the folder afterwards through syncFolder is
// counted there, so several renames can share one sync.
bool CountingFileSystem::renameUnsynced(const std::string& from, const std::string& to) {
  ++counts_.namesChanged;
  return inner_.renameUnsynced(from, to);
}

bool CountingFileSystem::removeUnsynced(const std::string& path) {
  ++counts_.namesChanged;
  return inner_.removeUnsynced(path);
}

bool CountingFileSystem::syncFolder(const std::string& folder) {
  ++counts_.folderSyncs;
  return inner_.syncFolder(folder);
}

bool CountingFileSystem::syncFileSystem(const std::string& path) {
  ++counts_.diskSyncs;
  return inner_.syncFileSystem(path);
}

}  // namespace drav
