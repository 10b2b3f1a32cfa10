#pragma once
// The snapshot a run takes before it changes the data files. A snapshot that cannot be made does
// not stop the run (the run is still all or nothing), but the operator is told before it starts:
// the reason on row 1 with a bell and a wait for a key, then the row as it was. A snapshot of
// files the check finds unsound is taken, and told the same way.
#include <string>
#include <string_view>

#include <vector>

#include "common/console/console.h"
#include "common/data/history.h"
#include "common/platform/platform.h"

namespace drav {

// On the platform's disk, named by its clock. Gives the SHA-256 of the record files as the
// snapshot read them, for the run's HistoryRun opened right after (none when none was taken).
std::vector<FileHashBefore> snapshotBeforeRun(Console& console, Platform& platform,
                                              const std::string& dataPath, std::string_view run);
std::vector<FileHashBefore> snapshotBeforeRun(Console& console, FileSystem& disk, Clock& clock,
                                              const std::string& dataPath, std::string_view run);

}  // namespace drav
