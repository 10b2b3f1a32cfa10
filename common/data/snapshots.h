#pragma once
// Snapshots: before a run that changes many records (posting, billing, end of period or year,
// an import, a restore), DRAV.SYS and the files of the data folder are kept in a folder of their
// own inside the data folder, SNAPSHOTS/<ID>; the newest N are kept (DRAV.CFG, 12 unless set).
//
// A snapshot is made on the disk beneath the file engine (`disk`), outside every unit of work:
// each file is cloned where the file system shares blocks (copy-on-write), copied otherwise,
// none of them synced. It is made under a temporary name; once its files and its list
// (SNAPSHOT.TXT: each file's size and checksum, the list's own checksum last) are written, one
// sync of the file system makes all of it last, and only then is it renamed to its ID: a crash
// leaves a whole snapshot or a half-made one, never a named part. The checksums find what
// changed or cut a snapshot since: such a one is not whole, is never restored, never counts
// among the kept ones and goes at the next rotation. The journal, the lock, files moved aside by a unit, the printer file and the
// snapshot folder itself are left out. An installation that dravctl check finds unsound is kept
// all the same, with the findings in UNSOUND.TXT beside its files.
//
// The history (HISTORY.DB) is left out too: it is the record that outlives the periods, and it
// grows with every statement kept. The manifest keeps the history's mark instead (the newest
// audit record when the snapshot was taken); restoring the snapshot rewinds the history to it, in
// the same unit of work as the files (rewindHistory in history.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/clock.h"
#include "common/platform/file_system.h"

namespace drav {

inline constexpr const char* kSnapshotFolderName = "SNAPSHOTS";
inline constexpr const char* kSnapshotManifestName = "SNAPSHOT.TXT";
inline constexpr const char* kSnapshotUnsoundName = "UNSOUND.TXT";

struct SnapshotInfo {
  std::string id;    // "20261225-093012", later ones of the same second "-02", "-03"...
  std::string when;  // "2026-12-25 09:30:12"
  std::string run;   // the run it was taken before: "posting", "billing", "restore"...
  std::uintmax_t bytes = 0;
  int files = 0;
  // What the check found in the files when it was taken: its first finding, and how many more;
  // "" when they were sound.
  std::string unsound;
  std::string unsoundFiles;  // the files of the findings: "CUSTOMER.MAS, JUNE.TRN"
  // Why the snapshot cannot be restored ("CUSTOMER.MAS in it is missing or cut short"); "" when
  // it is whole.
  std::string notWhole;
  // The newest audit record of the history when it was taken (0: none yet); -1 when the manifest
  // keeps no mark (a snapshot made while the history was kept in the snapshots, or of a store
  // that could not be read).
  long long historyMark = -1;
};

// The block a snapshot's files are read, checked and put back in: memory stays the same,
// whatever the size of the files.
struct SnapshotSizes {
  std::size_t block = 256 * 1024;
};

// How far a listing checks each snapshot against its list: each file's size (cheap, what the
// programs' listings do), or its bytes against its checksum too (a whole read).
enum class SnapshotCheck { Sizes, Contents };

struct SnapshotResult {
  bool taken = false;
  bool turnedOff = false;  // the setting keeps no snapshots: nothing was to be made
  SnapshotInfo info;
  std::string problem;  // why none was made
};

// Snapshots the installation in the current folder (`dataPath` as the system file gives it)
// before `run`, named by `clock`'s time, then drops the oldest beyond the number kept.
SnapshotResult takeSnapshot(FileSystem& disk, Clock& clock, const std::string& dataPath,
                            std::string_view run, const SnapshotSizes& sizes = {});

// The whole snapshots of the installation in the current folder, oldest first.
std::vector<SnapshotInfo> listSnapshots(FileSystem& disk, const std::string& dataPath);

// Every snapshot, whole or not, each oldest first; one not whole says why in `notWhole`.
struct SnapshotListing {
  std::vector<SnapshotInfo> whole;
  std::vector<SnapshotInfo> notWhole;
};
SnapshotListing scanSnapshots(FileSystem& disk, const std::string& dataPath, SnapshotCheck check,
                              const SnapshotSizes& sizes = {});

// What a snapshot holds, read whole into memory (for small ones: a restore streams): each file's
// name (DRAV.SYS, or a data file's name) and its bytes. False, with `problem`, when the snapshot
// is missing or not whole.
struct SnapshotFile {
  std::string name;
  std::string bytes;
};
bool readSnapshot(FileSystem& disk, const std::string& dataPath, const std::string& id,
                  std::vector<SnapshotFile>& files, std::string& problem);

// The data files a snapshot holds and a restore replaces: the plain files of the data folder but
// the journal, the lock, moved-aside files, the printer file, the settings, the snapshots and the
// history.
std::vector<std::string> snapshotDataFiles(FileSystem& disk, const std::string& dataPath);

// Puts snapshot `id` back whole through `engine` (the file engine over `disk`) in one unit of
// work: DRAV.SYS and every data file as they were, data files made since then removed. Each file
// is checked against the snapshot's list first and compared with the file it would replace; one
// that holds the same bytes is left alone, the others are written back in place, only the blocks
// that differ. What stands now is kept in a snapshot first (`before`). False, with `problem`,
// when nothing was restored.
struct RestoreResult {
  bool restored = false;
  int files = 0;
  int unchanged = 0;  // of them, those that already held the snapshot's bytes
  SnapshotInfo before;
  std::string problem;
};
RestoreResult restoreSnapshot(FileSystem& engine, FileSystem& disk, Clock& clock,
                              const std::string& dataPath, const std::string& id,
                              const SnapshotSizes& sizes = {});

// "1.2 MB".
std::string describeSize(std::uintmax_t bytes);

}  // namespace drav
