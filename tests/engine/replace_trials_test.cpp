// A file a unit makes and renames over a file that stood: the rename waits for the commit (or, for
// a small file still held, its bytes are written over the one that stood), and every later use of
// either name within the unit sees what a plain disk would. Each way is tried committed, rolled
// back, killed at every point and cut off by a power cut at every point.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/data/journal.h"
#include "common/data/journaled_file_system.h"
#include "common/platform/test_platform.h"
#include "tests/engine/power_cut.h"
#include "tests/support/engine_files.h"
#include "tests/support/harness.h"
#include "tests/support/kill_points.h"

namespace drav::test {
namespace {

// Small sizes: a file of a few KB written in one go reaches the disk before the commit.
EngineSizes smallSizes() {
  EngineSizes sizes;
  sizes.chunk = 2048;
  sizes.directWrite = 1024;
  sizes.journalReadBlock = 700;
  return sizes;
}

// What the unit reads of a file, noted in SEEN.TXT so that it is compared with the rest.
void note(FileSystem& fs, const std::string& path) {
  std::string bytes;
  const bool found = fs.exists(path) && readWholeFile(fs, path, bytes);
  appendToFile(fs, "SEEN.TXT", path + (found ? ": " + std::to_string(bytes.size()) + " " +
                                                   bytes.substr(0, 12) + bytes.substr(bytes.size() > 12 ? bytes.size() - 12 : 0)
                                             : std::string(" is not there")) + "\n");
}

void files() {
  put("STOOD.DAT", std::string(9000, 's'));
  put("OTHER.DAT", std::string(5000, 'o'));
  put("TABLE.CAT", std::string(100, 't'));
}

// The made file, written in one go (so on the disk before the commit), renamed over STOOD.DAT.
// False when a call failed (as the fault trials make them).
bool madeAndRenamed(FileSystem& fs) {
  return writeAt(fs, "NEW.TMP", 0, std::string(6000, 'n')) && fs.rename("NEW.TMP", "STOOD.DAT");
}

struct ReplaceCase {
  const char* name;
  std::function<void(FileSystem&)> work;  // within the unit
};

const ReplaceCase kCases[] = {
    {"renamed over and committed",
     [](FileSystem& fs) {
       madeAndRenamed(fs);
       writeAt(fs, "OTHER.DAT", 4500, "CHANGED IN PLACE");
       note(fs, "STOOD.DAT");
       note(fs, "NEW.TMP");
     }},
    {"read, written and grown under its new name",
     [](FileSystem& fs) {
       madeAndRenamed(fs);
       writeAt(fs, "STOOD.DAT", 100, "LATER");
       writeAt(fs, "STOOD.DAT", 5990, std::string(3000, 'g'));
       appendToFile(fs, "STOOD.DAT", "END");
       note(fs, "STOOD.DAT");
     }},
    {"its new name made anew",
     [](FileSystem& fs) {
       madeAndRenamed(fs);
       replaceFile(fs, "STOOD.DAT", "fresh");
       note(fs, "STOOD.DAT");
     }},
    {"its new name emptied",
     [](FileSystem& fs) {
       madeAndRenamed(fs);
       if (auto emptied = fs.open("STOOD.DAT", OpenMode::Truncate))
         emptied->writeAt(0, std::span<const char>("emptied", 7));
       note(fs, "STOOD.DAT");
     }},
    {"its old name made again",
     [](FileSystem& fs) {
       madeAndRenamed(fs);
       appendToFile(fs, "NEW.TMP", "again");
       note(fs, "NEW.TMP");
       note(fs, "STOOD.DAT");
     }},
    {"removed under its new name",
     [](FileSystem& fs) {
       madeAndRenamed(fs);
       fs.remove("STOOD.DAT");
       note(fs, "STOOD.DAT");
     }},
    {"renamed on again",
     [](FileSystem& fs) {
       madeAndRenamed(fs);
       fs.rename("STOOD.DAT", "MOVED.DAT");
       note(fs, "STOOD.DAT");
       note(fs, "MOVED.DAT");
     }},
    {"listed",
     [](FileSystem& fs) {
       madeAndRenamed(fs);
       std::vector<std::string> names = fs.list("");
       std::sort(names.begin(), names.end());
       std::string all;
       for (const std::string& name : names)
         if (name.find(".JNL") == std::string::npos && name.find(kBackupSuffix) == std::string::npos)
           all += name + " ";
       appendToFile(fs, "SEEN.TXT", all + "\n");
     }},
    {"two made files renamed over two that stood",
     [](FileSystem& fs) {
       madeAndRenamed(fs);
       writeAt(fs, "NEW2.TMP", 0, std::string(3000, 'm'));
       fs.rename("NEW2.TMP", "OTHER.DAT");
       note(fs, "OTHER.DAT");
     }},
    {"a small table written over the one that stood",
     [](FileSystem& fs) {
       replaceFile(fs, "TABLE.CAT", std::string(150, 'T'));
       note(fs, "TABLE.CAT");
     }},
    {"a small table shorter than the one that stood",
     [](FileSystem& fs) {
       replaceFile(fs, "TABLE.CAT", std::string(40, 'T'));
       note(fs, "TABLE.CAT");
     }},
    {"a small table written over, then the made file renamed",
     [](FileSystem& fs) {
       replaceFile(fs, "TABLE.CAT", std::string(150, 'T'));
       madeAndRenamed(fs);
       note(fs, "TABLE.CAT");
       note(fs, "STOOD.DAT");
     }},
};

// The unit on the engine (or, for the state it must leave, on the plain disk).
void unitOf(const ReplaceCase& c, FileSystem& fs) {
  if (auto* engine = dynamic_cast<JournaledFileSystem*>(&fs)) engine->setSizes(smallSizes());
  WorkUnit unit(fs, "the trial");
  c.work(fs);
  unit.commit();
}

// What a plain disk is left with by the same changes, made at once.
FolderState plainResult(const ReplaceCase& c) {
  emptyFolder();
  files();
  PosixFileSystem disk;
  c.work(disk);
  return folderState();
}

class ReplaceTrial : public ::testing::TestWithParam<std::size_t> {
 protected:
  const ReplaceCase& c = kCases[GetParam()];
  TempFolder folder;
};

TEST_P(ReplaceTrial, ACommittedUnitLeavesWhatAPlainDiskWouldAndARolledBackOneNothing) {
  const FolderState expected = plainResult(c);
  emptyFolder();
  files();
  const FolderState before = folderState();
  {
    PosixFileSystem disk;
    JournaledFileSystem engine(disk);
    unitOf(c, engine);
  }
  EXPECT_EQ(describeDifference(expected, folderState()), "") << c.name;
  EXPECT_FALSE(fileExists(kJournalFileName)) << c.name;

  emptyFolder();
  files();
  {
    PosixFileSystem disk;
    JournaledFileSystem engine(disk);
    engine.setSizes(smallSizes());
    WorkUnit unit(engine, "the trial");
    c.work(engine);
    unit.rollback();
  }
  EXPECT_EQ(describeDifference(before, folderState()), "") << c.name;
}

TEST_P(ReplaceTrial, AKillAtAnyPointLeavesTheFilesBeforeOrAfter) {
  KillPointTrial trial(files, [this](FileSystem& fs) { unitOf(c, fs); });
  trial.sizes = smallSizes();
  trial.recoveryKills = 3;
  EXPECT_EQ(trial.run(), "") << c.name;
  EXPECT_EQ(describeDifference(plainResult(c), trial.after), "") << c.name;
}

TEST_P(ReplaceTrial, AFailedCallLeavesTheFilesBeforeOrAfter) {
  FaultyFileSystem counting;
  files();
  const FolderState before = folderState();
  {
    JournaledFileSystem engine(counting);
    unitOf(c, engine);
  }
  const FolderState after = folderState();
  eachFailingCall(counting, [&](FaultyFileSystem& faulty, const std::string& what) {
    restoreFolderState(before);
    {
      JournaledFileSystem engine(faulty);
      unitOf(c, engine);
    }
    PosixFileSystem disk;
    const RecoveryResult next = recoverFromJournal(disk);
    EXPECT_TRUE(next.outcome != Recovery::Failed && next.outcome != Recovery::Refused)
        << c.name << ": " << what << ": " << next.problem;
    const FolderState state = folderState();
    EXPECT_TRUE(state == before || state == after)
        << c.name << ": " << what << " failing left neither state:\n"
        << describeDifference(before, state);
  });
}

TEST_P(ReplaceTrial, APowerCutAtAnyPointLeavesTheFilesBeforeOrAfter) {
  files();
  const FolderState before = folderState();
  int points = 0;
  {
    PowerCutFileSystem disk;
    JournaledFileSystem engine(disk);
    unitOf(c, engine);
    points = disk.points;
  }
  const FolderState after = folderState();
  for (int n = 1; n <= points; ++n) {
    const std::string where = std::string(c.name) + ": power cut at point " + std::to_string(n) +
                              " of " + std::to_string(points);
    emptyFolder();
    files();
    ASSERT_TRUE(killedInChild([&] {
      PowerCutFileSystem disk;
      disk.killAt = n;
      JournaledFileSystem engine(disk);
      unitOf(c, engine);
    })) << where;
    PosixFileSystem disk;
    const RecoveryResult next = recoverFromJournal(disk, kJournalFileName, {700});
    ASSERT_TRUE(next.outcome != Recovery::Failed && next.outcome != Recovery::Refused)
        << where << ": " << next.problem;
    const FolderState state = folderState();
    ASSERT_TRUE(state == before || state == after)
        << where << " left neither state:\n against before:\n"
        << describeDifference(before, state) << " against after:\n"
        << describeDifference(after, state);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ReplaceTrial, ::testing::Range<std::size_t>(0, std::size(kCases)),
                         [](const auto& info) {
                           std::string name = kCases[info.param].name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// The rename kept for the commit costs no sync before it: a unit that makes a file and renames it
// over one that stood syncs its journal and folder once (made before the file), the made file and
// its name once, the commit entry once and the rename once; moved aside, it would sync twice more.
TEST(ReplaceSyncs, AFileRenamedOverOneThatStoodIsPutInPlaceAfterTheCommit) {
  TempFolder folder;
  files();
  PosixFileSystem disk;
  JournaledFileSystem engine(disk);
  engine.setSizes(smallSizes());
  {
    WorkUnit unit(engine, "the trial");
    ASSERT_TRUE(madeAndRenamed(engine));
    EXPECT_TRUE(fileExists("NEW.TMP")) << "renamed before the commit";
    EXPECT_EQ(fileBytes("STOOD.DAT"), std::string(9000, 's')) << "changed before the commit";
    ASSERT_TRUE(unit.commit());
  }
  EXPECT_EQ(fileBytes("STOOD.DAT"), std::string(6000, 'n'));
  EXPECT_FALSE(fileExists("NEW.TMP"));
  EXPECT_LE(engine.ioCounts().syncs(), 5);
}

}  // namespace
}  // namespace drav::test
