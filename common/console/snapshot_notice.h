#pragma once
// The snapshot a run takes before it changes the data files. A snapshot that cannot be made does
// not stop the run (the run is still all or nothing), but the operator is told before it starts:
// the reason on row 1 with a bell and a wait for a key, then the row as it was.
#include <string>
#include <string_view>

#include "common/console/console.h"
#include "common/platform/file_system.h"

namespace drav {

void snapshotBeforeRun(Console& console, FileSystem& fs, const std::string& dataPath,
                       std::string_view run);

}  // namespace drav
