#pragma once
// A file of fixed-length records. Record n (from 1) lies at (n - 1) x record length; the count is
// the file length / record length rounded to nearest, halves to even. A record read past the end
// of a short file comes back with its missing bytes as zero bytes, and the field codecs turn
// those into blanks and zeros. Nothing ever writes a partial record.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/platform/file_system.h"

namespace drav {

// The formats hold 16-bit record numbers.
constexpr int kMaxRecords = 32767;

// Count of records for a file length: rounded to nearest, halves to even.
std::int64_t recordCountFor(std::int64_t fileLength, int recordLength);

class RandomFile {
 public:
  // Empty when the file cannot be opened. ReadWrite and Append create a missing file.
  static std::optional<RandomFile> open(FileSystem& fs, const std::string& path, int recordLength,
                                        OpenMode mode = OpenMode::ReadWrite);

  std::int64_t count();
  // True when the file holds whole records only. A torn last record must be cut by the repair
// (dravctl check --repair) before anything writes to the file: a write would complete it into a
// record of blanks and zeros.
  bool whole() { return file_->size() % recordLength_ == 0; }
  // The count as the int that records are numbered by: at most INT_MAX.
  int clampedCount();
  // Exactly recordLength bytes; bytes past the end of the file are zero bytes.
  std::string read(std::int64_t n);
  // Records first .. first + count - 1 in one read; bytes past the end are zero bytes.
  std::string readBlock(std::int64_t first, std::int64_t count);
  // `bytes` must be exactly one record; false when the write failed or the file is not whole.
  bool write(std::int64_t n, std::string_view bytes);
  // Records first, first + 1, ... in one write: `bytes` must be a whole number of records, at
  // least one; false when the write failed or the file is not whole.
  bool writeBlock(std::int64_t first, std::string_view bytes);
  // One byte of record n, `offset` bytes into it: a flag set without rewriting the record.
  // Refused (false) when the file is not whole.
  bool writeByte(std::int64_t n, int offset, char byte);
  // The file's length in bytes; a last record cut short counts only the bytes it has.
  std::int64_t byteLength() { return file_->size(); }
  bool flush() { return file_->flush(); }
  int recordLength() const { return recordLength_; }

 private:
  RandomFile(std::unique_ptr<FileHandle> file, int recordLength)
      : file_(std::move(file)), recordLength_(recordLength) {}
  std::unique_ptr<FileHandle> file_;
  int recordLength_;
};

// False when the file exists and ends in a torn record (its length is not a whole number of
// records); a missing file is whole.
bool wholeRecords(FileSystem& fs, const std::string& path, int recordLength);
// The refusal a run or a save shows for a torn file, in two lines:
// "CUSTOMER.MAS is not a whole number of records." and the way to repair it.
std::string tornFileText(const std::string& path);
inline constexpr const char* kTornFileRepair = "Repair it with: dravctl check --repair";
// The same in one line for the message row: "JUNE.TRN is not whole: run dravctl check --repair"
// (at most 59 characters, so that " ... Key to CONTINUE" still fits).
std::string tornFileLine(const std::string& path);

// Reads the records numbered in `numbers` (ascending, each once) in a few large reads, the
// records between near ones read along; `take(n, bytes)` hears each record, in ascending order.
void gatherRecords(RandomFile& file, std::span<const std::int64_t> numbers,
                   const std::function<void(std::int64_t n, std::string_view bytes)>& take);

// Writes the records of `from` into `to` from its start in the order given: record p of `to`
// (from 1) is record order[p - 1] of `from` (each record named once). The records are gathered
// and written `perWrite` at a time, so the work is a few large reads and writes.
bool writeInOrder(RandomFile& from, FileHandle& to, std::span<const int> order, int perWrite);

// Records written a run of neighbours at a time: a pass that changes records front to back
// hands the engine a few large writes instead of one per record.
class RecordRuns {
 public:
  explicit RecordRuns(RandomFile& file, int perWrite = 256) : file_(file), perWrite_(perWrite) {}
  // Whether record n continues the run held (and the run has room for it).
  bool continues(std::int64_t n) const {
    return count_ > 0 && n == first_ + count_ && count_ < perWrite_;
  }
  // Adds record n's bytes to the run held, or starts a new run with them when n does not
  // continue it (the run held written out first: false when that write failed). The record is
  // added either way, so last() is always the record just added.
  bool add(std::int64_t n, std::string_view record) {
    const bool ok = continues(n) || flush();
    if (count_ == 0) first_ = n;
    run_.append(record);
    ++count_;
    return ok;
  }
  // The last record added, to patch before it is written.
  std::span<char> last() {
    const auto length = static_cast<std::size_t>(file_.recordLength());
    return std::span<char>(run_.data() + run_.size() - length, length);
  }
  // Writes the run held out (true when none is held).
  bool flush() {
    return flush([](std::int64_t, std::string_view) {});
  }
  // The same, and once the run is written `written(first, bytes)` hears it.
  template <class Written>
  bool flush(const Written& written) {
    if (count_ == 0) return true;
    const bool ok = file_.writeBlock(first_, run_);
    if (ok) written(first_, std::string_view(run_));
    run_.clear();
    count_ = 0;
    return ok;
  }

 private:
  RandomFile& file_;
  int perWrite_;
  std::string run_;
  std::int64_t first_ = 0;
  int count_ = 0;
};

// Records read in ascending order a block at a time, so a pass over a file reads it in a few
// large reads instead of one per record.
class SequentialRecords {
 public:
  explicit SequentialRecords(RandomFile& file, int blockRecords = 1024)
      : file_(file), blockRecords_(blockRecords) {}
  // Record n; a record past the end of the file comes back as zero bytes.
  std::string_view record(std::int64_t n);

 private:
  RandomFile& file_;
  int blockRecords_;
  std::int64_t first_ = 0;
  std::int64_t loaded_ = 0;
  std::string block_;
};

}  // namespace drav
