#pragma once
// The journal of a unit of work, DRAV.JNL in the installation folder. Before a file changes, the
// journal holds what is needed to put it back: the file's length and whether it existed when the
// unit began, the bytes of every page the unit overwrites, and where a file replaced or removed
// by the unit was moved aside. A unit is committed by a commit entry (when files were moved
// aside) and then by removing the journal; a journal found at start-up without a commit entry
// belongs to a run that was cut short, and its files are put back as they were before it.
//
// Every entry carries a checksum over the journal's nonce and its bytes, so a tail cut short by a
// crash (or left from an older journal) is told from a whole entry.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/file_system.h"

namespace drav {

inline constexpr const char* kJournalFileName = "DRAV.JNL";
// A file moved aside keeps its place in its folder under this suffix until the unit ends.
inline constexpr const char* kBackupSuffix = ".JBK";
// Pages of before-images: the unit of what is saved of a file overwritten in place.
constexpr std::int64_t kJournalPageSize = 4096;

enum class JournalEntryType : std::uint8_t {
  File = 1,    // a file the unit changes: its path, whether it existed, its length at the start
  Page = 2,    // the bytes of one page as they stood at the start
  Moved = 3,   // the file as it stood at the start now lies under a backup name
  Commit = 4,  // the unit is complete: what was moved aside may go
};

struct JournalEntry {
  JournalEntryType type = JournalEntryType::File;
  std::uint16_t file = 0;   // the number of the file within the journal
  std::uint64_t value = 0;  // File: the length at the start; Page: the page's offset
  bool existed = false;     // File only
  std::string bytes;        // File: the path; Page: the page's bytes; Moved: the backup path
};

// The journal's opening bytes: a mark, the version, the nonce and the run's name.
std::string encodeJournalHeader(std::uint64_t nonce, std::string_view runName);
std::string encodeJournalEntry(std::uint64_t nonce, const JournalEntry& entry);

// Reads a journal from its start. Entries come one at a time; the reading ends at the end of the
// file or at the first entry that is cut short or damaged.
class JournalReader {
 public:
  explicit JournalReader(FileHandle& file);
  // False when the header is missing, cut short or damaged.
  bool headerValid() const { return headerValid_; }
  const std::string& runName() const { return runName_; }
  bool next(JournalEntry& entry);

 private:
  bool fill(std::size_t wanted);
  FileHandle& file_;
  std::int64_t offset_ = 0;  // of the first byte not yet in buffer_
  std::string buffer_;
  std::size_t at_ = 0;
  std::uint64_t nonce_ = 0;
  bool headerValid_ = false;
  std::string runName_;
};

enum class Recovery {
  Clean,       // no journal: the last run ended whole
  RolledBack,  // a run cut short was undone: its files are as they were before it
  Completed,   // a committed run had not yet tidied away its moved-aside files: now done
  Damaged,     // the journal cannot be read: the files were left as they are
  Failed,      // the files could not be put back (the journal is kept for the next start)
};

struct RecoveryResult {
  Recovery outcome = Recovery::Clean;
  std::string runName;  // the run the journal belonged to
  std::string keptAs;   // a damaged journal is kept under this name
};

// Puts the installation right after a run cut short: called at start-up, before anything else
// reads a data file, with the plain file system (no unit open).
RecoveryResult recoverFromJournal(FileSystem& fs,
                                  const std::string& journalPath = kJournalFileName);

// One line for the operator about a recovery that was not clean ("" when there is nothing to say).
std::string describeRecovery(const RecoveryResult& result);

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace drav
