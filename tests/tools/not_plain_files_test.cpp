// A FIFO where a settings, lock or snapshot file belongs is refused at once with a message that
// names it, never waited on; half-made snapshots left by a kill are cleared away.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/data/snapshots.h"
#include "common/platform/installation_lock.h"
#include "tests/support/time_bound.h"
#include "tests/tools/dravctl_fixture.h"

namespace drav::ctl {
namespace {

namespace fsys = std::filesystem;
using namespace std::chrono_literals;

class NotPlainFiles : public DemoTest {
 protected:
  // dravctl in a child that must be done within 10 seconds.
  test::BoundedRun bounded(const std::vector<std::string>& args) {
    return test::runWithin(10s, [&](std::string& output) {
      const int status = run(args);
      output = out.str() + err.str();
      return status;
    });
  }
  // In a child, which lets go of the lock as it ends.
  std::string takeSnapshotNow() {
    const test::BoundedRun taken = bounded({"snapshot"});
    EXPECT_EQ(taken.status, 0) << taken.output;
    const auto all = listSnapshots(fs, "DATA/");
    return all.empty() ? "" : all.back().id;
  }
};

TEST_F(NotPlainFiles, AFifoInPlaceOfTheSettingsIsNamedAndNeverWaitedOn) {
  fsys::remove("DRAV.CFG");
  ASSERT_EQ(::mkfifo("DRAV.CFG", 0644), 0);
  const struct {
    std::vector<std::string> args;
  } cases[] = {{{"show"}}, {{"set", "printer=pdf"}}, {{"snapshot"}}};
  for (const auto& c : cases) {
    const test::BoundedRun result = bounded(c.args);
    ASSERT_TRUE(result.finished) << c.args[0] << " waited on the FIFO";
    EXPECT_EQ(result.status, 1) << c.args[0] << "\n" << result.output;
    EXPECT_NE(result.output.find("DRAV.CFG is a FIFO, not a plain file"), std::string::npos)
        << c.args[0] << "\n" << result.output;
  }
  // A system field is set as ever: the settings file is not its business.
  EXPECT_EQ(bounded({"set", "company-name=ACME"}).status, 0);
}

TEST_F(NotPlainFiles, AFifoInPlaceOfTheLockIsRefusedWithItsName) {
  fsys::remove("DRAV.LCK");
  ASSERT_EQ(::mkfifo("DRAV.LCK", 0644), 0);
  const test::BoundedRun taken = test::runWithin(10s, [](std::string& output) {
    const LockOutcome outcome = takeInstallationLock("", "DRAVTMU3");
    LockHolder holder;
    output = outcome.reason + (installationInUse("", holder) ? " in use" : "");
    return outcome.state == LockState::CannotLock ? 0 : 1;
  });
  ASSERT_TRUE(taken.finished) << "the lock waited on the FIFO";
  EXPECT_EQ(taken.status, 0) << taken.output;
  EXPECT_EQ(taken.output, "the lock file DRAV.LCK is a FIFO, not a plain file");
  // A writing command says so too.
  const test::BoundedRun snapshot = bounded({"snapshot"});
  ASSERT_TRUE(snapshot.finished);
  EXPECT_EQ(snapshot.status, 1);
  EXPECT_NE(snapshot.output.find("DRAV.LCK is a FIFO"), std::string::npos) << snapshot.output;
}

TEST_F(NotPlainFiles, AFifoInsideASnapshotIsRefusedNotWaitedOn) {
  const std::string id = takeSnapshotNow();
  ASSERT_FALSE(id.empty());
  const fsys::path folder = fsys::path("DATA/SNAPSHOTS") / id;
  fsys::path dataFile;
  for (const auto& entry : fsys::directory_iterator(folder))
    if (entry.path().filename() != "SNAPSHOT.TXT" && entry.path().filename() != "INSTALLATION.SYS")
      dataFile = entry.path();
  ASSERT_FALSE(dataFile.empty());
  fsys::remove(dataFile);
  ASSERT_EQ(::mkfifo(dataFile.c_str(), 0644), 0);
  const test::BoundedRun restore = bounded({"restore", id});
  ASSERT_TRUE(restore.finished) << "the restore waited on the FIFO";
  EXPECT_EQ(restore.status, 1);
  EXPECT_NE(restore.output.find("the snapshot " + id + " is not whole: " +
                                dataFile.filename().string() + " in it is not a plain file"),
            std::string::npos)
      << restore.output;

  // A FIFO for its list: the snapshot is listed only as not whole, and listing does not wait.
  fsys::remove(folder / "SNAPSHOT.TXT");
  ASSERT_EQ(::mkfifo((folder / "SNAPSHOT.TXT").c_str(), 0644), 0);
  const test::BoundedRun listed = bounded({"snapshots"});
  ASSERT_TRUE(listed.finished) << "the list waited on the FIFO";
  EXPECT_EQ(listed.status, 0);
  EXPECT_NE(listed.output.find(id + "  not whole: its list SNAPSHOT.TXT is not a plain file"),
            std::string::npos)
      << listed.output;
  EXPECT_EQ(listed.output.find(id + "  20"), std::string::npos) << listed.output;

  // A FIFO for the system file: no snapshot, and the reason names it.
  fsys::rename("DRAV.SYS", "DRAV.SYS.KEPT");
  ASSERT_EQ(::mkfifo("DRAV.SYS", 0644), 0);
  PosixFileSystem disk;
  const test::BoundedRun taken = test::runWithin(10s, [&](std::string& output) {
    const SnapshotResult result = takeSnapshot(disk, clock, "DATA/", "posting");
    output = result.problem;
    return result.taken ? 1 : 0;
  });
  ASSERT_TRUE(taken.finished) << "the snapshot waited on the FIFO";
  EXPECT_EQ(taken.status, 0);
  EXPECT_EQ(taken.output, "DRAV.SYS is a FIFO, not a plain file");
}

// A kill while a snapshot is made leaves it under its half-made name, as it is just before the
// rename that names it whole.
TEST_F(NotPlainFiles, HalfMadeSnapshotsLeftByAKillAreRemoved) {
  const std::string kept = takeSnapshotNow();
  const fsys::path snapshots = "DATA/SNAPSHOTS";
  auto halfMake = [&]() {
    const std::string id = takeSnapshotNow();
    fsys::rename(snapshots / id, snapshots / ("." + id + ".part"));
    return "." + id + ".part";
  };
  const std::string first = halfMake();
  const std::string second = halfMake();
  // Not of the half-made pattern: left alone.
  fsys::create_directory(snapshots / ".keep.part");
  fsys::create_directory(snapshots / ".20260101-1200.part");

  {
    // While another process holds the installation its snapshot may be in the making.
    test::BoundedRun held = test::runWithin(10s, [&](std::string&) {
      if (takeInstallationLock("", "DRAVTMU3").state != LockState::Taken) return 2;
      listSnapshots(fs, "DATA/");  // this process's own lock: it may tidy
      return fsys::exists(snapshots / first) ? 1 : 0;
    });
    ASSERT_TRUE(held.finished);
    EXPECT_EQ(held.status, 0) << "the holder of the lock removes what is half made";
  }
  EXPECT_FALSE(fsys::exists(snapshots / first));  // the child's tidying is on the disk

  const std::string third = halfMake();
  ASSERT_TRUE(fsys::exists(snapshots / third));
  // In a child too: a reader takes the lock for as long as its process lives.
  const test::BoundedRun listed = bounded({"snapshots"});
  ASSERT_EQ(listed.status, 0) << listed.output;
  EXPECT_FALSE(fsys::exists(snapshots / second));
  EXPECT_FALSE(fsys::exists(snapshots / third));
  EXPECT_TRUE(fsys::exists(snapshots / kept));
  EXPECT_TRUE(fsys::exists(snapshots / ".keep.part"));
  EXPECT_TRUE(fsys::exists(snapshots / ".20260101-1200.part"));
  EXPECT_NE(listed.output.find(kept), std::string::npos);

  // Taking the next snapshot clears them too.
  const std::string fourth = halfMake();
  ASSERT_TRUE(fsys::exists(snapshots / fourth));
  takeSnapshotNow();
  EXPECT_FALSE(fsys::exists(snapshots / fourth));
}

}  // namespace
}  // namespace drav::ctl
