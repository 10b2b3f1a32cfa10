// The SHA-256 a run's history takes of its files before it changes them comes from the snapshot's
// one read of each file: it must be the hash of the file as it stood, and a file changed since
// the read is hashed afresh.
#include <gtest/gtest.h>

#include <map>

#include "common/console/snapshot_notice.h"
#include "common/data/data_check.h"
#include "common/data/history.h"
#include "common/data/journaled_file_system.h"
#include "common/data/sha256.h"
#include "common/data/snapshots.h"
#include "common/platform/test_platform.h"
#include "tests/tools/dravctl_fixture.h"
#include "tests/tools/json_value.h"
#include "transactions/transactions.h"

namespace drav::ctl {
namespace {

// The check reads a few records at a time, so that every file spans blocks and most end in a
// part-filled one.
class PreRunHashes : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    saved_ = checkRecordsPerRead();
    checkRecordsPerRead() = 3;
  }
  void TearDown() override { checkRecordsPerRead() = saved_; }

  std::map<std::string, std::string> hashesOf(const std::vector<FileHashBefore>& hashes) {
    std::map<std::string, std::string> byPath;
    for (const FileHashBefore& hash : hashes) {
      EXPECT_EQ(hash.size, static_cast<std::int64_t>(test::fileBytes(hash.path).size()))
          << hash.path;
      byPath[hash.path] = hash.sha256;
    }
    return byPath;
  }

  int saved_ = 0;
};

TEST_F(PreRunHashes, TheSnapshotGivesEachRecordFilesHashAsItStands) {
  // A torn last record is the file's too; an empty file has the hash of no bytes.
  test::FixtureBuilder(fs).raw("DATA/JUNE.TRN", std::string(117 * 4 + 5, '1'));
  test::FixtureBuilder(fs).raw("DATA/EMPTY.TRN", "");
  const SnapshotResult taken = takeSnapshot(fs, clock, "DATA/", "posting");
  ASSERT_TRUE(taken.taken) << taken.problem;
  const auto hashes = hashesOf(taken.hashesBefore);
  for (const char* path : {"DATA/CUSTOMER.MAS", "DATA/TRANS.CAT", "DATA/SUMMARY.CAT",
                           "DATA/DEMO.TRN", "DATA/JUNE.TRN", "DATA/EMPTY.TRN"}) {
    ASSERT_TRUE(hashes.count(path)) << path;
    EXPECT_EQ(hashes.at(path), sha256Hex(test::fileBytes(path))) << path;
  }
  // The snapshot's own sums, taken from the same read, still hold for every file it keeps.
  const SnapshotListing listing = scanSnapshots(fs, "DATA/", SnapshotCheck::Contents);
  ASSERT_EQ(listing.whole.size(), 1u);
  EXPECT_TRUE(listing.notWhole.empty());
}

TEST_F(PreRunHashes, AHistoryRunTakesTheHashGivenUnlessTheFileChangedSince) {
  const std::vector<FileHashBefore> known = takeSnapshot(fs, clock, "DATA/", "posting").hashesBefore;
  const std::string accountsBefore = test::fileBytes("DATA/CUSTOMER.MAS");
  // TRANS.CAT grows after the read: its hash given is stale, and must not be used.
  test::FixtureBuilder(fs).raw("DATA/TRANS.CAT", test::fileBytes("DATA/TRANS.CAT") + "x");
  const std::string categoriesBefore = test::fileBytes("DATA/TRANS.CAT");
  JournaledFileSystem engine(fs);
  {
    WorkUnit unit(engine, "posting");
    HistoryRun history(engine, "DATA/", "posting",
                       {"DATA/CUSTOMER.MAS", "DATA/TRANS.CAT", "DATA/NONE.TRN"}, known);
    ASSERT_TRUE(history.ready()) << history.problem();
    auto file = engine.open("DATA/CUSTOMER.MAS", OpenMode::Update);
    ASSERT_TRUE(file && file->writeAt(0, std::span<const char>("Z", 1)));
    file.reset();
    ASSERT_TRUE(history.finish()) << history.problem();
    ASSERT_TRUE(unit.commit());
  }
  const std::vector<AuditRecord> audit = HistoryReader(fs, "DATA/").audit();
  ASSERT_EQ(audit.size(), 1u);
  ASSERT_EQ(audit[0].files.size(), 3u);
  EXPECT_EQ(audit[0].files[0].before, sha256Hex(accountsBefore));
  EXPECT_EQ(audit[0].files[0].after, sha256Hex(test::fileBytes("DATA/CUSTOMER.MAS")));
  EXPECT_EQ(audit[0].files[1].before, sha256Hex(categoriesBefore));
  EXPECT_EQ(audit[0].files[2].before, "");  // not there
  ASSERT_EQ(run({"log", "--verify"}), 0) << out.str() << err.str();
}

// The posting screen's own path: the snapshot, then the run's history, on the real disk under the
// file engine. The audit record names each file's hash as a copy taken before the run has it.
TEST_F(PreRunHashes, ThePostingScreensAuditRecordHasTheHashesOfTheFilesBeforeIt) {
  const char* files[] = {"DATA/DEMO.TRN", "DATA/CUSTOMER.MAS", "DATA/TRANS.CAT",
                         "DATA/SUMMARY.CAT"};
  std::map<std::string, std::string> before;
  for (const char* path : files) before[path] = sha256Hex(test::fileBytes(path));

  HeadlessTerminal terminal;
  MemoryPrinter printer;
  RecordingStarter starter;
  FixedClock programClock;
  JournaledFileSystem engine(fs);
  Platform platform{terminal, printer, starter, programClock, engine};
  terminal.type("5" ENTER "DEMO" ENTER "Y" ENTER);
  EXPECT_THROW(transactions::run(platform), KeyScriptExhausted);  // at "Key to CONTINUE"
  ASSERT_EQ(listSnapshots(fs, "DATA/").size(), 1u);

  ASSERT_EQ(run({"log", "--json"}), 0) << err.str();
  test::JsonValue json;
  std::string problem;
  ASSERT_TRUE(test::JsonReader::read(out.str(), json, problem)) << problem;
  ASSERT_EQ(json["records"].items.size(), 1u) << out.str();
  const test::JsonValue& record = json["records"].items[0];
  EXPECT_EQ(record["run"].text, "posting");
  std::map<std::string, std::string> audited, auditedAfter;
  for (const test::JsonValue& file : record["files"].items) {
    audited[file["path"].text] = file["before"].text;
    auditedAfter[file["path"].text] = file["after"].text;
  }
  EXPECT_EQ(audited, before) << out.str();
  // The account file is written anew and put in place at the commit: the hash after the run is
  // of the file that then stands, and nothing of the new one is left beside it.
  for (const char* path : files)
    EXPECT_EQ(auditedAfter[path], sha256Hex(test::fileBytes(path))) << path << "\n" << out.str();
  EXPECT_NE(auditedAfter["DATA/CUSTOMER.MAS"], before["DATA/CUSTOMER.MAS"]);
  EXPECT_FALSE(test::fileExists("DATA/CUSTOMER.MAS.NEW"));
  ASSERT_EQ(run({"log", "--verify"}), 0) << out.str() << err.str();
}

}  // namespace
}  // namespace drav::ctl
