#pragma once
// The transaction control report: one line per record a run appended (records firstRecordOfRun
// to lastWrittenRecord), then a summary page of the totals by summary category. Enter
// Transactions, Apply Automatic Charges and Apply Late Charges print it.
#include <array>
#include <string>

#include "common/data/category_files.h"
#include "common/data/transaction_file.h"
#include "transactions/transactions_state.h"

namespace drav::transactions {

// Before a run that appends: the 23 control totals and the count of saved records to 0.
void clearControlTotals(TransactionsState& state);

// The alignment prompt, then the report to the printer. Prints nothing when lastWrittenRecord is
// below firstRecordOfRun, on ESC at the prompt, or when the printer cannot be reached. Adds to
// state.controlTotals and sets state.savedCount to 0. Callers test controlReportWanted and
// whether anything was appended before calling.
void printControlReport(TransactionsState& state);

// What the pages print besides the records.
struct ControlReportHeading {
  std::string fileTitle;    // the transaction file name with its path
  std::string companyName;  // from the system file
  std::string NOUN;         // the account noun in upper case
  std::string date;         // reportDate() of today
  char dateOrder = 'A';     // how record dates are shown
};

// The report's bytes without a screen: the detail pages of records first..last read from `file`,
// then the summary page. `totals` (index 1 to 23) is added to as the records are read.
std::string controlReportBytes(const ControlReportHeading& heading, TransactionFile& file,
                               int first, int last, const SummaryCategories& summary,
                               std::array<double, 24>& totals);

}  // namespace drav::transactions
