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
  std::size_t begin = file.find(kStatementSeparator);
  while (begin != std::string_view::npos) {
    const std::size_t next = file.find(kStatementSeparator, begin + 1);
    const std::size_t end = next == std::string_view::npos ? file.size() : next;
    const std::string_view statement = file.substr(begin, end - begin);
    if (statement.find(kBillDiskLineEnd) == std::string_view::npos) {
      read.unsoundAt = begin;
      break;
    }
    read.statements.push_back(printedBillDiskBytes(statement));
    begin = next;
  }
  return read;
}

}  // namespace drav
