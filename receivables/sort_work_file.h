#pragma once
// The sort work file of a billing run: a copy of the transaction file, sorted in place by
// account, date and record number, one record at a time through the file.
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

// Copies records 1..count of the transaction file, unchanged, into the sort work file (created
// or emptied). False when either file cannot be opened or written.
bool copyToSortWorkFile(FileSystem& fs, const std::string& transactionFile,
                        const std::string& sortWorkFile, int count);

// Called before every partition step with the number of steps so far, counted from 1.
using SortProgress = std::function<void(int step)>;

// Sorts records 1..count of the sort work file in place: an iterative quicksort with an explicit
// stack of ranges. Only the pivot key and the two records of a swap are held in memory.
bool sortWorkFileInPlace(FileSystem& fs, const std::string& sortWorkFile, int count,
                         const SortProgress& progress);

}  // namespace drav::receivables
