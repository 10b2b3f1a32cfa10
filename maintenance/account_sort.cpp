// The in-place sort of CUSTOMER.MAS. Only the pivot key, the two records being exchanged and the
// stack of pending ranges are held in memory; every key comparison reads its record's key from
// the file.
#include "maintenance/account_sort.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "common/console/money.h"
#include "common/console/text.h"
#include "common/data/account_file.h"

namespace drav::maintenance {
namespace {

constexpr int kKeyLength = 12;

// Whole records at their places; bytes past the end of a short file read as zero bytes.
class SortFile {
 public:
  explicit SortFile(FileHandle& file) : file_(file) {}

  std::string key(int n) { return read(n, kKeyLength); }

  // Reads both records, then writes each into the other's place. When the second write fails the
  // first record is put back, so the file holds every record still.
  bool exchange(int i, int j) {
    if (i == j) return true;
    const std::string first = read(i, kAccountRecordLength);
    const std::string second = read(j, kAccountRecordLength);
    if (!write(i, second)) return false;
    if (write(j, first)) return true;
    write(i, first);
    return false;
  }

 private:
  static std::int64_t offset(int n) { return std::int64_t{n - 1} * kAccountRecordLength; }

  std::string read(int n, int length) {
    std::string bytes(static_cast<std::size_t>(length), '\0');
    file_.readAt(offset(n), std::span<char>(bytes.data(), bytes.size()));
    return bytes;
  }
  bool write(int n, const std::string& record) {
    return file_.writeAt(offset(n), std::span<const char>(record.data(), record.size()));
  }

  FileHandle& file_;
};

struct Range {
  int start, end;
};

int halfToEven(double value) {
  return static_cast<int>(std::nearbyint(value));
}

}  // namespace

bool sortAccountFile(FileSystem& files, const std::string& path, int accountCount,
                     const std::function<void(int passCount)>& onPass) {
  if (accountCount < 2) return true;
  const auto handle = files.open(path, OpenMode::ReadWrite);
  if (!handle) return false;
  SortFile file(*handle);

  // Each partition leaves a left part (low..j) and a right part (i..high). The larger part is
  // pushed and the smaller one partitioned at once, so the stack never holds more than about
  // log2 of the count of ranges. The parts do not overlap, so the order in which they are taken
  // changes neither the result nor the number of passes.
  std::vector<Range> stack{{1, accountCount}};
  int passCount = 0;
  while (!stack.empty()) {
    auto [low, high] = stack.back();
    stack.pop_back();
    do {
      int i = low, j = high;
      const int middle = halfToEven((low + high) / 2.0);
      ++passCount;
      if (onPass) onPass(passCount);
      const std::string pivot = file.key(middle);
      do {
        // The bounds only matter if the file changed under the sort; the keys stop the scans.
        while (i < high && file.key(i) < pivot) ++i;
        while (j > low && pivot < file.key(j)) --j;
        if (j >= i) {
          if (!file.exchange(i, j)) return false;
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
  return true;
}

int markerColumn(int passCount, int accountCount) {
  return halfToEven(15.0 + 50.0 * passCount / accountCount);
}

void sortAccounts(MaintenanceState& state) {
  const int count = state.accountCount;
  if (count < 2) return;
  Console& console = state.console;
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
  const auto moveMarker = [&](int column) {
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
