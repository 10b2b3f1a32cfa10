#include "common/data/journal.h"

#include <array>
#include <map>
#include <memory>
#include <set>

namespace drav {
namespace {

constexpr std::string_view kMark = "DRAVJNL\x01";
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

std::string encodeJournalHeader(std::uint64_t nonce, std::string_view runName) {
  std::string header(kMark);
  putLittle(header, nonce, 8);
  const std::string_view name = runName.substr(0, 200);
  putLittle(header, name.size(), 2);
  header += name;
  putLittle(header, crc32(header), 4);
  return header;
}

std::string encodeJournalEntry(std::uint64_t nonce, const JournalEntry& entry) {
  std::string bytes;
  bytes.reserve(kEntryHead + entry.bytes.size() + 4);
  putLittle(bytes, static_cast<std::uint8_t>(entry.type), 1);
  putLittle(bytes, entry.file, 2);
  putLittle(bytes, entry.value, 8);
  putLittle(bytes, entry.existed ? 1 : 0, 1);
  putLittle(bytes, entry.bytes.size(), 4);
  bytes += entry.bytes;
  putLittle(bytes, crc32(bytes, crc32(nonceBytes(nonce))), 4);
  return bytes;
}

JournalReader::JournalReader(FileHandle& file) : file_(file) {
  const std::size_t fixed = kMark.size() + 8 + 2;
  if (!fill(fixed) || std::string_view(buffer_).substr(0, kMark.size()) != kMark) return;
  const std::size_t nameLength = getLittle(buffer_, kMark.size() + 8, 2);
  if (!fill(fixed + nameLength + 4)) return;
  const std::string_view header = std::string_view(buffer_).substr(0, fixed + nameLength);
  if (crc32(header) != getLittle(buffer_, header.size(), 4)) return;
  nonce_ = getLittle(buffer_, kMark.size(), 8);
  runName_ = std::string(header.substr(fixed));
  at_ = header.size() + 4;
  headerValid_ = true;
}

// Makes `wanted` bytes from at_ available in buffer_; false at the end of the file.
bool JournalReader::fill(std::size_t wanted) {
  if (buffer_.size() - at_ >= wanted) return true;
  buffer_.erase(0, at_);
  at_ = 0;
  constexpr std::size_t kBlock = 64 * 1024;
  while (buffer_.size() < wanted) {
    const std::size_t before = buffer_.size();
    buffer_.resize(before + std::max(kBlock, wanted - before));
    const std::size_t got =
        file_.readAt(offset_, std::span<char>(buffer_.data() + before, buffer_.size() - before));
    buffer_.resize(before + got);
    offset_ += static_cast<std::int64_t>(got);
    if (got == 0) return false;
  }
  return true;
}

bool JournalReader::next(JournalEntry& entry) {
  if (!headerValid_ || !fill(kEntryHead)) return false;
  const std::string_view head = std::string_view(buffer_).substr(at_, kEntryHead);
  const auto length = static_cast<std::uint32_t>(getLittle(head, 12, 4));
  if (length > kLargestEntry || !fill(kEntryHead + length + 4)) return false;
  const std::string_view whole = std::string_view(buffer_).substr(at_, kEntryHead + length);
  if (crc32(whole, crc32(nonceBytes(nonce_))) != getLittle(buffer_, at_ + whole.size(), 4))
    return false;
  const auto type = static_cast<JournalEntryType>(getLittle(head, 0, 1));
  if (type < JournalEntryType::File || type > JournalEntryType::Commit) return false;
  entry.type = type;
  entry.file = static_cast<std::uint16_t>(getLittle(head, 1, 2));
  entry.value = getLittle(head, 3, 8);
  entry.existed = getLittle(head, 11, 1) != 0;
  entry.bytes = std::string(whole.substr(kEntryHead));
  at_ += whole.size() + 4;
  return true;
}

namespace {

struct JournaledFile {
  std::string path;
  bool existed = false;
  std::int64_t length = 0;
  std::string backup;
};

struct JournalContents {
  std::map<std::uint16_t, JournaledFile> files;
  bool committed = false;
};

JournalContents readContents(JournalReader& reader) {
  JournalContents contents;
  JournalEntry entry;
  while (reader.next(entry)) {
    switch (entry.type) {
      case JournalEntryType::File:
        contents.files[entry.file] = {entry.bytes, entry.existed,
                                      static_cast<std::int64_t>(entry.value), ""};
        break;
      case JournalEntryType::Moved:
        if (contents.files.count(entry.file)) contents.files[entry.file].backup = entry.bytes;
        break;
      case JournalEntryType::Commit:
        contents.committed = true;
        break;
      case JournalEntryType::Page:
        break;
    }
  }
  return contents;
}

// Every page saved goes back into its file.
bool restorePages(FileSystem& fs, FileHandle& journal, const JournalContents& contents) {
  JournalReader reader(journal);
  std::map<std::uint16_t, std::unique_ptr<FileHandle>> open;
  JournalEntry entry;
  bool ok = true;
  while (reader.next(entry)) {
    if (entry.type != JournalEntryType::Page) continue;
    auto file = contents.files.find(entry.file);
    if (file == contents.files.end() || !file->second.existed) continue;
    auto& handle = open[entry.file];
    if (!handle) handle = fs.open(file->second.path, OpenMode::ReadWrite);
    ok = handle &&
         handle->writeAt(static_cast<std::int64_t>(entry.value),
                         std::span<const char>(entry.bytes.data(), entry.bytes.size())) &&
         ok;
  }
  for (auto& [id, handle] : open) ok = handle && handle->flush() && ok;
  return ok;
}

bool rollBack(FileSystem& fs, FileHandle& journal, const JournalContents& contents) {
  bool ok = true;
  std::set<std::string> folders;
  // A file moved aside comes back first, so that its saved pages land in it.
  for (const auto& [id, file] : contents.files) {
    folders.insert(folderOf(file.path));
    if (!file.backup.empty() && fs.exists(file.backup))
      ok = fs.rename(file.backup, file.path) && ok;
  }
  ok = restorePages(fs, journal, contents) && ok;
  for (const auto& [id, file] : contents.files) {
    if (!file.existed) {
      ok = removeIfPresent(fs, file.path) && ok;
      continue;
    }
    auto handle = fs.open(file.path, OpenMode::ReadWrite);
    ok = handle && (handle->size() <= file.length || handle->truncate(file.length)) &&
         handle->flush() && ok;
  }
  for (const std::string& folder : folders) fs.syncFolder(folder);
  return ok;
}

}  // namespace

RecoveryResult recoverFromJournal(FileSystem& fs, const std::string& journalPath) {
  RecoveryResult result;
  if (!fs.exists(journalPath)) return result;
  auto journal = fs.open(journalPath, OpenMode::Read);
  if (!journal) {
    result.outcome = Recovery::Failed;
    return result;
  }
  JournalReader reader(*journal);
  result.runName = reader.runName();
  if (!reader.headerValid()) {
    // A header is written and synced before any file changes: one cut short means nothing
    // changed. One whole but unreadable cannot be trusted to undo anything.
    const bool cutShort = journal->size() < static_cast<std::int64_t>(kMark.size() + 8 + 2 + 4);
    journal.reset();
    if (cutShort) {
      result.outcome = fs.remove(journalPath) ? Recovery::Clean : Recovery::Failed;
      return result;
    }
    result.keptAs = journalPath + ".BAD";
    result.outcome = fs.rename(journalPath, result.keptAs) ? Recovery::Damaged : Recovery::Failed;
    return result;
  }
  const JournalContents contents = readContents(reader);
  bool ok = true;
  if (contents.committed) {
    for (const auto& [id, file] : contents.files)
      if (!file.backup.empty()) ok = removeIfPresent(fs, file.backup) && ok;
    result.outcome = Recovery::Completed;
  } else {
    ok = rollBack(fs, *journal, contents);
    result.outcome = Recovery::RolledBack;
  }
  journal.reset();
  if (!ok || !fs.remove(journalPath)) result.outcome = Recovery::Failed;
  return result;
}

std::string describeRecovery(const RecoveryResult& result) {
  switch (result.outcome) {
    case Recovery::Clean:
    case Recovery::Completed:
      return "";
    case Recovery::RolledBack:
      return "A run that was cut short (" + result.runName + ") has been undone.";
    case Recovery::Damaged:
      return "The journal of a cut-short run is damaged; the files were left as they are (" +
             result.keptAs + ").";
    case Recovery::Failed:
      return "A cut-short run could not be undone: the data folder cannot be written.";
  }
  return "";
}

}  // namespace drav
