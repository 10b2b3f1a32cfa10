#pragma once
// Builders shared by the posting, charge, delete and edit tests: transaction records in a line,
// and the expected bytes of the data files.
#include <string>

#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/transaction_file.h"
#include "tests/support/harness.h"

namespace drav::test {

// An unposted, unbilled, live record dated 4 July 1996.
inline Transaction txn(const std::string& id, int summaryCategory, double amount,
                       double salesTax = 0, int category = 0, double quantity = 1,
                       const std::string& comment = "") {
  Transaction t;
  t.accountId = id;
  t.date = "960704";
  t.description = "TEST " + std::to_string(summaryCategory);
  t.comment = comment;
  t.amount = amount;
  t.salesTax = salesTax;
  t.summaryCategory = static_cast<float>(summaryCategory);
  t.quantity = quantity;
  t.category = static_cast<float>(category);
  return t;
}

inline std::string accountBytes(const Account& a) {
  return encodeAccount(a);
}

// The bytes SUMMARY.CAT holds for the given tables.
inline std::string summaryBytes(FileSystem& fs, const SummaryCategories& tables) {
  storeSummaryCategories(fs, "EXPECTED.SUM", tables);
  std::string bytes = fileBytes("EXPECTED.SUM");
  fs.remove("EXPECTED.SUM");
  return bytes;
}

inline std::string categoryBytes(const TransactionCategory& c) {
  return encodeCategory(c, CategoryWriter::Transactions);
}

// The bytes of record n of a transaction file in the current folder.
inline std::string transactionRecordBytes(const std::string& path, int n) {
  return fileBytes(path).substr(static_cast<std::size_t>(n - 1) * kTransactionRecordLength,
                                kTransactionRecordLength);
}

// Record n of a transaction file, read back.
inline Transaction recordOf(FileSystem& fs, const std::string& path, int n) {
  Transaction t;
  TransactionFile(fs, path).read(n, t);
  return t;
}

}  // namespace drav::test
