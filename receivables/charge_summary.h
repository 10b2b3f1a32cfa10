#pragma once
// The summary of charges that ends every statement, and the records each statement leaves in
// DRAV.SUM, the run summary, the system file's last statement number and the billing register.
#include <optional>
#include <string>

#include "common/data/billing_register.h"
#include "common/data/billing_summary_file.h"
#include "common/data/system_file.h"
#include "common/platform/file_system.h"
#include "receivables/billing_files.h"
#include "receivables/statement.h"

namespace drav::receivables {

struct ChargeSummary {
  double payments = 0;                   // totals 1 to 6
  double previousBalance = 0;            // payments + carried balance
  double charges = 0;                    // totals 7 to 20
  double previousChargesThisPeriod = 0;  // 0 when below a cent either way
  double amountNowDue = 0;               // in cents; 0 when below a cent either way
};
ChargeSummary computeChargeSummary(const CategoryTotals& totals, double carriedBalance,
                                   double periodCharges);

// The amount now due when it is below the minimum amount; otherwise the larger of the minimum
// amount and rate x amount now due.
double minimumPayment(double amountNowDue, double rate, double minimumAmount);

// The lines the summary needs on its page: 10, one per category 7..23 in use, 2 for the
// minimum payment.
int summaryLineCount(const CategoryTotals& totals, bool minimumPaymentOn);

// What the statements of a pass leave in DRAV.SUM, the run summary, the system file's last
// statement number and the billing register. Nothing in the pass reads these files back and the
// pass is one unit of work, so they are kept here and written when the pass ends (`write`), the
// register in blocks on the way: the files end as a write per statement leaves them.
class StatementRecords {
 public:
  StatementRecords(FileSystem& fs, const BillingFileNames& files) : fs_(fs), files_(files) {}
  void add(const CategoryTotals& totals, double statementNumber, const RegisterEntry& entry);
  // Writes what has collected; the engine's unit fails if a file does.
  void write();

 private:
  FileSystem& fs_;
  const BillingFileNames& files_;
  // The files' totals as the statements so far left them; read at the first statement.
  std::optional<CategoryTotals> billingSums_, runSums_;
  std::optional<double> lastStatementNumber_;
  std::string registerLines_;
};

// Prints the summary (on a new page when it does not fit), records the statement, clears the
// category totals and moves on to the next statement number.
void summaryOfCharges(StatementPrinter& printer, StatementRecords& records, Settings& settings);

}  // namespace drav::receivables
