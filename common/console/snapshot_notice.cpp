#include "common/console/snapshot_notice.h"

#include "common/console/editors.h"
#include "common/data/snapshots.h"

namespace drav {

void snapshotBeforeRun(Console& console, FileSystem& fs, const std::string& dataPath,
                       std::string_view run) {
  const SnapshotResult result = takeSnapshot(fs, dataPath, run);
  if (result.taken || result.turnedOff) return;
  // The reason is the file system's, of any length: it goes on in row 2 rather than be cut.
  noticeLine(console, "No snapshot before " + std::string(run) + ": " + result.problem,
             " ... Key to CONTINUE");
}

}  // namespace drav
