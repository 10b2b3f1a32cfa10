#pragma once
// Snapshots: before a run that changes many records (posting, billing, end of period or year,
// an import, a restore), DRAV.SYS and the files of the data folder are kept in a folder of their
// own inside the data folder, SNAPSHOTS/<ID>; the newest N are kept (DRAV.CFG, 12 unless set).
//
// A snapshot is made on the disk beneath the file engine (`disk`), outside every unit of work:
// each file is cloned where the file system shares blocks (copy-on-write), copied otherwise. It
// is made under a temporary name and renamed when whole, so a snapshot that is listed is
// complete. The journal, the lock, files moved aside by a unit, the printer file and the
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
  // The newest audit record of the history when it was taken (0: none yet); -1 when the manifest
  // keeps no mark (a snapshot made while the history was kept in the snapshots, or of a store
  // that could not be read).
  long long historyMark = -1;
};

struct SnapshotResult {
  bool taken = false;
  bool turnedOff = false;  // the setting keeps no snapshots: nothing was to be made
  SnapshotInfo info;
  std::string problem;  // why none was made
};

// Snapshots the installation in the current folder (`dataPath` as the system file gives it)
// before `run`, named by `clock`'s time, then drops the oldest beyond the number kept.
SnapshotResult takeSnapshot(FileSystem& disk, Clock& clock, const std::string& dataPath,
                            std::string_view run);

// The snapshots of the installation in the current folder, oldest first.
std::vector<SnapshotInfo> listSnapshots(FileSystem& disk, const std::string& dataPath);

// What a snapshot holds, to put back: each file's name (DRAV.SYS, or a data file's name) and its
// bytes. False, with `problem`, when the snapshot is missing or not whole.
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
// work: DRAV.SYS and every data file as they were, data files made since then removed. What
// stands now is kept in a snapshot first (`before`). False, with `problem`, when nothing was
// restored.
struct RestoreResult {
  bool restored = false;
  int files = 0;
  SnapshotInfo before;
  std::string problem;
};
RestoreResult restoreSnapshot(FileSystem& engine, FileSystem& disk, Clock& clock,
                              const std::string& dataPath, const std::string& id);

// "1.2 MB".
std::string describeSize(std::uintmax_t bytes);

}  // namespace drav
