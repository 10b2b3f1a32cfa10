// The sort work file and the processing pass, on files without a screen: order of the sort,
// selection, billed flags, the stop on a missing account, specific mode, and the three mended
// faults (no second billing, IDs with inner blanks, a printer that cannot be opened).
#include <algorithm>
#include <filesystem>
#include <limits>
#include <random>

#include "common/text/text.h"
#include "common/data/file_checks.h"
#include "common/data/record_codec.h"
#include "tests/receivables/billing_fixture.h"

namespace drav::test {
namespace {

// Tests the sort work file on its own first, then whole billing passes over small transaction
// files, judged by the pass result, the printer bytes and the files left on disk. The pass tests
// fill accounts, transactions and options and then call bill(), which rewrites the input files
// from those members, sorts and bills. A test that must keep marks or statement numbers from an
// earlier pass calls billAgain() instead, which goes on from the files as they stand. Records are
// numbered from 1, so element i of the vector returned here is record i + 1.
std::vector<Transaction> readAll(FileSystem& fs, const std::string& path) {
  TransactionFile file(fs, path);
  std::vector<Transaction> all;
  for (int n = 1; n <= file.count(); ++n) {
    Transaction t;
    file.read(n, t);
    all.push_back(t);
  }
  return all;
}

class SortWorkFile : public ::testing::Test {
 protected:
  ProgramHarness h;
  // Refers into h, so h has to stay declared before it: members are initialised in the order of
  // their declaration.
  FixtureBuilder& fixture = h.fixture;
};

TEST_F(SortWorkFile, CopyIsByteForByteAndTheSortOrdersByAccountDateAndRecordNumber) {
  std::vector<Transaction> records;
  std::mt19937 random(7);
  const char* ids[] = {"ZZ9", "AB12", "M1", "AB1", "CD34"};
  for (int i = 0; i < 700; ++i) {
    // The day runs from 10 to 29, so the date keeps its six digits. With 700 records over 5 IDs
    // and 20 days, many share account and date and only the record number orders them.
    records.push_back(
        posted(ids[random() % 5], "9607" + std::to_string(10 + random() % 20), "ITEM", 1.0, 9));
  }
  fixture.transactions("MAY.TRN", records);
  const std::string original = fileBytes("MAY.TRN");
  int steps = 0;
  // The callback has to count 1, 2, 3 and so on without a gap. The checks after the call ask for
  // some steps, but fewer than one for each record.
  ASSERT_TRUE(sortIntoWorkFile(h.files, "MAY.TRN", "MAY.SR1", 700, [&](int step) {
    EXPECT_EQ(step, steps + 1);
    steps = step;
  }));
  EXPECT_GT(steps, 0);
  EXPECT_LT(steps, 700);
  const std::string sorted = fileBytes("MAY.SR1");
  ASSERT_EQ(sorted.size(), original.size());
  std::vector<std::string> expected, got;
  for (std::size_t i = 0; i < original.size(); i += 117) {
    expected.push_back(original.substr(i, 117));
    got.push_back(sorted.substr(i, 117));
  }
  // The key is the first 22 bytes, unsigned, record number low byte first.
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    // The record number is part of the key, so no two keys tie and the unstable std::sort has only
    // one possible result.
    return std::lexicographical_compare(
        a.begin(), a.begin() + 22, b.begin(), b.begin() + 22, [](char x, char y) {
          // Plain char may be signed. The low byte of record 200 (0xC8) would then compare as
          // negative and sort ahead of record 1.
          return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
  });
  EXPECT_EQ(got, expected);
  EXPECT_EQ(readAll(h.files, "MAY.SR1").front().accountId.substr(0, 3), "AB1");
}

TEST_F(SortWorkFile, RecordNumbersOfOneAccountAndDateComeLowByteFirst) {
  // Three hundred equal records take the numbers past 255, where the second byte of the number
  // comes into use.
  std::vector<Transaction> records(300, posted("AB12", "960701", "ITEM", 1.0, 9));
  fixture.transactions("MAY.TRN", records);
  sortIntoWorkFile(h.files, "MAY.TRN", "MAY.SR1", 300, {});
  const auto sorted = readAll(h.files, "MAY.SR1");
  // Low byte 0: records 256 then... record 256 (0x0100) sorts before record 1 (0x0001).
  EXPECT_EQ(sorted[0].recordNumber, 256);
  // As stored, 256 is 00 01, 1 is 01 00, 257 is 01 01 and 2 is 02 00, which gives this order byte
  // by byte.
  EXPECT_EQ(sorted[1].recordNumber, 1);
  EXPECT_EQ(sorted[2].recordNumber, 257);
  EXPECT_EQ(sorted[3].recordNumber, 2);
  // 255 is stored as FF 00, and no other number up to 300 has the low byte FF, so it comes last.
  EXPECT_EQ(sorted.back().recordNumber, 255);
}

TEST_F(SortWorkFile, IdsWithInnerBlanksSortWithTheirAccount) {
  fixture.transactions(
      "MAY.TRN", {posted("AB12", "960703", "A", 1, 9), posted("AB 13", "960701", "B", 1, 9),
                  posted("AB 12", "960702", "C", 1, 9), posted(" AB12", "960701", "D", 1, 9)});
  sortIntoWorkFile(h.files, "MAY.TRN", "MAY.SR1", 4, {});
  std::string order;
  for (const auto& t : readAll(h.files, "MAY.SR1")) order += trim(t.description);
  // D, C and A all count as AB12 and follow their dates 01, 02 and 03. B belongs to AB13 and comes
  // last although its date is as early as D's.
  EXPECT_EQ(order, "DCAB");
}

TEST_F(SortWorkFile, OneRecordIsNotSorted) {
  fixture.transactions("MAY.TRN", {posted("AB12", "960701", "A", 1, 9)});
  int steps = 0;
  // A single record has nothing to be ordered against, so no progress is reported, but the work
  // file must still be written as a copy.
  EXPECT_TRUE(sortIntoWorkFile(h.files, "MAY.TRN", "MAY.SR1", 1, [&](int) { ++steps; }));
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(fileBytes("MAY.SR1"), fileBytes("MAY.TRN"));
}

// Written beneath the engine, the work file holds the same bytes as one written through it, and
// neither the engine nor the disk syncs for it; a write that fails is reported.
TEST_F(SortWorkFile, WrittenBeneathTheEngineItHoldsTheSameBytesWithoutASync) {
  std::vector<Transaction> records;
  for (int i = 0; i < 5000; ++i)  // two blocks of the sort's writes
    records.push_back(posted(i % 2 ? "ZZ9" : "AB1", "96070" + std::to_string(1 + i % 9), "ITEM",
                             1.0, 9));
  fixture.transactions("MAY.TRN", records);
  ASSERT_TRUE(sortIntoWorkFile(h.engine, "MAY.TRN", "MAY.SR1", 5000, {}));
  const std::string throughEngine = fileBytes("MAY.SR1");
  ASSERT_EQ(throughEngine.size(), fileBytes("MAY.TRN").size());
  // Removing the first result makes the next sort create the file anew. A leftover file would
  // satisfy the byte comparison even if nothing were written.
  ASSERT_TRUE(std::filesystem::remove("MAY.SR1"));

  h.engine.resetIoCounts();
  // The counters of h.files run on from the writes made so far, so the later checks compare
  // against these starting values rather than zero.
  const int flushes = h.files.flushes, folderSyncs = h.files.folderSyncs;
  // The last argument names the file system that takes the work file. The transaction file is
  // still read through the engine.
  ASSERT_TRUE(sortIntoWorkFile(h.engine, "MAY.TRN", "MAY.SR1", 5000, {}, &h.files));
  EXPECT_EQ(fileBytes("MAY.SR1"), throughEngine);
  EXPECT_EQ(h.engine.ioCounts().syncs(), 0);
  EXPECT_EQ(h.files.flushes, flushes);
  EXPECT_EQ(h.files.folderSyncs, folderSyncs);
  EXPECT_FALSE(fileExists("DRAV.JNL"));

  // Counted from the writes already made, this fails the second one from here, so the fault comes
  // after one write has gone through.
  h.files.failWriteAt = h.files.writes + 2;
  EXPECT_FALSE(sortIntoWorkFile(h.engine, "MAY.TRN", "MAY.SR1", 5000, {}, &h.files));
}

// Starts from two accounts with nonzero balances, Ann (AB12) and Carl (CD34), given in ID order.
// Nothing is on disk until writeFiles() runs, so a test can replace the accounts or transactions
// freely before it calls bill().
class Processing : public BillingFixture {
 protected:
  static Account carl() {
    Account a = account("CD34", "CARL DAVIS");
    a.presentBalance = 15.00;
    return a;
  }
  void SetUp() override { accounts = {ann(), carl()}; }

  // Counts statements by their AMOUNT NOW DUE: text, which holds as long as a statement prints it
  // once.
  int statementsPrinted() const {
    int count = 0;
    // The ++at moves the search past the match just found; without it find would return the same
    // position forever.
    for (std::size_t at = 0;
         (at = h.printer.bytes.find("AMOUNT NOW DUE:", at)) != std::string::npos; ++at)
      ++count;
    return count;
  }
};

TEST_F(Processing, SelectsPostedUnbilledLiveTransactionsAndMarksOnlyThose) {
  Transaction unposted = posted("AB12", "960701", "NOT POSTED", 1, 9);
  // The flags use '0' for yes and '1' for no, so '1' here means not posted, while the '0' values
  // below mean already billed and deleted.
  unposted.posted = '1';
  Transaction billed = posted("AB12", "960701", "BILLED", 2, 9);
  billed.billed = '0';
  Transaction deleted = posted("AB12", "960701", "DELETED", 4, 9);
  deleted.deleted = '0';
  // The amounts 1, 2, 4 and 8 give a different sum for every choice of records, so the category 9
  // total of 8 shows that the last record alone was taken.
  transactions = {unposted, billed, deleted, posted("AB12", "960702", "HARDWARE", 8, 9)};
  writeFiles();
  // The bytes must be taken between writing and billing, which is why the two steps are called
  // separately instead of through bill().
  const std::string before = fileBytes("MAY.TRN");
  EXPECT_EQ(sortAndBill().statements, 1);
  std::string expected = before;
  // Three records of 117 bytes come first, and the billed flag is byte 115 of a record: 351 + 115
  // = 466.
  expected[3 * 117 + 115] = '0';  // record 4 alone
  EXPECT_EQ(fileBytes("MAY.TRN"), expected);
  EXPECT_EQ(checkTransactionFile(h.files, "MAY.TRN"), FileProblems{});
  EXPECT_EQ(h.printer.bytes.find("NOT POSTED"), std::string::npos);
  EXPECT_EQ(h.printer.bytes.find("DELETED"), std::string::npos);
  EXPECT_EQ(h.printer.bytes.find("BILLED"), std::string::npos);
  CategoryTotals run{};
  readCategoryTotals(h.files, "MAY.BSM", run);
  EXPECT_DOUBLE_EQ(run[9], 8);
}

TEST_F(Processing, EmptyFileAndAccountsWithoutSelectableTransactionsGetNoStatement) {
  transactions = {};
  EXPECT_EQ(bill().statements, 0);
  EXPECT_TRUE(h.printer.bytes.empty());
  EXPECT_FALSE(fileExists("MAY.REG"));
}

// The register and the run summary are made as the pass begins: a pass that bills nothing
// leaves neither behind, and keeps a register it found, on the files and through the engine.
TEST_F(Processing, APassThatBillsNothingLeavesTheRegisterAndRunSummaryAsItFoundThem) {
  transactions = {posted("AB12", "960701", "NOT POSTED", 1, 9)};
  transactions[0].posted = '1';
  for (const bool engine : {false, true}) {
    for (const bool registerFound : {false, true}) {
      // One harness serves all four rounds, so files from the round before have to go first.
      // Removing a file that does not exist is no error here.
      std::filesystem::remove("MAY.REG");
      std::filesystem::remove("MAY.BSM");
      // Appending nothing creates an empty register, which the pass must then leave in place.
      if (registerFound) ASSERT_TRUE(appendToFile(h.files, "MAY.REG", ""));
      throughEngine = engine;
      EXPECT_EQ(bill().statements, 0);
      EXPECT_EQ(fileExists("MAY.REG"), registerFound) << engine;
      EXPECT_FALSE(fileExists("MAY.BSM")) << engine;
      EXPECT_FALSE(fileExists("DRAV.JNL")) << engine;
    }
  }
}

// Through the engine with the work file beneath it, a billed mark the work file does not take
// fails the pass as a data file would: the transaction file, the register and the system file
// stay as they were.
TEST_F(Processing, AMarkTheWorkFileBeneathTheEngineRefusesFailsThePass) {
  transactions = {posted("AB12", "960701", "HARDWARE", 8, 9),
                  posted("CD34", "960701", "PARTS", 3, 9)};
  writeFiles();
  // billAgain() reads the names from this member. They are set by hand because sortAndBill() would
  // sort through h.files and not through the engine with the work file beneath it.
  files = receivables::billingFileNames("MAY.TRN", "");
  ASSERT_TRUE(sortIntoWorkFile(h.engine, "MAY.TRN", "MAY.SR1", 2, {}, &h.files));
  const std::string trn = fileBytes("MAY.TRN"), sys = fileBytes(kSystemFileName);
  FaultyFileSystem scratch;
  // The pass uses scratch for the work file alone, so its first write is the first billed mark.
  scratch.failWriteAt = 1;
  throughEngine = true;
  workDisk = &scratch;
  const BillingPassResult result = billAgain();
  EXPECT_TRUE(result.failed);
  EXPECT_EQ(fileBytes("MAY.TRN"), trn);
  EXPECT_EQ(fileBytes(kSystemFileName), sys);
  EXPECT_FALSE(fileExists("MAY.REG"));
  EXPECT_FALSE(fileExists("MAY.BSM"));

  // The same pass with the work file taking its marks bills both accounts.
  workDisk = &h.files;
  // billAgain() uses the same sort work file again. Two statements therefore also show that the
  // failed pass left neither account marked as billed.
  EXPECT_EQ(billAgain().statements, 2);
  for (const auto& t : readAll(h.files, "MAY.TRN")) EXPECT_EQ(t.billed, '0');
  // The marks go into both files: the transaction file keeps them for later runs, and the work
  // file for further passes over the same sort.
  for (const auto& t : readAll(h.files, "MAY.SR1")) EXPECT_EQ(t.billed, '0');
}

TEST_F(Processing, ZeroBalanceAccountsAreLeftOutWhenAsked) {
  Account zero = account("BB00", "ZERO");
  accounts = {ann(), zero, carl()};
  // BB00 has a posted, unbilled transaction of 5.00 and is still left out, because the balance of
  // the account decides and not its activity.
  transactions = {posted("BB00", "960701", "PAYMENT", 5, 1),
                  posted("CD34", "960701", "PAYMENT", 5, 1)};
  options.zeroBalance = false;
  EXPECT_EQ(bill().statements, 1);
  EXPECT_EQ(h.printer.bytes.find("ZERO"), std::string::npos);
  // Its transaction stays unbilled.
  EXPECT_EQ(readAll(h.files, "MAY.TRN")[0].billed, '1');
  EXPECT_EQ(readAll(h.files, "MAY.TRN")[1].billed, '0');
  EXPECT_EQ(checkTransactionFile(h.files, "MAY.TRN"), FileProblems{});
}

TEST_F(Processing, MissingAccountStopsTheRunKeepingWhatWasDone) {
  // BX99 sorts between the two known accounts. AB12 is finished before the stop, and CD34 is not
  // reached although its account exists.
  transactions = {posted("AB12", "960701", "HARDWARE", 8, 9),
                  posted("BX99", "960701", "LOST", 1, 9), posted("CD34", "960701", "PARTS", 3, 9)};
  const BillingPassResult result = bill();
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.missingId, "BX99");
  EXPECT_EQ(result.statements, 1);
  const auto after = readAll(h.files, "MAY.TRN");
  EXPECT_EQ(after[0].billed, '0');
  EXPECT_EQ(after[1].billed, '1');
  EXPECT_EQ(after[2].billed, '1');
  EXPECT_EQ(checkTransactionFile(h.files, "MAY.TRN"), FileProblems{});
  EXPECT_EQ(statementsPrinted(), 1);
  EXPECT_NE(fileBytes("MAY.BLL").find("AMOUNT NOW DUE:"), std::string::npos);
}

TEST_F(Processing, SpecificModeBillsTheNamedAccountButLooksUpEveryOther) {
  transactions = {posted("AB12", "960701", "HARDWARE", 8, 9),
                  posted("CD34", "960701", "PARTS", 3, 9)};
  options.billAll = false;
  options.selectedId = "CD34";
  EXPECT_EQ(bill().statements, 1);
  EXPECT_EQ(h.printer.bytes.find("ANN BROWN"), std::string::npos);
  EXPECT_NE(h.printer.bytes.find("CUSTOMER: CD34"), std::string::npos);

  // A missing account ahead of the named one stops the run before it is reached.
  transactions.push_back(posted("BX99", "960701", "LOST", 1, 9));
  h.printer.bytes.clear();
  const BillingPassResult result = bill();
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.statements, 0);
}

TEST_F(Processing, SpecificModeTwoAccountsTakeConsecutiveNumbersFromOneSort) {
  transactions = {posted("AB12", "960701", "HARDWARE", 8, 9),
                  posted("CD34", "960701", "PARTS", 3, 9)};
  options.billAll = false;
  // CD34 is named first although it sorts second, so the numbers must follow the order of the
  // passes and not that of the IDs.
  options.selectedId = "CD34";
  bill();
  options.selectedId = "AB12";
  // A second bill() would write the system file back to last number 100 and give out 101 again.
  // Going on from the disk makes this statement 102.
  billAgain();
  const std::string bytes = h.printer.bytes;
  EXPECT_LT(bytes.find("No.    101"), bytes.find("CUSTOMER: CD34"));
  EXPECT_LT(bytes.find("No.    102"), bytes.find("CUSTOMER: AB12"));
  EXPECT_GT(bytes.find("No.    102"), bytes.find("CUSTOMER: CD34"));
  // The last statement number is stored as a double at byte 175 of the system file.
  EXPECT_DOUBLE_EQ(getDouble(fileBytes("DRAV.SYS"), 175), 102);
  EXPECT_EQ(checkSystemFile(h.files, "DRAV.SYS"), FileProblems{});
}

TEST_F(Processing, NamingAnAccountAgainAfterItWasBilledBillsNothingTwice) {
  transactions = {posted("AB12", "960701", "HARDWARE", 8, 9)};
  options.billAll = false;
  options.selectedId = "AB12";
  EXPECT_EQ(bill().statements, 1);
  // Totals are added to DRAV.SUM, so a second billing would show there as doubled amounts even if
  // the statement looked the same.
  const std::string summaryAfterFirst = fileBytes("DRAV.SUM");
  const std::string registerAfterFirst = fileBytes("MAY.REG");
  EXPECT_EQ(billAgain().statements, 0);  // the same sort work file, the same account
  EXPECT_EQ(statementsPrinted(), 1);
  EXPECT_EQ(fileBytes("DRAV.SUM"), summaryAfterFirst);
  EXPECT_EQ(fileBytes("MAY.REG"), registerAfterFirst);
  // A pass that bills nothing must not use up a statement number either.
  EXPECT_DOUBLE_EQ(getDouble(fileBytes("DRAV.SYS"), 175), 101);
}

TEST_F(Processing, StoredIdWithInnerBlanksIsFoundAndGroupedWithItsAccount) {
  // In the file, OTHER stands between the two AB12 transactions. Only a sort that ignores the
  // inner blank brings FIRST and SECOND together.
  transactions = {posted("AB 12", "960701", "FIRST", 8, 9),
                  posted("AB 13", "960701", "OTHER", 1, 9),
                  posted("AB12", "960702", "SECOND", 2, 9)};
  accounts = {ann(), account("AB13", "AL BEE"), carl()};
  const BillingPassResult result = bill();
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.statements, 2);
  const std::string bytes = h.printer.bytes;
  // One statement for AB12 holding both of its transactions.
  EXPECT_LT(bytes.find("FIRST"), bytes.find("SECOND"));
  EXPECT_LT(bytes.find("SECOND"), bytes.find("CUSTOMER: AB13"));
  // The inner find gives the first heading for AB12 and the outer one searches on from the byte
  // after it. Finding nothing means the account was not split over two statements.
  EXPECT_EQ(bytes.find("CUSTOMER: AB12", bytes.find("CUSTOMER: AB12") + 1), std::string::npos);
  for (const auto& t : readAll(h.files, "MAY.TRN")) EXPECT_EQ(t.billed, '0');
  EXPECT_EQ(checkTransactionFile(h.files, "MAY.TRN"), FileProblems{});
}

TEST_F(Processing, PrinterThatCannotBeOpenedDoesNotStopBilling) {
  // Printer and disk output are both switched on by the fixture, so the statement still reaches
  // MAY.BLL, and the marks, the register and the number advance as usual.
  h.printer.offline = true;
  transactions = {posted("AB12", "960701", "HARDWARE", 8, 9)};
  EXPECT_EQ(bill().statements, 1);
  EXPECT_TRUE(h.printer.bytes.empty());
  EXPECT_NE(fileBytes("MAY.BLL").find("HARDWARE"), std::string::npos);
  EXPECT_FALSE(fileBytes("MAY.REG").empty());
  EXPECT_EQ(readAll(h.files, "MAY.TRN")[0].billed, '0');
  EXPECT_DOUBLE_EQ(getDouble(fileBytes("DRAV.SYS"), 175), 101);
}

TEST_F(Processing, ZipOverflowLineBelongsToItsOwnStatementOnly) {
  Account far = account("AA01", "FAR AWAY");
  far.city = "NORTH LITTLE ROCK";
  far.state = "AR";
  far.zip = "72114-1234";
  // AA01 sorts ahead of AB12, so a ZIP line left over from the first statement would turn up in
  // Ann's address block.
  accounts = {far, ann()};
  transactions = {posted("AA01", "960701", "X", 1, 9), posted("AB12", "960701", "Y", 1, 9)};
  bill();
  const std::string bytes = h.printer.bytes;
  // City, state and ZIP do not share a line here: the ZIP stands alone, ten blanks into the
  // address column. The line ends on both sides make sure that the whole line matches.
  const std::string zipLine = "\r\n" + at(13, "          72114-1234").at(48, "").text + "\r\n";
  EXPECT_NE(bytes.find(zipLine), std::string::npos);
  // Ann's block: her city line, then two lines without an address.
  const std::string annBlock =
      printed({at(13, "DECATUR  IL  62521").at(48, "SPRINGFIELD  IL  62701"), at(13, "").at(48, ""),
               at(13, "").at(48, "")},
              false);
  // The search starts at Ann's name, so nothing in the first statement can satisfy it.
  EXPECT_NE(bytes.find(annBlock, bytes.find("ANN BROWN")), std::string::npos);
}

// A summary category no single holds as a whole number (NaN, 3e38) is no category to total: the
// pass stops before the account's statement, naming the record, and bills nothing of it.
TEST_F(Processing, DamagedSummaryCategoryStopsBeforeTheStatement) {
  for (const float damagedCategory : {std::numeric_limits<float>::quiet_NaN(), 3e38f}) {
    SCOPED_TRACE(damagedCategory);
    Transaction damaged = posted("AB12", "960702", "DAMAGED", 7, 9);
    damaged.summaryCategory = damagedCategory;
    // The sound record sorts ahead of the damaged one. That it stays unbilled shows the categories
    // of the account are checked before its statement is begun.
    transactions = {posted("AB12", "960701", "PARTS", 3, 9), damaged};
    const BillingPassResult result = bill();
    EXPECT_EQ(result.statements, 0);
    // A damaged record is reported through unsound, apart from failed, which the tests above see
    // when a write is refused.
    EXPECT_FALSE(result.failed);
    // ASSERT rather than EXPECT, because the lines below dereference unsound.
    ASSERT_TRUE(result.unsound);
    EXPECT_EQ(result.unsound->file, "MAY.TRN");
    EXPECT_EQ(result.unsound->record, 2);
    EXPECT_EQ(result.unsound->id, "AB12");
    EXPECT_EQ(result.unsound->number.field, "summary category");
    EXPECT_EQ(h.printer.bytes, "");
    for (const auto& t : readAll(h.files, "MAY.TRN")) EXPECT_EQ(t.billed, '1');
  }
}

TEST_F(Processing, BillDiskFileCollectsEveryStatementWithItsSeparator) {
  transactions = {posted("AB12", "960701", "HARDWARE", 8, 9),
                  posted("CD34", "960701", "PARTS", 3, 9)};
  // With the printer off, the disk copy has to be complete by itself.
  options.toPrinter = false;
  bill();
  const std::string disk = fileBytes("MAY.BLL");
  ASSERT_FALSE(disk.empty());
  EXPECT_EQ(disk[0], '\0');
  // A statement in this file starts with a NUL and ends with a form feed, so the byte after the
  // first form feed opens the second statement.
  const std::size_t second = disk.find('\f') + 1;
  ASSERT_LT(second, disk.size());
  EXPECT_EQ(disk[second], '\0');
  EXPECT_EQ(disk.back(), '\f');
}

}  // namespace
}  // namespace drav::test
