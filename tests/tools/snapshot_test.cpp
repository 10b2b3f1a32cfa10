// Snapshots: taken whole, the newest N kept, listed, and put back byte for byte; the notice a run
// gives when none can be made.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include <sqlite3.h>

#include "common/console/snapshot_notice.h"
#include "common/data/history.h"
#include "common/data/journaled_file_system.h"
#include "common/data/snapshots.h"
#include "common/platform/test_platform.h"
#include "tests/support/harness.h"
#include "tests/tools/dravctl_fixture.h"
#include "tools/dravctl.h"
#include "tools/installation.h"
#include "transactions/posting.h"

namespace drav::ctl {
namespace {

namespace fsys = std::filesystem;

// Every plain file under the installation folder but the snapshots and the locks, with its bytes.
std::map<std::string, std::string> installationFiles() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fsys::recursive_directory_iterator(".")) {
    const std::string path = entry.path().lexically_relative(".").string();
    if (entry.is_regular_file() && path.rfind("DATA/SNAPSHOTS", 0) != 0 &&
        entry.path().filename() != "DRAV.LCK")
      files[path] = test::fileBytes(path);
  }
  return files;
}

class Snapshots : public DemoTest {
 protected:
  std::vector<SnapshotInfo> all() { return listSnapshots(fs, "DATA/"); }
};

TEST_F(Snapshots, RestoreRoundTripsEveryFileByteForByte) {
  const auto before = installationFiles();
  ASSERT_EQ(run({"snapshot"}), 0) << err.str();
  ASSERT_EQ(all().size(), 1u);
  const std::string id = all()[0].id;
  EXPECT_EQ(out.str().rfind("snapshot " + id + "  ", 0), 0u) << out.str();

  // A period's work: posting, a setting, a new transaction file, a file gone.
  SummaryCategories summary;
  ASSERT_TRUE(loadSummaryCategories(fs, "DATA/SUMMARY.CAT", summary));
  transactions::postTransactions(
      fs, {"DATA/DEMO.TRN", "DATA/CUSTOMER.MAS", "DATA/TRANS.CAT", "DATA/SUMMARY.CAT"}, 8,
      transactions::kPostAll, 'A', summary);
  ASSERT_EQ(run({"set", "company-name=CHANGED"}), 0);
  test::FixtureBuilder(fs).raw("DATA/JUNE.TRN", std::string(117, '1'));
  fsys::remove("DATA/TRANS.CAT");
  ASSERT_NE(installationFiles(), before);

  ASSERT_EQ(run({"restore", id}), 0) << err.str();
  // Every file as it was; the history is not in the snapshot, it was rewound (below).
  auto after = installationFiles();
  after.erase("DATA/HISTORY.DB");
  EXPECT_EQ(after, before);
  ASSERT_EQ(all().size(), 2u);
  EXPECT_EQ(all()[1].run, "restore");
  EXPECT_NE(out.str().find("what stood before is snapshot " + all()[1].id), std::string::npos);
  // The restore itself can be undone.
  ASSERT_EQ(run({"restore", all()[1].id}), 0) << err.str();
  EXPECT_TRUE(test::fileExists("DATA/JUNE.TRN"));
  EXPECT_FALSE(test::fileExists("DATA/TRANS.CAT"));
}

// The posting of the demo's eight transactions, as the screen runs it.
void postDemo(FileSystem& fs) {
  SummaryCategories summary;
  ASSERT_TRUE(loadSummaryCategories(fs, "DATA/SUMMARY.CAT", summary));
  const auto result = transactions::postTransactions(
      fs, {"DATA/DEMO.TRN", "DATA/CUSTOMER.MAS", "DATA/TRANS.CAT", "DATA/SUMMARY.CAT"}, 8,
      transactions::kPostAll, 'A', summary);
  ASSERT_EQ(result.stop, transactions::PostingStop::None);
}

// The history is no file of the snapshots: a restore rewinds it to the snapshot's mark, so that
// posting again after it keeps each transaction once, and the audit records still check.
TEST_F(Snapshots, ARestoreRewindsTheHistoryToTheSnapshot) {
  JournaledFileSystem engine(fs);
  postDemo(engine);  // audit record 1, kept by the snapshot
  ASSERT_TRUE(takeSnapshot(fs, clock, "DATA/", "posting").taken);
  const std::string id = all()[0].id;
  EXPECT_EQ(all()[0].historyMark, 1);
  EXPECT_FALSE(test::fileExists("DATA/SNAPSHOTS/" + id + "/HISTORY.DB"));
  EXPECT_NE(test::fileBytes("DATA/SNAPSHOTS/" + id + "/SNAPSHOT.TXT").find("\r\nhistory=1\r\n"),
            std::string::npos);
  // Undone by the restore: the first record made unposted again and posted (record 2).
  const std::string posted = test::fileBytes("DATA/SNAPSHOTS/" + id + "/DEMO.TRN");
  test::FixtureBuilder(fs).raw("DATA/DEMO.TRN", std::string(posted).replace(114, 1, "1"));
  postDemo(engine);
  ASSERT_EQ(HistoryReader(fs, "DATA/").transactions("").size(), 9u);

  ASSERT_EQ(run({"restore", id}), 0) << err.str();
  {
    HistoryReader reader(fs, "DATA/");
    EXPECT_EQ(reader.transactions("").size(), 8u);
    const auto audit = reader.audit();
    ASSERT_EQ(audit.size(), 3u);
    EXPECT_EQ(audit[0].undoneBy, 0);
    EXPECT_EQ(audit[1].undoneBy, 3);
    EXPECT_EQ(audit[2].run, "restore " + id);
    EXPECT_EQ(audit[2].records, 1);  // the runs undone
    EXPECT_EQ(audit[2].previousHash, audit[1].hash);
  }
  ASSERT_EQ(run({"log", "--verify"}), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("3 audit records: the chain holds"), std::string::npos) << out.str();

  // Posting again keeps the record once more, not twice.
  test::FixtureBuilder(fs).raw("DATA/DEMO.TRN", std::string(posted).replace(114, 1, "1"));
  postDemo(engine);
  EXPECT_EQ(HistoryReader(fs, "DATA/").transactions("").size(), 9u);
  ASSERT_EQ(run({"log", "--verify"}), 0) << out.str() << err.str();

  // A restore record whose list of the runs undone is changed breaks the chain.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open("DATA/HISTORY.DB", &db), SQLITE_OK);
    sqlite3_exec(db, "DELETE FROM undone", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  EXPECT_EQ(run({"log", "--verify"}), 1);
  EXPECT_NE(out.str().find("BROKEN: record 3 (restore " + id), std::string::npos) << out.str();
}

// A list as snapshots made before the checksums were kept wrote it: "file=SIZE NAME", no
// checksum of its own, so that a test may change it as such a list.
std::string withoutChecksums(const std::string& manifest) {
  std::string out;
  std::size_t at = 0;
  while (at < manifest.size()) {
    std::size_t end = manifest.find("\r\n", at);
    if (end == std::string::npos) end = manifest.size();
    std::string line = manifest.substr(at, end - at);
    at = end + 2;
    if (line.rfind("sum=", 0) == 0) continue;
    if (line.rfind("file=", 0) == 0) {
      const std::size_t colon = line.find(':'), blank = line.find(' ');
      if (colon < blank) line.erase(colon, blank - colon);
    }
    out += line + "\r\n";
  }
  return out;
}

// The mark is read only as the number it was written; anything else is no mark, which leaves the
// history as it stands rather than rewinding it further.
TEST_F(Snapshots, AManifestsHistoryMarkIsANumberOrNone) {
  ASSERT_TRUE(takeSnapshot(fs, clock, "DATA/", "posting").taken);
  const std::string path = "DATA/SNAPSHOTS/" + all()[0].id + "/SNAPSHOT.TXT";
  std::string manifest = withoutChecksums(test::fileBytes(path));
  const std::size_t at = manifest.find("history=0\r\n");
  ASSERT_NE(at, std::string::npos) << manifest;
  manifest.erase(at, 11);
  const struct {
    const char* line;
    long long mark;
  } cases[] = {{"history=12", 12}, {"history=", -1}, {"history=abc", -1}, {"history=-3", -1},
               {"history=7x", -1}, {"history=99999999999999999999", -1}};
  for (const auto& c : cases) {
    test::FixtureBuilder(fs).raw(path, std::string(manifest).insert(at, std::string(c.line) + "\r\n"));
    EXPECT_EQ(all()[0].historyMark, c.mark) << c.line;
  }
}

// A snapshot taken while the history was kept in the snapshots holds a HISTORY.DB and no mark:
// the restore leaves the history standing (the older copy is not put back) and rewinds it to the
// newest audit record of that copy.
TEST_F(Snapshots, AnOlderSnapshotWithTheHistoryInItRewindsToItsCopy) {
  JournaledFileSystem engine(fs);
  postDemo(engine);
  ASSERT_TRUE(takeSnapshot(fs, clock, "DATA/", "posting").taken);
  const std::string folder = "DATA/SNAPSHOTS/" + all()[0].id + "/";
  // As such a snapshot was: the history copied and listed, no mark.
  std::string manifest = withoutChecksums(test::fileBytes(folder + "SNAPSHOT.TXT"));
  manifest.erase(manifest.find("history=1\r\n"), 11);
  const std::string copy = test::fileBytes("DATA/HISTORY.DB");
  manifest += "file=" + std::to_string(copy.size()) + " HISTORY.DB\r\n";
  test::FixtureBuilder(fs).raw(folder + "SNAPSHOT.TXT", manifest);
  test::FixtureBuilder(fs).raw(folder + "HISTORY.DB", copy);
  ASSERT_EQ(all()[0].historyMark, -1);

  const std::string posted = test::fileBytes(folder + "DEMO.TRN");
  test::FixtureBuilder(fs).raw("DATA/DEMO.TRN", std::string(posted).replace(114, 1, "1"));
  postDemo(engine);
  ASSERT_EQ(run({"restore", all()[0].id}), 0) << err.str();
  HistoryReader reader(fs, "DATA/");
  EXPECT_EQ(reader.transactions("").size(), 8u);
  const auto audit = reader.audit();
  ASSERT_EQ(audit.size(), 3u);  // the copy had one record: the standing store is kept
  EXPECT_EQ(audit[1].undoneBy, 3);
  ASSERT_EQ(run({"log", "--verify"}), 0) << out.str() << err.str();
}

TEST_F(Snapshots, TheJournalLockPrinterAndSnapshotsAreLeftOut) {
  test::FixtureBuilder files(fs);
  files.raw("DATA/OLD.TRN.JBK", "moved aside");
  files.raw("DATA/LPT1", "printed");
  files.raw("DATA/DRAV.LCK", "lock");
  const SnapshotResult result = takeSnapshot(fs, clock, "DATA/", "posting");
  ASSERT_TRUE(result.taken) << result.problem;
  std::vector<std::string> names;
  for (const auto& entry : fsys::directory_iterator("DATA/SNAPSHOTS/" + result.info.id))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CUSTOMER.MAS", "DEMO.TRN", "INSTALLATION.SYS",
                                             "SNAPSHOT.TXT", "SUMMARY.CAT", "TRANS.CAT"}));
  EXPECT_EQ(result.info.files, 5);
  EXPECT_EQ(result.info.run, "posting");
  // A restore leaves them where they are.
  ASSERT_EQ(run({"restore", result.info.id}), 0) << err.str();
  EXPECT_EQ(test::fileBytes("DATA/LPT1"), "printed");
  EXPECT_EQ(test::fileBytes("DATA/OLD.TRN.JBK"), "moved aside");
}

TEST_F(Snapshots, TheNewestAreKeptAndListedOldestFirst) {
  ASSERT_EQ(run({"set", "snapshots=3"}), 0);
  for (int n = 0; n < 5; ++n)
    ASSERT_TRUE(takeSnapshot(fs, clock, "DATA/", "run " + std::to_string(n)).taken);
  const auto kept = all();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].run, "run 2");
  EXPECT_EQ(kept[2].run, "run 4");
  ASSERT_EQ(run({"snapshots"}), 0);
  std::istringstream lines(out.str());
  std::string first;
  std::getline(lines, first);
  EXPECT_EQ(first, kept[0].id + "  " + kept[0].when + "  before run 2  " +
                       describeSize(kept[0].bytes) + " (5 files)");
  EXPECT_GT(kept[0].bytes, 6000u);

  ASSERT_EQ(run({"set", "snapshots=0"}), 0);
  EXPECT_TRUE(takeSnapshot(fs, clock, "DATA/", "posting").turnedOff);
  EXPECT_EQ(all().size(), 3u);
  EXPECT_EQ(run({"snapshot"}), 1);
  EXPECT_NE(err.str().find("no snapshot is kept while snapshots=0"), std::string::npos);
}

TEST_F(Snapshots, RestoreRefusesWhatIsNotAWholeSnapshot) {
  ASSERT_TRUE(takeSnapshot(fs, clock, "DATA/", "posting").taken);
  const std::string id = all()[0].id;
  const auto before = installationFiles();
  fsys::resize_file("DATA/SNAPSHOTS/" + id + "/CUSTOMER.MAS", 100);
  const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"restore", id}, 1, "is not whole: CUSTOMER.MAS is missing or cut short"},
      {{"restore", "19990101-000000"}, 1, "no snapshot 19990101-000000"},
      {{"restore", "../DATA"}, 1, "no snapshot ../DATA"},
      {{"restore"}, 2, "restore needs more"},
      {{"restore", id, "nowhere"}, 1, "no folder nowhere"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), c.status) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
  auto after = installationFiles();
  EXPECT_EQ(after, before);
  // Cut, it is no longer listed among the whole ones, and the listing says why.
  EXPECT_TRUE(all().empty());
  ASSERT_EQ(run({"snapshots"}), 0) << err.str();
  EXPECT_EQ(out.str(), "no snapshots in DATA/SNAPSHOTS\n" + id +
                           "  not whole: CUSTOMER.MAS is missing or cut short; it is never restored\n");
}

TEST_F(Snapshots, ARunIsToldWhenNoneCanBeMadeAndGoesOn) {
  // A plain file where the snapshot folder should be.
  test::FixtureBuilder(fs).raw("DATA/SNAPSHOTS", "in the way");
  HeadlessTerminal terminal("x");
  Console console(terminal);
  console.write(1, 1, "TITLE ROW");
  snapshotBeforeRun(console, fs, clock, "DATA/", "posting");
  EXPECT_EQ(terminal.bells, 1);
  EXPECT_EQ(terminal.keysLeft(), 0u);
  EXPECT_NE(terminal.shown.rowText(1).find("No snapshot before posting: "), std::string::npos)
      << terminal.shown.rowText(1);
  // The reason names the folder in the way; the ending may go on in row 2.
  const std::string shown = terminal.shown.rowText(1) + terminal.shown.rowText(2);
  EXPECT_NE(shown.find(" Key to CONTINUE"), std::string::npos) << shown;
  // The rows are as they were once the key is read.
  EXPECT_EQ(console.screen().rowText(1).substr(0, 9), "TITLE ROW");
  EXPECT_EQ(console.screen().rowText(2), std::string(80, ' '));
  // When one is made, nothing shows and no key is read.
  fsys::remove("DATA/SNAPSHOTS");
  HeadlessTerminal quiet;
  Console quietConsole(quiet);
  snapshotBeforeRun(quietConsole, fs, clock, "DATA/", "billing");
  EXPECT_EQ(quiet.bells, 0);
  EXPECT_EQ(all().size(), 1u);
}

// A torn account file and a damaged number: the snapshot is kept all the same, with what the
// check found beside it, and both the run and the list say so.
TEST_F(Snapshots, AnUnsoundInstallationIsKeptAndSaysSo) {
  const struct {
    const char* damage;
    std::function<void(const std::string& accounts)> apply;
    const char* finding;  // of the first finding, as dravctl check words it
  } cases[] = {
      {"torn", [this](const std::string& accounts) {
         test::FixtureBuilder(fs).raw("DATA/CUSTOMER.MAS", accounts.substr(0, accounts.size() - 100));
       },
       "DATA/CUSTOMER.MAS: record "},
      {"no number",
       [this](const std::string& accounts) {
         Account damaged = test::account("NAN1", "DAMAGED");
         damaged.presentBalance = std::numeric_limits<double>::quiet_NaN();
         test::FixtureBuilder(fs).raw("DATA/CUSTOMER.MAS", accounts + encodeAccount(damaged));
       },
       "DATA/CUSTOMER.MAS: record "},
  };
  const std::string accounts = test::fileBytes("DATA/CUSTOMER.MAS");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    c.apply(accounts);
    const auto before = installationFiles();
    HeadlessTerminal terminal("x");
    Console console(terminal);
    snapshotBeforeRun(console, fs, clock, "DATA/", "posting");
    EXPECT_EQ(terminal.bells, 1);
    EXPECT_NE(terminal.shown.rowText(1).find("Snapshot taken; unsound: DATA/CUSTOMER.MAS"),
              std::string::npos)
        << terminal.shown.rowText(1);
    ASSERT_EQ(all().size(), 1u);
    const SnapshotInfo kept = all()[0];
    EXPECT_EQ(kept.unsound.rfind(c.finding, 0), 0u) << kept.unsound;
    EXPECT_TRUE(test::fileExists("DATA/SNAPSHOTS/" + kept.id + "/UNSOUND.TXT"));
    // The files are kept as they stood, damage and all.
    std::vector<SnapshotFile> files;
    std::string problem;
    ASSERT_TRUE(readSnapshot(fs, "DATA/", kept.id, files, problem)) << problem;
    for (const SnapshotFile& file : files)
      if (file.name == "CUSTOMER.MAS") EXPECT_EQ(file.bytes, before.at("DATA/CUSTOMER.MAS"));
    out.str("");
    ASSERT_EQ(run({"snapshots"}), 0) << err.str();
    EXPECT_NE(out.str().find("  unsound: " + kept.unsound), std::string::npos) << out.str();
    fsys::remove_all("DATA/SNAPSHOTS");
  }
  // A sound installation's snapshot says nothing of it.
  test::FixtureBuilder(fs).raw("DATA/CUSTOMER.MAS", accounts);
  HeadlessTerminal quiet;
  Console quietConsole(quiet);
  snapshotBeforeRun(quietConsole, fs, clock, "DATA/", "posting");
  EXPECT_EQ(quiet.bells, 0);
  ASSERT_EQ(all().size(), 1u);
  EXPECT_EQ(all()[0].unsound, "");
  out.str("");
  ASSERT_EQ(run({"snapshots"}), 0);
  EXPECT_EQ(out.str().find("unsound"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace drav::ctl
