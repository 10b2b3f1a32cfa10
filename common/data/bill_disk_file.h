#pragma once
// The bill disk file (*.BLL): the statements billing writes to disk, appended run after run.
// Each statement begins with the separator byte 0, which takes the first column of the
// statement's first line, then follows the statement as the printer gets it, except that an
// ordinary line end is a blank before CR LF. Billing writes it, dravctl pdf reads it; both do so
// through this module.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/printer_stream.h"
#include "common/platform/file_system.h"

namespace drav {

inline constexpr char kStatementSeparator = '\0';
// The line end operation on the disk copy (the printer's line end after one blank).
inline constexpr std::string_view kBillDiskLineEnd = " \r\n";

// Writing: the statement's bytes collect in `disk` and are appended whole.
inline void beginBillDiskStatement(std::string& disk) {
  disk.push_back(kStatementSeparator);
}
inline void endBillDiskLine(std::string& disk) {
  disk.append(kBillDiskLineEnd);
}
// Appends to the file, creating it when missing (bytes "" only makes sure it exists).
bool appendToBillDiskFile(FileSystem& fs, const std::string& path, std::string_view bytes);

// Reading: the bytes as they print, the separator a blank in its column. Works on any piece of
// the file, so a file of any size is read a block at a time.
std::string printedBillDiskBytes(std::string_view bytes);
// Whether the bytes hold a statement's separator at all.
bool holdsStatements(std::string_view bytes);
// The statements of a whole file in order, each as it prints; what stands before the first
// separator belongs to no statement. Every statement billing writes holds a disk line end, so a
// separator without one after it marks bytes that are no bill disk file (a damaged file, a file
// of zero bytes): the reading stops there and says where.
struct BillDiskStatements {
  std::vector<std::string> statements;
  std::size_t unsoundAt = std::string_view::npos;  // offset of the separator that starts no statement
};
BillDiskStatements billDiskStatements(std::string_view file);

// The same reading of a file given in pieces of any size: each statement is handed on, as it
// prints, once the next separator (or the end) shows it whole, so a file of any size is read in
// the memory of one statement. The reading stops at the first separator that starts no
// statement, and unsoundAt() says where.
class BillDiskReader {
 public:
  using Statement = std::function<void(std::string&& printed)>;
  explicit BillDiskReader(Statement take) : take_(std::move(take)) {}
  void feed(std::string_view bytes);
  void finish();
  std::size_t unsoundAt() const { return unsoundAt_; }

 private:
  void endStatement();

  Statement take_;
  std::string statement_;  // from its separator; empty before the first
  std::size_t at_ = 0;     // offset in the file of the next byte fed
  std::size_t begun_ = 0;  // offset of the statement's separator
  std::size_t unsoundAt_ = std::string_view::npos;
};

}  // namespace drav
