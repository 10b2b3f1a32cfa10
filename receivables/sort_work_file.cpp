/*
 * Sorts a transaction file into a work file by building a key for each record, sorting the keys in
 * memory and then copying the records in the order found. sortIntoWorkFile drives this: it makes
 * the keys with sortKeyOf, hands the entries to partitionSort and turns the result into a list of
 * record numbers for writeInOrder. Record numbers count from 1, vector indexes from 0.
 */
#include "receivables/sort_work_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/data/random_file.h"
#include "common/data/transaction_file.h"

namespace drav::receivables {
namespace {

constexpr int kRecord = kTransactionRecordLength;
// Records of the work file gathered and written at a time.
constexpr int kRecordsPerWrite = 4096;

struct SortEntry {
  SortKey key;
  int recordNumber;  // in the transaction file
};

bool lessThan(const SortKey& a, const SortKey& b) {
  return std::memcmp(a.data(), b.data(), a.size()) < 0;
}

void partitionSort(std::vector<SortEntry>& entries, const SortProgress& progress) {
  const int count = static_cast<int>(entries.size());
  auto at = [&](int n) -> SortEntry& { return entries[static_cast<std::size_t>(n - 1)]; };
  std::vector<std::pair<int, int>> stack{{1, count}};
  int step = 0;
  while (!stack.empty()) {
    auto [left, right] = stack.back();
    stack.pop_back();
    while (right > left) {
      int i = left, j = right;
      // The pivot is a copy, since the swaps below may move the entry it came from. A middle that
      // ends in .5 goes to the even neighbour: 1 and 4 give 2, 1 and 6 give 4.
      const SortKey pivot = at(static_cast<int>(std::nearbyint((left + right) / 2.0))).key;
      if (progress) progress(++step);
      do {
        while (lessThan(at(i).key, pivot)) ++i;
        while (lessThan(pivot, at(j).key)) --j;
        if (i <= j) {
          if (i != j) std::swap(at(i), at(j));
          ++i;
          --j;
        }
      } while (i <= j);
      // The right part waits on the stack while the left one is partitioned next.
      if (i < right) stack.emplace_back(i, right);
      right = j;
    }
  }
}

}  // namespace

SortKey sortKeyOf(std::string_view record) {
  SortKey key;
  key.fill(' ');
  std::size_t at = 0;
  // "AB 12" becomes "AB12", and the blanks filled in above pad it to 12.
  for (std::size_t i = 0; i < 12 && i < record.size(); ++i)
    if (record[i] != ' ') key[at++] = static_cast<unsigned char>(record[i]);
  for (std::size_t i = 12; i < 22; ++i)
    key[i] = i < record.size() ? static_cast<unsigned char>(record[i]) : 0;
  return key;
}

bool sortIntoWorkFile(FileSystem& fs, const std::string& transactionFile,
                      const std::string& sortWorkFile, int count, const SortProgress& progress,
                      FileSystem* workDisk) {
  WorkUnit unit(fs, "the billing sort");
  auto from =
      unit.begun() ? RandomFile::open(fs, transactionFile, kRecord, OpenMode::Read) : std::nullopt;
  // Returning here, before the work file is opened with Truncate, leaves its old content alone
  // when the transaction file cannot be opened.
  if (!from) return false;
  std::vector<SortEntry> entries(static_cast<std::size_t>(std::max(count, 0)));
  SequentialRecords records(*from);
  for (int n = 1; n <= count; ++n)
    entries[static_cast<std::size_t>(n - 1)] = {sortKeyOf(records.record(n)), n};
  if (count > 1) partitionSort(entries, progress);
  // The work file in sort order; a short last record is completed with zero bytes.
  std::vector<int> order(entries.size());
  for (std::size_t p = 0; p < entries.size(); ++p) order[p] = entries[p].recordNumber;
  // Beneath the engine the unit changes nothing, and its commit costs no sync.
  auto to = (workDisk != nullptr ? *workDisk : fs).open(sortWorkFile, OpenMode::Truncate);
  return to && writeInOrder(*from, *to, order, kRecordsPerWrite) && unit.commit();
}

}  // namespace drav::receivables
