#pragma once
// Soundness checks of the data files, for use after a run or a failed write: each returns the
// problems found, one text each, and an empty list when the file is whole and sound. A missing
// file is a problem. A file's problems are listed up to a limit, then counted.
#include <string>
#include <vector>

#include "common/platform/file_system.h"

namespace drav {

using FileProblems = std::vector<std::string>;

// Whole 302-byte records, at most 32,767, squeezed IDs strictly ascending byte by byte (the order
// the account search bisects), status "A" or "I". The reserved field is not looked at.
FileProblems checkAccountFile(FileSystem& fs, const std::string& path);

// Whole 117-byte records, at most 32,767; each record's number field equal to its position, the
// posted, billed and deleted flags each "0" or "1", the date six digits followed by two blanks.
FileProblems checkTransactionFile(FileSystem& fs, const std::string& path);

// Exactly 23 records of 29 bytes.
FileProblems checkSummaryFile(FileSystem& fs, const std::string& path);

// Whole 201-byte records.
FileProblems checkCategoryFile(FileSystem& fs, const std::string& path);

// At least the 386 bytes of the system record.
FileProblems checkSystemFile(FileSystem& fs, const std::string& path);

}  // namespace drav
