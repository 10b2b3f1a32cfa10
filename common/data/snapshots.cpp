#include "common/data/snapshots.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/text/text.h"
#include "common/data/data_check.h"
#include "common/data/history.h"
#include "common/data/journal.h"
#include "common/data/local_settings.h"
#include "common/data/system_file.h"
#include "common/platform/installation_lock.h"
#include "common/platform/plain_file.h"

namespace drav {
namespace {

// DRAV.SYS of the installation folder, under a name no data file has.
constexpr const char* kStoredSystemFile = "INSTALLATION.SYS";

// The data folder as a path of the file seam ("" is the current folder).
std::string dataFolder(const std::string& dataPath) {
  std::string path = dataPath;
  for (char& c : path)
    if (c == '\\') c = '/';
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path == "." ? "" : path;
}

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string snapshotFolder(const std::string& dataPath) {
  return join(dataFolder(dataPath), kSnapshotFolderName);
}

bool leftOut(const std::string& name) {
  const std::string upper = upperCase(name);
  return upper == kJournalFileName || upper == kLockFileName || upper == kSystemFileName ||
         upper == kLocalSettingsFileName || upper == "LPT1" || upper == "DIRFILE" ||
         upper == kSnapshotManifestName || endsWithUpperCase(name, kBackupSuffix) ||
         upper == kSnapshotFolderName || upper == kHistoryFileName;
}

// "2026-12-25 09:30:12" or "20261225-093012".
std::string stamp(const Moment& at, bool forAnId) {
  char text[40];
  std::snprintf(text, sizeof text, forAnId ? "%04d%02d%02d-%02d%02d%02d" : "%04d-%02d-%02d %02d:%02d:%02d",
                at.date.year, at.date.month, at.date.day, at.time.hour, at.time.minute,
                at.time.second);
  return text;
}

// A new file with `text`, flushed.
bool writeText(FileSystem& disk, const std::string& path, const std::string& text) {
  auto file = disk.open(path, OpenMode::Truncate);
  return file && file->writeAt(0, std::span<const char>(text.data(), text.size())) &&
         file->flush();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> found;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    found.push_back(std::move(line));
  }
  return found;
}

// The manifest: when, before which run, the history's mark, and every file with its size.
std::string manifest(const SnapshotInfo& info,
                     const std::vector<std::pair<std::string, std::uintmax_t>>& files) {
  std::string text = "when=" + info.when + "\r\nrun=" + info.run + "\r\n";
  if (info.historyMark >= 0) text += "history=" + std::to_string(info.historyMark) + "\r\n";
  for (const auto& [name, size] : files)
    text += "file=" + std::to_string(size) + " " + name + "\r\n";
  return text;
}

// The history's mark of a manifest line; -1 (no mark) unless it is a number, so that a damaged
// line never rewinds the history further than the snapshot.
long long markOf(const std::string& text) {
  if (text.empty() || text.size() > 18 ||
      text.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::stoll(text);
}

bool readManifest(FileSystem& disk, const std::string& folder, SnapshotInfo& info,
                  std::vector<std::pair<std::string, std::uintmax_t>>& files) {
  std::string text;
  if (!readWholeFile(disk, join(folder, kSnapshotManifestName), text)) return false;
  for (const std::string& line : lines(text)) {
    if (line.rfind("when=", 0) == 0)
      info.when = line.substr(5);
    else if (line.rfind("run=", 0) == 0)
      info.run = line.substr(4);
    else if (line.rfind("history=", 0) == 0)
      info.historyMark = markOf(line.substr(8));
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

// What the check found when the snapshot was taken: its first finding, and how many more, and
// the files of the findings.
void readUnsound(FileSystem& disk, const std::string& folder, SnapshotInfo& info) {
  std::string text;
  if (!readWholeFile(disk, join(folder, kSnapshotUnsoundName), text)) return;
  const std::vector<std::string> found = lines(text);
  if (found.empty()) return;
  info.unsound = found[0];
  if (const std::size_t more = found.size() - 1; more > 0)
    info.unsound += " (and " + std::to_string(more) + " more finding" + (more == 1 ? ")" : "s)");
  std::vector<std::string> files;
  for (const std::string& line : found) {
    const std::string file = line.substr(0, line.find(": "));
    if (std::find(files.begin(), files.end(), file) != files.end()) continue;
    files.push_back(file);
    info.unsoundFiles += (files.size() == 1 ? "" : ", ") + file;
  }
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
void removeHalfMade(FileSystem& disk, const std::string& folder) {
  LockHolder holder;
  if (installationInUse("", holder)) return;
  for (const std::string& name : disk.listFolders(folder))
    if (halfMade(name)) disk.removeFolder(join(folder, name));
}

void dropOldest(FileSystem& disk, const std::string& dataPath, int kept) {
  std::vector<SnapshotInfo> all = listSnapshots(disk, dataPath);
  for (std::size_t i = 0; i + static_cast<std::size_t>(kept) < all.size(); ++i)
    disk.removeFolder(join(snapshotFolder(dataPath), all[i].id));
}

// The ID of a new snapshot taken at `base`: later ones of the same second sort after every
// earlier one, also one dropped since.
std::string newId(FileSystem& disk, const std::string& folder, const std::string& base) {
  int last = 0;
  for (const std::string& name : disk.listFolders(folder)) {
    const std::size_t at = name[0] == '.' ? 1 : 0;
    if (name.compare(at, base.size(), base) != 0) continue;
    const std::string rest = name.substr(at + base.size());
    last = std::max(last, rest.size() > 1 && rest[0] == '-' ? std::atoi(rest.c_str() + 1) : 1);
  }
  if (last == 0) return base;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "-%02d", last + 1);
  return base + suffix;
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return upperCase(slash == std::string::npos ? path : path.substr(slash + 1));
}

// What dravctl check finds in the files the snapshot holds (`held`, by name), one finding a
// line; "" when they are sound. A file that is not there is not kept unsound.
std::string findings(FileSystem& disk, const std::vector<std::string>& held) {
  std::string text;
  for (const Finding& finding : checkInstallation(disk).findings) {
    if (finding.warning) continue;  // a value the screens take leaves the files sound
    const std::string name = baseName(finding.file);
    if (std::find(held.begin(), held.end(), name) != held.end())
      text += describeFinding(finding) + "\r\n";
  }
  return text;
}

// Fills the half-made snapshot `part`: the files, what the check found, the manifest; each on
// the disk before the folder is named whole. False, with `problem`, at the first that fails.
bool fillSnapshot(FileSystem& disk, const std::string& dataPath, const std::string& part,
                  SnapshotInfo& info, std::string& problem) {
  std::vector<std::pair<std::string, std::uintmax_t>> files;
  std::vector<std::pair<std::string, std::string>> sources = {{kSystemFileName, kSystemFileName}};
  for (const std::string& name : snapshotDataFiles(disk, dataPath))
    sources.emplace_back(name, join(dataFolder(dataPath), name));
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const auto& [name, from] = sources[i];
    // The system file is kept apart: a data folder may be the installation folder itself.
    const std::string to = join(part, i == 0 ? std::string(kStoredSystemFile) : name);
    if (!disk.copyFile(from, to)) {
      problem = notPlainFile(PosixFileSystem::resolve(from), from);
      if (problem.empty()) problem = from + " cannot be copied into the snapshot";
      return false;
    }
    std::uintmax_t size = 0;
    if (auto copied = disk.open(to, OpenMode::Read)) size = static_cast<std::uintmax_t>(copied->size());
    files.emplace_back(name, size);
    info.bytes += size;
    ++info.files;
  }
  std::vector<std::string> held;
  for (const auto& file : files) held.push_back(upperCase(file.first));
  const std::string found = findings(disk, held);
  if (!found.empty() && !writeText(disk, join(part, kSnapshotUnsoundName), found)) {
    problem = "the findings of the check cannot be written into the snapshot";
    return false;
  }
  readUnsound(disk, part, info);
  if (!writeText(disk, join(part, kSnapshotManifestName), manifest(info, files))) {
    problem = "the list of the snapshot cannot be written";
    return false;
  }
  if (!disk.syncFolder(part)) {
    problem = "the folder " + part + " cannot be synced";
    return false;
  }
  return true;
}

// Rewinds the history, within the restore's unit, to the mark of snapshot `id`. A snapshot made
// while the history was kept in the snapshots has no mark: the history is left as it stands (its
// older copy is not put back) and rewound to the newest audit record that copy holds.
bool rewindTo(FileSystem& engine, FileSystem& disk, const std::string& dataPath,
              const std::string& id, std::string& problem) {
  const std::string folder = join(snapshotFolder(dataPath), id);
  SnapshotInfo info;
  std::vector<std::pair<std::string, std::uintmax_t>> listed;
  if (!readManifest(disk, folder, info, listed)) return false;
  long long mark = info.historyMark;
  if (mark < 0 && disk.exists(join(folder, kHistoryFileName)))
    mark = historyMark(disk, join(folder, ""));
  return mark < 0 || rewindHistory(engine, dataPath, mark, id, problem);
}

}  // namespace

std::vector<std::string> snapshotDataFiles(FileSystem& disk, const std::string& dataPath) {
  std::vector<std::string> names;
  for (const std::string& name : disk.list(dataFolder(dataPath)))
    if (!leftOut(name)) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

SnapshotResult takeSnapshot(FileSystem& disk, Clock& clock, const std::string& dataPath,
                            std::string_view run) {
  SnapshotResult result;
  const LocalSettings settings = loadLocalSettings(disk);
  if (!settings.problem.empty()) {
    result.problem = settings.problem;
    return result;
  }
  const int kept = settings.snapshotsKept;
  if (kept == 0) {
    result.turnedOff = true;
    return result;
  }
  const Moment now = clock.now();
  SnapshotInfo& info = result.info;
  info.when = stamp(now, false);
  info.run = std::string(run);
  info.historyMark = historyMark(disk, dataPath);
  const std::string folder = snapshotFolder(dataPath);
  // A snapshot folder made now must last as the snapshot in it must.
  if (!disk.isFolder(folder) && disk.makeFolders(folder) &&
      !disk.syncFolder(dataFolder(dataPath))) {
    result.problem = "the folder " + dataFolder(dataPath) + " cannot be synced";
    return result;
  }
  removeHalfMade(disk, folder);
  info.id = newId(disk, folder, stamp(now, true));
  const std::string part = join(folder, "." + info.id + ".part");
  disk.removeFolder(part);
  if (!disk.makeFolders(part)) {
    result.problem = "the folder " + part + " cannot be made";
    return result;
  }
  bool ok = fillSnapshot(disk, dataPath, part, info, result.problem);
  if (ok && !disk.rename(part, join(folder, info.id))) {
    ok = false;
    result.problem = "the snapshot cannot be named " + info.id;
  }
  if (!ok) {
    disk.removeFolder(part);
    return result;
  }
  // Named whole, but not yet lasting: a snapshot a crash may take away is no snapshot.
  if (!disk.syncFolder(folder)) {
    result.problem = "the folder " + folder + " cannot be synced";
    return result;
  }
  result.taken = true;
  dropOldest(disk, dataPath, kept);
  return result;
}

std::vector<SnapshotInfo> listSnapshots(FileSystem& disk, const std::string& dataPath) {
  std::vector<SnapshotInfo> all;
  const std::string folder = snapshotFolder(dataPath);
  removeHalfMade(disk, folder);
  for (const std::string& id : disk.listFolders(folder)) {
    if (id.empty() || id[0] == '.') continue;
    SnapshotInfo info;
    std::vector<std::pair<std::string, std::uintmax_t>> files;
    if (!readManifest(disk, join(folder, id), info, files)) continue;
    info.id = id;
    readUnsound(disk, join(folder, id), info);
    all.push_back(info);
  }
  std::sort(all.begin(), all.end(),
            [](const SnapshotInfo& a, const SnapshotInfo& b) { return a.id < b.id; });
  return all;
}

bool readSnapshot(FileSystem& disk, const std::string& dataPath, const std::string& id,
                  std::vector<SnapshotFile>& files, std::string& problem) {
  const std::string folder = join(snapshotFolder(dataPath), id);
  SnapshotInfo info;
  std::vector<std::pair<std::string, std::uintmax_t>> listed;
  if (id.empty() || id[0] == '.' || id.find_first_of("/\\") != std::string::npos ||
      !readManifest(disk, folder, info, listed)) {
    problem = "no snapshot " + id + " (dravctl snapshots lists them)";
    return false;
  }
  files.clear();
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const auto& [name, size] = listed[i];
    if (upperCase(name) == kHistoryFileName) continue;  // an older snapshot's: see rewindTo
    SnapshotFile file{name, {}};
    const std::string stored = join(folder, i == 0 ? std::string(kStoredSystemFile) : name);
    if (!readWholeFile(disk, stored, file.bytes) || file.bytes.size() != size) {
      // A name there that does not open is no plain file (a FIFO put in its place).
      const bool notPlain = file.bytes.empty() && disk.exists(stored) && !disk.open(stored, OpenMode::Read);
      problem = "the snapshot " + id + " is not whole: " +
                (notPlain ? (i == 0 ? std::string(kStoredSystemFile) : name) + " in it is not a plain file"
                          : name + " is missing or cut short");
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

RestoreResult restoreSnapshot(FileSystem& engine, FileSystem& disk, Clock& clock,
                              const std::string& dataPath, const std::string& id) {
  RestoreResult result;
  std::vector<SnapshotFile> files;
  if (!readSnapshot(disk, dataPath, id, files, result.problem)) return result;
  const std::string keptPath = squeeze(decodeSystemRecord(files[0].bytes).dataPathField);
  if (keptPath != dataPath) {
    result.problem = "the snapshot's data path \"" + keptPath + "\" is not the installation's \"" +
                     dataPath + "\"; nothing was restored";
    return result;
  }
  // What stands now is kept first, so that the restore can itself be undone.
  const SnapshotResult before = takeSnapshot(disk, clock, dataPath, "restore");
  if (!before.taken) {
    result.problem = (before.turnedOff ? std::string("no snapshot is kept while snapshots=0")
                                       : "no snapshot could be made: " + before.problem) +
                     "; nothing was restored";
    return result;
  }
  result.before = before.info;
  std::vector<std::string> restored;
  WorkUnit unit(engine, "restore");
  bool ok = unit.begun();
  for (std::size_t i = 0; ok && i < files.size(); ++i) {
    ok = replaceFile(engine, i == 0 ? std::string(kSystemFileName) : dataPath + files[i].name,
                     files[i].bytes);
    if (i > 0) restored.push_back(upperCase(files[i].name));
  }
  for (const std::string& name : snapshotDataFiles(disk, dataPath))
    if (ok && std::find(restored.begin(), restored.end(), upperCase(name)) == restored.end())
      ok = engine.remove(dataPath + name);
  std::string historyProblem;
  if (ok) ok = rewindTo(engine, disk, dataPath, id, historyProblem);
  if (!ok || !unit.commit()) {
    result.problem = "the snapshot could not be put back; the files are as they were" +
                     (historyProblem.empty() ? "" : " (" + historyProblem + ")");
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
