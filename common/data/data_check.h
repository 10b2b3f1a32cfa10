#pragma once
// The whole-installation check: every file of the installation read whole and judged, record by
// record and field by field, and what only the files together show (transactions whose account
// or category is not on file, automatic charges to accounts that are gone). Used by dravctl check
// and the utility's data check.
#include <cstdint>
#include <string>
#include <string_view>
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

// Is handed every byte the check reads of a file, so that a caller who wants more of the same
// bytes (the snapshot's sums, the SHA-256 a run's history takes) need not read the file again.
class CheckReads {
 public:
  virtual ~CheckReads() = default;
  // The blocks of `path`, in order from its first byte.
  virtual void block(const std::string& path, std::string_view bytes) = 0;
  // After its last block: `whole` when the blocks were every one of its `size` bytes.
  virtual void finished(const std::string& path, std::int64_t size, bool whole) = 0;
};

// Checks the installation in the current folder: DRAV.SYS, DRAV.CFG and every file of the data
// folder (snapshots aside). A file's findings are listed up to a limit, then counted.
// Each file is read a block of records at a time, and once; `reads`, when given, is handed the
// bytes of every record file of the data folder (the totals files are not read whole).
CheckResult checkInstallation(FileSystem& fs, CheckReads* reads = nullptr);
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
