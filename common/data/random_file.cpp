/*
 * Turns numbered fixed-length records into byte offsets on a FileHandle, lenient when reading and
 * strict when writing: a read past the end is padded with zero bytes, while a write through
 * RandomFile is refused unless the file is whole. The bulk helpers rest on readBlock:
 * gatherRecords merges near numbers into shared reads, writeInOrder sorts each output batch so
 * that it can use gatherRecords, and SequentialRecords keeps one block loaded. The views that
 * gatherRecords and SequentialRecords give out point into a buffer that a later read replaces, so
 * they must be used or copied before then.
 */
#include "common/data/random_file.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace drav {

// Comparing twice the remainder with the record length keeps the rounding in integers. With
// 100-byte records, 250 bytes give 2, 251 give 3 and 350 give 4.
std::int64_t recordCountFor(std::int64_t fileLength, int recordLength) {
  if (recordLength <= 0 || fileLength <= 0) return 0;
  const std::int64_t whole = fileLength / recordLength;
  const std::int64_t twiceRest = 2 * (fileLength % recordLength);
  if (twiceRest > recordLength) return whole + 1;
  if (twiceRest == recordLength) return whole % 2 == 0 ? whole : whole + 1;  // a half goes to even
  return whole;
}

std::optional<RandomFile> RandomFile::open(FileSystem& fs, const std::string& path,
                                           int recordLength, OpenMode mode) {
  // This test makes recordLength_ positive in each RandomFile opened, which whole() relies on when
  // it divides by it.
  if (recordLength <= 0) return std::nullopt;
  auto file = fs.open(path, mode);
  if (!file) return std::nullopt;
  return RandomFile(std::move(file), recordLength);
}

std::int64_t RandomFile::count() {
  return recordCountFor(file_->size(), recordLength_);
}

int RandomFile::clampedCount() {
  return static_cast<int>(std::min<std::int64_t>(count(), INT_MAX));
}

std::string RandomFile::read(std::int64_t n) {
  std::string bytes(static_cast<std::size_t>(recordLength_), '\0');
  // A number below 1 gives a zero-filled record, so the caller cannot tell it from a record past
  // the end.
  if (n < 1) return bytes;
  const std::size_t got =
      file_->readAt((n - 1) * recordLength_, std::span<char>(bytes.data(), bytes.size()));
  // readAt may have filled the buffer partly before meeting the end: the rest stays zero bytes.
  for (std::size_t i = got; i < bytes.size(); ++i) bytes[i] = '\0';
  return bytes;
}

std::string RandomFile::readBlock(std::int64_t first, std::int64_t count) {
  // Unlike read, a bad argument gives an empty string and not zero bytes.
  if (first < 1 || count < 1) return {};
  std::string bytes(static_cast<std::size_t>(count * recordLength_), '\0');
  const std::size_t got =
      file_->readAt((first - 1) * recordLength_, std::span<char>(bytes.data(), bytes.size()));
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(got), bytes.end(), '\0');
  return bytes;
}

void gatherRecords(RandomFile& file, std::span<const std::int64_t> numbers,
                   const std::function<void(std::int64_t n, std::string_view bytes)>& take) {
  // Near numbers share a read when their starts lie at most kGapBytes apart and the whole span
  // stays within kReadBytes. With 128-byte records that is up to 128 numbers apart and 2048
  // records a read.
  constexpr std::int64_t kGapBytes = 16 * 1024;
  constexpr std::int64_t kReadBytes = 256 * 1024;
  const std::int64_t length = file.recordLength();
  std::size_t at = 0;
  while (at < numbers.size()) {
    const std::int64_t first = numbers[at];
    // The first number joins without a size test, so a record longer than kReadBytes is still
    // read, alone, and the loop moves on.
    std::size_t end = at + 1;
    while (end < numbers.size() && (numbers[end] - numbers[end - 1]) * length <= kGapBytes &&
           (numbers[end] - first + 1) * length <= kReadBytes)
      ++end;
    const std::int64_t last = numbers[end - 1];
    const std::string block = file.readBlock(first, last - first + 1);
    for (std::size_t i = at; i < end; ++i)
      take(numbers[i],
           std::string_view(block).substr(static_cast<std::size_t>((numbers[i] - first) * length),
                                          static_cast<std::size_t>(length)));
    at = end;
  }
}

bool writeInOrder(RandomFile& from, FileHandle& to, std::span<const int> order, int perWrite) {
  const std::int64_t length = from.recordLength();
  const auto count = static_cast<std::int64_t>(order.size());
  // Each write's records by record number, each with its place in the write: read in file
  // order, copied to their places (a record wanted twice fills both).
  std::vector<std::pair<std::int64_t, std::int64_t>> wanted;
  std::vector<std::int64_t> numbers;
  std::string block;
  // perWrite must be at least 1, since the loop advances by it. When a write fails, the batches
  // before it are already in `to`.
  for (std::int64_t first = 0; first < count; first += perWrite) {
    const std::int64_t records = std::min<std::int64_t>(perWrite, count - first);
    wanted.clear();
    for (std::int64_t p = first; p < first + records; ++p)
      wanted.emplace_back(order[static_cast<std::size_t>(p)], p - first);
    // For order {5, 2, 5} the sorted pairs are (2,1), (5,0), (5,2) and numbers becomes 2, 5;
    // record 5 is then copied to places 0 and 2.
    std::sort(wanted.begin(), wanted.end());
    numbers.clear();
    for (const auto& [n, place] : wanted)
      if (numbers.empty() || numbers.back() != n) numbers.push_back(n);
    block.resize(static_cast<std::size_t>(records * length));
    // Kept outside the lambda so that the walk through wanted goes on from one call to the next;
    // it works because both lists ascend by record number.
    std::size_t next = 0;
    gatherRecords(from, numbers, [&](std::int64_t n, std::string_view bytes) {
      for (; next < wanted.size() && wanted[next].first == n; ++next)
        std::memcpy(block.data() + wanted[next].second * length, bytes.data(), bytes.size());
    });
    if (!to.writeAt(first * length, std::span<const char>(block.data(), block.size())))
      return false;
  }
  return true;
}

std::string_view SequentialRecords::record(std::int64_t n) {
  // loaded_ starts at 0, so the first call loads a block. Each load begins at n itself, so
  // stepping back before first_ reads again. Records held here do not show later writes to the
  // file.
  if (n < first_ || n >= first_ + loaded_) {
    first_ = n;
    loaded_ = blockRecords_;
    block_ = file_.readBlock(first_, loaded_);
  }
  const auto length = static_cast<std::size_t>(file_.recordLength());
  return std::string_view(block_).substr(static_cast<std::size_t>(n - first_) * length, length);
}

bool wholeRecords(FileSystem& fs, const std::string& path, int recordLength) {
  // The length test also keeps the division below from dividing by zero. A file that cannot be
  // opened counts as whole: only a torn one gives false.
  if (recordLength <= 0 || !fs.exists(path)) return true;
  auto file = fs.open(path, OpenMode::Read);
  return !file || file->size() % recordLength == 0;
}

std::string tornFileText(const std::string& path) {
  return fileNameOf(path) + " is not a whole number of records.";
}

std::string tornFileLine(const std::string& path) {
  return fileNameOf(path) + " is not whole: run dravctl check --repair";
}

bool RandomFile::write(std::int64_t n, std::string_view bytes) {
  if (!whole()) return false;
  if (n < 1 || bytes.size() != static_cast<std::size_t>(recordLength_)) return false;
  return file_->writeAt((n - 1) * recordLength_, std::span<const char>(bytes.data(), bytes.size()));
}

bool RandomFile::writeBlock(std::int64_t first, std::string_view bytes) {
  if (!whole()) return false;
  const auto length = static_cast<std::size_t>(recordLength_);
  // Whole multiples only, so the write cannot leave a torn record at its end.
  if (first < 1 || bytes.empty() || bytes.size() % length != 0) return false;
  return file_->writeAt((first - 1) * recordLength_,
                        std::span<const char>(bytes.data(), bytes.size()));
}

bool RandomFile::writeByte(std::int64_t n, int offset, char byte) {
  // The offset counts from 0 and must stay below the record length, or the byte would land in the
  // next record.
  if (!whole() || n < 1 || offset < 0 || offset >= recordLength_) return false;
  return file_->writeAt((n - 1) * recordLength_ + offset, std::span<const char>(&byte, 1));
}

}  // namespace drav
