/*
 * Keeps 23 running totals in a single fixed-size record, which each change rewrites whole. Adding
 * is a read, a sum in memory and a write, so a statement must be added just once: a second call
 * counts it twice.
 */
#include "common/data/billing_summary_file.h"

#include "common/data/random_file.h"
#include "common/data/record_codec.h"

namespace drav {

std::string encodeCategoryTotals(const CategoryTotals& totals) {
  std::string bytes(kBillingSummaryRecordLength, '\0');
  for (int k = 1; k <= 23; ++k) putDouble(bytes, 8 * (k - 1), totals[k]);
  return bytes;
}

CategoryTotals decodeCategoryTotals(std::string_view bytes) {
  // Cut or zero-filled to exactly 184 bytes, so that the last read, 8 bytes at offset 176, stays
  // inside the record.
  std::string record(bytes.substr(0, kBillingSummaryRecordLength));
  record.resize(kBillingSummaryRecordLength, '\0');
  CategoryTotals totals{};
  for (int k = 1; k <= 23; ++k) totals[k] = getDouble(record, 8 * (k - 1));
  return totals;
}

bool readCategoryTotals(FileSystem& fs, const std::string& path, CategoryTotals& totals) {
  totals = {};
  auto file = RandomFile::open(fs, path, kBillingSummaryRecordLength, OpenMode::Read);
  if (!file) return false;
  totals = decodeCategoryTotals(file->read(1));
  return true;
}

bool writeCategoryTotals(FileSystem& fs, const std::string& path, const CategoryTotals& totals) {
  auto file = RandomFile::open(fs, path, kBillingSummaryRecordLength, OpenMode::ReadWrite);
  return file && file->write(1, encodeCategoryTotals(totals));
}

bool addCategoryTotals(FileSystem& fs, const std::string& path, const CategoryTotals& totals) {
  CategoryTotals sums{};
  // Without a readable file the sums start at zero. A stored 12.50 and a statement's 7.50 in the
  // same category give 20.00.
  if (!readCategoryTotals(fs, path, sums)) sums = {};
  for (int k = 1; k <= 23; ++k) sums[k] += totals[k];
  return writeCategoryTotals(fs, path, sums);
}

bool clearCategoryTotals(FileSystem& fs, const std::string& path) {
  return writeCategoryTotals(fs, path, CategoryTotals{});
}

}  // namespace drav
