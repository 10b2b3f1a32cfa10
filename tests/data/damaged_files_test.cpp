// Records of random and truncated bytes, as a damaged disk or a foreign file can hold them, are
// read without fault, and what is read goes back as whole records. The seeds are fixed, so a
// failure is seen again on the next run.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/system_file.h"
#include "common/data/transaction_file.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

class RandomBytes {
 public:
  explicit RandomBytes(unsigned seed) : engine_(seed) {}
  int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  std::string bytes(std::size_t length) {
    std::string out(length, '\0');
    for (char& c : out) c = static_cast<char>(number(0, 255));
    return out;
  }
  // Random bytes, cut anywhere from nothing to a little past one record.
  std::string damagedRecord(int recordLength) {
    return bytes(static_cast<std::size_t>(number(0, recordLength + recordLength / 4)));
  }

 private:
  std::mt19937 engine_;
};

constexpr int kTrials = 400;

// Decoding any bytes gives a record that encodes to exactly its length, and a record that was
// read and written back once reads and writes back to the same bytes again.
template <class Decode, class Encode>
void checkRoundTrips(int recordLength, unsigned seed, Decode decode, Encode encode,
                     bool stableSecondTime = true) {
  RandomBytes random(seed);
  for (int trial = 0; trial < kTrials; ++trial) {
    const std::string damaged = random.damagedRecord(recordLength);
    const std::string once = encode(decode(damaged));
    ASSERT_EQ(once.size(), static_cast<std::size_t>(recordLength)) << "trial " << trial;
    if (stableSecondTime) {
      EXPECT_EQ(encode(decode(once)), once) << "trial " << trial;
    }
  }
}

TEST(DamagedRecords, EveryDecoderReadsAnyBytesAndWritesWholeRecords) {
  checkRoundTrips(kSystemRecordLength, 11, decodeSystemRecord, encodeSystemRecord);
  checkRoundTrips(kAccountRecordLength, 12, decodeAccount, encodeAccount);
  checkRoundTrips(kTransactionRecordLength, 13, decodeTransaction,
                  [](const Transaction& t) { return encodeTransaction(t, 7); });
  // The summary category number is cut to three characters when written, so a stored "1.5"
  // comes back as "1." and then "1": only the record's length is checked.
  for (CategoryWriter writer : {CategoryWriter::Transactions, CategoryWriter::Receivables})
    checkRoundTrips(
        kCategoryRecordLength, 14, decodeCategory,
        [writer](const TransactionCategory& c) { return encodeCategory(c, writer); }, false);
}

TEST(DamagedRecords, CategoryFieldsReadFromAnyBytesStayInTheirRanges) {
  RandomBytes random(15);
  for (int trial = 0; trial < kTrials; ++trial) {
    const TransactionCategory c = decodeCategory(random.damagedRecord(kCategoryRecordLength));
    EXPECT_GE(c.autoBillingDay, 0);
    EXPECT_LE(c.autoBillingDay, 27);
    EXPECT_EQ(c.tail.size(), 124u);
    EXPECT_EQ(c.unitPriceBytes.size(), 8u);
    EXPECT_FALSE(std::isnan(c.summaryCategory));  // three characters of text hold no NaN
  }
}

// Whole files of random bytes, each of a length that is no whole number of records.
class DamagedFiles : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& bytes) { fixture.raw(name, bytes); }
  test::TempFolder folder;
  FaultyFileSystem fs;
  test::FixtureBuilder fixture{fs};
  RandomBytes random{21};
};

TEST_F(DamagedFiles, SystemFileOfAnyBytesFormsSettings) {
  for (int trial = 0; trial < 100; ++trial) {
    write(kSystemFileName, random.bytes(static_cast<std::size_t>(random.number(0, 500))));
    Settings settings;
    const SystemFileStatus status = loadSystemFile(fs, settings);
    if (status != SystemFileStatus::Loaded) continue;
    EXPECT_EQ(encodeSystemRecord(settings.record).size(), 386u);
    EXPECT_EQ(settings.dataPath.find(' '), std::string::npos);
    EXPECT_EQ(settings.Noun.size(), settings.NOUN.size());
  }
}

TEST_F(DamagedFiles, SummaryFileOfAnyLengthLoadsTwentyThreeEntries) {
  for (int trial = 0; trial < 60; ++trial) {
    write(kSummaryFileName, random.bytes(static_cast<std::size_t>(random.number(0, 29 * 25))));
    SummaryCategories tables;
    ASSERT_TRUE(loadSummaryCategories(fs, kSummaryFileName, tables));
    for (int n = 1; n <= kSummaryCategories; ++n) {
      EXPECT_EQ(tables.names[n].size(), 20u);
      EXPECT_EQ(tables.updateFlags[n].size(), 1u);
    }
    // Stored back, the file is exactly its 23 records again.
    ASSERT_TRUE(storeSummaryCategories(fs, kSummaryFileName, tables));
    EXPECT_EQ(test::fileBytes(kSummaryFileName).size(), 23u * 29u);
  }
}

TEST_F(DamagedFiles, AccountSearchOverUnsortedBytesEnds) {
  for (int trial = 0; trial < 40; ++trial) {
    const int records = random.number(0, 40);
    write(kAccountFileName, random.bytes(static_cast<std::size_t>(records * 302 + random.number(0, 301))));
    AccountFile file(fs, kAccountFileName);
    const int count = file.count();
    const AccountSearch search = file.search(random.bytes(static_cast<std::size_t>(random.number(0, 12))));
    // A bisection probes each record at most once on its way.
    EXPECT_LE(search.probes.size(), static_cast<std::size_t>(count) + 1);
    for (int n : search.probes) {
      EXPECT_GE(n, 1);
      EXPECT_LE(n, count);
    }
  }
}

TEST_F(DamagedFiles, CategoryPagesAndTransactionsOfAShortFileRead) {
  for (int trial = 0; trial < 20; ++trial) {
    const std::string categories = random.bytes(static_cast<std::size_t>(random.number(0, 201 * 45)));
    write(kCategoryFileName, categories);
    CategoryFile file(fs, kCategoryFileName);
    const int count = file.count();
    for (int page = 0; page <= categoryPageCount(count) + 1; ++page) {
      const CategoryPage entries = loadCategoryPage(fs, kCategoryFileName, page, count);
      for (const std::string& bytes : entries.unitPriceBytes)
        EXPECT_TRUE(bytes.empty() || bytes.size() == 8u);
    }

    const auto length = static_cast<std::size_t>(random.number(0, 117 * 20));
    write("MAY.TRN", random.bytes(length));
    TransactionFile transactions(fs, "MAY.TRN");
    const int records = transactions.count();
    for (int n = 0; n <= records + 1; ++n) {
      Transaction t;
      EXPECT_EQ(transactions.read(n, t), n >= 1) << n;
    }
    // A file that ends in a torn record is written to by nothing until it is repaired: the
    // write would complete the torn record into one of blanks and zeros.
    Transaction last;
    if (records > 0 && length % 117u != 0 && transactions.read(records, last)) {
      EXPECT_FALSE(transactions.whole());
      EXPECT_FALSE(transactions.write(records, last));
      EXPECT_FALSE(transactions.write(records + 1, last));
      EXPECT_EQ(test::fileBytes("MAY.TRN").size(), length);
    }
  }
}

}  // namespace
}  // namespace drav
