#pragma once
// The whole-installation check: every file of the installation read whole and judged, record by
// record and field by field, and what only the files together show (transactions whose account
// or category is not on file, automatic charges to accounts that are gone). Used by dravctl check
// and the utility's data check.
#include <string>
#include <vector>

#include "common/platform/file_system.h"

namespace drav {

struct Finding {
  std::string file;     // as the operator names it: "DATA/CUSTOMER.MAS"
  long record = 0;      // 1-based; 0 when the finding is about the whole file
  std::string field;    // "" when about the whole record or file
  std::string problem;  // what is wrong, with the value found
  // A value its screen takes as it is (the programs live with it), though it is likely a slip:
  // told, but the files are still sound.
  bool warning = false;
};

struct CheckResult {
  std::vector<std::string> files;  // every file read, in the order read
  long records = 0;                // records judged in all
  std::vector<Finding> findings;
  std::size_t warnings() const;
  // No finding but warnings.
  bool clean() const { return findings.size() == warnings(); }
};

// Checks the installation in the current folder: DRAV.SYS, DRAV.CFG and every file of the data
// folder (snapshots aside). A file's findings are listed up to a limit, then counted.
// Each file is read a block of records at a time.
CheckResult checkInstallation(FileSystem& fs);
// Records read in one read by the check; a setting so that tests reach the block's edges with
// small files.
int& checkRecordsPerRead();

// "DATA/CUSTOMER.MAS: record 3: status: "X" is neither "A" nor "I""; a warning says so before
// its problem.
std::string describeFinding(const Finding& finding);
// "checked 7 files, 40 records: no findings" / "...: 3 findings in 2 files", and ", 1 warning".
std::string describeSummary(const CheckResult& result);
// The result as one JSON object, for scripts.
std::string checkResultJson(const CheckResult& result);

}  // namespace drav
