#pragma once
// Accounts read from CSV in the columns of the accounts export, every row checked before any is
// taken: widths, IDs unique and not on file, numbers, flags and dates.
#include <optional>
#include <string>
#include <unordered_set>
#include <string_view>
#include <vector>

#include "common/data/account_file.h"

namespace drav::ctl {

struct ImportProblem {
  std::size_t row = 0, column = 0;  // 1-based; the header is row 1; 0 when about the whole file
  std::string what;
};

// The accounts of the CSV text, or the problems found (every one, up to a limit). `onFile`
// holds the squeezed IDs already in CUSTOMER.MAS; `dateOrder` is how payment dates are stored.
std::vector<Account> readAccountsCsv(std::string_view csv, const std::vector<std::string>& onFile,
                                     char dateOrder, std::vector<ImportProblem>& problems);

// The same check a row at a time, for a CSV read in pieces: every row in order (the header
// first), then finish(). `problems` collects what readAccountsCsv would find.
class AccountRows {
 public:
  AccountRows(std::vector<std::string> onFile, char dateOrder, std::vector<ImportProblem>& problems);
  // The account of a sound row; none for the header, an empty line or a row with problems.
  std::optional<Account> row(std::vector<std::string>& fields);
  void finish();
  std::size_t added() const { return added_; }

 private:
  std::vector<std::string> onFile_;  // sorted, each once
  char dateOrder_;
  std::vector<ImportProblem>& problems_;
  std::unordered_set<std::string> seen_;
  std::size_t rows_ = 0, added_ = 0;
  bool headerUnsound_ = false;
};

// "accounts.csv: row 3, column 1 (id): ..." or "accounts.csv: ..." for the whole file.
std::string describeImportProblem(const std::string& file, const ImportProblem& problem);

}  // namespace drav::ctl
