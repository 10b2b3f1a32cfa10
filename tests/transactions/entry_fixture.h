#pragma once
// A small installation for driving the transactions program: a system file with a 5 % sales
// tax, three accounts, and categories of every kind the entry form treats differently.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/text.h"
#include "common/data/transaction_file.h"
#include "tests/support/harness.h"
#include "transactions/transactions.h"

namespace drav::test {

// Category numbers of the fixture.
enum EntryCategory {
  kWidgets = 1,    // 2.00, taxable, summary 7
  kPayment = 2,    // 1.00, summary 1
  kLabour = 3,     // "-HOURS LABOUR", 40.00, summary 10
  kMileage = 4,    // "_MILEAGE", .25, summary 10
  kNote = 5,       // "'NOTE", memo
  kThirds = 6,     // .333, summary 9
  kThirdsToo = 7,  // .333, summary 9
  kRent = 8,       // automatic billing
  kUnused = 9,     // "*" unassigned
  kService = 10,   // 2.25, summary 22
  kCredit = 11,    // 15.00, summary 23
};

inline std::vector<TransactionCategory> entryCategories() {
  std::vector<TransactionCategory> list = {
      category("WIDGETS", 2.00, 7),        category("PAYMENT", 1.00, 1),
      category("-HOURS LABOUR", 40.00, 10), category("_MILEAGE", .25, 10),
      category("'NOTE", 0, 20),            category("THIRDS", .333, 9),
      category("THIRDS TOO", .333, 9),     category("RENT", 500.00, 12),
      category("*", 0, 0),                 category("SERVICE CHARGE", 2.25, 22),
      category("CREDIT", 15.00, 23),
  };
  list[kWidgets - 1].taxable = "Y";
  list[kRent - 1].autoBilling = "Y";
  list[kRent - 1].autoAccountId = "AB12";
  return list;
}

// The installation in the harness's folder.
inline void installEntryFixture(ProgramHarness& h) {
    h.fixture.systemFile([](SystemRecord& r) { r.salesTaxRate = 0.05; });
    h.fixture.summary();
    Account taxable = account("AB12", "ANN BROWN");
    taxable.pastDue = 20;
    taxable.presentBalance = 100;
    taxable.charges = 12.5;
    taxable.payments = 30;
    taxable.paymentDate = "06/01/96";
    taxable.lastPayment = 30;
    Account exempt = account("EX01", "EXEMPT SCHOOL");
    exempt.taxExempt = "Y";
    Account inactive = account("IN01", "GONE AWAY");
    inactive.status = "I";
    h.fixture.accounts({taxable, exempt, inactive});
    h.fixture.categories(entryCategories());
}

// The transaction records of a file in the current folder.
inline std::vector<Transaction> recordsOf(const std::string& name) {
  std::vector<Transaction> list;
  const std::string bytes = fileBytes(name);
  for (std::size_t at = 0; at + kTransactionRecordLength <= bytes.size(); at += kTransactionRecordLength)
    list.push_back(decodeTransaction(std::string_view(bytes).substr(at, kTransactionRecordLength)));
  return list;
}

class TransactionsProgram : public ::testing::Test {
 protected:
  void SetUp() override { installEntryFixture(h); }

  int run() { return transactions::run(platform); }
  // Runs the script to its end; the program must then be waiting for a key.
  void runToWait() { EXPECT_THROW(run(), KeyScriptExhausted); }

  std::vector<Transaction> records(const std::string& name = "JUNE.TRN") { return recordsOf(name); }

  ProgramHarness h;
  Platform platform = h.platform();
};

// Keys from the menu to the entry form of a new JUNE.TRN, no control report.
#define ENTER_NEW_FILE "1" ENTER "JUNE" ENTER "N" ENTER
// Leaves the form and the program.
#define LEAVE ESC ESC

}  // namespace drav::test
