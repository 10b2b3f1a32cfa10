/*
 * Exercises files of fixed-length records: rounding a length to a record count, opening, single
 * and block writes, buffered runs and reordered copies. Record numbers start at 1, so record n
 * lies at byte (n - 1) * record length, and the expected contents are built on that rule. Several
 * tests write through a RandomFile and then compare the raw file, which shows a misplaced byte
 * that reading back through the same class could hide. The failure tests use a FaultyFileSystem
 * that refuses one write.
 */
#include "common/data/random_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/harness.h"

namespace drav {
namespace {

struct CountCase {
  std::int64_t length;
  int recordLength;
  std::int64_t count;
};

// A tie needs an even record length: 4 * 302 + 151 is 4.5 records and goes down to 4, while 5 *
// 302 + 151 is 5.5 and goes up to 6. With length 117, 58 bytes left over round down and 59 round
// up.
TEST(RandomFile, CountRoundsToNearestWithHalvesToEven) {
  const CountCase cases[] = {
      {0, 302, 0},
      {302 * 7, 302, 7},
      {302 * 7 + 151, 302, 8},  // 7.5 -> 8
      {302 * 5 + 151, 302, 6},
      {302 * 4 + 151, 302, 4},
      {302 * 4 + 150, 302, 4},
      {302 * 4 + 152, 302, 5},
      {151, 302, 0},
      {152, 302, 1},
      {453, 302, 2},
      {117 * 3 + 58, 117, 3},
      {117 * 3 + 59, 117, 4},
      {-5, 302, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(recordCountFor(c.length, c.recordLength), c.count)
        << c.length << " / " << c.recordLength;
}

class RandomFileTest : public ::testing::Test {
 protected:
  test::TempFolder folder;
  PosixFileSystem fs;
  // Members are initialised in the order they are declared, so fs has to stand before the builder
  // that takes it.
  test::FixtureBuilder fixture{fs};
};

TEST_F(RandomFileTest, OpeningForReadingNeedsTheFileOthersCreateIt) {
  EXPECT_FALSE(RandomFile::open(fs, "NONE.DAT", 10, OpenMode::Read));
  EXPECT_FALSE(test::fileExists("NONE.DAT"));
  auto file = RandomFile::open(fs, "NEW.DAT", 10, OpenMode::ReadWrite);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->count(), 0);
  EXPECT_TRUE(test::fileExists("NEW.DAT"));
}

TEST_F(RandomFileTest, RecordsLieAtTheirOffsets) {
  auto file = RandomFile::open(fs, "R.DAT", 4);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->write(1, "AAAA"));
  // Written before record 2, at byte 8 of a file 4 bytes long; record 2 then fills the hole.
  EXPECT_TRUE(file->write(3, "CCCC"));
  EXPECT_TRUE(file->write(2, "BBBB"));
  EXPECT_EQ(file->count(), 3);
  EXPECT_EQ(file->read(2), "BBBB");
  EXPECT_EQ(test::fileBytes("R.DAT"), "AAAABBBBCCCC");
}

TEST_F(RandomFileTest, ReadingPastTheEndGivesZeroBytes) {
  fixture.raw("R.DAT", "AAAABB");  // one record and half of another
  auto file = RandomFile::open(fs, "R.DAT", 4, OpenMode::Read);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->read(1), "AAAA");
  EXPECT_EQ(file->read(2), std::string("BB\0\0", 4));
  EXPECT_EQ(file->read(9), std::string(4, '\0'));
  EXPECT_EQ(file->read(0), std::string(4, '\0'));
}

TEST_F(RandomFileTest, NeverWritesAPartialRecord) {
  fixture.raw("R.DAT", "AAAA");
  auto file = RandomFile::open(fs, "R.DAT", 4);
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->write(2, "BBB"));
  EXPECT_FALSE(file->write(2, "BBBBB"));
  EXPECT_FALSE(file->write(0, "BBBB"));
  EXPECT_EQ(test::fileBytes("R.DAT"), "AAAA");
}

TEST_F(RandomFileTest, AFailedWriteIsReported) {
  FaultyFileSystem faulty;
  // Counted from 1: the first write fails and the same write tried again goes through.
  faulty.failWriteAt = 1;
  auto file = RandomFile::open(faulty, "R.DAT", 4);
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->write(1, "AAAA"));
  EXPECT_TRUE(file->write(1, "AAAA"));
}

TEST_F(RandomFileTest, BlocksAreWholeRecordsOnly) {
  fixture.raw("R.DAT", "AAAABBBB");
  auto file = RandomFile::open(fs, "R.DAT", 4);
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->writeBlock(1, "CCCCC"));
  EXPECT_FALSE(file->writeBlock(1, ""));
  EXPECT_FALSE(file->writeBlock(0, "CCCC"));
  EXPECT_TRUE(file->writeBlock(2, "CCCCDDDD"));
  EXPECT_EQ(test::fileBytes("R.DAT"), "AAAACCCCDDDD");
}

// Records added in runs (broken by gaps, and by the run's size) land where writing each alone
// puts them; each record is patched after it is added, and every run is heard once written.
TEST_F(RandomFileTest, RunsOfRecordsLandAtTheirOffsets) {
  fixture.raw("R.DAT", std::string(4 * 20, '.'));
  auto file = RandomFile::open(fs, "R.DAT", 4);
  ASSERT_TRUE(file);
  RecordRuns runs(*file, 3);
  std::string expected(4 * 20, '.');
  std::vector<std::pair<std::int64_t, std::size_t>> heard;
  auto hear = [&](std::int64_t first, std::string_view bytes) {
    heard.emplace_back(first, bytes.size() / 4);
  };
  for (int n : {1, 2, 3, 4, 5, 7, 8, 12, 20}) {
    const std::string record = "R" + std::string(1, static_cast<char>('a' + n)) + "__";
    // add also writes out a run that the new record does not continue, but it is not given hear,
    // so the flush comes first. Record 4 follows record 3 and still starts a new run, because the
    // run is full at three.
    if (!runs.continues(n)) EXPECT_TRUE(runs.flush(hear));
    EXPECT_TRUE(runs.add(n, record));
    // The record just added still waits in memory, so record 1, added as "Rb__", reaches the file
    // as "Rb_!".
    runs.last()[3] = '!';
    expected.replace(static_cast<std::size_t>(n - 1) * 4, 4, record.substr(0, 3) + "!");
  }
  EXPECT_TRUE(runs.flush(hear));
  EXPECT_EQ(test::fileBytes("R.DAT"), expected);
  const std::vector<std::pair<std::int64_t, std::size_t>> runsWritten = {
      {1, 3}, {4, 2}, {7, 2}, {12, 1}, {20, 1}};
  EXPECT_EQ(heard, runsWritten);
}

TEST_F(RandomFileTest, ARunThatFailsIsReportedAndTheNextRecordIsKept) {
  FaultyFileSystem faulty;
  faulty.failWriteAt = 1;
  auto file = RandomFile::open(faulty, "R.DAT", 4);
  ASSERT_TRUE(file);
  RecordRuns runs(*file);
  // This succeeds because the record is only buffered; the failed write shows at the add that
  // breaks the run.
  EXPECT_TRUE(runs.add(1, "AAAA"));
  EXPECT_FALSE(runs.add(3, "CCCC"));  // the run of record 1 failed
  // Record 3 was taken in although add returned false, so it can be patched and flushed without
  // being added again.
  runs.last()[0] = 'c';
  EXPECT_TRUE(runs.flush());
  EXPECT_EQ(file->read(3), "cCCC");
}

// Records put in a new order land at their new places, whatever the number written at a time
// (a write of one, writes that split the order unevenly, one write of all); a record past the
// end of the file comes out as zero bytes.
TEST_F(RandomFileTest, RecordsWrittenInOrderLandAtTheirPlaces) {
  fixture.raw("FROM.DAT", "AAAABBBBCCCCDDDDEEEEFFFFGGGG");
  const struct {
    const char* name;
    // Each entry is the source record for that place: "shuffled" starts with 3, so CCCC comes
    // first.
    std::vector<int> order;
    std::string expected;
  } cases[] = {
      {"reversed", {7, 6, 5, 4, 3, 2, 1}, "GGGGFFFFEEEEDDDDCCCCBBBBAAAA"},
      {"shuffled", {3, 7, 1, 5, 2, 6, 4}, "CCCCGGGGAAAAEEEEBBBBFFFFDDDD"},
      {"as it stands", {1, 2, 3, 4, 5, 6, 7}, "AAAABBBBCCCCDDDDEEEEFFFFGGGG"},
      {"past the end", {2, 9, 1}, std::string("BBBB") + std::string(4, '\0') + "AAAA"},
  };
  auto from = RandomFile::open(fs, "FROM.DAT", 4, OpenMode::Read);
  ASSERT_TRUE(from);
  for (const auto& c : cases) {
    for (int perWrite : {1, 2, 3, 100}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(perWrite) + " at a time");
      // The last case writes 12 bytes where earlier rounds wrote 28, so without truncation an old
      // tail would remain.
      auto to = fs.open("TO.DAT", OpenMode::Truncate);
      ASSERT_TRUE(to);
      ASSERT_TRUE(writeInOrder(*from, *to, c.order, perWrite));
      to.reset();
      EXPECT_EQ(test::fileBytes("TO.DAT"), c.expected);
    }
  }
}

}  // namespace
}  // namespace drav
