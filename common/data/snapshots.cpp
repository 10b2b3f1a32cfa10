#include "common/data/snapshots.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "common/text/text.h"
#include "common/data/data_check.h"
#include "common/data/history.h"
#include "common/data/journal.h"
#include "common/data/local_settings.h"
#include "common/data/sha256.h"
#include "common/data/system_file.h"
#include "common/platform/installation_lock.h"
#include "common/platform/plain_file.h"

namespace drav {
namespace {

// DRAV.SYS of the installation folder, under a name no data file has.
constexpr const char* kStoredSystemFile = "INSTALLATION.SYS";

// A 64-bit checksum of a file's bytes, the same however they are split into blocks: four lanes
// of 8-byte words, multiplied and rotated, then mixed with the length. It finds a file changed,
// cut or left half-written, not a file forged to match.
class Checksum {
 public:
  void add(std::string_view bytes) {
    length_ += bytes.size();
    if (held_ > 0) {
      const std::size_t taken = std::min(bytes.size(), kStripe - held_);
      std::memcpy(stripe_ + held_, bytes.data(), taken);
      held_ += taken;
      bytes.remove_prefix(taken);
      if (held_ < kStripe) return;
      mixStripe(stripe_);
      held_ = 0;
    }
    while (bytes.size() >= kStripe) {
      mixStripe(bytes.data());
      bytes.remove_prefix(kStripe);
    }
    std::memcpy(stripe_, bytes.data(), bytes.size());
    held_ = bytes.size();
  }
  // 16 hex digits.
  std::string text() const {
    std::uint64_t h = std::rotl(lanes_[0], 1) + std::rotl(lanes_[1], 7) + std::rotl(lanes_[2], 12) +
                      std::rotl(lanes_[3], 18) + length_ * kPrime3;
    for (std::size_t at = 0; at < held_; ++at)
      h = std::rotl(h ^ (static_cast<unsigned char>(stripe_[at]) * kPrime3), 11) * kPrime1;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
  }

 private:
  static constexpr std::size_t kStripe = 32;
  static constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
  static constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
  static constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;
  static std::uint64_t little(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
  }
  void mixStripe(const char* at) {
    for (int lane = 0; lane < 4; ++lane)
      lanes_[lane] = std::rotl(lanes_[lane] + little(at + 8 * lane) * kPrime2, 31) * kPrime1;
  }
  std::uint64_t lanes_[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  char stripe_[kStripe] = {};
  std::size_t held_ = 0;
  std::uint64_t length_ = 0;
};

std::string checksumOf(std::string_view bytes) {
  Checksum sum;
  sum.add(bytes);
  return sum.text();
}

// A file's size and checksum, as a snapshot's list keeps them.
struct FileSum {
  std::uintmax_t size = 0;
  std::string checksum;
  friend bool operator==(const FileSum&, const FileSum&) = default;
};

// Reads a file a block at a time into `buffer`, handing each block to `take` (false stops);
// false when the file cannot be opened or `take` stopped.
template <typename Take>
bool eachBlock(FileSystem& disk, const std::string& path, std::vector<char>& buffer, Take take) {
  auto file = disk.open(path, OpenMode::Read);
  if (!file) return false;
  for (std::int64_t at = 0;;) {
    const std::size_t got = file->readAt(at, std::span<char>(buffer.data(), buffer.size()));
    if (got == 0) return true;
    if (!take(at, std::string_view(buffer.data(), got))) return false;
    at += static_cast<std::int64_t>(got);
  }
}

// The size and checksum of a file, read a block at a time; false when it cannot be opened.
bool sumOfFile(FileSystem& disk, const std::string& path, std::vector<char>& buffer, FileSum& sum) {
  Checksum checksum;
  sum.size = 0;
  const bool read = eachBlock(disk, path, buffer, [&](std::int64_t, std::string_view bytes) {
    checksum.add(bytes);
    sum.size += bytes.size();
    return true;
  });
  sum.checksum = checksum.text();
  return read;
}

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

// A new file with `text`, not synced (the snapshot is synced whole).
bool writeText(FileSystem& disk, const std::string& path, const std::string& text) {
  auto file = disk.open(path, OpenMode::Truncate);
  return file && file->writeAt(0, std::span<const char>(text.data(), text.size()));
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

// A file a snapshot holds, as its list names it.
struct ListedFile {
  std::string name;
  FileSum sum;  // no checksum in a list made before they were kept
};

// The manifest: when, before which run, the history's mark, and every file with its size and
// checksum ("file=SIZE:CHECKSUM NAME").
std::string manifest(const SnapshotInfo& info, const std::vector<ListedFile>& files) {
  std::string text = "when=" + info.when + "\r\nrun=" + info.run + "\r\n";
  if (info.historyMark >= 0) text += "history=" + std::to_string(info.historyMark) + "\r\n";
  for (const ListedFile& file : files)
    text += "file=" + std::to_string(file.sum.size) + ":" + file.sum.checksum + " " + file.name +
            "\r\n";
  return text;
}

// The list with its own checksum last, so that a list cut or changed is found too.
constexpr std::string_view kListSum = "sum=";
std::string sealed(const std::string& text) {
  return text + std::string(kListSum) + checksumOf(text) + "\r\n";
}

enum class ListState { Missing, Damaged, Read };

// The history's mark of a manifest line; -1 (no mark) unless it is a number, so that a damaged
// line never rewinds the history further than the snapshot.
long long markOf(const std::string& text) {
  if (text.empty() || text.size() > 18 ||
      text.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::stoll(text);
}

ListState readManifest(FileSystem& disk, const std::string& folder, SnapshotInfo& info,
                       std::vector<ListedFile>& files) {
  std::string text;
  if (!readWholeFile(disk, join(folder, kSnapshotManifestName), text)) return ListState::Missing;
  bool summed = false;  // a list with checksums ends in its own
  bool sealedWhole = false;
  std::size_t lineStart = 0;
  for (const std::string& line : lines(text)) {
    const std::size_t start = lineStart;
    const std::size_t end = text.find('\n', start);
    lineStart = end == std::string::npos ? text.size() : end + 1;
    if (sealedWhole) return ListState::Damaged;  // nothing follows the list's checksum
    if (line.rfind("when=", 0) == 0)
      info.when = line.substr(5);
    else if (line.rfind("run=", 0) == 0)
      info.run = line.substr(4);
    else if (line.rfind("history=", 0) == 0)
      info.historyMark = markOf(line.substr(8));
    else if (line.rfind("file=", 0) == 0) {
      const std::size_t blank = line.find(' ');
      if (blank == std::string::npos) return ListState::Damaged;
      const std::string sizeAndSum = line.substr(5, blank - 5);
      const std::size_t colon = sizeAndSum.find(':');
      ListedFile file{line.substr(blank + 1), {}};
      file.sum.size = std::strtoull(sizeAndSum.substr(0, colon).c_str(), nullptr, 10);
      if (colon != std::string::npos) {
        file.sum.checksum = sizeAndSum.substr(colon + 1);
        summed = true;
      }
      info.bytes += file.sum.size;
      ++info.files;
      files.push_back(std::move(file));
    } else if (line.rfind(kListSum, 0) == 0) {
      if (line.substr(kListSum.size()) != checksumOf(std::string_view(text).substr(0, start)))
        return ListState::Damaged;
      sealedWhole = true;
    }
  }
  if (summed && !sealedWhole) return ListState::Damaged;
  return info.when.empty() ? ListState::Damaged : ListState::Read;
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

// "20261225-093012", or "20261225-093012-02" for a later one of the same second.
bool snapshotId(const std::string& id) {
  auto digits = [&](std::size_t from, std::size_t count) {
    if (from + count > id.size()) return false;
    for (std::size_t i = from; i < from + count; ++i)
      if (id[i] < '0' || id[i] > '9') return false;
    return true;
  };
  if (id.size() < 15 || !digits(0, 8) || id[8] != '-' || !digits(9, 6)) return false;
  if (id.size() == 15) return true;
  return id.size() > 16 && id[15] == '-' && digits(16, id.size() - 16);
}

// A snapshot is made as ".ID.part" and renamed to ID when whole; a program killed meanwhile
// leaves the half-made folder behind.
bool halfMade(const std::string& name) {
  constexpr std::string_view kPart = ".part";
  if (name.size() < 1 + 15 + kPart.size() || name[0] != '.' || !name.ends_with(kPart)) return false;
  return snapshotId(name.substr(1, name.size() - 1 - kPart.size()));
}

// Removes the half-made snapshots, only while no other process holds the installation: one that
// does may be making its snapshot now.
void removeHalfMade(FileSystem& disk, const std::string& folder) {
  LockHolder holder;
  if (installationInUse("", holder)) return;
  for (const std::string& name : disk.listFolders(folder))
    if (halfMade(name)) disk.removeFolder(join(folder, name));
}

// The name a snapshot keeps a file under: DRAV.SYS apart, as a data folder may be the
// installation folder itself.
std::string storedName(const ListedFile& file, std::size_t index) {
  return index == 0 ? std::string(kStoredSystemFile) : file.name;
}

// "" when each file of the list is in `folder` with its size (and, checking the contents, its
// checksum); otherwise why the snapshot is not whole.
std::string notWholeReason(FileSystem& disk, const std::string& folder,
                           const std::vector<ListedFile>& files, SnapshotCheck check,
                           std::vector<char>& buffer) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string stored = join(folder, storedName(files[i], i));
    FileSum found;
    bool opened = false;
    if (check == SnapshotCheck::Contents && !files[i].sum.checksum.empty()) {
      opened = sumOfFile(disk, stored, buffer, found);
    } else if (auto file = disk.open(stored, OpenMode::Read)) {
      opened = true;
      found = {static_cast<std::uintmax_t>(file->size()), files[i].sum.checksum};
    }
    // A name there that does not open is no plain file (a FIFO put in its place).
    if (!opened && disk.exists(stored))
      return storedName(files[i], i) + " in it is not a plain file";
    if (!opened || found.size != files[i].sum.size) return files[i].name + " is missing or cut short";
    if (found.checksum != files[i].sum.checksum)
      return files[i].name + " in it has changed since it was taken";
  }
  if (files.empty() || files[0].name != kSystemFileName) return "it holds no system file";
  return "";
}

// A snapshot folder and what its list says.
struct StoredSnapshot {
  std::string folder;
  SnapshotInfo info;
  std::vector<ListedFile> files;
};

// Reads the list of snapshot folder `id` and checks its files against it; false when the folder
// is no snapshot at all (no list, a name that is no ID). One that is not whole says why in
// `info.notWhole`.
bool readStored(FileSystem& disk, const std::string& dataPath, const std::string& id,
                SnapshotCheck check, std::vector<char>& buffer, StoredSnapshot& kept) {
  kept.folder = join(snapshotFolder(dataPath), id);
  kept.info = {};
  kept.files.clear();
  const ListState state = readManifest(disk, kept.folder, kept.info, kept.files);
  kept.info.id = id;
  // An older snapshot's copy of the history is never put back (see rewindTo).
  std::erase_if(kept.files,
                [](const ListedFile& file) { return upperCase(file.name) == kHistoryFileName; });
  if (state == ListState::Missing && !snapshotId(id)) return false;
  if (state != ListState::Read) {
    const bool there = disk.exists(join(kept.folder, kSnapshotManifestName));
    kept.info.notWhole = std::string("its list ") + kSnapshotManifestName +
                         (state == ListState::Damaged ? " is damaged"
                          : there                     ? " is not a plain file"
                                                      : " is missing");
    return true;
  }
  readUnsound(disk, kept.folder, kept.info);
  kept.info.notWhole = notWholeReason(disk, kept.folder, kept.files, check, buffer);
  return true;
}

// Drops the snapshots that are not whole (none can be restored) and the oldest whole ones beyond
// the number kept.
void dropOldest(FileSystem& disk, const std::string& dataPath, int kept) {
  const SnapshotListing all = scanSnapshots(disk, dataPath, SnapshotCheck::Sizes);
  for (const SnapshotInfo& torn : all.notWhole)
    if (snapshotId(torn.id)) disk.removeFolder(join(snapshotFolder(dataPath), torn.id));
  for (std::size_t i = 0; i + static_cast<std::size_t>(kept) < all.whole.size(); ++i)
    disk.removeFolder(join(snapshotFolder(dataPath), all.whole[i].id));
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
  return upperCase(fileNameOf(path));
}

// What dravctl check finds in the files the snapshot holds (`held`, by name), one finding a
// line; "" when they are sound. A file that is not there is not kept unsound.
std::string findings(const CheckResult& check, const std::vector<std::string>& held) {
  std::string text;
  for (const Finding& finding : check.findings) {
    if (finding.warning) continue;  // a value the screens take leaves the files sound
    const std::string name = baseName(finding.file);
    if (std::find(held.begin(), held.end(), name) != held.end())
      text += describeFinding(finding) + "\r\n";
  }
  return text;
}

// The sums of the files the check read whole, taken from its own reads: the snapshot's list and
// the SHA-256 the run's history takes before it, so that no file is read for them again.
class SumsOfReads : public CheckReads {
 public:
  void block(const std::string& path, std::string_view bytes) override {
    Reading& reading = reading_[path];
    reading.checksum.add(bytes);
    reading.sha.add(bytes);
  }
  void finished(const std::string& path, std::int64_t size, bool whole) override {
    auto at = reading_.find(path);
    if (at == reading_.end()) {
      if (!whole) return;
      at = reading_.try_emplace(path).first;  // an empty file: no block
    }
    if (whole) done_[path] = {{static_cast<std::uintmax_t>(size), at->second.checksum.text()},
                              at->second.sha.hex()};
    reading_.erase(at);
  }
  // The sum of the file the check read at `path`, if it read it whole.
  const FileSum* sum(const std::string& path) const {
    const auto at = done_.find(path);
    return at == done_.end() ? nullptr : &at->second.sum;
  }
  std::vector<FileHashBefore> hashes() const {
    std::vector<FileHashBefore> all;
    for (const auto& [path, done] : done_)
      all.push_back({path, static_cast<std::int64_t>(done.sum.size), done.sha256});
    return all;
  }

 private:
  struct Reading {
    Checksum checksum;
    Sha256OnThread sha;  // hashed beside the check's own work on the bytes
  };
  struct Done {
    FileSum sum;
    std::string sha256;
  };
  std::map<std::string, Reading> reading_;
  std::map<std::string, Done> done_;
};

// Fills the half-made snapshot `part`: the files, each with its size and checksum, what the
// check found, the list. The files are copied first, so that the disk writes the copies while
// the check reads the files; the check's reads give the sums (of the files as copied: the
// installation is held, nothing changes them meanwhile); a file it did not read whole is read
// for its sum. Nothing is synced here: the caller syncs the snapshot whole. False, with
// `problem`, at the first that fails.
bool fillSnapshot(FileSystem& disk, const std::string& dataPath, const std::string& part,
                  const SnapshotSizes& sizes, SnapshotInfo& info,
                  std::vector<FileHashBefore>& hashes, std::string& problem) {
  std::vector<std::pair<std::string, std::string>> sources = {{kSystemFileName, kSystemFileName}};
  for (const std::string& name : snapshotDataFiles(disk, dataPath))
    sources.emplace_back(name, join(dataFolder(dataPath), name));
  const auto cannotCopy = [&](const std::string& from) {
    problem = notPlainFile(PosixFileSystem::resolve(from), from);
    if (problem.empty()) problem = from + " cannot be copied into the snapshot";
    return false;
  };
  std::vector<ListedFile> files;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    ListedFile file{sources[i].first, {}};
    if (!disk.copyFileUnsynced(sources[i].second, join(part, storedName(file, i))))
      return cannotCopy(sources[i].second);
    files.push_back(std::move(file));
  }
  SumsOfReads reads;
  const CheckResult check = checkInstallation(disk, &reads);
  std::vector<char> buffer(std::max<std::size_t>(sizes.block, 1));
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::string& from = sources[i].second;
    ListedFile& file = files[i];
    // The sum is of the file copied (read where it is cached, a clone's blocks may not be).
    bool summed = true;
    if (const FileSum* read = reads.sum(from))
      file.sum = *read;
    else
      summed = sumOfFile(disk, from, buffer, file.sum);
    if (summed) {
      auto copy = disk.open(join(part, storedName(file, i)), OpenMode::Read);
      summed = copy && static_cast<std::uintmax_t>(copy->size()) == file.sum.size;
    }
    if (!summed) return cannotCopy(from);
    info.bytes += file.sum.size;
    ++info.files;
  }
  std::vector<std::string> held;
  for (const ListedFile& file : files) held.push_back(upperCase(file.name));
  const std::string found = findings(check, held);
  if (!found.empty() && !writeText(disk, join(part, kSnapshotUnsoundName), found)) {
    problem = "the findings of the check cannot be written into the snapshot";
    return false;
  }
  readUnsound(disk, part, info);
  if (!writeText(disk, join(part, kSnapshotManifestName), sealed(manifest(info, files)))) {
    problem = "the list of the snapshot cannot be written";
    return false;
  }
  hashes = reads.hashes();
  return true;
}

// A snapshot made and synced whole, under its ID; false, with `problem`, when none was made. Not
// rotated: the caller drops the oldest when it is done with them.
bool makeSnapshot(FileSystem& disk, Clock& clock, const std::string& dataPath,
                  std::string_view run, const SnapshotSizes& sizes, SnapshotInfo& info,
                  std::vector<FileHashBefore>& hashes, std::string& problem) {
  const Moment now = clock.now();
  info.when = stamp(now, false);
  info.run = std::string(run);
  info.historyMark = historyMark(disk, dataPath);
  const std::string folder = snapshotFolder(dataPath);
  // A snapshot folder made now lasts with the snapshot: the sync below is of the whole disk.
  if (!disk.isFolder(folder) && !disk.makeFolders(folder)) {
    problem = "the folder " + folder + " cannot be made";
    return false;
  }
  removeHalfMade(disk, folder);
  info.id = newId(disk, folder, stamp(now, true));
  const std::string part = join(folder, "." + info.id + ".part");
  disk.removeFolder(part);
  if (!disk.makeFolders(part)) {
    problem = "the folder " + part + " cannot be made";
    return false;
  }
  bool ok = fillSnapshot(disk, dataPath, part, sizes, info, hashes, problem);
  // Every file of it on the disk in one sync, before it is named: a snapshot that is named is
  // whole after any crash.
  if (ok && !disk.syncFileSystem(part)) {
    ok = false;
    problem = "the snapshot cannot be synced to the disk";
  }
  // The rename makes the name last (a sync of the snapshot folder).
  if (ok && !disk.rename(part, join(folder, info.id))) {
    ok = false;
    problem = "the snapshot cannot be named " + info.id;
  }
  if (!ok) disk.removeFolder(part);
  return ok;
}

// The settings' say and a snapshot made, not rotated: `kept` is how many the settings keep.
SnapshotResult snapshotUnrotated(FileSystem& disk, Clock& clock, const std::string& dataPath,
                                 std::string_view run, const SnapshotSizes& sizes, int& kept) {
  SnapshotResult result;
  const LocalSettings settings = loadLocalSettings(disk);
  kept = settings.snapshotsKept;
  if (!settings.problem.empty()) {
    result.problem = settings.problem;
    return result;
  }
  if (kept == 0) {
    result.turnedOff = true;
    return result;
  }
  result.taken =
      makeSnapshot(disk, clock, dataPath, run, sizes, result.info, result.hashesBefore, result.problem);
  if (!result.taken) result.hashesBefore.clear();
  return result;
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
                            std::string_view run, const SnapshotSizes& sizes) {
  int kept = 0;
  SnapshotResult result = snapshotUnrotated(disk, clock, dataPath, run, sizes, kept);
  if (result.taken) dropOldest(disk, dataPath, kept);
  return result;
}

SnapshotListing scanSnapshots(FileSystem& disk, const std::string& dataPath, SnapshotCheck check,
                              const SnapshotSizes& sizes) {
  SnapshotListing listing;
  const std::string folder = snapshotFolder(dataPath);
  removeHalfMade(disk, folder);
  std::vector<char> buffer(check == SnapshotCheck::Contents ? std::max<std::size_t>(sizes.block, 1) : 0);
  for (const std::string& id : disk.listFolders(folder)) {
    if (id.empty() || id[0] == '.') continue;
    StoredSnapshot kept;
    if (!readStored(disk, dataPath, id, check, buffer, kept)) continue;
    (kept.info.notWhole.empty() ? listing.whole : listing.notWhole).push_back(kept.info);
  }
  auto byId = [](const SnapshotInfo& a, const SnapshotInfo& b) { return a.id < b.id; };
  std::sort(listing.whole.begin(), listing.whole.end(), byId);
  std::sort(listing.notWhole.begin(), listing.notWhole.end(), byId);
  return listing;
}

std::vector<SnapshotInfo> listSnapshots(FileSystem& disk, const std::string& dataPath) {
  return scanSnapshots(disk, dataPath, SnapshotCheck::Sizes).whole;
}

namespace {

// Snapshot `id` read and checked whole as far as `check` goes; false, with `problem`, when it is
// missing or not whole.
bool openSnapshot(FileSystem& disk, const std::string& dataPath, const std::string& id,
                  SnapshotCheck check, std::vector<char>& buffer, StoredSnapshot& kept,
                  std::string& problem) {
  if (id.empty() || id[0] == '.' || id.find_first_of("/\\") != std::string::npos ||
      !disk.isFolder(join(snapshotFolder(dataPath), id)) ||
      !readStored(disk, dataPath, id, check, buffer, kept)) {
    problem = "no snapshot " + id + " (dravctl snapshots lists them)";
    return false;
  }
  if (!kept.info.notWhole.empty()) {
    problem = "the snapshot " + id + " is not whole: " + kept.info.notWhole;
    return false;
  }
  return true;
}

// What the snapshot's file `index` puts back, as the file engine and the disk name it.
std::string targetOf(const std::string& dataPath, const ListedFile& file, std::size_t index) {
  return index == 0 ? std::string(kSystemFileName) : dataPath + file.name;
}

// Reads the snapshot's file `stored` against its checksum, and compares it with the file at
// `path` as it goes, a block at a time: `same` when that holds exactly its bytes. "" when it
// matches its list; otherwise why the snapshot is not whole.
std::string checkAndCompare(FileSystem& disk, const std::string& stored, const std::string& path,
                            const ListedFile& file, std::vector<char>& ours,
                            std::vector<char>& theirs, bool& same) {
  auto live = disk.open(path, OpenMode::Read);
  same = live && static_cast<std::uintmax_t>(live->size()) == file.sum.size;
  Checksum checksum;
  std::uintmax_t read = 0;
  const bool opened = eachBlock(disk, stored, theirs, [&](std::int64_t at, std::string_view bytes) {
    checksum.add(bytes);
    read += bytes.size();
    if (same) {
      const std::size_t got = live->readAt(at, std::span<char>(ours.data(), bytes.size()));
      same = got == bytes.size() && std::memcmp(ours.data(), bytes.data(), got) == 0;
    }
    return true;
  });
  same = same && read == file.sum.size;
  if (!opened || read != file.sum.size) return file.name + " is missing or cut short";
  if (!file.sum.checksum.empty() && checksum.text() != file.sum.checksum)
    return file.name + " in it has changed since it was taken";
  return "";
}

// Writes the snapshot's file `stored` into `target` through the engine, in place, a block at a
// time: only the blocks that differ are written (the engine journals just those pages), the file
// is cut where the snapshot's ends, and one that is gone is made again. No name changes, so the
// unit's commit is its only sync. False, with `problem`, when a write failed or the bytes read
// are not those of the list (the snapshot changed since it was checked).
bool putBack(FileSystem& engine, FileSystem& disk, const std::string& stored,
             const std::string& target, const ListedFile& file, std::vector<char>& buffer,
             std::vector<char>& other, std::string& problem) {
  auto out = engine.open(target, OpenMode::ReadWrite);
  if (!out) return false;
  const std::int64_t oldSize = out->size();
  Checksum checksum;
  std::uintmax_t written = 0;
  bool ok = eachBlock(disk, stored, buffer, [&](std::int64_t at, std::string_view bytes) {
    checksum.add(bytes);
    written += bytes.size();
    if (at < oldSize &&
        out->readAt(at, std::span<char>(other.data(), bytes.size())) == bytes.size() &&
        std::memcmp(other.data(), bytes.data(), bytes.size()) == 0)
      return true;
    return out->writeAt(at, std::span<const char>(bytes.data(), bytes.size()));
  });
  if (ok && (written != file.sum.size ||
             (!file.sum.checksum.empty() && checksum.text() != file.sum.checksum))) {
    problem = file.name + " in the snapshot changed while it was put back";
    return false;
  }
  if (ok && oldSize > static_cast<std::int64_t>(written))
    ok = out->truncate(static_cast<std::int64_t>(written));
  return ok && out->flush();
}

// Rewinds the history, within the restore's unit, to the mark of snapshot `kept`. A snapshot made
// while the history was kept in the snapshots has no mark: the history is left as it stands (its
// older copy is not put back) and rewound to the newest audit record that copy holds.
bool rewindTo(FileSystem& engine, FileSystem& disk, const std::string& dataPath,
              const StoredSnapshot& kept, std::string& problem) {
  long long mark = kept.info.historyMark;
  if (mark < 0 && disk.exists(join(kept.folder, kHistoryFileName)))
    mark = historyMark(disk, join(kept.folder, ""));
  return mark < 0 || rewindHistory(engine, dataPath, mark, kept.info.id, problem);
}

// In one unit of work: every file of the snapshot not `same` put back, the data files made since
// removed, the history rewound. False, with `notWhole` when the snapshot changed meanwhile, or
// `historyProblem`, when nothing was.
bool putBackAll(FileSystem& engine, FileSystem& disk, const std::string& dataPath,
                const StoredSnapshot& kept, const std::vector<bool>& same,
                std::vector<char>& buffer, std::vector<char>& other, std::string& notWhole,
                std::string& historyProblem) {
  std::vector<std::string> restored;
  WorkUnit unit(engine, "restore");
  bool ok = unit.begun();
  for (std::size_t i = 0; ok && i < kept.files.size(); ++i) {
    if (i > 0) restored.push_back(upperCase(kept.files[i].name));
    if (!same[i])
      ok = putBack(engine, disk, join(kept.folder, storedName(kept.files[i], i)),
                   targetOf(dataPath, kept.files[i], i), kept.files[i], buffer, other, notWhole);
  }
  for (const std::string& name : snapshotDataFiles(disk, dataPath))
    if (ok && std::find(restored.begin(), restored.end(), upperCase(name)) == restored.end())
      ok = engine.remove(dataPath + name);
  return ok && rewindTo(engine, disk, dataPath, kept, historyProblem) && unit.commit();
}

}  // namespace

bool readSnapshot(FileSystem& disk, const std::string& dataPath, const std::string& id,
                  std::vector<SnapshotFile>& files, std::string& problem) {
  std::vector<char> buffer(SnapshotSizes{}.block);
  StoredSnapshot kept;
  if (!openSnapshot(disk, dataPath, id, SnapshotCheck::Contents, buffer, kept, problem))
    return false;
  files.clear();
  for (std::size_t i = 0; i < kept.files.size(); ++i) {
    SnapshotFile file{kept.files[i].name, {}};
    if (!readWholeFile(disk, join(kept.folder, storedName(kept.files[i], i)), file.bytes) ||
        file.bytes.size() != kept.files[i].sum.size) {
      problem = "the snapshot " + id + " is not whole: " + kept.files[i].name +
                " is missing or cut short";
      return false;
    }
    files.push_back(std::move(file));
  }
  return true;
}

RestoreResult restoreSnapshot(FileSystem& engine, FileSystem& disk, Clock& clock,
                              const std::string& dataPath, const std::string& id,
                              const SnapshotSizes& sizes) {
  RestoreResult result;
  const std::size_t block = std::max<std::size_t>(sizes.block, 1);
  std::vector<char> buffer(block), other(block);
  StoredSnapshot kept;
  if (!openSnapshot(disk, dataPath, id, SnapshotCheck::Sizes, buffer, kept, result.problem))
    return result;
  std::string systemRecord(kSystemRecordLength, '\0');
  if (auto stored = disk.open(join(kept.folder, kStoredSystemFile), OpenMode::Read))
    systemRecord.resize(stored->readAt(0, std::span<char>(systemRecord.data(), systemRecord.size())));
  const std::string keptPath = squeeze(decodeSystemRecord(systemRecord).dataPathField);
  if (keptPath != dataPath) {
    result.problem = "the snapshot's data path \"" + keptPath + "\" is not the installation's \"" +
                     dataPath + "\"; nothing was restored";
    return result;
  }
  // Every file read against its checksum before anything changes; those that already hold the
  // snapshot's bytes are left alone: no write, no journal.
  std::vector<bool> same(kept.files.size());
  for (std::size_t i = 0; i < kept.files.size(); ++i) {
    bool equal = false;
    const std::string notWhole =
        checkAndCompare(disk, join(kept.folder, storedName(kept.files[i], i)),
                        targetOf(dataPath, kept.files[i], i), kept.files[i], other, buffer, equal);
    if (!notWhole.empty()) {
      result.problem = "the snapshot " + id + " is not whole: " + notWhole;
      return result;
    }
    same[i] = equal;
    result.unchanged += equal ? 1 : 0;
  }
  // What stands now is kept first, so that the restore can itself be undone; the oldest are
  // dropped only once the snapshot put back is done with.
  int keptCount = 0;
  const SnapshotResult before =
      snapshotUnrotated(disk, clock, dataPath, "restore", sizes, keptCount);
  if (!before.taken) {
    result.problem = (before.turnedOff ? std::string("no snapshot is kept while snapshots=0")
                                       : "no snapshot could be made: " + before.problem) +
                     "; nothing was restored";
    return result;
  }
  result.before = before.info;
  std::string notWhole, historyProblem;
  const bool restored =
      putBackAll(engine, disk, dataPath, kept, same, buffer, other, notWhole, historyProblem);
  dropOldest(disk, dataPath, keptCount);
  if (!restored) {
    result.problem = (notWhole.empty() ? "the snapshot could not be put back"
                                       : "the snapshot " + id + " is not whole: " + notWhole) +
                     "; the files are as they were" +
                     (historyProblem.empty() ? "" : " (" + historyProblem + ")");
    return result;
  }
  result.restored = true;
  result.files = static_cast<int>(kept.files.size());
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
