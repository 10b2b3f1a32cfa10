#pragma once
// Sorting the account master file by account ID, with the progress screen.
#include <functional>
#include <string>

#include "common/platform/file_system.h"
#include "maintenance/maintenance_state.h"

namespace drav::maintenance {

// Sorts the first `accountCount` records of the file by their 12 key bytes, as one unit of work.
// `onPass` hears the pass count as each partition pass begins. False when the file cannot be
// read or written; the file is then as it was.
bool sortAccountFile(FileSystem& files, const std::string& path, int accountCount,
                     const std::function<void(int passCount)>& onPass = {});

// Where the progress marker stands on row 13 after `passCount` passes: columns 15 to 65.
int markerColumn(int passCount, int accountCount);

// The sort as the add screen runs it when it is left: the progress screen around the file sort.
// A file of one account is left alone and nothing is shown.
void sortAccounts(MaintenanceState& state);

}  // namespace drav::maintenance
