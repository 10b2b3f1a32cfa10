/*
 * Stands in for the terminal, printer, program starter and file system in tests. Typed keys are
 * queued through splitKeys() and handed out by readKey(), while printed bytes and start attempts
 * are kept for the test to look at. FaultyFileSystem wraps each file it opens in a FaultyFile,
 * which counts in the owner's fields, so that the Nth write is the Nth over all its files. The
 * file system must therefore outlive the files it opened.
 */
#include "common/platform/test_platform.h"

#include <cstdio>

namespace drav {

std::vector<std::string> splitKeys(const std::string& typed) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    // The bytes 0, 72, 13 give two keys, cursor up and Enter. A byte 0 at the very end has no scan
    // code after it and becomes a key of one byte.
    if (typed[i] == '\0' && i + 1 < typed.size()) {
      keys.push_back(typed.substr(i, 2));
      ++i;
    } else {
      keys.push_back(typed.substr(i, 1));
    }
  }
  return keys;
}

std::string screenPicture(const ScreenBuffer& screen) {
  std::string picture;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string text = screen.rowText(row);
    // Each byte outside printable ASCII is replaced by one character, so that columns still line
    // up in the picture.
    for (char& c : text) {
      auto byte = static_cast<unsigned char>(c);
      if (byte < 32 || byte > 126)
        c = byte == 220 ? '_' : byte == 223 ? '~' : byte >= 176 && byte <= 178 ? ':' : '?';
    }
    char label[8];
    std::snprintf(label, sizeof label, "%2d ", row);
    picture += label + text + "|\n";
  }
  return picture;
}

void HeadlessTerminal::type(const std::string& typed) {
  for (auto& key : splitKeys(typed)) keys_.push_back(key);
}

std::string HeadlessTerminal::readKey() {
  // Throwing here makes a test whose script is too short fail with the last presented screen,
  // where waiting would hang it.
  if (next_ >= keys_.size()) throw KeyScriptExhausted(screenPicture(shown));
  return keys_[next_++];
}

bool MemoryPrinter::beginJob() {
  if (offline) return false;
  inJob_ = true;
  // The entry is made when the job begins, so a job that prints nothing still counts as one.
  jobs.emplace_back();
  return true;
}

void MemoryPrinter::write(std::string_view data) {
  if (!inJob_) return;
  bytes.append(data);
  jobs.back().append(data);
}

bool RecordingStarter::start(const std::string& name) {
  attempts.push_back(name);
  return available.count(name) > 0;
}

namespace {

class FaultyFile : public FileHandle {
 public:
  FaultyFile(std::unique_ptr<FileHandle> inner, FaultyFileSystem& owner, std::string path)
      : inner_(std::move(inner)), owner_(owner), path_(std::move(path)) {}
  std::int64_t size() override { return inner_->size(); }
  std::size_t readAt(std::int64_t offset, std::span<char> buffer) override {
    return inner_->readAt(offset, buffer);
  }
  bool writeAt(std::int64_t offset, std::span<const char> bytes) override {
    // The count goes up before it is compared, so a limit of 0 never matches and 1 fails the first
    // write. append() shares this count, and a write made to fail never reaches the inner file.
    if (++owner_.writes == owner_.failWriteAt) return owner_.fail(path_);
    return inner_->writeAt(offset, bytes);
  }
  bool append(std::string_view bytes) override {
    if (++owner_.writes == owner_.failWriteAt) return owner_.fail(path_);
    return inner_->append(bytes);
  }
  // Counted but not synced: a test never loses power, and syncs would only slow the suite.
  bool flush() override { return ++owner_.flushes != owner_.failFlushAt || owner_.fail(path_); }
  bool truncate(std::int64_t size) override {
    if (++owner_.truncates == owner_.failTruncateAt) return owner_.fail(path_);
    return inner_->truncate(size);
  }

 private:
  std::unique_ptr<FileHandle> inner_;
  FaultyFileSystem& owner_;
  std::string path_;
};

}  // namespace

std::unique_ptr<FileHandle> FaultyFileSystem::open(const std::string& path, OpenMode mode) {
  // Refused before the POSIX open, so that the disk is not touched.
  if (readOnly && mode != OpenMode::Read) {
    fail(path);
    return nullptr;
  }
  auto inner = PosixFileSystem::open(path, mode);
  if (!inner) return nullptr;
  return std::make_unique<FaultyFile>(std::move(inner), *this, path);
}

bool FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  // The count goes up even when readOnly refuses the rename, and renameUnsynced() adds to the same
  // count.
  if (++renames == failRenameAt || readOnly) return fail(to);
  return PosixFileSystem::rename(from, to);
}

bool FaultyFileSystem::remove(const std::string& path) {
  if (++removes == failRemoveAt || readOnly) return fail(path);
  return PosixFileSystem::remove(path);
}

bool FaultyFileSystem::renameUnsynced(const std::string& from, const std::string& to) {
  if (++renames == failRenameAt || readOnly) return fail(to);
  return PosixFileSystem::renameUnsynced(from, to);
}

bool FaultyFileSystem::removeUnsynced(const std::string& path) {
  if (++removes == failRemoveAt || readOnly) return fail(path);
  return PosixFileSystem::removeUnsynced(path);
}

bool FaultyFileSystem::removeFolder(const std::string& path) {
  if (++removes == failRemoveAt) return false;
  return PosixFileSystem::removeFolder(path);
}

bool FaultyFileSystem::syncFolder(const std::string& /*folder*/) {
  return ++folderSyncs != failFolderSyncAt;
}

bool FaultyFileSystem::makeFolders(const std::string& path) {
  // Folders already there need no writing.
  if (readOnly && !path.empty() && !isFolder(path))
    return fail(path);
  return PosixFileSystem::makeFolders(path);
}

}  // namespace drav
