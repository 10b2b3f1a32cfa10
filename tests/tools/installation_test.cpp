// Creating an installation: the files, their formats, the demo data, refusals and whole files.
#include "tools/installation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/text/text.h"
#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/file_checks.h"
#include "common/data/system_file.h"
#include "common/data/transaction_file.h"
#include "tests/support/harness.h"
#include "tools/starter_data.h"

namespace drav::ctl {
namespace {

using test::fileBytes;
using test::fileExists;

// Creates installations in the current folder and reads the results back through the data classes,
// so a test checks both what createInstallation reports and the bytes it leaves on disk. Tests
// reach it through create(), usually with a request from demo(), and then open DRAV.SYS and the
// DATA files by relative path. One file system and one output stream serve a whole test, so text
// from successive calls gathers in the same stream.
class Installation : public ::testing::Test {
 protected:
  // Takes the request by value, so fixing the date leaves the caller's copy alone. Whatever date a
  // test sets is overwritten: the demo transactions therefore always carry 960704.
  Outcome create(CreateRequest request) {
    request.today = {1996, 7, 4};
    return createInstallation(fs, request, out);
  }
  CreateRequest demo(std::string folder = ".") {
    CreateRequest r;
    r.folder = std::move(folder);
    r.demo = true;
    return r;
  }

  // Declared first, so the folder is made before the file system and stream and removed after
  // them.
  test::TempFolder temp;
  FaultyFileSystem fs;
  std::ostringstream out;
};

TEST_F(Installation, PlainInstallationLoadsInEveryProgram) {
  ASSERT_TRUE(create({}).ok());
  // 386 bytes is the whole record: the last reserved bytes start at offset 362 and run for 24.
  EXPECT_EQ(fileBytes("DRAV.SYS").size(), 386u);
  Settings settings;
  ASSERT_EQ(loadSystemFile(fs, settings), SystemFileStatus::Loaded);
  EXPECT_EQ(settings.dataPath, "DATA/");
  EXPECT_EQ(settings.NOUN, "CUSTOMER");
  EXPECT_EQ(settings.nounAbbreviation, "CUS");
  EXPECT_EQ(settings.dateOrder(), 'A');
  // Fields of the raw record keep their padding, two characters here and twelve for the billing
  // period, while dataPath above comes without its trailing blanks.
  EXPECT_EQ(settings.record.currency, "$ ");
  EXPECT_EQ(settings.record.billingPeriod, "MONTH       ");
  EXPECT_EQ(settings.record.displayMode, "C");
  EXPECT_EQ(settings.record.omitHeading, "N");
  EXPECT_EQ(settings.record.salesTaxRate, 0);
  EXPECT_EQ(settings.record.minimumPaymentRate, 0);

  // One record of 29 bytes for each of the 23 summary categories, 667 bytes in all.
  EXPECT_EQ(fileBytes("DATA/SUMMARY.CAT").size(), 23u * 29);
  EXPECT_TRUE(fileExists("DATA/CUSTOMER.MAS"));
  // Without demo data the account file still has to exist, with no records in it.
  EXPECT_EQ(fileBytes("DATA/CUSTOMER.MAS").size(), 0u);
  CategoryFile categories(fs, settings.dataFile("TRANS.CAT"));
  EXPECT_EQ(categories.count(), static_cast<int>(starterCategories().size()));
  EXPECT_EQ(fileBytes("DATA/TRANS.CAT").size() % 201, 0u);
  EXPECT_FALSE(fileExists("DATA/DEMO.TRN"));
  for (const auto& problems :
       {checkSystemFile(fs, "DRAV.SYS"), checkSummaryFile(fs, "DATA/SUMMARY.CAT"),
        checkCategoryFile(fs, "DATA/TRANS.CAT"), checkAccountFile(fs, "DATA/CUSTOMER.MAS")})
    EXPECT_EQ(problems, FileProblems{});
}

TEST_F(Installation, SummaryCategoriesAreNamedForTheKindsPostingGivesThem) {
  ASSERT_TRUE(create({}).ok());
  SummaryCategories tables;
  ASSERT_TRUE(loadSummaryCategories(fs, "DATA/SUMMARY.CAT", tables));
  // The tables are indexed by category number, so the loop starts at 1. A name of twenty blanks
  // would mean a category was left unnamed.
  for (int n = 1; n <= 23; ++n) {
    EXPECT_NE(tables.names[n], std::string(20, ' ')) << n;
    EXPECT_EQ(tables.amounts[n], 0) << n;
    EXPECT_EQ(tables.updateFlags[n], "N") << n;
  }
  auto named = [&](int n) { return tables.names[n]; };
  EXPECT_EQ(named(7), "TAXABLE SALES       ");
  EXPECT_EQ(named(8), "TAX-EXEMPT SALES    ");
  EXPECT_EQ(named(21), "SALES TAX           ");
  EXPECT_EQ(named(22), "SERVICE CHARGES     ");
  EXPECT_EQ(named(23), "CREDITS             ");
}

TEST_F(Installation, StarterCategoriesFitThePostingRules) {
  for (const TransactionCategory& c : starterCategories()) {
    const int sc = static_cast<int>(c.summaryCategory);
    EXPECT_GE(sc, 1) << c.description;
    EXPECT_LE(sc, 23) << c.description;
    EXPECT_NE(sc, 21) << c.description;  // sales tax is added by posting, never entered
    EXPECT_NE(sc, 22) << c.description;  // service charges come from the late charges run
    EXPECT_EQ(c.autoBilling, "N") << c.description;
    EXPECT_EQ(c.pendingFlag, "1") << c.description;
    // Categories starting with an apostrophe are memos, exempt from the unit price and tax rules
    // below.
    if (c.description[0] == '\'') continue;
    EXPECT_EQ(c.unitPrice, 1) << c.description;  // the figure typed is the amount
    if (sc == 7) {
      EXPECT_EQ(c.taxable, "Y") << c.description;
    }
    // Payments and credits must not be taxable, and neither may tax-exempt sales. Other charge
    // categories apart from 7 may be either, so nothing is asked of them.
    if (sc == 8 || kindOf(sc) != TransactionKind::Charge) {
      EXPECT_EQ(c.taxable, "N") << c.description;
    }
  }
}

TEST_F(Installation, DemoAccountsAreInIdOrderAndFoundByTheSearch) {
  ASSERT_TRUE(create(demo()).ok());
  AccountFile accounts(fs, "DATA/CUSTOMER.MAS");
  const std::vector<Account> expected = demoAccounts();
  // Compared before the loop, since a file with too few accounts would otherwise pass every check
  // on the ones it has.
  ASSERT_EQ(accounts.count(), static_cast<int>(expected.size()));
  Account previous, current;
  for (int n = 1; n <= accounts.count(); ++n) {
    ASSERT_TRUE(accounts.read(n, current));
    // Strictly less, so two accounts with the same squeezed ID fail here as well as two in the
    // wrong order.
    if (n > 1) {
      EXPECT_LT(previous.squeezedId(), current.squeezedId()) << n;
    }
    AccountSearch search = accounts.search(current.squeezedId());
    EXPECT_TRUE(search.found) << current.id;
    // Finding the ID is not enough: the search must come back with the very record the ID was read
    // from.
    EXPECT_EQ(search.recordNumber, n);
    previous = current;
  }
  EXPECT_FALSE(accounts.search("ZZZ").found);
  EXPECT_EQ(checkAccountFile(fs, "DATA/CUSTOMER.MAS"), FileProblems{});
}

TEST_F(Installation, DemoCategoriesShowEveryKindOfCategory) {
  ASSERT_TRUE(create(demo()).ok());
  CategoryFile file(fs, "DATA/TRANS.CAT");
  AccountFile accounts(fs, "DATA/CUSTOMER.MAS");
  // Each flag is set once some record shows that kind of category; the last line of the test needs
  // all four.
  bool memo = false, dash = false, underscore = false, automatic = false;
  for (int n = 1; n <= file.count(); ++n) {
    TransactionCategory c;
    ASSERT_TRUE(file.read(n, c));
    memo |= c.description[0] == '\'';
    dash |= c.description[0] == '-';
    underscore |= c.description[0] == '_';
    // The checks below hold only for automatic billing, so other categories stop here.
    if (c.autoBilling != "Y") continue;
    automatic = true;
    EXPECT_EQ(c.autoStatus, "A");
    EXPECT_EQ(c.pendingFlag, "1");
    EXPECT_GE(c.autoBillingDay, 1);
    EXPECT_LE(c.autoBillingDay, 27);
    // The stored account ID is squeezed first, because the search compares squeezed IDs. The owner
    // must exist and be active for the automatic charge to have somewhere to go.
    AccountSearch owner = accounts.search(squeeze(c.autoAccountId));
    ASSERT_TRUE(owner.found) << c.autoAccountId;
    EXPECT_TRUE(owner.account.active());
  }
  EXPECT_TRUE(memo && dash && underscore && automatic);
}

TEST_F(Installation, DemoTransactionsAreUnpostedRecordsAsTheEntryScreenMakesThem) {
  ASSERT_TRUE(create(demo()).ok());
  TransactionFile file(fs, "DATA/DEMO.TRN");
  AccountFile accounts(fs, "DATA/CUSTOMER.MAS");
  CategoryFile categories(fs, "DATA/TRANS.CAT");
  ASSERT_GT(file.count(), 0);
  bool payment = false, credit = false, charge = false;
  for (int n = 1; n <= file.count(); ++n) {
    Transaction t;
    ASSERT_TRUE(file.read(n, t));
    // A record stores its own number, which must agree with its place in the file, counted from 1.
    EXPECT_EQ(t.recordNumber, n);
    EXPECT_EQ(t.date, "960704");
    // The empty string in front makes the three flags join as text; added to each other, the
    // characters would sum as integers. "1" in each means not posted, not billed and not deleted.
    EXPECT_EQ(std::string() + t.posted + t.billed + t.deleted, "111") << n;
    AccountSearch owner = accounts.search(squeeze(t.accountId));
    ASSERT_TRUE(owner.found) << t.accountId;
    EXPECT_TRUE(owner.account.active()) << t.accountId;  // posting stops at an inactive one
    TransactionCategory c;
    // A transaction's category is the record number in TRANS.CAT, so it can be read directly.
    ASSERT_TRUE(categories.read(static_cast<int>(t.category), c));
    EXPECT_NE(c.autoBilling, "Y");
    // An account exempt from tax may have neither a tax amount nor a sale under category 7,
    // taxable sales.
    if (!owner.account.taxable()) {
      EXPECT_EQ(t.salesTax, 0);
      EXPECT_NE(t.summaryCategory, 7);
    }
    switch (kindOf(static_cast<int>(t.summaryCategory))) {
      case TransactionKind::Payment:
        payment = true;
        break;
      case TransactionKind::Credit:
        credit = true;
        break;
      case TransactionKind::Charge:
        charge = true;
        break;
    }
  }
  EXPECT_TRUE(payment && credit && charge);
  EXPECT_EQ(checkTransactionFile(fs, "DATA/DEMO.TRN"), FileProblems{});
}

TEST_F(Installation, DemoDashAndUnderscoreRecordsCarryTheirFigure) {
  // Calls the generator directly with a rate of 6.25%, so the figures are checked before any file
  // format touches them.
  const std::vector<Transaction> records = demoTransactions({1996, 7, 4}, 0.0625);
  // Looks a record up by its exact description. A missing one is reported as a failure and
  // replaced by an empty record, so the test carries on with its other checks.
  auto find = [&](const std::string& description) {
    for (const Transaction& t : records)
      if (t.description == description) return t;
    ADD_FAILURE() << description;
    return Transaction{};
  };
  const Transaction labour = find("2.5 HOURS LABOUR");
  EXPECT_EQ(labour.quantity, 2.5);
  EXPECT_DOUBLE_EQ(labour.amount, 112.50);  // 2.5 x 45.00
  EXPECT_EQ(labour.salesTax, 0);
  const Transaction nails = find("4 BOXES OF NAILS");
  EXPECT_DOUBLE_EQ(nails.amount, 15.80);  // 4 x 3.95
  EXPECT_EQ(nails.comment, "Per Unit Price is $3.95");
  // 15.80 x 0.0625 is 0.9875, where rounding to cents would give 0.99.
  EXPECT_DOUBLE_EQ(nails.salesTax, 15.80 * 0.0625);  // kept as computed, not rounded
  const Transaction note = find("'NOTE");
  EXPECT_EQ(note.amount, 0);
  EXPECT_EQ(note.quantity, 0);
}

TEST_F(Installation, DemoSalesTaxFollowsTheRateGiven) {
  CreateRequest request = demo();
  request.assignments = {"tax-rate=10%"};
  ASSERT_TRUE(create(request).ok());
  TransactionFile file(fs, "DATA/DEMO.TRN");
  double tax = 0;
  for (int n = 1; n <= file.count(); ++n) {
    Transaction t;
    file.read(n, t);
    // Summed over all records: the nails are the one taxed sale, so the total must be 15.80 x 0.10
    // = 1.58.
    tax += t.salesTax;
  }
  EXPECT_DOUBLE_EQ(tax, 15.80 * 0.10);
}

TEST_F(Installation, FieldsGivenOverrideTheDefaultsAndMoveTheDataFolder) {
  CreateRequest request;
  request.folder = "shop";
  request.assignments = {"data-path=files", "noun=member", "company-name=ACME"};
  ASSERT_TRUE(create(request).ok());
  EXPECT_TRUE(fileExists("shop/DRAV.SYS"));
  EXPECT_TRUE(fileExists("shop/files/SUMMARY.CAT"));
  const SystemRecord record = decodeSystemRecord(fileBytes("shop/DRAV.SYS"));
  // The path given as "files" gains a closing slash and is padded to the field's 20 characters.
  EXPECT_EQ(record.dataPathField, "files/" + std::string(14, ' '));
  EXPECT_EQ(record.accountNoun, "member  ");
  EXPECT_EQ(record.companyName.substr(0, 4), "ACME");
}

TEST_F(Installation, EmptyDataPathKeepsTheDataFilesBesideTheSystemFile) {
  CreateRequest request;
  request.folder = "flat";
  // An empty path must stay empty: a slash added to it, as to other paths, would no longer name
  // the system file's own folder.
  request.assignments = {"data-path="};
  ASSERT_TRUE(create(request).ok());
  EXPECT_TRUE(fileExists("flat/SUMMARY.CAT"));
  EXPECT_TRUE(fileExists("flat/CUSTOMER.MAS"));
}

TEST_F(Installation, BadFieldWritesNothing) {
  CreateRequest request;
  request.folder = "shop";
  request.assignments = {"noun=customers"};  // nine characters in a field of eight
  EXPECT_EQ(create(request).status, Status::Usage);
  // Not even the folder may appear, so the fields have to be checked before anything is created.
  EXPECT_FALSE(std::filesystem::exists("shop"));
}

TEST_F(Installation, ExistingInstallationIsKeptUnlessForced) {
  ASSERT_TRUE(create(demo()).ok());
  Account changed;
  AccountFile accounts(fs, "DATA/CUSTOMER.MAS");
  accounts.read(1, changed);
  // A balance the demo data does not have, so the file can be told apart from a freshly written
  // one.
  changed.presentBalance = 999;
  accounts.write(1, changed);
  const std::string kept = fileBytes("DATA/CUSTOMER.MAS");
  const std::string system = fileBytes("DRAV.SYS");

  Outcome refused = create(demo());
  EXPECT_EQ(refused.status, Status::Failed);
  EXPECT_NE(refused.message.find("--force"), std::string::npos);
  EXPECT_EQ(fileBytes("DATA/CUSTOMER.MAS"), kept);
  EXPECT_EQ(fileBytes("DRAV.SYS"), system);

  CreateRequest forced = demo();
  forced.force = true;
  ASSERT_TRUE(create(forced).ok());
  // The forced run writes the demo accounts again, and the changed balance is gone.
  EXPECT_NE(fileBytes("DATA/CUSTOMER.MAS"), kept);
}

TEST_F(Installation, DataFilesWithoutASystemFileAreAnInstallationToo) {
  std::filesystem::create_directories("DATA");
  // One record's length of filler and no DRAV.SYS: the account file alone must be enough to
  // refuse, and the refusal must not add a system file.
  test::FixtureBuilder(fs).raw("DATA/CUSTOMER.MAS", std::string(302, 'x'));
  EXPECT_EQ(create({}).status, Status::Failed);
  EXPECT_EQ(fileBytes("DATA/CUSTOMER.MAS"), std::string(302, 'x'));
  EXPECT_FALSE(fileExists("DRAV.SYS"));
}

// Whatever write, flush or rename fails, each file is whole or absent, no temporary file stays,
// and the system file (written last) exists only when everything before it was written.
TEST_F(Installation, AFailureAnywhereLeavesOnlyWholeFiles) {
  const struct {
    int FaultyFileSystem::*counter;
    const char* what;
  } faults[] = {{&FaultyFileSystem::failWriteAt, "write"},
                {&FaultyFileSystem::failFlushAt, "flush"},
                {&FaultyFileSystem::failRenameAt, "rename"}};
  for (const auto& fault : faults) {
    // A demo installation has five files, four of data and then DRAV.SYS, so the failure is placed
    // at each of five successive operations.
    for (int n = 1; n <= 5; ++n) {
      // Files left by the previous round would make createInstallation refuse at once, and the
      // expected Failed would then prove nothing about the fault.
      std::filesystem::remove_all("inst");
      FaultyFileSystem faulty;
      faulty.*(fault.counter) = n;
      CreateRequest request = demo("inst");
      // create() is bound to the fixture's own file system, so the date has to be set here for the
      // faulty one.
      request.today = {1996, 7, 4};
      std::ostringstream ignored;
      Outcome outcome = createInstallation(faulty, request, ignored);
      EXPECT_EQ(outcome.status, Status::Failed) << fault.what << " " << n;
      EXPECT_FALSE(fileExists("inst/DRAV.SYS")) << fault.what << " " << n;
      const struct {
        const char* path;
        std::size_t length;
        FileProblems (*check)(FileSystem&, const std::string&);
      } files[] = {{"inst/DATA/SUMMARY.CAT", 29, checkSummaryFile},
                   {"inst/DATA/TRANS.CAT", 201, checkCategoryFile},
                   {"inst/DATA/CUSTOMER.MAS", 302, checkAccountFile},
                   {"inst/DATA/DEMO.TRN", 117, checkTransactionFile}};
      for (const auto& file : files) {
        if (!fileExists(file.path)) continue;
        // An empty file would pass the next check, since 0 is a multiple of any record length.
        EXPECT_GT(fileBytes(file.path).size(), 0u) << file.path;
        EXPECT_EQ(fileBytes(file.path).size() % file.length, 0u) << file.path;
        EXPECT_EQ(file.check(faulty, file.path), FileProblems{}) << fault.what << " " << n;
      }
      // The directory iterator throws when the folder is missing, which is a valid result of an
      // early failure.
      if (!std::filesystem::exists("inst")) continue;
      for (const auto& entry : std::filesystem::recursive_directory_iterator("inst"))
        EXPECT_NE(entry.path().extension(), ".new") << entry.path();
    }
  }
}

class SystemFileEdits : public Installation {
 protected:
  // Every test of this class starts from a complete demo installation; if creating it fails, the
  // test body is not run.
  void SetUp() override { ASSERT_TRUE(create(demo()).ok()); }
};

TEST_F(SystemFileEdits, SetChangesOneFieldAndNoOtherByte) {
  // Bytes another tool left in the reserved fields and past the record stay as they are.
  std::string bytes = fileBytes("DRAV.SYS");
  // Fills the reserved bytes 362 to 385, the end of the record. With the 14 bytes appended next,
  // the file is 400 bytes long and must stay so.
  bytes.replace(362, 24, std::string(24, '\x07'));
  bytes += "trailing bytes";
  test::FixtureBuilder(fs).raw("DRAV.SYS", bytes);

  ASSERT_TRUE(setFields(fs, ".", {"tax-rate=0.05"}, out).ok());
  const std::string after = fileBytes("DRAV.SYS");
  ASSERT_EQ(after.size(), bytes.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    // The tax rate occupies the eight bytes 183 to 190, the only ones allowed to differ.
    if (i < 183 || i >= 191) {
      EXPECT_EQ(after[i], bytes[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(decodeSystemRecord(after).salesTaxRate, 0.05);
  EXPECT_NE(out.str().find("tax-rate = 0.05 (5%)"), std::string::npos) << out.str();
}

TEST_F(SystemFileEdits, SetRefusesBeforeWritingAnything) {
  const std::string before = fileBytes("DRAV.SYS");
  // The first assignment is good and the second is not, so applying them one by one would leave
  // the currency changed.
  EXPECT_EQ(setFields(fs, ".", {"currency=$", "tax-rate=five"}, out).status, Status::Usage);
  EXPECT_EQ(setFields(fs, ".", {"colour=M"}, out).status, Status::Usage);
  // Thirteen characters for a field of twelve.
  EXPECT_EQ(setFields(fs, ".", {"billing-period=THIRTEEN CHAR"}, out).status, Status::Usage);
  EXPECT_EQ(setFields(fs, ".", {}, out).status, Status::Usage);
  EXPECT_EQ(fileBytes("DRAV.SYS"), before);
}

TEST_F(SystemFileEdits, SetNeedsAWholeSystemFile) {
  EXPECT_EQ(setFields(fs, "elsewhere", {"currency=$"}, out).status, Status::Failed);
  // One byte short of a whole record. The message must give the actual size, and the short file
  // must stay as it was.
  test::FixtureBuilder(fs).raw("DRAV.SYS", std::string(385, ' '));
  Outcome shortFile = setFields(fs, ".", {"currency=$"}, out);
  EXPECT_EQ(shortFile.status, Status::Failed);
  EXPECT_NE(shortFile.message.find("385 bytes"), std::string::npos);
  EXPECT_EQ(fileBytes("DRAV.SYS"), std::string(385, ' '));
}

TEST_F(SystemFileEdits, AFailedRewriteLeavesTheOldFile) {
  const std::string before = fileBytes("DRAV.SYS");
  FaultyFileSystem faulty;
  // The new contents go to DRAV.SYS.new and replace the old file by a rename. Failing that rename
  // tests the last step, after which the temporary file must be gone too.
  faulty.failRenameAt = 1;
  EXPECT_EQ(setFields(faulty, ".", {"currency=DM"}, out).status, Status::Failed);
  EXPECT_EQ(fileBytes("DRAV.SYS"), before);
  EXPECT_FALSE(fileExists("DRAV.SYS.new"));
  EXPECT_EQ(checkSystemFile(fs, "DRAV.SYS"), FileProblems{});
}

TEST_F(SystemFileEdits, ShowListsEverySettingReadably) {
  ASSERT_TRUE(showInstallation(fs, ".", out).ok());
  const std::string shown = out.str();
  // Whole lines are compared, including the column padding. Text is shown in quotes without its
  // trailing blanks, numbers are bare, and rates and codes carry an explanation in brackets.
  for (const char* line : {"  company-name            \"DEMO HARDWARE & SUPPLY\"\n",
                           "  tax-rate                0.0625 (6.25%)\n",
                           "  date-order              \"A\" (month first: MM/DD/YY)\n",
                           "  data-path               \"DATA/\"\n",
                           "  minimum-amount          10\n", "  last-statement-number   1000\n",
                           "  noun                    \"customer\"\n", "Data files in DATA/\n"})
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\nin\n" << shown;
  std::ostringstream missing;
  EXPECT_EQ(showInstallation(fs, "nowhere", missing).status, Status::Failed);
}

}  // namespace
}  // namespace drav::ctl
