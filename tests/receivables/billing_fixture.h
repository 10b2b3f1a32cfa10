#pragma once
// A billing pass run on files in a temporary folder, without a screen: the system file, the
// accounts and one transaction file MAY.TRN are written, the file is copied and sorted, and
// one pass bills it with the options the test sets.
#include <gtest/gtest.h>

#include <vector>

#include "common/text/money.h"
#include "receivables/billing_pass.h"
#include "receivables/sort_work_file.h"
#include "receivables/statement.h"
#include "tests/receivables/statement_pages.h"
#include "tests/support/harness.h"

namespace drav::test {

using namespace drav::receivables;

class BillingFixture : public ::testing::Test {
 protected:
  BillingFixture() {
    system = defaultSystemRecord();
    system.lastStatementNumber = 100;
    system.serviceMessage1 = "PLEASE REMIT BY THE 10TH";
    system.serviceMessage2 = "SERVICE CHARGES ARE ADDED";
    options.toPrinter = true;
    options.toDisk = true;
  }

  // Ann Brown of the worked example: 100.00 carried (60.00 present, 40.00 past due) and 26.25
  // charged this period.
  static Account ann() {
    Account a = account("AB12", "ANN BROWN");
    a.address1 = "12 ELM ST";
    a.city = "DECATUR";
    a.state = "IL";
    a.zip = "62521";
    a.presentBalance = 60;
    a.pastDue = 40;
    a.charges = 26.25;
    a.reference = "REF 7";
    return a;
  }

  // Lines every form prints alike for Ann and the default company: the address and remit-to
  // block, the dash rule under the items and the first service charge message line in the foot.
  static Page addressAndRemitTo() {
    return {
        at(13, "ANN BROWN").at(48, "ACME SUPPLY CO."),
        at(13, "12 ELM ST").at(48, "100 MAIN STREET"),
        at(13, "DECATUR  IL  62521").at(48, "SPRINGFIELD  IL  62701"),
        at(13, "").at(48, ""),
        at(13, "").at(48, ""),
    };
  }
  static Line dashes() { return at(1, " " + std::string(70, '-')); }
  static Line messageLine1() { return at(5, "").at(25, pad("PLEASE REMIT BY THE 10TH", 30)); }
  // The column headings of a statement without sales tax.
  static Line columnHeadings() {
    return at(1, " NO.").at(9, "DATE").at(29, "DESCRIPTION").at(64, "AMOUNT");
  }

  // Enough numbered items to fill a page: "ITEM 1" to "ITEM count", 1.00 each on 07/01/96.
  void itemsOfOneDollar(int count) {
    transactions.clear();
    for (int i = 1; i <= count; ++i)
      transactions.push_back(posted("AB12", "960701", "ITEM " + std::to_string(i), 1.00, 9));
  }
  static Line itemLine(int i) {
    return at(1, " " + picture(i, "##"))
        .at(7, "07/01/96")
        .at(18, pad("ITEM " + std::to_string(i), 30))
        .at(62, "     1.00");
  }

  // Writes the files; call before bill() or before running the program.
  void writeFiles() {
    h.fixture.systemFile([&](SystemRecord& r) { r = system; });
    h.fixture.summary();
    h.fixture.accounts(accounts);
    h.fixture.transactions("MAY.TRN", transactions);
  }

  // Loads the settings the way the program does and runs one pass; `page` keeps what the pass
  // leaves for the next one.
  BillingPassResult billAgain() {
    settings = Settings{};
    loadSystemFile(h.files, settings);
    heading = loadCompanyHeadingOverride(h.files, settings);
    form = formLayoutFor(settings.record.formCode.empty() ? ' ' : settings.record.formCode[0]);
    footer = readFooter(h.files, settings.dataFile("DRAV.FTR"), form);
    const StatementSetup setup{settings,
                               heading,
                               summary,
                               settings.record.currency,
                               settings.record.salesTaxRate != 0,
                               settings.record.billingPeriod,
                               todayText(h.clock.today(), settings.dateOrder()),
                               h.clock.today(),
                               form,
                               footer,
                               options};
    const std::string accountFile = settings.dataFile(kAccountFileName);
    FileSystem& fs = throughEngine ? static_cast<FileSystem&>(h.engine) : h.files;
    const BillingPass pass{fs,
                           h.printer,
                           settings,
                           setup,
                           files,
                           accountFile,
                           TransactionFile(h.files, "MAY.TRN").count(),
                           {},
                           workDisk};
    return receivables::processTransactions(pass, page);
  }

  BillingPassResult bill() {
    writeFiles();
    return sortAndBill();
  }

  // A run over MAY.TRN as it stands: copied, sorted and billed.
  BillingPassResult sortAndBill() {
    files = receivables::billingFileNames("MAY.TRN", "");
    const int count = TransactionFile(h.files, "MAY.TRN").count();
    receivables::sortIntoWorkFile(h.files, files.transactionFile, files.sortWorkFile, count, {});
    return billAgain();
  }

  ProgramHarness h;
  // The pass works through the file engine (as the program does) rather than on the files.
  bool throughEngine = false;
  // Where the pass finds and marks the sort work file (null: where it works).
  FileSystem* workDisk = nullptr;
  SystemRecord system;
  std::vector<Account> accounts;
  std::vector<Transaction> transactions;
  receivables::BillingOptions options;
  SummaryCategories summary = summaryCategories();

  Settings settings;
  CompanyHeadingOverride heading;
  receivables::FormLayout form;
  receivables::Footer footer;
  receivables::BillingFileNames files;
  receivables::StatementPage page;
};

}  // namespace drav::test
