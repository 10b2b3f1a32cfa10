#pragma once
// The posting register: one printed line per posted record with the account's new total, and
// the run's totals at the end. Printed only when the operator asked for a report.
#include <string>
#include <string_view>

#include "common/data/system_file.h"
#include "common/platform/clock.h"
#include "common/platform/printer.h"
#include "transactions/posting.h"
#include "transactions/report_line.h"

namespace drav::transactions {

class PostingRegister {
 public:
  PostingRegister(Printer& printer, const Settings& settings, std::string fileTitle,
                  const Date& today)
      : job_(printer), settings_(settings), fileTitle_(std::move(fileTitle)), today_(today) {}

  // Opens the print job; when the printer cannot be reached the run goes on without printing.
  void open();
  // The register line of a posted record, after the page header when a page begins.
  void line(const PostedRecord& posted);
  // The run's totals and a form feed (only when something was posted).
  void totals(const PostingTotals& totals);
  void formFeed();
  void close();

 private:
  void print(std::string_view line);
  void header();

  ReportJob job_;
  const Settings& settings_;
  std::string fileTitle_;
  Date today_;
  int page_ = 1;
  int lineCount_ = 0;
};

}  // namespace drav::transactions
