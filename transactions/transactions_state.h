#pragma once
// What the transactions program keeps for its whole run, handed to every screen and run.
#include <array>
#include <string>

#include "common/console/console.h"
#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/system_file.h"
#include "common/data/transaction_file.h"
#include "common/platform/platform.h"

namespace drav::transactions {

// The menu's operations, numbered as the operator chooses them.
enum class Operation {
  Enter = 1,
  AutomaticCharges = 2,
  LateCharges = 3,
  Delete = 4,
  PostAll = 5,
  PostPayments = 6,
  PostCharges = 7,
  Edit = 8,
};

struct TransactionsState {
  explicit TransactionsState(Platform& p) : platform(p), console(p.terminal) {}

  Platform& platform;
  Console console;
  Settings settings;

  // Taken at start-up.
  SummaryCategories summary;  // names, amounts and update flags of the 23 summary categories
  int accountCount = 0;
  int categoryCount = 0;
  int categoryPageCount = 0;  // categories / 20, rounded up
  int categoryPage = 1;       // the page the category list shows; kept between operations
  CategoryPage page;          // the categories of that page
  Date today;                 // the system date
  std::string defaultDate;    // today as MM/DD/YY or DD/MM/YY; every date typed replaces it

  // The file chosen for the operation; asked afresh for every choice from the menu.
  Operation operation = Operation::Enter;
  std::string transactionFileName;   // data path + name + ".TRN"; also the reports' title line
  bool appending = false;            // "A": new records go after the existing ones
  int recordCount = 0;               // records in the file when it was chosen
  int lastRecordNumber = 0;          // the highest record number delete and edit accept
  int nextRecordNumber = 1;          // where the next appended record goes
  int firstRecordOfRun = 1;          // the first record this operation appends
  int lastWrittenRecord = 0;         // the last record this operation wrote
  int savedCount = 0;                // records saved by this operation
  bool controlReportWanted = false;  // the answer to the report question

  // The transaction on the entry (and edit) form, with its account and category.
  Transaction transaction;
  Account account;               // the account found for it
  bool accountFound = false;     // false: the balance panel shows nothing
  TransactionCategory category;  // the category chosen for it
  bool memo = false;             // the category description begins with an apostrophe
  bool presetComment = false;    // the "_" rule has filled the comment already

  // What the entry form offers again for the next transaction.
  std::string lastAccountId;  // empty until an account is accepted
  std::string rememberedCategoryText;
  double rememberedQuantity = 0;  // offered when not 0

  // Totals of the control report by summary category (index 1 to 23).
  std::array<double, 24> controlTotals{};

  AccountFile accounts() {
    return AccountFile(platform.files, settings.dataFile(kAccountFileName));
  }
  CategoryFile categories() {
    return CategoryFile(platform.files, settings.dataFile(kCategoryFileName));
  }
  TransactionFile transactionFile() { return TransactionFile(platform.files, transactionFileName); }
  std::string summaryFileName() const { return settings.dataFile(kSummaryFileName); }
  char dateOrder() const { return settings.dateOrder(); }
};

}  // namespace drav::transactions
