#pragma once
// Accounts read from CSV in the columns of the accounts export, every row checked before any is
// taken: widths, IDs unique and not on file, numbers, flags and dates.
#include <string>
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

// "accounts.csv: row 3, column 1 (id): ..." or "accounts.csv: ..." for the whole file.
std::string describeImportProblem(const std::string& file, const ImportProblem& problem);

}  // namespace drav::ctl
