#pragma once
// Kill-point trials: a run is carried out in a child process whose file system kills it
// (SIGKILL) at its Nth change (a write, a sync, a rename, a removal, a cut, a file made). The
// points of a run are counted once; then for each point the installation is set up afresh, the
// run killed there, the installation recovered as the next start recovers it, and its files
// compared with the files before the run and after the whole run.
//
//   KillPointTrial trial{setUp, [](FileSystem& fs) { ... the run on fs ... }};
//   trial.run();   // fails the test at the first point that leaves neither state
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/data/journaled_file_system.h"
#include "common/platform/file_system.h"
#include "common/platform/test_platform.h"

namespace drav::test {

// Runs `body` in a child process; true when a kill (SIGKILL) ended it.
bool killedInChild(const std::function<void()>& body);

// Posix files whose Nth change ends the process at once.
class KillPointFileSystem : public PosixFileSystem {
 public:
  std::unique_ptr<FileHandle> open(const std::string& path, OpenMode mode) override;
  bool remove(const std::string& path) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool renameUnsynced(const std::string& from, const std::string& to) override;
  bool removeUnsynced(const std::string& path) override;
  bool syncFolder(const std::string& folder) override;
  bool removeFolder(const std::string& path) override;
  // Read and written through open(), so that the file made and each write are points.
  bool copyFile(const std::string& from, const std::string& to) override {
    return FileSystem::copyFile(from, to);
  }
  bool copyFileUnsynced(const std::string& from, const std::string& to) override {
    return FileSystem::copyFileUnsynced(from, to);
  }
  // A point, as a folder sync.
  bool syncFileSystem(const std::string& path) override { return syncFolder(path); }

  int killAt = 0;  // 0: never
  int points = 0;  // changes so far
  void point();
};

// The files of the current folder, by name, with their bytes (the lock file and the snapshots
// left out, and the names in `scratch`: work files whose contents no other file depends on).
using FolderState = std::map<std::string, std::string>;
FolderState folderState(const std::vector<std::string>& scratch = {});
// Removes everything in the current folder.
void emptyFolder();
// Makes the current folder hold exactly `state`.
void restoreFolderState(const FolderState& state);
// The differences between two states, one line each, for a failure message.
std::string describeDifference(const FolderState& expected, const FolderState& actual);

// Calls `trial(faulty, what)` once for each write, flush, cut, rename, removal and folder sync
// that `counted` saw, with a fresh faulty file system that fails that one call; `what` names it
// ("write 3").
void eachFailingCall(
    const FaultyFileSystem& counted,
    const std::function<void(FaultyFileSystem& faulty, const std::string& what)>& trial);

// A run given the engine and the killing disk beneath it (a snapshot is made on the disk).
using EngineAndDiskWork = std::function<void(FileSystem& engine, FileSystem& disk)>;

struct KillPointTrial {
  KillPointTrial(std::function<void()> setUp, std::function<void(FileSystem& fs)> work,
                 std::function<std::string()> check = {})
      : setUp(std::move(setUp)),
        work([work = std::move(work)](FileSystem& engine, FileSystem&) { work(engine); }),
        check(std::move(check)) {}
  KillPointTrial(std::function<void()> setUp, EngineAndDiskWork work,
                 std::function<std::string()> check = {})
      : setUp(std::move(setUp)), work(std::move(work)), check(std::move(check)) {}

  std::function<void()> setUp;  // writes the installation before the run
  EngineAndDiskWork work;       // the run, on the engine over the killing files
  // Asked after each recovery (soundness checks): "" when sound, else what is wrong.
  std::function<std::string()> check;
  // Work files left out of the comparison.
  std::vector<std::string> scratch;
  // The engine's sizes for the run and its recovery (small ones cross every edge sooner).
  EngineSizes sizes;
  // Tries this many points spread over the run, the first and the last among them (0: every
  // point), for runs on full-size installations.
  int samplePoints = 0;
  // Also kill the recovery itself, at each of its points, after this many of the run's points
  // (spread over the run); 0: never.
  int recoveryKills = 0;

  // Counts the points of the whole run; 0 when the run itself failed.
  int countPoints();
  // Tries every point; returns a failure description, or "" when every point left a whole state.
  std::string run();

  FolderState before, after;

 private:
  std::string killRecoveryAfter(int point, int points);
};

// Runs `work` on the engine over killing files in a child process, killed at its `killAt`th
// change; true when the kill came (the journal and files are left as the kill left them).
bool killRunAt(const std::function<void(FileSystem& fs)>& work, int killAt,
               const EngineSizes& sizes = {});
bool killRunAt(const EngineAndDiskWork& work, int killAt, const EngineSizes& sizes = {});

}  // namespace drav::test
