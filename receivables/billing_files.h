#pragma once
// The files billing writes besides the statements: the billing summary DRAV.SUM and the run
// summary *.BSM (one 184-byte record of 23 category totals), the billing register *.REG, the
// mailing labels *.LBL and the bill disk file *.BLL, and the names derived from a transaction
// file's name.
#include <array>
#include <string>
#include <string_view>

#include "common/platform/file_system.h"

namespace drav::receivables {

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

// The transaction file's name with its last three characters "TRN" replaced: "SR1" sort work
// file, "REG" billing register, "BSM" run summary, "LBL" mailing labels, "BLL" bill disk file.
std::string derivedFileName(const std::string& transactionFile, std::string_view extension);

// The files of one billing run, all in the data folder.
struct BillingFileNames {
  std::string transactionFile;     // T = data path + name + ".TRN"
  std::string sortWorkFile;        // *.SR1
  std::string registerFile;        // *.REG
  std::string runSummaryFile;      // *.BSM
  std::string labelFile;           // *.LBL
  std::string billDiskFile;        // *.BLL
  std::string billingSummaryFile;  // data path + DRAV.SUM
};
BillingFileNames billingFileNames(const std::string& transactionFile, const std::string& dataPath);

}  // namespace drav::receivables
