/*
 * Appends to the bill disk file and cuts its bytes back into printable statements.
 * billDiskStatements runs a BillDiskReader over a whole file; a caller with pieces feeds them in
 * file order and then calls finish, since no separator follows the last statement. The reader's
 * state carries over between pieces, and input after an unsound separator is ignored.
 */
#include "common/data/bill_disk_file.h"

namespace drav {

bool appendToBillDiskFile(FileSystem& fs, const std::string& path, std::string_view bytes) {
  return appendToFile(fs, path, bytes);
}

std::string printedBillDiskBytes(std::string_view bytes) {
  std::string printed(bytes);
  for (char& c : printed)
    if (c == kStatementSeparator) c = ' ';
  return printed;
}

bool holdsStatements(std::string_view bytes) {
  return bytes.find(kStatementSeparator) != std::string_view::npos;
}

BillDiskStatements billDiskStatements(std::string_view file) {
  BillDiskStatements read;
  BillDiskReader reader([&](std::string&& printed) { read.statements.push_back(std::move(printed)); });
  reader.feed(file);
  reader.finish();
  read.unsoundAt = reader.unsoundAt();
  return read;
}

void BillDiskReader::endStatement() {
  if (statement_.empty() || unsoundAt_ != std::string_view::npos) return;
  // Tested before the separator becomes a blank: a separator directly followed by CR LF would
  // otherwise turn into a disk line end and pass as a statement.
  if (statement_.find(kBillDiskLineEnd) == std::string::npos) {
    unsoundAt_ = begun_;
  } else {
    for (char& c : statement_)
      if (c == kStatementSeparator) c = ' ';
    take_(std::move(statement_));
  }
  // A moved-from string has no guaranteed content, and feed takes an empty statement_ to mean that
  // the next separator is still to be found.
  statement_.clear();
}

void BillDiskReader::feed(std::string_view bytes) {
  while (!bytes.empty() && unsoundAt_ == std::string_view::npos) {
    // What stands before the first separator belongs to no statement.
    if (statement_.empty()) {
      const std::size_t separator = bytes.find(kStatementSeparator);
      if (separator == std::string_view::npos) {
        at_ += bytes.size();
        return;
      }
      begun_ = at_ + separator;
      statement_.push_back(kStatementSeparator);
      at_ += separator + 1;
      bytes.remove_prefix(separator + 1);
      continue;
    }
    const std::size_t next = bytes.find(kStatementSeparator);
    if (next == std::string_view::npos) {
      statement_.append(bytes);
      at_ += bytes.size();
      return;
    }
    statement_.append(bytes.substr(0, next));
    at_ += next;
    bytes.remove_prefix(next);
    endStatement();  // the separator is the next statement's
  }
}

void BillDiskReader::finish() {
  endStatement();
}

}  // namespace drav
