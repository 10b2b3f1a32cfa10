#pragma once
// A damaged installation for the robustness tests of the three programs: amounts of NaN and
// infinity, records cut short at the end of a file, numbers beyond any count and bytes no tool
// of the system writes. The programs must get through it without fault and leave whole records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/transaction_file.h"
#include "tests/support/harness.h"

namespace drav::test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// CUSTOMER.MAS in ID order: AB12 whole and active with balances; CD34 whose amounts are NaN and
// infinities; EF56 cut short after 200 of its 302 bytes (more than half: it counts).
inline std::string damagedAccountBytes() {
  Account ab12 = account("AB12", "ANN BROWN");
  ab12.presentBalance = 60;
  ab12.pastDue = 40;
  ab12.charges = 26.25;
  Account cd34 = account("CD34", "CARL DAVIS");
  cd34.charges = kNaN;
  cd34.presentBalance = kInfinity;
  cd34.pastDue = -kInfinity;
  cd34.ytd = kNaN;
  cd34.lastPayment = std::numeric_limits<double>::max();
  cd34.monthlyFinanceCharge = kNaN;
  cd34.payments = -kNaN;
  Account ef56 = account("EF56", "EVE FOX");
  ef56.presentBalance = 12.5;
  return encodeAccount(ab12) + encodeAccount(cd34) + encodeAccount(ef56).substr(0, 200);
}

// TRANS.CAT of about one and a half records (the count rounds to 2): DUES, an automatic charge
// to AB12 whose billing day bytes read -1, and the first 101 bytes of PARTS, whose unit price is
// NaN.
inline std::string damagedCategoryBytes() {
  TransactionCategory dues = category("DUES", 25, 10);
  dues.autoBilling = "Y";
  dues.autoStatus = "A";
  dues.autoAccountId = "AB12";
  std::string first = encodeCategory(dues, CategoryWriter::Transactions);
  first[77] = '\xff';
  first[78] = '\xff';
  TransactionCategory parts = category("PARTS", kNaN, 7);
  parts.postedCount = std::numeric_limits<float>::infinity();
  return first + encodeCategory(parts, CategoryWriter::Transactions).substr(0, 101);
}

// A transaction file of damaged records, all with the given posted flag (billing wants "0",
// posting "1"): whole ones first, then one of random bytes whose account "Z..." is no account
// and sorts last, and a last one cut short after 80 bytes (it counts, its flags lie past the
// end).
inline std::string damagedTransactionBytes(char posted) {
  auto record = [posted](const std::string& id, float summaryCategory, double amount) {
    Transaction t;
    t.accountId = id;
    t.date = "960704";
    t.description = "DAMAGED";
    t.amount = amount;
    t.summaryCategory = summaryCategory;
    t.category = 1;
    t.quantity = 1;
    t.posted = posted;
    return t;
  };
  std::vector<Transaction> records;
  records.push_back(record("AB12", 10, 20));
  Transaction t = record("CD34", 7, kNaN);
  t.salesTax = kInfinity;
  t.category = 2;
  records.push_back(t);
  t = record("AB12", 1, 1e308);
  t.quantity = kNaN;
  t.comment = "CHECK 1234";
  records.push_back(t);
  t = record("AB12", std::numeric_limits<float>::quiet_NaN(), 5);
  t.category = 1e30f;
  records.push_back(t);
  t = record("AB12", 3e38f, -7);
  t.category = -1e30f;
  t.date = "\xff\xff\xff\xff\xff\xff";
  t.description = std::string(30, '\xff');
  records.push_back(t);
  records.push_back(record("EF56", 23, 2.5));
  t = record("AB12", 9, 3);
  t.billed = 'x';
  t.deleted = '\0';
  records.push_back(t);

  std::string bytes;
  int n = 0;
  for (const Transaction& r : records) bytes += encodeTransaction(r, ++n);
  std::mt19937 engine(41);
  std::string noise(kTransactionRecordLength, '\0');
  for (char& c : noise) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(engine));
  noise[0] = 'Z';
  noise[114] = posted;  // the flags as a live, unbilled record
  noise[115] = '1';
  noise[116] = '1';
  bytes += noise;
  ++n;
  bytes += encodeTransaction(record("AB12", 10, 1), ++n).substr(0, 80);
  return bytes;
}

// After a run a data file keeps its length (changed in place at most) or holds whole records
// only: no write left a record cut short.
inline ::testing::AssertionResult noPartialRecordAdded(const std::string& path,
                                                       const std::string& before,
                                                       int recordLength) {
  const std::string after = fileBytes(path);
  if (after.size() == before.size() || after.size() % static_cast<std::size_t>(recordLength) == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " holds " << after.size() << " bytes, "
                                       << after.size() % static_cast<std::size_t>(recordLength)
                                       << " past its last whole record of " << recordLength;
}

}  // namespace drav::test
