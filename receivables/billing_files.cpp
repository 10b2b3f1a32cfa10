/*
 * Derives the file names of a billing run by swapping the transaction path's ending; the summary
 * file alone comes from the data path.
 */
#include "receivables/billing_files.h"

namespace drav::receivables {

std::string derivedFileName(const std::string& transactionFile, std::string_view extension) {
  // With under three characters size() - 3 would wrap round, so the extension is simply appended.
  if (transactionFile.size() < 3) return transactionFile + std::string(extension);
  return transactionFile.substr(0, transactionFile.size() - 3) + std::string(extension);
}

BillingFileNames billingFileNames(const std::string& transactionFile, const std::string& dataPath) {
  return {transactionFile,
          derivedFileName(transactionFile, "SR1"),
          derivedFileName(transactionFile, "REG"),
          derivedFileName(transactionFile, "BSM"),
          derivedFileName(transactionFile, "LBL"),
          derivedFileName(transactionFile, "BLL"),
          dataPath + kBillingSummaryFileName};
}

}  // namespace drav::receivables
