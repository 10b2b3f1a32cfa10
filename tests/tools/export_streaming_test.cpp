// The exports and the check read their files a block of records at a time and hand their text
// on in pieces: what they make must not depend on where the blocks and pieces fall. A generated
// installation with dates of every kind, an ID on file twice and a torn record (5,000 entries:
// past the journal's batch of 4,096 and its pieces of 64 KB) is read with
// blocks of 1 and 7 records (every edge) and compared with the text made whole in one block.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bench/generate.h"
#include "common/data/account_file.h"
#include "common/data/bill_disk_file.h"
#include "common/data/data_check.h"
#include "common/data/system_file.h"
#include "common/data/transaction_file.h"
#include "tests/support/harness.h"
#include "tools/csv.h"
#include "tools/exports.h"

namespace drav::ctl {
namespace {

class ExportStreaming : public ::testing::Test {
 protected:
  void SetUp() override {
    bench::generateInstallation(".", {.accounts = 200, .transactions = 0});
    std::string posted = bench::transactionFileBytes(5000, 200, 60);
    const char* dates[] = {"960704  ", "951231  ", "000101  ", "99XX01  ", "490615  ", "960601  "};
    for (std::size_t at = 0, i = 0; at + kTransactionRecordLength <= posted.size();
         at += kTransactionRecordLength, ++i) {
      posted[at + 114] = '0';
      posted.replace(at + 12, 8, dates[i % 6]);
    }
    replaceFile(fs, "BENCH.TRN", posted);
    // A second file ending in a torn record.
    replaceFile(fs, "MORE.TRN", posted.substr(0, 9 * kTransactionRecordLength + 40));
    std::string accounts;
    readWholeFile(fs, kAccountFileName, accounts);
    accounts.replace(6 * kAccountRecordLength, 12, accounts.substr(5 * kAccountRecordLength, 12));
    replaceFile(fs, kAccountFileName, accounts);
    ASSERT_EQ(loadSystemFile(fs, settings), SystemFileStatus::Loaded);
  }
  void TearDown() override {
    exportRecordsPerRead() = 1024;
    checkRecordsPerRead() = 1024;
  }

  using Export = std::function<Outcome(ExportText&)>;

  // The text and findings made whole (one block, no taker), then streamed with small blocks.
  void expectTheSameInEveryBlock(const Export& make) {
    exportRecordsPerRead() = 1024;
    ExportText whole;
    ASSERT_TRUE(make(whole).ok());
    ASSERT_GT(whole.text.size(), std::size_t{1} << 16) << "the text must pass a piece's size";
    for (int records : {1, 7}) {
      exportRecordsPerRead() = records;
      ExportText streamed;
      std::string handed;
      int pieces = 0;
      streamed.out = [&](std::string_view piece) {
        handed.append(piece);
        ++pieces;
        return true;
      };
      ASSERT_TRUE(make(streamed).ok());
      EXPECT_GT(pieces, 1);
      EXPECT_EQ(handed, whole.text) << records << " records a block";
      EXPECT_TRUE(streamed.text.empty());
      ASSERT_EQ(streamed.leftOut.size(), whole.leftOut.size());
      for (std::size_t i = 0; i < whole.leftOut.size(); ++i)
        EXPECT_EQ(describeFinding(streamed.leftOut[i]), describeFinding(whole.leftOut[i]));
    }
  }

  PosixFileSystem fs;
  test::TempFolder temp;
  Settings settings;
};

TEST_F(ExportStreaming, EveryExportIsTheSameWhereverTheBlocksFall) {
  const Date today{1996, 7, 4};
  // The journal of every file, and of one named.
  expectTheSameInEveryBlock([&](ExportText& t) { return journalText(fs, settings, {}, today, t); });
  expectTheSameInEveryBlock(
      [&](ExportText& t) { return journalText(fs, settings, {"BENCH"}, today, t); });
  // The CSV exports are short at this size: each is compared with its pieces put together.
  for (const Export& make : std::vector<Export>{
           [&](ExportText& t) { return accountsCsv(fs, settings, t); },
           [&](ExportText& t) { return transactionsCsv(fs, settings, "MORE", t); },
           [&](ExportText& t) { return agedCsv(fs, settings, today, t); },
           [&](ExportText& t) { return categoriesCsv(fs, settings, t); }}) {
    exportRecordsPerRead() = 1024;
    ExportText whole;
    ASSERT_TRUE(make(whole).ok());
    exportRecordsPerRead() = 7;
    ExportText streamed;
    std::string handed;
    streamed.out = [&](std::string_view piece) {
      handed.append(piece);
      return true;
    };
    ASSERT_TRUE(make(streamed).ok());
    EXPECT_EQ(handed, whole.text);
    EXPECT_EQ(streamed.leftOut.size(), whole.leftOut.size());
  }
}

TEST_F(ExportStreaming, TheCheckFindsTheSameWhereverTheBlocksFall) {
  checkRecordsPerRead() = 1024;
  const CheckResult whole = checkInstallation(fs);
  ASSERT_FALSE(whole.findings.empty());  // the torn record, the ID twice
  for (int records : {1, 7}) {
    checkRecordsPerRead() = records;
    const CheckResult blocks = checkInstallation(fs);
    EXPECT_EQ(checkResultJson(blocks), checkResultJson(whole)) << records << " records a block";
  }
}

// Texts read in pieces of every size give the rows (and the errors) of the whole text.
TEST(StreamedReading, CsvAndBillDiskFilesReadInAnyPiecesReadAsWhole) {
  const std::string csvTexts[] = {
      "id,name\r\nA,\"x, \"\"y\"\"\"\r\nB,\"two\r\nlines\"\rC,lone CR\nD,\"end\"",
      "a,\"quote\" after\r\n",
      "a,\"open\r\nb\r\n",
      "a,b\r\r\n\"\"\r\n",
  };
  for (const std::string& text : csvTexts) {
    std::vector<std::vector<std::string>> whole;
    CsvError wholeError;
    const bool sound = parseCsv(text, whole, wholeError);
    for (std::size_t piece = 1; piece <= 4; ++piece) {
      CsvReader reader;
      std::vector<std::vector<std::string>> rows;
      const CsvReader::Row take = [&](std::vector<std::string>& fields) { rows.push_back(fields); };
      bool ok = true;
      for (std::size_t at = 0; at < text.size() && ok; at += piece)
        ok = reader.feed(std::string_view(text).substr(at, piece), take);
      ok = ok && reader.finish(take);
      EXPECT_EQ(ok, sound) << text;
      if (sound) EXPECT_EQ(rows, whole) << text;
      if (!sound) {
        EXPECT_EQ(reader.error().row, wholeError.row) << text;
        EXPECT_EQ(reader.error().column, wholeError.column) << text;
        EXPECT_EQ(reader.error().what, wholeError.what) << text;
      }
    }
  }
  const std::string bill = std::string("head") + '\0' + "ONE \r\nx" + '\0' + "TWO \r\n" + '\0' +
                           "bad" + '\0' + "FOUR \r\n";
  const BillDiskStatements whole = billDiskStatements(bill);
  ASSERT_EQ(whole.statements.size(), 2u);
  for (std::size_t piece = 1; piece <= 5; ++piece) {
    std::vector<std::string> statements;
    BillDiskReader reader([&](std::string&& s) { statements.push_back(std::move(s)); });
    for (std::size_t at = 0; at < bill.size(); at += piece)
      reader.feed(std::string_view(bill).substr(at, piece));
    reader.finish();
    EXPECT_EQ(statements, whole.statements);
    EXPECT_EQ(reader.unsoundAt(), whole.unsoundAt);
  }
}

}  // namespace
}  // namespace drav::ctl
