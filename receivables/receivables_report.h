#pragma once
// The accounts receivable report: one line per account that owes, is owed or has unbilled
// charges, column totals and the total receivables, to the printer or the screen. The listing
// and the page control work over an output of lines, so the report runs without a screen.
#include <string>
#include <string_view>
#include <vector>

#include "common/data/account_file.h"
#include "common/platform/file_system.h"
#include "common/platform/printer.h"

namespace drav::receivables {

struct ReportTotals {
  double pastDue = 0;
  double credit = 0;
  double current = 0;
  double charges = 0;
  double receivables() const { return (pastDue + current) + (charges - credit); }
};

// What the heading and the last line show.
struct ReportHeading {
  std::string date;          // MM/DD/YY or DD/MM/YY
  std::string abbreviation;  // the account noun abbreviation, upper-cased and trimmed
  std::string currency;      // the system file's two characters
};

// Where the lines go. A page holds `pageLines` lines, the header's five included.
class ReportOutput {
 public:
  virtual ~ReportOutput() = default;
  virtual int pageLines() const = 0;
  virtual void line(std::string_view text) = 0;
  // The page is full: the next one starts.
  virtual void nextPage() = 0;
  // After the totals.
  virtual void finish() = 0;
};

// Paper: 52 lines a page, lines ended by CR LF, a form feed between pages and after the end.
class PrinterReport : public ReportOutput {
 public:
  explicit PrinterReport(Printer& printer) : printer_(printer) {}
  ~PrinterReport() override { send(); }
  int pageLines() const override { return 52; }
  void line(std::string_view text) override;
  void nextPage() override;
  void finish() override;

 private:
  void send();
  Printer& printer_;
  std::string pending_;  // at most one page, sent a page at a time
};

// Credit and current balance of an account: a credit balance shows as a credit, anything else
// as the current balance.
double accountCredit(const Account& account);
double accountCurrent(const Account& account);

// Listed when, in whole cents, the past due is above 0 or the charges or the present balance
// are not 0.
bool listedInReport(const Account& account);

// The report's lines, a text each, columns counted from 1.
std::vector<std::string> reportHeader(const ReportHeading& heading, int page);
std::string reportAccountLine(const Account& account);
std::vector<std::string> reportTotalsBlock(const ReportTotals& totals, std::string_view currency);

// Adds one listed account to the totals.
void addToTotals(ReportTotals& totals, const Account& account);

// Lists every record of the account file (`count` of them) through the page control, then the
// totals block and the output's finish. Records are read one at a time.
ReportTotals writeReceivablesReport(FileSystem& fs, const std::string& accountPath, int count,
                                    const ReportHeading& heading, ReportOutput& out);

}  // namespace drav::receivables
