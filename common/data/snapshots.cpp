#include "common/data/snapshots.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "common/console/text.h"
#include "common/data/journal.h"
#include "common/data/local_settings.h"
#include "common/data/system_file.h"
#include "common/platform/installation_lock.h"
#include "common/platform/plain_file.h"

namespace drav {
namespace {

namespace fsys = std::filesystem;

// DRAV.SYS of the installation folder, under a name no data file has.
constexpr const char* kStoredSystemFile = "INSTALLATION.SYS";

// The data folder as the operating system names it ("" and "." are the current folder).
std::string osFolder(const std::string& dataPath) {
  std::string path = dataPath;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty()) return ".";
  const std::string resolved = PosixFileSystem::resolve(path);
  return resolved.empty() ? "." : resolved;
}

std::string snapshotFolder(const std::string& dataPath) {
  return (fsys::path(osFolder(dataPath)) / kSnapshotFolderName).string();
}

bool leftOut(const std::string& name) {
  const std::string upper = upperCase(name);
  return upper == kJournalFileName || upper == kLockFileName || upper == kSystemFileName ||
         upper == kLocalSettingsFileName || upper == "LPT1" || upper == "DIRFILE" ||
         upper == kSnapshotManifestName || endsWithUpperCase(name, kBackupSuffix) ||
         upper == kSnapshotFolderName;
}

// Copies one file: a clone where the file system shares blocks, the kernel's copy otherwise,
// plain reads and writes last.
bool copyFile(const std::string& from, const std::string& to, std::uintmax_t& bytes,
              std::string& problem) {
  const int in = openPlainFile(from, O_RDONLY | O_CLOEXEC, 0, problem);
  if (in < 0) return false;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    problem = to + " cannot be made: " + std::strerror(errno);
    ::close(in);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(in, &st) == 0;
  bytes += static_cast<std::uintmax_t>(st.st_size);
  if (ok && ::ioctl(out, FICLONE, in) != 0) {
    off_t left = st.st_size;
    while (ok && left > 0) {
      const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
      if (n > 0) {
        left -= n;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
        char buffer[1 << 16];
        ssize_t got;
        while (ok && (got = ::read(in, buffer, sizeof buffer)) > 0)
          ok = ::write(out, buffer, static_cast<size_t>(got)) == got;
        ok = ok && got == 0;
        break;
      }
      ok = false;
    }
  }
  if (!ok) problem = from + " cannot be copied: " + std::strerror(errno);
  // On the disk before the snapshot is named whole.
  if (ok && ::fsync(out) != 0) {
    ok = false;
    problem = to + " cannot be synced: " + std::strerror(errno);
  }
  ok = (::close(out) == 0) && ok;
  ::close(in);
  return ok;
}

std::string stamp(const char* format, std::tm& local) {
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// A new file with `text`, synced.
bool writeText(const std::string& path, const std::string& text) {
  std::string problem;
  const int fd = openPlainFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644, problem);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// The whole of a regular file; anything else (a FIFO put in a snapshot) is refused, with
// `problem`, and never waited on.
bool readText(const std::string& path, std::string& text, std::string& problem) {
  text.clear();
  const int fd = openPlainFile(path, O_RDONLY | O_CLOEXEC, 0, problem);
  if (fd < 0) return false;
  char buffer[1 << 16];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  if (n < 0) problem = path + " cannot be read: " + std::strerror(errno);
  ::close(fd);
  return n == 0;
}

// Makes the names made and renamed in `folder` last across a crash.
bool syncFolder(const std::string& folder, std::string& problem) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool ok = fd >= 0 && ::fsync(fd) == 0;
  if (!ok) problem = "the folder " + folder + " cannot be synced: " + std::strerror(errno);
  if (fd >= 0) ::close(fd);
  return ok;
}

// The manifest: when, before which run, and every file with its size.
std::string manifest(const SnapshotInfo& info,
                     const std::vector<std::pair<std::string, std::uintmax_t>>& files) {
  std::string text = "when=" + info.when + "\r\nrun=" + info.run + "\r\n";
  for (const auto& [name, size] : files)
    text += "file=" + std::to_string(size) + " " + name + "\r\n";
  return text;
}

bool readManifest(const std::string& folder, SnapshotInfo& info,
                  std::vector<std::pair<std::string, std::uintmax_t>>& files) {
  std::string text, problem;
  if (!readText((fsys::path(folder) / kSnapshotManifestName).string(), text, problem))
    return false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    if (line.rfind("when=", 0) == 0)
      info.when = line.substr(5);
    else if (line.rfind("run=", 0) == 0)
      info.run = line.substr(4);
    else if (line.rfind("file=", 0) == 0) {
      const std::size_t blank = line.find(' ');
      if (blank == std::string::npos) return false;
      const std::uintmax_t size = std::strtoull(line.substr(5, blank - 5).c_str(), nullptr, 10);
      files.emplace_back(line.substr(blank + 1), size);
      info.bytes += size;
      ++info.files;
    }
  }
  return !info.when.empty();
}

// A snapshot is made as ".ID.part" and renamed to ID when whole; a program killed meanwhile
// leaves the half-made folder behind.
bool halfMade(const std::string& name) {
  constexpr std::string_view kPart = ".part";
  if (name.size() < 1 + 15 + kPart.size() || name[0] != '.' || !name.ends_with(kPart)) return false;
  const std::string id = name.substr(1, name.size() - 1 - kPart.size());
  auto digits = [&](std::size_t from, std::size_t count) {
    if (from + count > id.size()) return false;
    for (std::size_t i = from; i < from + count; ++i)
      if (id[i] < '0' || id[i] > '9') return false;
    return true;
  };
  // 20261225-093012, or 20261225-093012-02 for a later one of the same second.
  if (!digits(0, 8) || id[8] != '-' || !digits(9, 6)) return false;
  if (id.size() == 15) return true;
  return id.size() > 16 && id[15] == '-' && digits(16, id.size() - 16);
}

// Removes the half-made snapshots, only while no other process holds the installation: one that
// does may be making its snapshot now.
void removeHalfMade(const std::string& folder) {
  LockHolder holder;
  if (installationInUse("", holder)) return;
  std::error_code error;
  std::vector<fsys::path> leftovers;
  for (const auto& entry : fsys::directory_iterator(folder, error)) {
    std::error_code statError;
    if (halfMade(entry.path().filename().string()) && entry.is_directory(statError))
      leftovers.push_back(entry.path());
  }
  for (const fsys::path& leftover : leftovers) fsys::remove_all(leftover, error);
}

void dropOldest(const std::string& dataPath, int kept) {
  std::vector<SnapshotInfo> all = listSnapshots(dataPath);
  std::error_code error;
  for (std::size_t i = 0; i + static_cast<std::size_t>(kept) < all.size(); ++i)
    fsys::remove_all(fsys::path(snapshotFolder(dataPath)) / all[i].id, error);
}

}  // namespace

std::vector<std::string> snapshotDataFiles(const std::string& dataPath) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fsys::directory_iterator(osFolder(dataPath), error)) {
    const std::string name = entry.path().filename().string();
    std::error_code statError;
    if (entry.is_regular_file(statError) && !leftOut(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

SnapshotResult takeSnapshot(FileSystem& fs, const std::string& dataPath, std::string_view run) {
  SnapshotResult result;
  const LocalSettings settings = loadLocalSettings(fs);
  if (!settings.problem.empty()) {
    result.problem = settings.problem;
    return result;
  }
  const int kept = settings.snapshotsKept;
  if (kept == 0) {
    result.turnedOff = true;
    return result;
  }
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  SnapshotInfo& info = result.info;
  info.when = stamp("%Y-%m-%d %H:%M:%S", local);
  info.run = std::string(run);
  const std::string folder = snapshotFolder(dataPath);
  std::error_code error;
  if (fsys::create_directories(folder, error) &&
      !syncFolder(osFolder(dataPath), result.problem))
    return result;
  removeHalfMade(folder);
  const std::string base = stamp("%Y%m%d-%H%M%S", local);
  // Later snapshots of the same second sort after every earlier one, also one dropped since.
  int last = 0;
  for (const auto& entry : fsys::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const std::size_t at = name[0] == '.' ? 1 : 0;
    if (name.compare(at, base.size(), base) != 0) continue;
    const std::string rest = name.substr(at + base.size());
    last = std::max(last, rest.size() > 1 && rest[0] == '-' ? std::atoi(rest.c_str() + 1) : 1);
  }
  info.id = base;
  if (last > 0) {
    char suffix[12];
    std::snprintf(suffix, sizeof suffix, "-%02d", last + 1);
    info.id = base + suffix;
  }
  const fsys::path part = fsys::path(folder) / ("." + info.id + ".part");
  fsys::remove_all(part, error);
  if (!fsys::create_directory(part, error)) {
    result.problem = "the folder " + part.string() + " cannot be made: " + error.message();
    return result;
  }
  std::vector<std::pair<std::string, std::uintmax_t>> files;
  std::vector<std::pair<std::string, std::string>> sources = {{kSystemFileName, kSystemFileName}};
  for (const std::string& name : snapshotDataFiles(dataPath))
    sources.emplace_back(name, (fsys::path(osFolder(dataPath)) / name).string());
  bool ok = true;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const auto& [name, from] = sources[i];
    std::uintmax_t size = 0;
    // The system file is kept apart: a data folder may be the installation folder itself.
    const std::string to = (part / (i == 0 ? std::string(kStoredSystemFile) : name)).string();
    if (!(ok = copyFile(from, to, size, result.problem))) break;
    files.emplace_back(name, size);
    info.bytes += size;
    ++info.files;
  }
  if (ok && !writeText((part / kSnapshotManifestName).string(), manifest(info, files))) {
    ok = false;
    result.problem = "the list of the snapshot cannot be written";
  }
  ok = ok && syncFolder(part.string(), result.problem);
  if (ok) {
    fsys::rename(part, fsys::path(folder) / info.id, error);
    if (error) {
      ok = false;
      result.problem = "the snapshot cannot be named " + info.id + ": " + error.message();
    }
  }
  if (!ok) {
    fsys::remove_all(part, error);
    return result;
  }
  // Named whole, but not yet lasting: a snapshot a crash may take away is no snapshot.
  if (!syncFolder(folder, result.problem)) return result;
  result.taken = true;
  dropOldest(dataPath, kept);
  return result;
}

std::vector<SnapshotInfo> listSnapshots(const std::string& dataPath) {
  std::vector<SnapshotInfo> all;
  removeHalfMade(snapshotFolder(dataPath));
  std::error_code error;
  for (const auto& entry : fsys::directory_iterator(snapshotFolder(dataPath), error)) {
    const std::string id = entry.path().filename().string();
    std::error_code statError;
    if (id.empty() || id[0] == '.' || !entry.is_directory(statError)) continue;
    SnapshotInfo info;
    std::vector<std::pair<std::string, std::uintmax_t>> files;
    if (!readManifest(entry.path().string(), info, files)) continue;
    info.id = id;
    all.push_back(info);
  }
  std::sort(all.begin(), all.end(),
            [](const SnapshotInfo& a, const SnapshotInfo& b) { return a.id < b.id; });
  return all;
}

bool readSnapshot(const std::string& dataPath, const std::string& id,
                  std::vector<SnapshotFile>& files, std::string& problem) {
  const fsys::path folder = fsys::path(snapshotFolder(dataPath)) / id;
  SnapshotInfo info;
  std::vector<std::pair<std::string, std::uintmax_t>> listed;
  if (id.empty() || id[0] == '.' || id.find('/') != std::string::npos ||
      !readManifest(folder.string(), info, listed)) {
    problem = "no snapshot " + id + " (dravctl snapshots lists them)";
    return false;
  }
  files.clear();
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const auto& [name, size] = listed[i];
    SnapshotFile file{name, {}};
    const std::string stored = i == 0 ? std::string(kStoredSystemFile) : name;
    std::string unread;
    if (!readText((folder / stored).string(), file.bytes, unread) || file.bytes.size() != size) {
      problem = "the snapshot " + id + " is not whole: " +
                (notPlainFile((folder / stored).string()).empty()
                     ? name + " is missing or cut short"
                     : stored + " in it is not a plain file");
      return false;
    }
    files.push_back(std::move(file));
  }
  if (files.empty() || files[0].name != kSystemFileName) {
    problem = "the snapshot " + id + " holds no system file";
    return false;
  }
  return true;
}

RestoreResult restoreSnapshot(FileSystem& fs, const std::string& dataPath, const std::string& id) {
  RestoreResult result;
  std::vector<SnapshotFile> files;
  if (!readSnapshot(dataPath, id, files, result.problem)) return result;
  const std::string keptPath = squeeze(decodeSystemRecord(files[0].bytes).dataPathField);
  if (keptPath != dataPath) {
    result.problem = "the snapshot's data path \"" + keptPath + "\" is not the installation's \"" +
                     dataPath + "\"; nothing was restored";
    return result;
  }
  // What stands now is kept first, so that the restore can itself be undone.
  const SnapshotResult before = takeSnapshot(fs, dataPath, "restore");
  if (!before.taken) {
    result.problem = (before.turnedOff ? std::string("no snapshot is kept while snapshots=0")
                                       : "no snapshot could be made: " + before.problem) +
                     "; nothing was restored";
    return result;
  }
  result.before = before.info;
  std::vector<std::string> restored;
  WorkUnit unit(fs, "restore");
  bool ok = unit.begun();
  for (std::size_t i = 0; ok && i < files.size(); ++i) {
    ok = replaceFile(fs, i == 0 ? std::string(kSystemFileName) : dataPath + files[i].name,
                     files[i].bytes);
    if (i > 0) restored.push_back(upperCase(files[i].name));
  }
  for (const std::string& name : snapshotDataFiles(dataPath))
    if (ok && std::find(restored.begin(), restored.end(), upperCase(name)) == restored.end())
      ok = fs.remove(dataPath + name);
  if (!ok || !unit.commit()) {
    result.problem = "the snapshot could not be put back; the files are as they were";
    return result;
  }
  result.restored = true;
  result.files = static_cast<int>(files.size());
  return result;
}

std::string describeSize(std::uintmax_t bytes) {
  char text[32];
  if (bytes < 1024)
    std::snprintf(text, sizeof text, "%ju bytes", bytes);
  else if (bytes < 1024 * 1024)
    std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024);
  else
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024 * 1024));
  return text;
}

}  // namespace drav
