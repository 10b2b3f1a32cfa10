#pragma once
// The journal of a unit of work, DRAV.JNL in the installation folder. It holds, for each file the
// unit changes, the file's identity, its length and whether it existed when the unit began; the
// pages the unit changes within that length, as the unit leaves them (they reach the file only
// after the commit); and where a file replaced or removed by the unit was moved aside. A unit is
// committed by a synced commit entry; then its pages are written into the files and the journal
// is removed. A file the unit makes and renames over one that stood before it is renamed only
// after the commit (the commit entry names it), so the file that stood stays untouched until
// then. A unit that reached no file before its commit is journaled in one write with its
// commit entry, the bytes it adds to files as well as its pages. A journal found at start-up with a commit entry is finished (its pages written
// again); one without belongs to a run that was cut short, and since nothing changed in place,
// putting its files back is moving back what was moved aside, removing what it made and cutting
// what grew back to its first length.
//
// The journal proves what it is before a byte of it is used:
// - it is made whole under a passing name (DRAV.JNL.NEW) and renamed into place, so a DRAV.JNL
//   always begins with a whole header: one cut short or empty has been damaged since;
// - its header names the installation folder (its identity on the disk) and each file entry the
//   file's identity, so a journal copied from another installation is refused;
// - every entry carries a checksum over the journal's nonce and its bytes, and each write of the
//   journal ends by sealing the length it has reached in one of two seal slots, before any file
//   changes; a journal whose entries do not reach its seal has been cut or changed;
// - each page entry must fit the file it names: on a page boundary, inside the file's first
//   length, exactly a page long (or the file's last part), and of a file not moved aside.
// A journal that fails any of these is never applied nor removed: it is kept as DRAV.JNL.BAD and
// no unit begins until it is set aside (dravctl recover).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/file_system.h"

namespace drav {

inline constexpr const char* kJournalFileName = "DRAV.JNL";
// A journal being made: it is renamed to DRAV.JNL once its header and first entries are synced.
inline constexpr const char* kNewJournalSuffix = ".NEW";
// A journal that could not be trusted is kept under this suffix, and blocks every run.
inline constexpr const char* kKeptJournalSuffix = ".BAD";
// A file moved aside keeps its place in its folder under this suffix until the unit ends.
inline constexpr const char* kBackupSuffix = ".JBK";
// The unit of what the journal keeps of a file changed in place.
constexpr std::int64_t kJournalPageSize = 4096;

enum class JournalEntryType : std::uint8_t {
  File = 1,    // a file the unit changes: its path, identity, whether it existed, its length
  Page = 2,    // the bytes of one page as the unit leaves them (a newer one of a page wins)
  Moved = 3,   // the file as it stood at the start now lies under a backup name
  Commit = 4,  // the unit is complete: what was moved aside may go
  Grown = 5,   // bytes past the file's first length as the unit leaves them (a journal written
               // whole with its commit: nothing of the unit reached the file before it)
  Replaced = 6,  // written with the commit entry: the file the unit made, numbered `value`, is
                 // renamed into this file's place once the commit entry is synced; `identity`
                 // is the made file's, so that a recovery can tell whether it is done
};

struct JournalEntry {
  JournalEntryType type = JournalEntryType::File;
  std::uint16_t file = 0;   // the number of the file within the journal
  std::uint64_t value = 0;  // File: the length at the start; Page, Grown: the bytes' offset;
                            // Replaced: the number of the file made
  bool existed = false;     // File only
  std::string bytes;        // File: the path; Page, Grown: the bytes; Moved: the backup path
  FileIdentity identity;    // File: the file as it stood at the start (when it existed);
                            // Replaced: the file made
};

// The journal's opening bytes: a mark and version, the nonce, two empty seal slots, then the
// run's name and the identity of the installation folder.
std::string encodeJournalHeader(std::uint64_t nonce, std::string_view runName,
                                FileIdentity installation);
std::string encodeJournalEntry(std::uint64_t nonce, const JournalEntry& entry);
// A seal: the journal's length once `sequence` writes of it are in. Written at sealOffset().
std::string encodeJournalSeal(std::uint64_t nonce, std::uint64_t sequence, std::uint64_t length);
std::int64_t journalSealOffset(std::uint64_t sequence);

// Reads a journal from its start. Entries come one at a time; the reading ends at the end of the
// file, at the seal's length, or at the first entry that is cut short or damaged.
class JournalReader {
 public:
  // `blockBytes`: how much is read at a time (small in tests, to cross block edges often).
  explicit JournalReader(FileHandle& file, std::size_t blockBytes = 64 * 1024);
  // False when the header is missing, cut short or damaged.
  bool headerValid() const { return headerValid_; }
  const std::string& runName() const { return runName_; }
  FileIdentity installation() const { return installation_; }
  // The length the newest whole seal gives (0 when neither seal is whole).
  std::int64_t sealedLength() const { return sealedLength_; }
  // Whether both seal slots are as the writes leave them (a damaged seal is not).
  bool sealsWhole() const { return sealsWhole_; }
  std::int64_t entriesStart() const { return entriesStart_; }
  // Where the next entry begins: after the last whole entry read.
  std::int64_t position() const { return position_; }
  bool next(JournalEntry& entry);

 private:
  bool fill(std::size_t wanted);
  FileHandle& file_;
  std::size_t blockBytes_;
  std::int64_t offset_ = 0;  // of the first byte not yet in buffer_
  std::string buffer_;
  std::size_t at_ = 0;
  std::int64_t position_ = 0;
  std::int64_t entriesStart_ = 0;
  std::int64_t sealedLength_ = 0;
  bool sealsWhole_ = false;
  std::uint64_t nonce_ = 0;
  bool headerValid_ = false;
  std::string runName_;
  FileIdentity installation_;
};

enum class Recovery {
  Clean,       // no journal: the last run ended whole
  RolledBack,  // a run cut short was undone: its files are as they were before it
  Completed,   // a committed run had not yet tidied away its moved-aside files: now done
  Refused,     // a journal that cannot be trusted is kept aside; the files were left as they are
               // and no run may change them until it is set aside
  Failed,      // the files could not be put back (the journal is kept for the next start)
};

struct RecoveryResult {
  Recovery outcome = Recovery::Clean;
  std::string runName;  // the run the journal belonged to
  std::string keptAs;   // a journal refused is kept under this name
  std::string problem;  // why it was refused, in the operator's words
};

// How large the reads of a recovery are (a setting for tests).
struct RecoverySizes {
  std::size_t readBlock = 64 * 1024;
};

// Puts the installation right after a run cut short: called at start-up, before anything else
// reads a data file, with the plain file system (no unit open). The journal is read whole and
// checked before its first byte is put back.
RecoveryResult recoverFromJournal(FileSystem& fs,
                                  const std::string& journalPath = kJournalFileName,
                                  RecoverySizes sizes = {});

// One line for the operator about a recovery that was not clean ("" when there is nothing to say).
std::string describeRecovery(const RecoveryResult& result);
// The lines of the framed message a program shows when it must not go on (refused or failed).
std::vector<std::string> recoveryMessage(const RecoveryResult& result);

// What waits in an installation folder, found without changing anything.
enum class JournalState {
  None,     // no journal: the files are whole
  Waiting,  // a sound journal of a run cut short: the next start puts it right
  Refused,  // a journal kept aside, or one the next start would refuse
};

struct JournalFinding {
  JournalState state = JournalState::None;
  std::string path;     // the journal found
  std::string runName;  // the run it names, when it can be read
  std::string problem;  // Refused: why it cannot be used
};

JournalFinding inspectJournal(FileSystem& fs, const std::string& journalPath = kJournalFileName);

// Moves a journal that was refused (kept aside, or one that would be) to `to`, so that runs may
// go on; the files are left as they are. The caller takes a snapshot first. False when there is
// no such journal or it cannot be moved; a sound journal is never set aside.
bool setJournalAside(FileSystem& fs, const std::string& to,
                     const std::string& journalPath = kJournalFileName);

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace drav
