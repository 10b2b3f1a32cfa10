#pragma once
// A receivables installation for the end of period tests: system file, summary categories,
// transaction categories and accounts, and the key scripts that reach each close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/record_codec.h"
#include "receivables/receivables.h"
#include "tests/receivables/program_fixture.h"
#include "tests/support/harness.h"

namespace drav::test {

// Receivables menu "3", "Y" to the explanation, then the end of period menu.
#define TO_PERIOD_MENU "3" ENTER "Y" ENTER
#define BILLING_CLOSE TO_PERIOD_MENU "1" ENTER
#define YEAR_END_KEEP TO_PERIOD_MENU "2" ENTER "Y" ENTER "N" ENTER
#define YEAR_END_DELETE TO_PERIOD_MENU "2" ENTER "Y" ENTER "Y" ENTER

inline Account amounts(Account a, double charges, double presentBalance, double pastDue) {
  a.charges = charges;
  a.presentBalance = presentBalance;
  a.pastDue = pastDue;
  return a;
}

inline Account inactive(Account a) {
  a.status = "I";
  return a;
}

// The accounts of a file in order.
inline std::vector<Account> accountsIn(const std::string& path) {
  const std::string bytes = fileBytes(path);
  std::vector<Account> list;
  for (std::size_t at = 0; at + kAccountRecordLength <= bytes.size(); at += kAccountRecordLength)
    list.push_back(decodeAccount(std::string_view(bytes).substr(at, kAccountRecordLength)));
  return list;
}

inline std::vector<std::string> idsIn(const std::string& path) {
  std::vector<std::string> ids;
  for (const Account& a : accountsIn(path)) ids.push_back(a.squeezedId());
  return ids;
}

class EndOfPeriodTest : public ReceivablesProgramTest {
 protected:
  void SetUp() override {
    h.fixture.systemFile();
    h.fixture.summary();
    h.fixture.categories({category("DUES", 25, 9), category("PAYMENT", 0, 1)});
  }
};

}  // namespace drav::test
