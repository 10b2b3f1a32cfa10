// Snapshots checked against their lists and put back in blocks: files of every size around the
// block, files that already hold the snapshot's bytes left alone, snapshots changed or cut since
// they were taken found and refused, and the syncs one snapshot costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/data/journaled_file_system.h"
#include "common/data/local_settings.h"
#include "common/data/snapshots.h"
#include "common/platform/test_platform.h"
#include "tests/support/harness.h"

namespace drav::test {
namespace {

namespace fsys = std::filesystem;

constexpr std::size_t kBlock = 64;

// `size` bytes that differ from block to block and from file to file.
std::string pattern(std::size_t size, char seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 + i / kBlock);
  return bytes;
}

void write(const std::string& path, const std::string& bytes) {
  PosixFileSystem disk;
  ASSERT_TRUE(replaceFile(disk, path, bytes));
}

// DRAV.SYS and the data files of the current folder (the data path is empty), with their bytes.
std::map<std::string, std::string> dataFiles() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fsys::directory_iterator("."))
    if (entry.is_regular_file() && entry.path().filename() != "DRAV.LCK")
      files[entry.path().filename().string()] = fileBytes(entry.path().filename().string());
  return files;
}

class SnapshotRestore : public ::testing::Test {
 protected:
  void SetUp() override {
    FixtureBuilder(disk).systemFile();
    write("EMPTY.DAT", "");
    write("ONE.DAT", pattern(kBlock, 'a'));
    write("ONEPLUS.DAT", pattern(kBlock + 1, 'b'));
    write("MANY.DAT", pattern(3 * kBlock + 7, 'c'));
  }
  // A snapshot of the files as they stand, taken in blocks of kBlock.
  std::string snapshotNow() {
    const SnapshotResult taken = takeSnapshot(disk, clock, "", "posting", {kBlock});
    EXPECT_TRUE(taken.taken) << taken.problem;
    return taken.info.id;
  }
  RestoreResult restore(const std::string& id, std::size_t block = kBlock) {
    JournaledFileSystem engine(disk);
    return restoreSnapshot(engine, disk, clock, "", id, {block});
  }
  std::string stored(const std::string& id, const std::string& name) {
    return std::string(kSnapshotFolderName) + "/" + id + "/" + name;
  }

  TempFolder folder;
  PosixFileSystem disk;
  FixedClock clock;
};

TEST_F(SnapshotRestore, FilesOfEverySizeAroundTheBlockComeBackByteForByte) {
  const auto before = dataFiles();
  const std::string id = snapshotNow();
  // Each file changed where a block ends: the first byte, the last of a block, the one after it.
  write("EMPTY.DAT", "x");
  write("ONE.DAT", pattern(kBlock - 1, 'a'));
  std::string onePlus = pattern(kBlock + 1, 'b');
  onePlus[kBlock] ^= 1;
  write("ONEPLUS.DAT", onePlus);
  std::string many = pattern(3 * kBlock + 7, 'c');
  many[2 * kBlock - 1] ^= 1;
  write("MANY.DAT", many);
  write("NEW.DAT", pattern(kBlock, 'n'));  // made since: removed
  ASSERT_TRUE(disk.remove("EMPTY.DAT"));   // gone since: made again, empty

  // Put back in blocks of every size around the one the snapshot was taken in: the checksums do
  // not depend on how the bytes were split.
  const auto changed = dataFiles();
  for (std::size_t block : {std::size_t{1}, kBlock - 1, kBlock, kBlock + 1, std::size_t{1} << 20}) {
    SCOPED_TRACE("block " + std::to_string(block));
    for (const auto& [name, bytes] : changed) write(name, bytes);
    if (fsys::exists("EMPTY.DAT")) fsys::remove("EMPTY.DAT");
    const RestoreResult result = restore(id, block);
    ASSERT_TRUE(result.restored) << result.problem;
    EXPECT_EQ(result.files, 5);
    EXPECT_EQ(result.unchanged, 1);  // DRAV.SYS
    EXPECT_EQ(dataFiles(), before);
    fsys::remove("NEW.DAT");  // for the next round, as it was
  }
}

TEST_F(SnapshotRestore, AFileThatHoldsTheSnapshotsBytesIsNotWritten) {
  // Files larger than the engine's chunk, so that a rewrite could not hide in its counts.
  write("BIG1.DAT", pattern(300 * 1024, 'p'));
  write("BIG2.DAT", pattern(300 * 1024, 'q'));
  const std::string id = snapshotNow();
  const FileIdentity big1 = disk.identity("BIG1.DAT");
  const FileIdentity sys = disk.identity(kSystemFileName);
  {
    // Nothing changed: nothing is written, no name is changed.
    JournaledFileSystem engine(disk);
    const RestoreResult result = restoreSnapshot(engine, disk, clock, "", id, {kBlock});
    ASSERT_TRUE(result.restored) << result.problem;
    EXPECT_EQ(result.unchanged, result.files);
    EXPECT_EQ(engine.ioCounts().bytesWritten, 0);
    EXPECT_EQ(engine.ioCounts().namesChanged, 0);
  }
  // One small file changed: only it is written, and the others stay the files they were.
  write("ONEPLUS.DAT", pattern(kBlock + 1, 'z'));
  JournaledFileSystem engine(disk);
  const RestoreResult result = restoreSnapshot(engine, disk, clock, "", id, {kBlock});
  ASSERT_TRUE(result.restored) << result.problem;
  EXPECT_EQ(result.unchanged, result.files - 1);
  EXPECT_GE(engine.ioCounts().bytesWritten, static_cast<std::int64_t>(kBlock + 1));
  EXPECT_LT(engine.ioCounts().bytesWritten, 300 * 1024);
  EXPECT_EQ(fileBytes("ONEPLUS.DAT"), pattern(kBlock + 1, 'b'));
  EXPECT_EQ(disk.identity("BIG1.DAT"), big1);
  EXPECT_EQ(disk.identity(kSystemFileName), sys);

  // One byte of a large file changed: only the block that holds it is written back (its page
  // into the journal, then into the file), in place.
  std::string big = pattern(300 * 1024, 'q');
  big[200 * 1024] ^= 1;
  write("BIG2.DAT", big);
  const FileIdentity big2 = disk.identity("BIG2.DAT");
  JournaledFileSystem again(disk);
  const RestoreResult one = restoreSnapshot(again, disk, clock, "", id, {kBlock});
  ASSERT_TRUE(one.restored) << one.problem;
  EXPECT_EQ(fileBytes("BIG2.DAT"), pattern(300 * 1024, 'q'));
  EXPECT_LT(again.ioCounts().bytesWritten, 4 * 4096);
  EXPECT_EQ(disk.identity("BIG2.DAT"), big2);
}

// What happens to a snapshot after it was taken, and what the listing and the restore say.
struct Damage {
  const char* name;
  std::function<void(const std::string& folder)> apply;
  const char* says;     // after "is not whole: "
  bool sizesFindIt;     // the programs' listing, which reads no contents
};

TEST_F(SnapshotRestore, ASnapshotChangedOrCutSinceIsRefusedAndNotListedAsWhole) {
  const Damage cases[] = {
      {"a byte of a file changed",
       [](const std::string& f) {
         std::string bytes = fileBytes(f + "/MANY.DAT");
         bytes[kBlock + 3] ^= 0x20;
         write(f + "/MANY.DAT", bytes);
       },
       "MANY.DAT in it has changed since it was taken", false},
      {"a file cut", [](const std::string& f) { fsys::resize_file(f + "/ONEPLUS.DAT", kBlock); },
       "ONEPLUS.DAT is missing or cut short", true},
      {"a file grown", [](const std::string& f) { fsys::resize_file(f + "/EMPTY.DAT", 1); },
       "EMPTY.DAT is missing or cut short", true},
      {"a file gone", [](const std::string& f) { fsys::remove(f + "/ONE.DAT"); },
       "ONE.DAT is missing or cut short", true},
      {"the system file gone", [](const std::string& f) { fsys::remove(f + "/INSTALLATION.SYS"); },
       "DRAV.SYS is missing or cut short", true},
      {"a size in the list changed",
       [](const std::string& f) {
         std::string list = fileBytes(f + "/SNAPSHOT.TXT");
         const std::size_t at = list.find("file=65:");
         ASSERT_NE(at, std::string::npos) << list;
         list.replace(at, 8, "file=64:");
         write(f + "/SNAPSHOT.TXT", list);
       },
       "its list SNAPSHOT.TXT is damaged", true},
      {"the list cut after a file",
       [](const std::string& f) {
         // Cut within the second file's line: the lines after the first are lost.
         const std::string list = fileBytes(f + "/SNAPSHOT.TXT");
         write(f + "/SNAPSHOT.TXT", list.substr(0, list.find("file=", list.find("file=") + 1) + 7));
       },
       "its list SNAPSHOT.TXT is damaged", true},
      {"the list gone", [](const std::string& f) { fsys::remove(f + "/SNAPSHOT.TXT"); },
       "its list SNAPSHOT.TXT is missing", true},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    fsys::remove_all(kSnapshotFolderName);
    const std::string id = snapshotNow();
    ASSERT_EQ(listSnapshots(disk, "").size(), 1u);
    c.apply(stored(id, ""));
    write("ONE.DAT", "changed since");
    const auto before = dataFiles();

    const RestoreResult result = restore(id);
    EXPECT_FALSE(result.restored);
    EXPECT_EQ(result.problem, "the snapshot " + id + " is not whole: " + c.says);
    EXPECT_EQ(dataFiles(), before);

    // Read against the checksums, it is listed as not whole, and why.
    const SnapshotListing read = scanSnapshots(disk, "", SnapshotCheck::Contents);
    EXPECT_TRUE(read.whole.empty());
    ASSERT_EQ(read.notWhole.size(), 1u);
    EXPECT_EQ(read.notWhole[0].id, id);
    EXPECT_EQ(read.notWhole[0].notWhole, c.says);
    // Nothing was taken before the refused restore; the listing by sizes finds what changed a
    // size, and the next snapshot drops it (it can never be restored).
    EXPECT_EQ(listSnapshots(disk, "").size(), c.sizesFindIt ? 0u : 1u);
    clock.setTime({9, 31, 0});
    const std::string next = snapshotNow();
    clock.setTime({9, 30, 0});
    std::vector<std::string> left;
    for (const std::string& name : disk.listFolders(kSnapshotFolderName)) left.push_back(name);
    std::sort(left.begin(), left.end());
    const std::vector<std::string> kept =
        c.sizesFindIt ? std::vector<std::string>{next} : std::vector<std::string>{id, next};
    EXPECT_EQ(left, kept);
  }
}

TEST_F(SnapshotRestore, AListWithoutChecksumsIsCheckedBySizes) {
  // A snapshot whose list keeps sizes only, as lists did before the checksums.
  const std::string id = snapshotNow();
  std::string list = fileBytes(stored(id, "SNAPSHOT.TXT"));
  std::string plain;
  for (std::size_t at = 0; at < list.size();) {
    std::size_t end = list.find('\n', at) + 1;
    std::string line = list.substr(at, end - at);
    at = end;
    if (line.rfind("sum=", 0) == 0) continue;
    if (line.rfind("file=", 0) == 0) line.erase(line.find(':'), line.find(' ') - line.find(':'));
    plain += line;
  }
  ASSERT_EQ(plain.find(':', plain.find("file=")), std::string::npos) << plain;
  write(stored(id, "SNAPSHOT.TXT"), plain);
  ASSERT_EQ(listSnapshots(disk, "").size(), 1u);
  const auto before = dataFiles();
  write("MANY.DAT", "changed");
  const RestoreResult result = restore(id);
  ASSERT_TRUE(result.restored) << result.problem;
  EXPECT_EQ(dataFiles(), before);
  // Cut, it is found by its sizes.
  fsys::resize_file(stored(id, "MANY.DAT"), 1);
  const SnapshotListing listed = scanSnapshots(disk, "", SnapshotCheck::Contents);
  ASSERT_EQ(listed.notWhole.size(), 1u);
  EXPECT_EQ(listed.notWhole[0].id, id);
  EXPECT_EQ(listed.notWhole[0].notWhole, "MANY.DAT is missing or cut short");
}

// The calls of the disk that make a snapshot last, in order.
class SyncWatch : public FaultyFileSystem {
 public:
  bool syncFileSystem(const std::string& path) override {
    events.push_back("sync");
    return FaultyFileSystem::syncFileSystem(path);
  }
  bool rename(const std::string& from, const std::string& to) override {
    events.push_back("rename");
    return FaultyFileSystem::rename(from, to);
  }
  std::vector<std::string> events;
};

TEST_F(SnapshotRestore, ASnapshotIsSyncedOnceBeforeItIsNamed) {
  for (int n = 0; n < 20; ++n) write("MORE" + std::to_string(n) + ".DAT", pattern(n * 10, 'm'));
  // The first, which makes the snapshot folder, and a later one.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    clock.setTime({9, 30, round});
    SyncWatch watch;
    const SnapshotResult taken = takeSnapshot(watch, clock, "", "posting", {kBlock});
    ASSERT_TRUE(taken.taken) << taken.problem;
    EXPECT_EQ(taken.info.files, 25);
    // No file synced one by one: one sync of the file system, then the name (the rename syncs
    // the folder it is in).
    EXPECT_EQ(watch.flushes, 0);
    EXPECT_EQ(watch.folderSyncs, 2);
    EXPECT_EQ(watch.events, (std::vector<std::string>{"sync", "rename"}));
  }
  // A sync that fails leaves no snapshot, and says so.
  SyncWatch failing;
  failing.failFolderSyncAt = 1;
  clock.setTime({9, 40, 0});
  const SnapshotResult refused = takeSnapshot(failing, clock, "", "posting", {kBlock});
  EXPECT_FALSE(refused.taken);
  EXPECT_EQ(refused.problem, "the snapshot cannot be synced to the disk");
  EXPECT_EQ(failing.events, std::vector<std::string>{"sync"});
  EXPECT_EQ(listSnapshots(disk, "").size(), 2u);
}

}  // namespace
}  // namespace drav::test
