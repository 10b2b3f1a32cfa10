#pragma once
// The statements of a bill disk file (*.BLL): each begins with the character 0 at the start of
// a line, then the statement exactly as printed.
#include <string>
#include <string_view>
#include <vector>

namespace drav::ctl {

struct BilledStatement {
  std::string bytes;      // as printed, the leading 0 made a blank so that columns stay
  std::string accountId;  // from the statement's head ("CUSTOMER: ADAMS"); "" when not shown
};

std::vector<BilledStatement> splitStatements(std::string_view billFile);

// A name that is safe as a file name: letters, digits, "-", "_" and "." kept, others "_".
std::string fileNameFor(std::string_view accountId);

}  // namespace drav::ctl
