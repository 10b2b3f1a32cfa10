#pragma once
// The billing summary DRAV.SUM and the run summary files *.BSM: one 184-byte record of the 23
// category totals. Billing adds every statement to both, end of year clears DRAV.SUM, and the
// data check reads them; all of them through this module.
#include <array>
#include <string>
#include <string_view>

#include "common/platform/file_system.h"

namespace drav {

constexpr int kBillingSummaryRecordLength = 184;
inline constexpr const char* kBillingSummaryFileName = "DRAV.SUM";

// Sums by summary category 1..23 (index 0 unused).
using CategoryTotals = std::array<double, 24>;

// Slot k at offset 8 x (k - 1), little-endian doubles: exactly 184 bytes.
std::string encodeCategoryTotals(const CategoryTotals& totals);
// Short input reads as zeros.
CategoryTotals decodeCategoryTotals(std::string_view bytes);

// Record 1 of a summary file; false (and all zeros) when the file cannot be opened.
bool readCategoryTotals(FileSystem& fs, const std::string& path, CategoryTotals& totals);
// Writes record 1, creating the file when missing.
bool writeCategoryTotals(FileSystem& fs, const std::string& path, const CategoryTotals& totals);
// Adds one statement's totals to record 1; a missing file is created holding them.
bool addCategoryTotals(FileSystem& fs, const std::string& path, const CategoryTotals& totals);
// Sets all 23 totals to zero (end of year), creating the file when missing.
bool clearCategoryTotals(FileSystem& fs, const std::string& path);

}  // namespace drav
