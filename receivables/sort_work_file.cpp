#include "receivables/sort_work_file.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "common/data/transaction_file.h"

namespace drav::receivables {
namespace {

constexpr int kRecord = kTransactionRecordLength;
constexpr std::int64_t offsetOf(int n) {
  return static_cast<std::int64_t>(n - 1) * kRecord;
}

bool lessThan(const SortKey& a, const SortKey& b) {
  return std::memcmp(a.data(), b.data(), a.size()) < 0;
}

class SortFile {
 public:
  explicit SortFile(FileHandle& file) : file_(file) {}

  SortKey key(int n) {
    std::string head(22, '\0');
    file_.readAt(offsetOf(n), std::span<char>(head.data(), head.size()));
    return sortKeyOf(head);
  }
  bool swap(int i, int j) {
    std::string a(kRecord, '\0'), b(kRecord, '\0');
    file_.readAt(offsetOf(i), std::span<char>(a.data(), a.size()));
    file_.readAt(offsetOf(j), std::span<char>(b.data(), b.size()));
    return file_.writeAt(offsetOf(i), std::span<const char>(b.data(), b.size())) &&
           file_.writeAt(offsetOf(j), std::span<const char>(a.data(), a.size()));
  }

 private:
  FileHandle& file_;
};

}  // namespace

SortKey sortKeyOf(std::string_view record) {
  SortKey key;
  key.fill(' ');
  std::size_t at = 0;
  for (std::size_t i = 0; i < 12 && i < record.size(); ++i)
    if (record[i] != ' ') key[at++] = static_cast<unsigned char>(record[i]);
  for (std::size_t i = 12; i < 22; ++i)
    key[i] = i < record.size() ? static_cast<unsigned char>(record[i]) : 0;
  return key;
}

bool copyToSortWorkFile(FileSystem& fs, const std::string& transactionFile,
                        const std::string& sortWorkFile, int count) {
  auto from = fs.open(transactionFile, OpenMode::Read);
  if (!from) return false;
  auto to = fs.open(sortWorkFile, OpenMode::Truncate);
  if (!to) return false;
  // Whole records in blocks; a short last record is completed with zero bytes.
  constexpr int kBlockRecords = 512;
  std::string block;
  for (int first = 1; first <= count; first += kBlockRecords) {
    const int records = std::min(kBlockRecords, count - first + 1);
    block.assign(static_cast<std::size_t>(records) * kRecord, '\0');
    from->readAt(offsetOf(first), std::span<char>(block.data(), block.size()));
    if (!to->writeAt(offsetOf(first), std::span<const char>(block.data(), block.size())))
      return false;
  }
  return to->flush();
}

bool sortWorkFileInPlace(FileSystem& fs, const std::string& sortWorkFile, int count,
                         const SortProgress& progress) {
  if (count <= 1) return true;
  auto handle = fs.open(sortWorkFile, OpenMode::ReadWrite);
  if (!handle) return false;
  SortFile file(*handle);
  std::vector<std::pair<int, int>> stack{{1, count}};
  int step = 0;
  while (!stack.empty()) {
    auto [left, right] = stack.back();
    stack.pop_back();
    while (right > left) {
      int i = left, j = right;
      const SortKey pivot = file.key(static_cast<int>(std::nearbyint((left + right) / 2.0)));
      if (progress) progress(++step);
      do {
        while (lessThan(file.key(i), pivot)) ++i;
        while (lessThan(pivot, file.key(j))) --j;
        if (i <= j) {
          if (i != j && !file.swap(i, j)) return false;
          ++i;
          --j;
        }
      } while (i <= j);
      if (i < right) stack.emplace_back(i, right);
      right = j;
    }
  }
  return handle->flush();
}

}  // namespace drav::receivables
