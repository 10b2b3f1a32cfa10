/*
 * Counts each change to the folder as a point and, at the chosen one, rebuilds the folder from
 * what was synced and kills the process. Files are followed by number, not name: names_ maps the
 * current names to numbers, durableNames_ the synced ones, and durable_ holds the flushed bytes by
 * number. File handles report to the file system that opened them, so it must outlive them. A
 * point comes before its change, so a cut at point N leaves change N undone.
 */
#include "tests/engine/power_cut.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>

namespace drav::test {
namespace {

// Drops a leading "./" so that a path matches the bare file names the constructor enters in
// names_.
std::string nameOf(const std::string& path) {
  std::string name = PosixFileSystem::resolve(path);
  if (name.rfind("./", 0) == 0) name.erase(0, 2);
  return name;
}

// A flush keeps the file's bytes: what it holds now is what the disk has of it.
class PowerCutFile : public FileHandle {
 public:
  // The id stays with the handle, so a flush after a rename is still recorded for the same file.
  PowerCutFile(std::unique_ptr<FileHandle> inner, PowerCutFileSystem& owner, int id)
      : inner_(std::move(inner)), owner_(owner), id_(id) {}
  std::int64_t size() override { return inner_->size(); }
  std::size_t readAt(std::int64_t offset, std::span<char> buffer) override {
    return inner_->readAt(offset, buffer);
  }
  bool writeAt(std::int64_t offset, std::span<const char> bytes) override {
    owner_.point();
    return inner_->writeAt(offset, bytes);
  }
  bool append(std::string_view bytes) override {
    owner_.point();
    return inner_->append(bytes);
  }
  bool flush() override {
    owner_.point();
    // The inner handle is not flushed: the copy taken here is what a cut writes back. The resize
    // drops whatever the read did not fill.
    std::string bytes(static_cast<std::size_t>(inner_->size()), '\0');
    bytes.resize(inner_->readAt(0, std::span<char>(bytes.data(), bytes.size())));
    owner_.synced(id_, std::move(bytes));
    return true;
  }
  bool truncate(std::int64_t size) override {
    owner_.point();
    return inner_->truncate(size);
  }

 private:
  std::unique_ptr<FileHandle> inner_;
  PowerCutFileSystem& owner_;
  int id_;
};

}  // namespace

PowerCutFileSystem::PowerCutFileSystem() {
  namespace fs = std::filesystem;
  // A folder beside the current one, so trial gets ../trial.kept: it stays out of the listing
  // below, and hard links need both on one file system.
  keepFolder_ = "../" + fs::current_path().filename().string() + ".kept";
  fs::remove_all(keepFolder_);
  fs::create_directories(keepFolder_);
  for (const auto& entry : fs::directory_iterator(".")) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    const int id = nextId_++;
    // Entered before the read, because an open() of an unlisted name would give it a new id with
    // empty bytes.
    names_[name] = durableNames_[name] = id;
    std::string bytes;
    readWholeFile(*this, name, bytes);
    durable_[id] = bytes;
  }
}

void PowerCutFileSystem::point() {
  if (++points == killAt) cut();
}

int PowerCutFileSystem::objectOf(const std::string& name) {
  auto found = names_.find(name);
  if (found != names_.end()) return found->second;
  const int id = nextId_++;
  durable_[id] = "";  // made, and nothing of it synced yet
  names_[name] = id;
  return id;
}

// The hard link, named by the file's number, holds the data when a rename or removal takes its
// name, so it must be made before either.
void PowerCutFileSystem::keep(const std::string& name) {
  auto found = names_.find(name);
  if (found == names_.end()) return;
  const std::string kept = keepFolder_ + "/" + std::to_string(found->second);
  if (!std::filesystem::exists(kept)) ::link(name.c_str(), kept.c_str());
}

std::unique_ptr<FileHandle> PowerCutFileSystem::open(const std::string& path, OpenMode mode) {
  const std::string name = nameOf(path);
  // Truncating counts as a change even for a file that exists; the other writing modes count only
  // when they create one, which has to be asked before the open.
  const bool makes = mode == OpenMode::Truncate ||
                     ((mode == OpenMode::ReadWrite || mode == OpenMode::Append) && !exists(path));
  if (makes) point();
  auto inner = PosixFileSystem::open(path, mode);
  if (!inner) return nullptr;
  return std::make_unique<PowerCutFile>(std::move(inner), *this, objectOf(name));
}

bool PowerCutFileSystem::renameUnsynced(const std::string& from, const std::string& to) {
  point();
  const std::string source = nameOf(from), target = nameOf(to);
  keep(target);
  if (!PosixFileSystem::renameUnsynced(from, to)) return false;
  // Only the current names change. If file 4 is renamed over file 2, durableNames_ still gives the
  // target as 2, and a cut before the next folder sync brings file 2 back.
  const int id = objectOf(source);
  names_.erase(source);
  names_[target] = id;
  return true;
}

bool PowerCutFileSystem::rename(const std::string& from, const std::string& to) {
  return renameUnsynced(from, to) && syncFolder(folderOf(to));
}

bool PowerCutFileSystem::removeUnsynced(const std::string& path) {
  point();
  const std::string name = nameOf(path);
  keep(name);
  if (!PosixFileSystem::removeUnsynced(path)) return false;
  names_.erase(name);
  return true;
}

bool PowerCutFileSystem::remove(const std::string& path) {
  return removeUnsynced(path) && syncFolder(folderOf(path));
}

bool PowerCutFileSystem::syncFolder(const std::string& /*folder*/) {
  point();
  // Names alone become durable here: a new file that was never flushed comes back from a cut
  // empty.
  durableNames_ = names_;
  return true;
}

bool PowerCutFileSystem::syncFileSystem(const std::string& /*path*/) {
  point();
  durableNames_ = names_;
  for (const auto& [name, id] : names_) {
    std::string bytes;
    readWholeFile(*this, name, bytes);
    durable_[id] = bytes;
  }
  return true;
}

// Every file is kept aside by a second name first, so that each comes back as the same file.
void PowerCutFileSystem::cut() {
  // All files are linked aside before any name is removed, or the data of a file with a single
  // name would be lost.
  for (const auto& [name, id] : names_) keep(name);
  for (const auto& [name, id] : names_) ::unlink(name.c_str());
  for (const auto& [name, id] : durableNames_) {
    const std::string kept = keepFolder_ + "/" + std::to_string(id);
    ::link(kept.c_str(), name.c_str());
    const std::string& bytes = durable_[id];
    // Truncating and rewriting through the restored link changes the bytes but keeps the same file
    // on disk.
    const int fd = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
      for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
    }
  }
  std::filesystem::remove_all(keepFolder_);
  ::kill(::getpid(), SIGKILL);
  // SIGKILL ends the process; the loop keeps this function from returning to its caller before
  // that.
  for (;;) ::pause();
}

}  // namespace drav::test
