// The sort of CUSTOMER.MAS by account ID. The keys and record numbers are sorted in memory by the
// partition scheme of the sort as the operator knows it (the same passes, so the same progress,
// and the same final order); the file is then written once in its new order and put in place of
// the old one, all in one unit of work.
#include "maintenance/account_sort.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/text/money.h"
#include "common/text/text.h"
#include "common/data/account_file.h"
#include "common/data/random_file.h"
#include "maintenance/account_lookup.h"

namespace drav::maintenance {
namespace {

// Records of the new file gathered and written at a time.
constexpr int kRecordsPerWrite = 2048;

// The 12 key bytes as two big-endian numbers: comparing them compares the bytes one by one as
// unsigned characters, in two integer comparisons instead of a memcmp.
struct SortEntry {
  std::uint64_t high;  // key bytes 0..7
  std::uint32_t low;   // key bytes 8..11
  int recordNumber;    // where the record stands in the file before the sort
};

template <class Unsigned>
Unsigned bigEndian(const char* bytes) {
  Unsigned value = 0;
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
    value = static_cast<Unsigned>(value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

SortEntry entryOf(std::string_view record, int recordNumber) {
  return {bigEndian<std::uint64_t>(record.data()), bigEndian<std::uint32_t>(record.data() + 8),
          recordNumber};
}

bool lessThan(const SortEntry& a, const SortEntry& b) {
  return a.high < b.high || (a.high == b.high && a.low < b.low);
}

struct Range {
  int start, end;
};

int halfToEven(double value) {
  return static_cast<int>(std::nearbyint(value));
}

// entries[0] is record 1. Each partition leaves a left part (low..j) and a right part (i..high).
// The larger part is pushed and the smaller one partitioned at once, so the stack never holds
// more than about log2 of the count of ranges. The parts do not overlap, so the order in which
// they are taken changes neither the result nor the number of passes.
void partitionSort(std::vector<SortEntry>& entries,
                   const std::function<void(int passCount)>& onPass) {
  const int count = static_cast<int>(entries.size());
  auto at = [&](int n) -> SortEntry& { return entries[static_cast<std::size_t>(n - 1)]; };
  std::vector<Range> stack{{1, count}};
  int passCount = 0;
  while (!stack.empty()) {
    auto [low, high] = stack.back();
    stack.pop_back();
    do {
      int i = low, j = high;
      const int middle = halfToEven((low + high) / 2.0);
      ++passCount;
      if (onPass) onPass(passCount);
      const SortEntry pivot = at(middle);
      do {
        while (i < high && lessThan(at(i), pivot)) ++i;
        while (j > low && lessThan(pivot, at(j))) --j;
        if (j >= i) {
          std::swap(at(i), at(j));
          ++i;
          --j;
        }
      } while (j >= i);
      if (high - i > j - low) {
        if (i < high) stack.push_back({i, high});
        high = j;
      } else {
        if (low < j) stack.push_back({low, j});
        low = i;
      }
    } while (high > low);
  }
}

}  // namespace

bool sortAccountFile(FileSystem& files, const std::string& path, int accountCount,
                     const std::function<void(int passCount)>& onPass) {
  if (accountCount < 2) return true;
  // A torn last record would be written back whole, as a record of blanks and zeros.
  if (!wholeRecords(files, path, kAccountRecordLength)) return false;
  WorkUnit unit(files, "the account sort");
  auto source = unit.begun() ? RandomFile::open(files, path, kAccountRecordLength, OpenMode::Read)
                             : std::nullopt;
  if (!source) return false;

  std::vector<SortEntry> entries(static_cast<std::size_t>(accountCount));
  SequentialRecords records(*source);
  for (int n = 1; n <= accountCount; ++n)
    entries[static_cast<std::size_t>(n - 1)] = entryOf(records.record(n), n);
  partitionSort(entries, onPass);
  bool inOrder = true;
  for (int n = 1; n <= accountCount && inOrder; ++n)
    inOrder = entries[static_cast<std::size_t>(n - 1)].recordNumber == n;
  if (inOrder) return unit.commit();

  // The new order goes to a file of its own, which then takes the old one's place; the bytes
  // beyond the sorted records (more records, or part of one) follow as they were.
  const std::string sortedPath = path + ".SRT";
  {
    auto sorted = files.open(sortedPath, OpenMode::Truncate);
    std::vector<int> order(entries.size());
    for (std::size_t p = 0; p < entries.size(); ++p) order[p] = entries[p].recordNumber;
    if (!sorted || !writeInOrder(*source, *sorted, order, kRecordsPerWrite)) return false;
    const std::int64_t sortedBytes = std::int64_t{accountCount} * kAccountRecordLength;
    const std::int64_t tailBytes = std::max<std::int64_t>(0, source->byteLength() - sortedBytes);
    const std::int64_t tailRecords = (tailBytes + kAccountRecordLength - 1) / kAccountRecordLength;
    const std::string tail = source->readBlock(accountCount + 1, tailRecords)
                                 .substr(0, static_cast<std::size_t>(tailBytes));
    if (!tail.empty() &&
        !sorted->writeAt(sortedBytes, std::span<const char>(tail.data(), tail.size())))
      return false;
  }
  source.reset();
  return files.rename(sortedPath, path) && unit.commit();
}

int markerColumn(int passCount, int accountCount) {
  return halfToEven(15.0 + 50.0 * passCount / accountCount);
}

void sortAccounts(MaintenanceState& state) {
  const int count = state.accountCount;
  if (count < 2) return;
  Console& console = state.console;
  if (!wholeRecords(state.platform.files, state.masterFileName, kAccountRecordLength)) {
    showTornFile(state, state.masterFileName);
    return;
  }
  console.setColour(console.colours.text);
  console.clear();
  console.setColour(console.colours.bright);
  console.write(6, 30, "SORTING CUSTOMER.MAS");
  const std::string heading = "PERCENT SORT COMPLETED";
  console.write(10, centreColumn(heading), heading);
  for (int n = 0; n <= 50; n += 5) console.write(11, n + 12, picture(2 * n, "####"));
  console.locate(12, 15);
  console.repeat(static_cast<char>(194), 51);
  for (int col = 15; col <= 65; col += 5)
    console.write(12, col, std::string(1, static_cast<char>(193)));

  int marker = markerColumn(0, count);
  // Most passes leave the marker where it stands: only a move is drawn.
  bool drawn = false;
  const auto moveMarker = [&](int column) {
    if (drawn && column == marker) return;
    drawn = true;
    console.write(13, marker, " ");
    marker = column;
    console.write(13, marker, "\x7f");
    console.locate(13, marker);
  };
  const bool sorted =
      sortAccountFile(state.platform.files, state.masterFileName, count,
                      [&](int passCount) { moveMarker(markerColumn(passCount, count)); });
  if (sorted) {
    moveMarker(65);
    return;
  }
  // The file could not be written: say so rather than show the sort complete.
  const std::string message = "CUSTOMER.MAS COULD NOT BE SORTED - Any Key to Continue ...";
  console.locate(15, centreColumn(message));
  console.bell();
  console.print(message);
  console.waitForKey();
}

}  // namespace drav::maintenance
