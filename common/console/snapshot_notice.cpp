/*
 * Takes the snapshot before a run and tells the operator, with one notice at most, when it failed
 * or holds unsound files. Neither notice stops the run.
 */
#include "common/console/snapshot_notice.h"

#include "common/console/editors.h"
#include "common/data/snapshots.h"

namespace drav {

std::vector<FileHashBefore> snapshotBeforeRun(Console& console, Platform& platform,
                                              const std::string& dataPath, std::string_view run) {
  return snapshotBeforeRun(console, platform.diskBeneath(), platform.clock, dataPath, run);
}

std::vector<FileHashBefore> snapshotBeforeRun(Console& console, FileSystem& disk, Clock& clock,
                                              const std::string& dataPath, std::string_view run) {
  SnapshotResult result = takeSnapshot(disk, clock, dataPath, run);
  // With snapshots turned off there is nothing to tell: no notice, no key to wait for, and no
  // hashes for the run's history.
  if (result.turnedOff) return {};
  // The reason is the file system's, of any length: it goes on in row 2 rather than be cut.
  if (!result.taken)
    noticeLine(console, "No snapshot before " + std::string(run) + ": " + result.problem,
               " ... Key to CONTINUE");
  else if (!result.info.unsound.empty())
    noticeLine(console, "Snapshot taken; unsound: " + result.info.unsoundFiles + " (dravctl check)",
               " ... Key to CONTINUE");
  // A member of a local is not moved on return by itself, hence std::move.
  return std::move(result.hashesBefore);
}

}  // namespace drav
