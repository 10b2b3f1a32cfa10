#pragma once
// The statements of a bill disk file (*.BLL), as common/data/bill_disk_file reads them, each
// with the account it was made for.
#include <string>
#include <string_view>
#include <vector>

namespace drav::ctl {

struct BilledStatement {
  std::string bytes;      // as printed, the separator a blank so that columns stay
  std::string accountId;  // from the statement's head ("CUSTOMER: ADAMS"); "" when not shown
};

struct BilledStatements {
  std::vector<BilledStatement> statements;
  std::size_t unsoundAt;  // where the bytes stop being a bill disk file; npos when they never do
};
BilledStatements splitStatements(std::string_view billFile);
// The account a statement (as it prints) was made for.
std::string statementAccountId(std::string_view statement);

// A name that is safe as a file name: letters, digits, "-", "_" and "." kept, others "_".
std::string fileNameFor(std::string_view accountId);

}  // namespace drav::ctl
