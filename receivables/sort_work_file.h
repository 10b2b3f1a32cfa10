#pragma once
// The sort work file of a billing run: a copy of the transaction file, sorted by account, date
// and record number.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "common/platform/file_system.h"

namespace drav::receivables {

// The sort key: the account ID with its blanks squeezed out (so that an ID stored with inner
// blanks sorts with its account) and blank-padded to 12, then the stored date (8 bytes) and
// record number (2 bytes, low byte first), compared byte by byte as unsigned values.
using SortKey = std::array<unsigned char, 22>;
SortKey sortKeyOf(std::string_view record);

// Called before every partition step with the number of steps so far, counted from 1.
using SortProgress = std::function<void(int step)>;

// Writes records 1..count of the transaction file, unchanged, into the sort work file (created or
// emptied) in sort order. The keys are sorted in memory by the partition scheme of the work-file
// sort (an iterative quicksort with an explicit stack of ranges), so the steps, and with them the
// progress shown, are those of that sort. False when either file cannot be read or written.
//
// Without `workDisk` the work file is written through `fs` as one unit of work, and is then as it
// was after a failure. With it, the work file is written there, beneath the file engine, without
// a sync: it is scratch that only the billing run that sorted it reads (a run that fails or is cut
// short sorts afresh before it bills again), so a kill may leave it torn and nothing depends on
// it. The transaction file is still read through `fs`, in a unit that first puts right any
// journal a run cut short left.
bool sortIntoWorkFile(FileSystem& fs, const std::string& transactionFile,
                      const std::string& sortWorkFile, int count, const SortProgress& progress,
                      FileSystem* workDisk = nullptr);

}  // namespace drav::receivables
