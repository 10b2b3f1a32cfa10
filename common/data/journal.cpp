#include "common/data/journal.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace drav {
namespace {

constexpr std::string_view kMark = "DRAVJNL\x03";
// The header: mark, nonce, two seal slots, then the run's name (length first), the identity of
// the installation folder and a checksum over all but the slots.
constexpr std::size_t kNonceAt = 8;
constexpr std::size_t kSealAt = 16;
constexpr std::size_t kSealBytes = 8 + 8 + 4 + 4;  // sequence, length, checksum, unused
constexpr std::size_t kNameAt = kSealAt + 2 * kSealBytes;
constexpr std::size_t kEntryHead = 1 + 2 + 8 + 1 + 4;  // type, file, value, flags, length
constexpr std::uint32_t kLargestEntry = 1 << 20;

void putLittle(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint64_t getLittle(std::string_view in, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
  return value;
}

std::string nonceBytes(std::uint64_t nonce) {
  std::string bytes;
  putLittle(bytes, nonce, 8);
  return bytes;
}

// The CRC-32 of zip and Ethernet, eight bytes a step (a table per byte position), since the
// journal sums every page it saves.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
constexpr CrcTables kCrcTables = [] {
  CrcTables tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::size_t t = 1; t < 8; ++t)
    for (std::size_t n = 0; n < 256; ++n)
      tables[t][n] = (tables[t - 1][n] >> 8) ^ tables[0][tables[t - 1][n] & 0xff];
  return tables;
}();

}  // namespace

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
  crc = ~crc;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  const auto& t = kCrcTables;
  while (left >= 8) {
    const std::uint32_t low = crc ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                     std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
    crc = t[7][low & 0xff] ^ t[6][(low >> 8) & 0xff] ^ t[5][(low >> 16) & 0xff] ^ t[4][low >> 24] ^
          t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    p += 8;
    left -= 8;
  }
  while (left-- > 0) crc = t[0][(crc ^ *p++) & 0xff] ^ (crc >> 8);
  return ~crc;
}

std::string encodeJournalHeader(std::uint64_t nonce, std::string_view runName,
                                FileIdentity installation) {
  std::string header(kMark);
  putLittle(header, nonce, 8);
  header.append(2 * kSealBytes, '\0');
  const std::string_view name = runName.substr(0, 200);
  putLittle(header, name.size(), 2);
  header += name;
  putLittle(header, installation.device, 8);
  putLittle(header, installation.inode, 8);
  const std::string_view all(header);
  putLittle(header, crc32(all.substr(kNameAt), crc32(all.substr(0, kSealAt))), 4);
  return header;
}

std::string encodeJournalEntry(std::uint64_t nonce, const JournalEntry& entry) {
  std::string payload;
  if (entry.type == JournalEntryType::File || entry.type == JournalEntryType::Replaced) {
    putLittle(payload, entry.identity.device, 8);
    putLittle(payload, entry.identity.inode, 8);
  }
  std::string bytes;
  bytes.reserve(kEntryHead + payload.size() + entry.bytes.size() + 4);
  putLittle(bytes, static_cast<std::uint8_t>(entry.type), 1);
  putLittle(bytes, entry.file, 2);
  putLittle(bytes, entry.value, 8);
  putLittle(bytes, entry.existed ? 1 : 0, 1);
  putLittle(bytes, payload.size() + entry.bytes.size(), 4);
  bytes += payload;
  bytes += entry.bytes;
  putLittle(bytes, crc32(bytes, crc32(nonceBytes(nonce))), 4);
  return bytes;
}

std::string encodeJournalSeal(std::uint64_t nonce, std::uint64_t sequence, std::uint64_t length) {
  std::string seal;
  putLittle(seal, sequence, 8);
  putLittle(seal, length, 8);
  putLittle(seal, crc32(seal, crc32(nonceBytes(nonce))), 4);
  putLittle(seal, 0, 4);
  return seal;
}

std::int64_t journalSealOffset(std::uint64_t sequence) {
  return static_cast<std::int64_t>(kSealAt + (sequence % 2) * kSealBytes);
}

JournalReader::JournalReader(FileHandle& file, std::size_t blockBytes)
    : file_(file), blockBytes_(std::max<std::size_t>(blockBytes, 1)) {
  const std::size_t fixed = kNameAt + 2;
  if (!fill(fixed) || std::string_view(buffer_).substr(0, kMark.size()) != kMark) return;
  const std::size_t nameLength = getLittle(buffer_, kNameAt, 2);
  const std::size_t headerLength = fixed + nameLength + 16;
  if (!fill(headerLength + 4)) return;
  const std::string_view header = std::string_view(buffer_).substr(0, headerLength);
  if (crc32(header.substr(kNameAt), crc32(header.substr(0, kSealAt))) !=
      getLittle(buffer_, headerLength, 4))
    return;
  nonce_ = getLittle(buffer_, kNonceAt, 8);
  runName_ = std::string(header.substr(fixed, nameLength));
  installation_ = {getLittle(header, fixed + nameLength, 8),
                   getLittle(header, fixed + nameLength + 8, 8)};
  // The newer seal says how far the journal was written before any file changed after it. A
  // seal is one small write, whole or not made at all when a run is killed: both slots hold
  // whole seals of one write and the one before it (or, after the first write, the other slot
  // is still empty), else the journal has been changed.
  std::uint64_t sequences[2] = {0, 0};
  bool whole[2] = {false, false}, empty[2] = {true, true};
  for (std::size_t slot = 0; slot < 2; ++slot) {
    const std::string_view seal = header.substr(kSealAt + slot * kSealBytes, kSealBytes);
    empty[slot] = seal.find_first_not_of('\0') == std::string_view::npos;
    sequences[slot] = getLittle(seal, 0, 8);
    whole[slot] = !empty[slot] && sequences[slot] % 2 == slot &&
                  crc32(seal.substr(0, 16), crc32(nonceBytes(nonce_))) == getLittle(seal, 16, 4);
  }
  const std::size_t newest = sequences[1] > sequences[0] ? 1 : 0;
  const std::size_t older = 1 - newest;
  sealsWhole_ = whole[newest] && (whole[older] ? sequences[newest] == sequences[older] + 1
                                               : empty[older] && sequences[newest] == 1);
  if (whole[newest])
    sealedLength_ = static_cast<std::int64_t>(
        getLittle(header, kSealAt + newest * kSealBytes + 8, 8));
  at_ = headerLength + 4;
  entriesStart_ = position_ = static_cast<std::int64_t>(at_);
  headerValid_ = true;
}

// Makes `wanted` bytes from at_ available in buffer_; false at the end of the file. It may move
// what buffer_ holds: no view into it is kept across a call.
bool JournalReader::fill(std::size_t wanted) {
  if (buffer_.size() - at_ >= wanted) return true;
  buffer_.erase(0, at_);
  at_ = 0;
  while (buffer_.size() < wanted) {
    const std::size_t before = buffer_.size();
    buffer_.resize(before + std::max(blockBytes_, wanted - before));
    const std::size_t got =
        file_.readAt(offset_, std::span<char>(buffer_.data() + before, buffer_.size() - before));
    buffer_.resize(before + got);
    offset_ += static_cast<std::int64_t>(got);
    if (got == 0) return false;
  }
  return true;
}

bool JournalReader::next(JournalEntry& entry) {
  if (!headerValid_ || position_ >= sealedLength_ || !fill(kEntryHead)) return false;
  // The head is copied out before the rest of the entry is read, which may move the buffer.
  const std::string head = buffer_.substr(at_, kEntryHead);
  const auto length = static_cast<std::uint32_t>(getLittle(head, 12, 4));
  const auto whole = static_cast<std::int64_t>(kEntryHead + length + 4);
  if (length > kLargestEntry || position_ + whole > sealedLength_ ||
      !fill(kEntryHead + length + 4))
    return false;
  const std::string_view bytes = std::string_view(buffer_).substr(at_, kEntryHead + length);
  if (crc32(bytes, crc32(nonceBytes(nonce_))) != getLittle(buffer_, at_ + bytes.size(), 4))
    return false;
  const auto type = static_cast<JournalEntryType>(getLittle(head, 0, 1));
  if (type < JournalEntryType::File || type > JournalEntryType::Replaced) return false;
  std::string_view payload = bytes.substr(kEntryHead);
  entry.identity = {};
  if (type == JournalEntryType::File || type == JournalEntryType::Replaced) {
    if (payload.size() < 16) return false;
    entry.identity = {getLittle(payload, 0, 8), getLittle(payload, 8, 8)};
    payload.remove_prefix(16);
  }
  entry.type = type;
  entry.file = static_cast<std::uint16_t>(getLittle(head, 1, 2));
  entry.value = getLittle(head, 3, 8);
  entry.existed = getLittle(head, 11, 1) != 0;
  entry.bytes = std::string(payload);
  at_ += static_cast<std::size_t>(whole);
  position_ += whole;
  return true;
}

namespace {

struct JournaledFile {
  std::string path;
  bool existed = false;
  std::int64_t length = 0;
  FileIdentity identity;
  std::string backup;
  bool hasPages = false;
  std::uint16_t replacedBy = 0;  // the file made that takes its place at the commit
  FileIdentity madeIdentity;     // that file's identity
};

struct JournalContents {
  std::map<std::uint16_t, JournaledFile> files;
  bool committed = false;
  std::string problem;  // why the journal cannot be trusted ("" when it can)
};

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether an entry fits the journal read so far: "" when it does, else what is wrong.
std::string checkEntry(const JournalContents& contents, const JournalEntry& entry) {
  if (contents.committed) return "it goes on after its commit";
  if (entry.type == JournalEntryType::File)
    return entry.file == 0 || contents.files.count(entry.file) || entry.bytes.empty()
               ? "it names a file twice"
               : "";
  if (entry.type == JournalEntryType::Commit) return "";
  auto found = contents.files.find(entry.file);
  if (found == contents.files.end()) return "an entry names no file";
  const JournaledFile& file = found->second;
  if (entry.type == JournalEntryType::Replaced) {
    auto made = contents.files.find(static_cast<std::uint16_t>(entry.value));
    const bool fits = file.existed && file.backup.empty() && !file.hasPages &&
                      file.replacedBy == 0 && entry.value <= 0xffff &&
                      made != contents.files.end() && !made->second.existed &&
                      entry.identity.known();
    return fits ? "" : "it would put a file in a place not its own";
  }
  if (file.replacedBy != 0) return "an entry follows the replacing of " + nameOf(file.path);
  if (entry.type == JournalEntryType::Moved)
    return entry.bytes == file.path + kBackupSuffix && file.existed
               ? ""
               : "it would move a file from a name not its own";
  const auto offset = static_cast<std::int64_t>(entry.value);
  // Added bytes: past the first length of a file that stood, or of a file the unit made.
  if (entry.type == JournalEntryType::Grown)
    return file.backup.empty() && offset >= file.length && !entry.bytes.empty() &&
                   offset <= std::numeric_limits<std::int64_t>::max() / 2
               ? ""
               : "added bytes do not fit " + nameOf(file.path);
  const std::int64_t expected = std::min(kJournalPageSize, file.length - offset);
  const bool fits = file.existed && file.backup.empty() && offset >= 0 &&
                    offset % kJournalPageSize == 0 && offset < file.length &&
                    static_cast<std::int64_t>(entry.bytes.size()) == expected;
  return fits ? "" : "a page does not fit " + nameOf(file.path);
}

// The whole journal, checked entry by entry; entries must reach the seal exactly.
JournalContents readContents(JournalReader& reader) {
  JournalContents contents;
  JournalEntry entry;
  while (contents.problem.empty() && reader.next(entry)) {
    contents.problem = checkEntry(contents, entry);
    if (!contents.problem.empty()) break;
    switch (entry.type) {
      case JournalEntryType::File:
        contents.files[entry.file] = {entry.bytes, entry.existed,
                                      static_cast<std::int64_t>(entry.value), entry.identity, "",
                                      {}};
        break;
      case JournalEntryType::Moved:
        contents.files[entry.file].backup = entry.bytes;
        break;
      case JournalEntryType::Commit:
        contents.committed = true;
        break;
      case JournalEntryType::Page:
      case JournalEntryType::Grown:
        contents.files[entry.file].hasPages = true;
        break;
      case JournalEntryType::Replaced:
        contents.files[entry.file].replacedBy = static_cast<std::uint16_t>(entry.value);
        contents.files[entry.file].madeIdentity = entry.identity;
        break;
    }
  }
  if (contents.problem.empty() && (!reader.sealsWhole() || reader.sealedLength() == 0 ||
                                   reader.position() != reader.sealedLength()))
    contents.problem = "it has been cut short or changed";
  // A replacing is written with the commit entry, never without it.
  for (const auto& [id, file] : contents.files)
    if (contents.problem.empty() && file.replacedBy != 0 && !contents.committed)
      contents.problem = "it has been cut short or changed";
  return contents;
}

// The file a committed unit made to take `file`'s place: still under its own name, to be renamed,
// or already in place. "" when neither holds it.
std::string madeFilePlace(FileSystem& fs, const JournalContents& contents,
                          const JournaledFile& file) {
  const std::string& made = contents.files.at(file.replacedBy).path;
  if (fs.exists(made) && fs.identity(made) == file.madeIdentity) return made;
  if (fs.exists(file.path) && fs.identity(file.path) == file.madeIdentity) return file.path;
  return "";
}

bool replacingKnown(FileSystem& fs, const JournalContents& contents, const JournaledFile& file) {
  return !madeFilePlace(fs, contents, file).empty();
}

// Where the file as it began lies now: its backup while that is there, else its own name.
std::string originalPlace(FileSystem& fs, const JournaledFile& file) {
  return !file.backup.empty() && fs.exists(file.backup) ? file.backup : file.path;
}

// Whether the files the journal names are this installation's own, as they stood when it was
// written: "" when they are, else what is wrong.
std::string checkFiles(FileSystem& fs, const JournalContents& contents) {
  for (const auto& [id, file] : contents.files) {
    if (file.replacedBy != 0 && !replacingKnown(fs, contents, file))
      return "it would put in place a file that is not the one it made (" + nameOf(file.path) + ")";
    if (!file.existed) continue;
    // Once committed, only the files it still changes matter: those it writes pages into and
    // the backups it removes.
    const bool backupLeft = !file.backup.empty() && fs.exists(file.backup);
    if (contents.committed && !backupLeft && !(file.hasPages && file.backup.empty())) continue;
    const std::string place = originalPlace(fs, file);
    if (!fs.exists(place)) return nameOf(file.path) + ", which it would put back, is missing";
    const FileIdentity now = fs.identity(place);
    if (file.identity.known() && now.known() && now != file.identity)
      return "it names a file that is not the one it was written for (" + nameOf(file.path) + ")";
  }
  return "";
}

// The journal, read whole and checked: "" when it may be used, else why not.
std::string checkJournal(FileSystem& fs, FileHandle& journal, const std::string& journalPath,
                         RecoverySizes sizes, JournalContents& contents, std::string& runName) {
  JournalReader reader(journal, sizes.readBlock);
  runName = reader.runName();
  if (!reader.headerValid())
    return journal.size() == 0 ? "it is empty" : "its header is damaged or cut short";
  const FileIdentity here = fs.identity(folderOf(journalPath));
  if (reader.installation().known() && here.known() && here != reader.installation())
    return "it belongs to another installation";
  contents = readContents(reader);
  if (!contents.problem.empty()) return contents.problem;
  return checkFiles(fs, contents);
}

// A committed unit's pages go into their files (each file's newest image of a page last), read
// again from the journal already checked. A file later moved aside takes none: it is replaced.
bool applyPages(FileSystem& fs, FileHandle& journal, const JournalContents& contents,
                RecoverySizes sizes) {
  JournalReader reader(journal, sizes.readBlock);
  std::map<std::uint16_t, std::unique_ptr<FileHandle>> open;
  std::set<std::string> made;  // folders of files the unit made, made here if not yet
  JournalEntry entry;
  bool ok = true;
  while (ok && reader.next(entry)) {
    if (entry.type != JournalEntryType::Page && entry.type != JournalEntryType::Grown) continue;
    const JournaledFile& file = contents.files.at(entry.file);
    if (!file.backup.empty()) continue;
    auto& handle = open[entry.file];
    if (!handle && !file.existed) made.insert(folderOf(file.path));
    if (!handle) handle = fs.open(file.path, file.existed ? OpenMode::Update : OpenMode::ReadWrite);
    ok = handle && handle->writeAt(static_cast<std::int64_t>(entry.value),
                                   std::span<const char>(entry.bytes.data(), entry.bytes.size()));
  }
  // The second reading must find what the first did: the journal did not change in between.
  ok = ok && reader.position() == reader.sealedLength();
  for (auto& [id, handle] : open) ok = handle && handle->flush() && ok;
  for (const std::string& folder : made) ok = fs.syncFolder(folder) && ok;
  return ok;
}

// The files a committed unit made to replace others are renamed into their places, those not
// yet there; each folder is synced.
bool applyReplacings(FileSystem& fs, const JournalContents& contents) {
  std::set<std::string> folders;
  bool ok = true;
  for (const auto& [id, file] : contents.files) {
    if (file.replacedBy == 0) continue;
    const std::string place = madeFilePlace(fs, contents, file);
    if (place == file.path) continue;
    ok = !place.empty() && fs.renameUnsynced(place, file.path) && ok;
    folders.insert(folderOf(file.path));
  }
  for (const std::string& folder : folders) ok = fs.syncFolder(folder) && ok;
  return ok;
}

bool removeUnsyncedIfPresent(FileSystem& fs, const std::string& path) {
  return !fs.exists(path) || fs.removeUnsynced(path);
}

// Nothing of an uncommitted unit changed a file in place: files moved aside come back, files it
// made go, files it made longer are cut back. The names change unsynced; one folder sync each
// makes them last, after the files cut back are synced and before the journal goes.
bool rollBack(FileSystem& fs, const JournalContents& contents) {
  bool ok = true;
  std::set<std::string> folders;
  for (const auto& [id, file] : contents.files) {
    folders.insert(folderOf(file.path));
    if (!file.backup.empty() && fs.exists(file.backup))
      ok = fs.renameUnsynced(file.backup, file.path) && ok;
  }
  if (!ok) return false;
  for (const auto& [id, file] : contents.files) {
    if (!file.existed) {
      ok = removeUnsyncedIfPresent(fs, file.path) && ok;
      continue;
    }
    auto handle = fs.open(file.path, OpenMode::ReadWrite);
    ok = handle && (handle->size() <= file.length || handle->truncate(file.length)) &&
         handle->flush() && ok;
  }
  for (const std::string& folder : folders) ok = fs.syncFolder(folder) && ok;
  return ok;
}

// A journal that cannot be trusted is kept, under a name that blocks every run.
RecoveryResult refuse(FileSystem& fs, const std::string& journalPath, RecoveryResult result) {
  result.outcome = Recovery::Refused;
  result.keptAs = journalPath + kKeptJournalSuffix;
  if (fs.exists(result.keptAs) || !fs.rename(journalPath, result.keptAs))
    result.keptAs = fs.exists(journalPath) ? journalPath : result.keptAs;
  return result;
}

}  // namespace

RecoveryResult recoverFromJournal(FileSystem& fs, const std::string& journalPath,
                                  RecoverySizes sizes) {
  RecoveryResult result;
  const std::string kept = journalPath + kKeptJournalSuffix;
  // A journal still being made when its run ended: nothing was changed after it.
  const std::string fresh = journalPath + kNewJournalSuffix;
  if (fs.exists(fresh) && !fs.exists(journalPath) && !fs.removeUnsynced(fresh)) {
    result.outcome = Recovery::Failed;
    return result;
  }
  if (!fs.exists(journalPath)) {
    if (fs.exists(kept)) {
      result.outcome = Recovery::Refused;
      result.keptAs = kept;
      result.problem = "a journal that could not be trusted is kept aside";
      if (auto journal = fs.open(kept, OpenMode::Read)) {
        JournalReader reader(*journal, sizes.readBlock);
        result.runName = reader.runName();
      }
    }
    return result;
  }
  auto journal = fs.open(journalPath, OpenMode::Read);
  if (!journal) {
    result.outcome = Recovery::Failed;
    return result;
  }
  JournalContents contents;
  result.problem = checkJournal(fs, *journal, journalPath, sizes, contents, result.runName);
  if (!result.problem.empty()) {
    journal.reset();
    return refuse(fs, journalPath, result);
  }
  // A sound journal is put right even while an older one is kept aside; the runs stay blocked.
  bool ok = true;
  if (contents.committed) {
    ok = applyPages(fs, *journal, contents, sizes) && applyReplacings(fs, contents);
    for (const auto& [id, file] : contents.files)
      if (ok && !file.backup.empty()) ok = removeUnsyncedIfPresent(fs, file.backup);
    result.outcome = Recovery::Completed;
  } else {
    ok = rollBack(fs, contents);
    result.outcome = Recovery::RolledBack;
  }
  journal.reset();
  // The journal's removal is synced (with what was removed before it): recovery is rare, and a
  // journal that came back after a later power cut must not meet files changed since outside a
  // unit. A unit's own commit leaves its removal unsynced (finishCommit).
  if (!ok || !fs.remove(journalPath)) {
    result.outcome = Recovery::Failed;
    return result;
  }
  if (fs.exists(kept)) {
    result.outcome = Recovery::Refused;
    result.keptAs = kept;
    result.problem = "a journal that could not be trusted is kept aside";
  }
  return result;
}

std::string describeRecovery(const RecoveryResult& result) {
  switch (result.outcome) {
    case Recovery::Clean:
    case Recovery::Completed:
      return "";
    case Recovery::RolledBack:
      return "A run that was cut short (" + result.runName + ") has been undone.";
    case Recovery::Refused:
      return "The journal of a cut-short run" +
             (result.runName.empty() ? std::string() : " (" + result.runName + ")") +
             " cannot be used: " + result.problem + ". Nothing was changed; it is kept as " +
             result.keptAs + ". Run dravctl check, then dravctl recover, in this folder.";
    case Recovery::Failed:
      return "A cut-short run could not be undone: the data folder cannot be written.";
  }
  return "";
}

std::vector<std::string> recoveryMessage(const RecoveryResult& result) {
  if (result.outcome != Recovery::Refused)
    return {describeRecovery(result), "", "Key to CONTINUE ..."};
  return {"The journal of a run that was cut short" +
              (result.runName.empty() ? std::string() : " (" + result.runName + ")"),
          "cannot be used: " + result.problem + ".",
          "",
          "Nothing has been changed, and no program may change the files",
          "until it is resolved.  It is kept as " + nameOf(result.keptAs) + ".",
          "In this folder, dravctl check tells what was found, and",
          "dravctl recover sets the journal aside after a snapshot.",
          "Key to CONTINUE ..."};
}

JournalFinding inspectJournal(FileSystem& fs, const std::string& journalPath) {
  JournalFinding finding;
  const std::string kept = journalPath + kKeptJournalSuffix;
  const bool waiting = fs.exists(journalPath);
  finding.path = waiting ? journalPath : kept;
  if (!waiting && !fs.exists(kept)) return finding;
  auto journal = fs.open(finding.path, OpenMode::Read);
  if (!journal) {
    finding.state = JournalState::Refused;
    finding.problem = "it cannot be read";
    return finding;
  }
  JournalContents contents;
  finding.problem = checkJournal(fs, *journal, journalPath, {}, contents, finding.runName);
  if (!waiting) {
    finding.state = JournalState::Refused;
    if (finding.problem.empty()) finding.problem = "it was kept aside";
    return finding;
  }
  finding.state = finding.problem.empty() ? JournalState::Waiting : JournalState::Refused;
  return finding;
}

bool setJournalAside(FileSystem& fs, const std::string& to, const std::string& journalPath) {
  const JournalFinding finding = inspectJournal(fs, journalPath);
  if (finding.state != JournalState::Refused || fs.exists(to)) return false;
  return fs.rename(finding.path, to);
}

}  // namespace drav
