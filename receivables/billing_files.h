#pragma once
// The files of a billing run: the names derived from a transaction file's name. Each file's
// bytes have their owner in common/data (billing_summary_file, billing_register, label_file,
// bill_disk_file).
#include <string>
#include <string_view>

#include "common/data/billing_summary_file.h"

namespace drav::receivables {

// The transaction file's name with its last three characters "TRN" replaced: "SR1" sort work
// file, "REG" billing register, "BSM" run summary, "LBL" mailing labels, "BLL" bill disk file.
std::string derivedFileName(const std::string& transactionFile, std::string_view extension);

// The files of one billing run, all in the data folder.
struct BillingFileNames {
  std::string transactionFile;     // T = data path + name + ".TRN"
  std::string sortWorkFile;        // *.SR1
  std::string registerFile;        // *.REG
  std::string runSummaryFile;      // *.BSM
  std::string labelFile;           // *.LBL
  std::string billDiskFile;        // *.BLL
  std::string billingSummaryFile;  // data path + DRAV.SUM
};
BillingFileNames billingFileNames(const std::string& transactionFile, const std::string& dataPath);

}  // namespace drav::receivables
