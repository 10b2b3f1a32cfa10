/*
 * Composes the files of a test installation in memory, one function to a file, and writes them out
 * to a folder. Values are worked out from record numbers by remainders, so no random number enters
 * a file; randomness goes into the scratch folder's name alone. The builders share accountId,
 * summaryOfCategory and descriptionOfCategory, which is what makes an ID or category in one file
 * agree with its record in another. ScratchInstallation generates into a new temporary folder and
 * then changes the current folder, which belongs to the whole process and not to one thread.
 */
#include "bench/generate.h"

// GCC 12 at -O2 reports a false -Wrestrict overlap when short literals are assigned to strings
// (its bug 105651); nothing here copies overlapping memory.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <cstdio>
#include <random>
#include <stdexcept>

#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/history.h"
#include "common/data/system_file.h"
#include "common/data/transaction_file.h"
#include "common/platform/file_system.h"

namespace drav::bench {
namespace {

// A label followed by a number ("CHARGE 12").
std::string numbered(std::string_view label, long long n) {
  std::string text(label);
  text += std::to_string(n);
  return text;
}

// The remainder keeps a number from 0 up to two characters: 5 gives "05" and 128 gives "28".
std::string twoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

// The category file and the transaction file both take the summary from here, so a transaction
// carries the one its category's record has. Category 3 falls through to the formula and gets 10;
// 14 gives 7, the lowest, and 27 gives 20, the highest.
int summaryOfCategory(int i) {
  if (i == 1) return 1;
  if (i == 2) return 23;
  return 7 + i % 14;
}

std::string descriptionOfCategory(int i) {
  if (i == 1) return "PAYMENT - THANK YOU";
  if (i == 2) return "CREDIT";
  if (i == 3) return "'NOTE";
  return numbered("CHARGE ", i);
}

// Replaces what the file held. A failed open or write throws, so a benchmark stops instead of
// running on a partly written installation.
void writeFile(FileSystem& fs, const std::filesystem::path& path, const std::string& bytes) {
  auto file = fs.open(path.string(), OpenMode::Truncate);
  if (!file || !file->writeAt(0, std::span<const char>(bytes.data(), bytes.size())))
    throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// Zero padding makes text order match number order up to 99999. Past that the sixth digit breaks
// it: "C100000" sorts before "C99999".
std::string accountId(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "C%05d", i);
  return text;
}

// A field not assigned here goes out with the default SystemRecord gives it.
std::string systemFileBytes() {
  SystemRecord r;
  r.companyName = "BENCH SUPPLY CO.";
  r.address1 = "1 TEST ROAD";
  r.city = "SPRINGFIELD";
  r.state = "IL";
  r.zip = "62701";
  r.telephone = "(217) 555-0100";
  r.displayMode = "C";
  r.omitHeading = "N";
  r.formCode = " ";
  r.lastStatementNumber = 1000;
  r.salesTaxRate = 0.0625;
  r.dateOrder = "A";
  r.currency = "$ ";
  r.serviceMessage1 = "A SERVICE CHARGE IS ADDED";
  r.serviceMessage2 = "TO BALANCES PAST DUE";
  r.billingPeriod = "MONTH";
  r.lateCharge1 = "LATE CHARGE";
  r.minimumPaymentRate = 0.1;
  r.minimumPaymentAmount = 10;
  r.accountNoun = "customer";
  r.nounAbbreviation = "CUS";
  return encodeSystemRecord(r);
}

std::string accountFileBytes(int count, AccountOrder order) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(count) * kAccountRecordLength);
  for (int n = 1; n <= count; ++n) {
    // With a count of 5, Reversed puts account 5 in record 1 and account 1 in record 5. The fields
    // below use i and not n, so both orders hold the same accounts and differ in position alone.
    const int i = order == AccountOrder::Sorted ? n : count + 1 - n;
    Account a;
    a.id = accountId(i);
    a.name = numbered("ACCOUNT HOLDER ", i);
    a.address1 = numbered("", i).append(" MAIN STREET");
    a.city = "SPRINGFIELD";
    a.state = "IL";
    a.zip = "62701";
    // The sum stays between 1000 and 9999, so the number has four digits for every account;
    // account 9000 starts again at 1000.
    a.telephone = numbered("(217) 555-", 1000 + i % 9000);
    // Different divisors scatter the cases over the accounts, each figure worked out on its own.
    // Account 15, for one, gets a balance of 18.75, a past due amount of 37.50 and a finance
    // charge of 0.015.
    a.taxExempt = i % 17 == 0 ? "Y" : "N";
    a.presentBalance = (i % 200) * 1.25;
    a.pastDue = i % 3 == 0 ? (i % 50) * 2.5 : 0;
    a.ytd = (i % 1000) * 3.5;
    a.monthlyFinanceCharge = i % 5 == 0 ? 0.015 : 0;
    a.status = i % 29 == 0 ? "I" : "A";
    a.contact = numbered("CONTACT ", i);
    bytes += encodeAccount(a);
  }
  return bytes;
}

std::string summaryFileBytes() {
  std::string bytes;
  for (int n = 1; n <= kSummaryCategories; ++n) {
    // The record starts as blanks at its full length and the fields are laid over it by offset, so
    // bytes no field covers stay blank.
    std::string record(kSummaryRecordLength, ' ');
    putText(record, 0, 20, numbered("SUMMARY ", n));
    putDouble(record, 20, 0);
    putText(record, 28, 1, "N");
    bytes += record;
  }
  return bytes;
}

std::string categoryFileBytes(int count) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(count) * kCategoryRecordLength);
  for (int i = 1; i <= count; ++i) {
    TransactionCategory c;
    c.description = descriptionOfCategory(i);
    c.unitPrice = i <= 3 ? 0 : i * 1.25;
    // Summary 7 comes up when i is a multiple of 14, so of 60 categories 14, 28, 42 and 56 are
    // taxable. Transactions test for the same 7 when they add tax.
    c.taxable = summaryOfCategory(i) == 7 ? "Y" : "N";
    const bool automatic = i > 3 && i % 10 == 0;
    c.autoBilling = automatic ? "Y" : "N";
    // The category's own number serves as the account number. Category 60 bills C00060, which is
    // in the account file only when at least 60 accounts were generated.
    c.autoAccountId = automatic ? accountId(i) : "";
    c.summaryCategory = static_cast<float>(summaryOfCategory(i));
    c.autoStatus = "A";
    c.pendingFlag = "1";
    c.autoBillingDay = 0;
    bytes += encodeCategory(c, CategoryWriter::Transactions);
  }
  return bytes;
}

// `accounts` must be above zero, since it divides below; generateInstallation checks this before
// it calls. The product with 7919 is taken in 64 bits because an int would overflow once k passes
// about 271,000.
std::string transactionFileBytes(int count, int accounts, int categories) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(count) * kTransactionRecordLength);
  for (int k = 1; k <= count; ++k) {
    // Runs from 1 to `categories`: with 60, record 1 gets category 2 and record 60 gets category
    // 1. Without categories the record has category 0, summary 8 and a plain "CHARGE".
    const int category = categories > 0 ? k % categories + 1 : 0;
    const int summary = category > 0 ? summaryOfCategory(category) : 8;
    const bool memo = category == 3;
    Transaction t;
    // 7919 is prime and shares no factor with 32,767, so a full file touches every account.
    t.accountId = accountId(static_cast<int>((static_cast<long long>(k) * 7919) % accounts) + 1);
    // Days run from 1 to 28: record 27 is dated 960628 and record 28 starts again at 960601.
    t.date = std::string("9606").append(twoDigits(1 + k % 28));
    t.description = category > 0 ? descriptionOfCategory(category) : "CHARGE";
    // Of the summaries the categories give, only the payment's 1 is this low, so payments alone
    // carry a check number. Record 60 of 60 categories reads "Check No. 1060".
    t.comment = summary <= 6 ? numbered("Check No. ", 1000 + k) : "";
    t.amount = memo ? 0 : 5 + (k % 500) * 0.25;
    t.salesTax = summary == 7 ? 0.25 : 0;
    t.summaryCategory = static_cast<float>(summary);
    t.quantity = memo ? 0 : 1;
    t.category = static_cast<float>(category);
    bytes += encodeTransaction(t, k);
  }
  return bytes;
}

// Files already in the folder under these names are replaced. With no transactions or no accounts
// the transaction file is not written, and one that is already there stays.
void generateInstallation(const std::filesystem::path& folder, const InstallationSize& size) {
  std::filesystem::create_directories(folder);
  PosixFileSystem fs;
  writeFile(fs, folder / kSystemFileName, systemFileBytes());
  writeFile(fs, folder / kAccountFileName, accountFileBytes(size.accounts, size.order));
  writeFile(fs, folder / kSummaryFileName, summaryFileBytes());
  writeFile(fs, folder / kCategoryFileName, categoryFileBytes(size.categories));
  if (size.transactions > 0 && size.accounts > 0)
    writeFile(fs, folder / size.transactionFile,
              transactionFileBytes(size.transactions, size.accounts, size.categories));
  // An installation made anew has no history: what an earlier run kept must not grow with every
  // iteration of a benchmark.
  std::filesystem::remove(folder / kHistoryFileName);
}

ScratchInstallation::ScratchInstallation(const InstallationSize& size) : size_(size) {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  do {
    path_ = base / numbered("drav-bench-", random());
  } while (std::filesystem::exists(path_));
  // Generating comes before the change of folder, so if it throws, the process is still where it
  // was.
  generateInstallation(path_, size);
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

// Steps out of the folder before deleting it. The error_code forms keep a failure from throwing
// out of the destructor.
ScratchInstallation::~ScratchInstallation() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace drav::bench
