#pragma once
// The snapshot a run takes before it changes the data files. A snapshot that cannot be made does
// not stop the run (the run is still all or nothing), but the operator is told before it starts:
// the reason on row 1 with a bell and a wait for a key, then the row as it was. A snapshot of
// files the check finds unsound is taken, and told the same way.
#include <string>
#include <string_view>

#include "common/console/console.h"
#include "common/platform/platform.h"

namespace drav {

// On the platform's disk, named by its clock.
void snapshotBeforeRun(Console& console, Platform& platform, const std::string& dataPath,
                       std::string_view run);
void snapshotBeforeRun(Console& console, FileSystem& disk, Clock& clock,
                       const std::string& dataPath, std::string_view run);

}  // namespace drav
