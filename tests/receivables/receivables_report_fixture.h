#pragma once
// A receivables installation for the report tests and the key scripts that reach its outputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data/account_file.h"
#include "receivables/receivables.h"
#include "tests/receivables/program_fixture.h"
#include "tests/support/harness.h"

namespace drav::test {

// Receivables menu "4", "Y" to the first question, then the output.
#define REPORT_ON_PAPER "4" ENTER "Y" ENTER "P" ENTER " "
#define REPORT_ON_SCREEN "4" ENTER "Y" ENTER "S" ENTER

inline Account balances(const std::string& id, double pastDue, double presentBalance, double charges) {
  Account a = account(id);
  a.pastDue = pastDue;
  a.presentBalance = presentBalance;
  a.charges = charges;
  return a;
}

// A letter and four digits: L0001.
inline std::string numberedId(char letter, int i) {
  const std::string digits = "000" + std::to_string(i);
  return letter + digits.substr(digits.size() - 4);
}

// `count` accounts that are listed (present balance 1.00 each), IDs L0001, L0002, ...
inline std::vector<Account> listedAccounts(int count) {
  std::vector<Account> list;
  for (int i = 1; i <= count; ++i) {
    list.push_back(balances(numberedId('L', i), 0, 1.00, 0));
  }
  return list;
}

// Accounts that are not listed (all zero), IDs Z0001, ...
inline std::vector<Account> unlistedAccounts(int count) {
  std::vector<Account> list;
  for (int i = 1; i <= count; ++i) {
    list.push_back(balances(numberedId('Z', i), 0, 0, 0));
  }
  return list;
}

inline std::vector<Account> operator+(std::vector<Account> a, const std::vector<Account>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// n blanks, to write a line of fixed columns out in full.
inline std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The lines of one printed page (CR LF ends; the form feed already split off).
inline std::vector<std::string> printedLines(const std::string& page) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < page.size()) {
    const std::size_t end = page.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(page.substr(start) + "<no line end>");
      break;
    }
    lines.push_back(page.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The pages of a print job: what stands before each form feed (the last one ends the report).
inline std::vector<std::string> printedPages(const std::string& job) {
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (std::size_t ff = job.find('\f'); ff != std::string::npos; ff = job.find('\f', start)) {
    pages.push_back(job.substr(start, ff - start));
    start = ff + 1;
  }
  if (start < job.size()) pages.push_back(job.substr(start) + "<no form feed>");
  return pages;
}

class ReportTest : public ReceivablesProgramTest {
 protected:
  void SetUp() override {
    h.fixture.systemFile();
    h.fixture.summary();
    h.fixture.categories({category("DUES", 25, 9)});
  }

  // The one print job's pages, each as its lines.
  std::vector<std::vector<std::string>> pages() {
    EXPECT_EQ(h.printer.jobs.size(), 1u);
    std::vector<std::vector<std::string>> result;
    if (h.printer.jobs.empty()) return result;
    for (const std::string& page : printedPages(h.printer.jobs[0])) result.push_back(printedLines(page));
    return result;
  }
};

}  // namespace drav::test
