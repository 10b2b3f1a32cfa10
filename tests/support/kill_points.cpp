/*
 * Kills file-changing work at chosen moments and judges what recovery makes of the remains. The
 * work runs in a forked child on files that count changes and send SIGKILL at the chosen count, so
 * the parent survives to look at the folder. A trial first runs the work unkilled, which gives the
 * number of points and the files before and after; then for each tried point it sets the folder up
 * afresh, kills the run, recovers in the parent and compares. The recovery can be counted and
 * killed in the same way. The trials work in the current folder and empty it repeatedly.
 */
#include "tests/support/kill_points.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "common/data/journal.h"
#include "common/data/journaled_file_system.h"
#include "tests/support/harness.h"

namespace drav::test {

bool killedInChild(const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Leaving by _exit skips the exit handlers and static destructors inherited from the parent,
    // and does not write out stdio buffers the fork copied.
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A body that returns, or that dies of another signal such as SIGSEGV, gives false.
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

namespace {

// Passes each call on to the real file, with a point before each change; size and reads are not
// counted. It holds only a reference to the file system that counts, which must outlive it.
class KillPointFile : public FileHandle {
 public:
  KillPointFile(std::unique_ptr<FileHandle> inner, KillPointFileSystem& owner)
      : inner_(std::move(inner)), owner_(owner) {}
  std::int64_t size() override { return inner_->size(); }
  std::size_t readAt(std::int64_t offset, std::span<char> buffer) override {
    return inner_->readAt(offset, buffer);
  }
  bool writeAt(std::int64_t offset, std::span<const char> bytes) override {
    // The point comes before the write, so a kill at point n leaves the n - 1 earlier changes made
    // and the nth not begun.
    owner_.point();
    return inner_->writeAt(offset, bytes);
  }
  bool append(std::string_view bytes) override {
    owner_.point();
    return inner_->append(bytes);
  }
  // A kill loses nothing the kernel holds: the point is the moment, the sync itself is skipped.
  bool flush() override {
    owner_.point();
    return true;
  }
  bool truncate(std::int64_t size) override {
    owner_.point();
    return inner_->truncate(size);
  }

 private:
  std::unique_ptr<FileHandle> inner_;
  KillPointFileSystem& owner_;
};

// Runs `body` in a child process; returns its exit status, or -signal when a signal ended it.
int inChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  // Only the low 8 bits of an exit status reach the parent, so `body` should return 0 to 255;
  // negative results are then left for signals, as -9 for SIGKILL.
  if (child == 0) ::_exit(body());
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace

namespace {

// Runs `body` on killing files that never kill in a child process and brings back how many
// points it passed, through a file beside the installation's folder; returns the child's status.
int countedInChild(int& points, const std::function<void(KillPointFileSystem&)>& body) {
  // The child counts in its own copy of memory, so the number has to come back through a file.
  // Beside the folder it stays out of folderState, and the folder's name keeps apart trials run in
  // sibling folders.
  const std::string countFile =
      "../" + std::filesystem::current_path().filename().string() + ".points";
  const int status = inChild([&] {
    KillPointFileSystem files;
    body(files);
    FILE* out = std::fopen(countFile.c_str(), "w");
    if (out == nullptr) return 3;
    std::fprintf(out, "%d\n", files.points);
    std::fclose(out);
    return 0;
  });
  // A child that ended before writing its count leaves nothing to read, and the result is 0
  // points.
  points = 0;
  if (FILE* in = std::fopen(countFile.c_str(), "r")) {
    if (std::fscanf(in, "%d", &points) != 1) points = 0;
    std::fclose(in);
  }
  std::remove(countFile.c_str());
  return status;
}

}  // namespace

void emptyFolder() {
  for (const auto& entry : std::filesystem::directory_iterator("."))
    std::filesystem::remove_all(entry.path());
}

void KillPointFileSystem::point() {
  // Counting comes before comparing, so the first change is number 1 and a killAt of 0 never
  // matches. SIGKILL cannot be caught: no destructor gets the chance to tidy the files.
  if (++points == killAt) ::kill(::getpid(), SIGKILL);
}

std::unique_ptr<FileHandle> KillPointFileSystem::open(const std::string& path, OpenMode mode) {
  // Opening counts as a change only when it makes or empties a file. Truncate is a point even if
  // the file exists; ReadWrite and Append are points only if it does not, which must be asked
  // before the real open creates it.
  const bool makes = mode == OpenMode::Truncate ||
                     ((mode == OpenMode::ReadWrite || mode == OpenMode::Append) && !exists(path));
  if (makes) point();
  auto inner = PosixFileSystem::open(path, mode);
  if (!inner) return nullptr;
  return std::make_unique<KillPointFile>(std::move(inner), *this);
}

bool KillPointFileSystem::remove(const std::string& path) {
  point();
  return PosixFileSystem::remove(path);
}

bool KillPointFileSystem::rename(const std::string& from, const std::string& to) {
  point();
  return PosixFileSystem::rename(from, to);
}

bool KillPointFileSystem::renameUnsynced(const std::string& from, const std::string& to) {
  point();
  return PosixFileSystem::renameUnsynced(from, to);
}

bool KillPointFileSystem::removeUnsynced(const std::string& path) {
  point();
  return PosixFileSystem::removeUnsynced(path);
}

bool KillPointFileSystem::removeFolder(const std::string& path) {
  point();
  return PosixFileSystem::removeFolder(path);
}

bool KillPointFileSystem::syncFolder(const std::string& /*folder*/) {
  point();
  return true;
}

FolderState folderState(const std::vector<std::string>& scratch) {
  FolderState state;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    // Only regular files enter the state, so an empty folder left behind is no difference.
    if (!entry.is_regular_file()) continue;
    const std::string name = std::filesystem::relative(entry.path(), ".").string();
    // Names are relative to the current folder, as "DATA/X", and `scratch` must spell them the
    // same way. The lock file is passed over only at the top level.
    if (name == "DRAV.LCK" || std::find(scratch.begin(), scratch.end(), name) != scratch.end())
      continue;
    // Snapshots are copies taken before a run, outside its units of work.
    if (name.find("SNAPSHOTS/") != std::string::npos) continue;
    state[name] = fileBytes(name);
  }
  return state;
}

void eachFailingCall(
    const FaultyFileSystem& counted,
    const std::function<void(FaultyFileSystem& faulty, const std::string& what)>& trial) {
  // `at` points to the setting that makes the nth call of one kind fail, so one loop serves all
  // six kinds. With 2 writes and 1 flush counted the trials are "write 1", "write 2" and "flush
  // 1"; a kind with no calls gets none.
  struct Fault {
    const char* what;
    int FaultyFileSystem::*at;
    int calls;
  };
  for (const Fault& fault :
       {Fault{"write", &FaultyFileSystem::failWriteAt, counted.writes},
        Fault{"flush", &FaultyFileSystem::failFlushAt, counted.flushes},
        Fault{"cut", &FaultyFileSystem::failTruncateAt, counted.truncates},
        Fault{"rename", &FaultyFileSystem::failRenameAt, counted.renames},
        Fault{"removal", &FaultyFileSystem::failRemoveAt, counted.removes},
        Fault{"folder sync", &FaultyFileSystem::failFolderSyncAt, counted.folderSyncs}}) {
    for (int n = 1; n <= fault.calls; ++n) {
      FaultyFileSystem faulty;
      faulty.*fault.at = n;
      trial(faulty, std::string(fault.what) + " " + std::to_string(n));
    }
  }
}

void restoreFolderState(const FolderState& state) {
  // Emptying first also removes what folderState leaves out, such as the lock file and the
  // snapshots.
  emptyFolder();
  PosixFileSystem posix;
  for (const auto& [name, bytes] : state) {
    const std::string folder = folderOf(name);
    if (!folder.empty()) std::filesystem::create_directories(folder);
    auto file = posix.open(name, OpenMode::Truncate);
    if (file) file->writeAt(0, std::span<const char>(bytes.data(), bytes.size()));
  }
}

std::string describeDifference(const FolderState& expected, const FolderState& actual) {
  std::ostringstream out;
  for (const auto& [name, bytes] : expected) {
    auto found = actual.find(name);
    if (found == actual.end())
      out << "  " << name << " is missing\n";
    else if (found->second != bytes)
      out << "  " << name << " differs (" << bytes.size() << " bytes expected, "
          << found->second.size() << " found)\n";
  }
  // The first pass finds missing and changed files, this one those only `actual` has; equal states
  // give "".
  for (const auto& [name, bytes] : actual)
    if (!expected.count(name)) out << "  " << name << " should not be there\n";
  return out.str();
}

int KillPointTrial::countPoints() {
  setUp();
  // `before` has to be taken between setUp and the work, and `after` once the child has ended;
  // run() and killRecoveryAfter() compare against both.
  before = folderState(scratch);
  int points = 0;
  const int status = countedInChild(points, [&](KillPointFileSystem& files) {
    // The engine is destroyed before the count is written, so changes made while it closes are
    // counted too.
    JournaledFileSystem engine(files);
    engine.setSizes(sizes);
    work(engine, files);
  });
  after = folderState(scratch);
  return status == 0 ? points : 0;
}

bool killRunAt(const std::function<void(FileSystem& fs)>& work, int killAt,
               const EngineSizes& sizes) {
  // The two-parameter lambda selects the other overload; it cannot become a one-parameter
  // std::function, so this does not call itself.
  return killRunAt([&](FileSystem& engine, FileSystem&) { work(engine); }, killAt, sizes);
}

bool killRunAt(const EngineAndDiskWork& work, int killAt, const EngineSizes& sizes) {
  const int status = inChild([&] {
    KillPointFileSystem files;
    files.killAt = killAt;
    JournaledFileSystem engine(files);
    engine.setSizes(sizes);
    work(engine, files);
    return 0;
  });
  // False when the work ended before reaching change `killAt`, or ended in another way.
  return status == -SIGKILL;
}

namespace {

// Recovers as the next start does; "" when it came back, else what went wrong.
std::string recoverAsAtStart(const EngineSizes& sizes) {
  PosixFileSystem posix;
  const RecoveryResult recovered = recoverFromJournal(posix, kJournalFileName,
                                                      {sizes.journalReadBlock});
  if (recovered.outcome == Recovery::Failed) return "recovery failed";
  if (recovered.outcome == Recovery::Refused) return "recovery refused: " + recovered.problem;
  return "";
}

// The points of a recovery of what a kill left, counted in a child process.
int recoveryPoints(const EngineSizes& sizes) {
  int points = 0;
  // Counting carries the recovery out, so the state the kill left is used up afterwards and must
  // be made again.
  countedInChild(points, [&](KillPointFileSystem& files) {
    recoverFromJournal(files, kJournalFileName, {sizes.journalReadBlock});
  });
  return points;
}

}  // namespace

namespace {

// The points 1..points, or `samples` of them spread evenly, the first and the last among them.
std::vector<int> spread(int points, int samples) {
  std::vector<int> tried;
  // Of 100 points with 5 samples, 1 + 99 * k / 4 gives 1, 25, 50, 75 and 100. Fewer samples than
  // points keeps the numbers distinct; 0 or 1 sample, or as many as there are points, means every
  // point, which also avoids dividing by zero.
  if (samples > 1 && samples < points) {
    for (int k = 0; k < samples; ++k)
      tried.push_back(1 + static_cast<int>(static_cast<long>(points - 1) * k / (samples - 1)));
    return tried;
  }
  for (int n = 1; n <= points; ++n) tried.push_back(n);
  return tried;
}

}  // namespace

// The run killed at `point`, then its recovery killed at each of the recovery's own points and
// recovered again: every time the files come back whole. The run is made again each time, since
// a journal proves the files it names by their identity on the disk, which a copy would not keep.
std::string KillPointTrial::killRecoveryAfter(int point, int points) {
  const std::string where = "point " + std::to_string(point) + " of " + std::to_string(points);
  emptyFolder();
  setUp();
  killRunAt(work, point, sizes);
  const int recoveryTotal = recoveryPoints(sizes);
  for (const int m : spread(recoveryTotal, samplePoints)) {
    emptyFolder();
    setUp();
    killRunAt(work, point, sizes);
    const int status = inChild([&] {
      KillPointFileSystem files;
      files.killAt = m;
      recoverFromJournal(files, kJournalFileName, {sizes.journalReadBlock});
      return 0;
    });
    if (status != -SIGKILL) continue;  // this recovery ended before its point m
    const std::string failed = recoverAsAtStart(sizes);
    const std::string also = where + ", recovery killed at its point " + std::to_string(m);
    if (!failed.empty()) return also + ": " + failed;
    const FolderState state = folderState(scratch);
    // Either whole state passes, since the kill may have come before or after the run took effect;
    // a mixture does not.
    if (state != before && state != after)
      return also + " left neither state:\n against before:\n" +
             describeDifference(before, state) + " against after:\n" +
             describeDifference(after, state);
  }
  return "";
}

std::string KillPointTrial::run() {
  const int points = countPoints();
  if (points == 0) return "the run made no change, or failed";
  // With equal states the comparison could not tell a finished run from one undone.
  if (before == after) return "the run left the files as they were";
  for (const int n : spread(points, samplePoints)) {
    emptyFolder();
    setUp();
    // The work must make the same changes on each run: ending before a point that was counted
    // means it did not.
    if (!killRunAt(work, n, sizes)) return "point " + std::to_string(n) + ": the run was not killed";
    const std::string failed = recoverAsAtStart(sizes);
    if (!failed.empty()) return "point " + std::to_string(n) + ": " + failed;
    const FolderState state = folderState(scratch);
    if (state != before && state != after)
      return "point " + std::to_string(n) + " of " + std::to_string(points) +
             " left neither the files before the run nor after it:\n against before:\n" +
             describeDifference(before, state) + " against after:\n" +
             describeDifference(after, state);
    if (check) {
      const std::string problem = check();
      if (!problem.empty()) return "point " + std::to_string(n) + ": " + problem;
    }
  }
  for (int k = 1; k <= recoveryKills && k <= points; ++k) {
    // With 10 points and 3 recovery kills this picks points 2, 5 and 7. Rounding down can give 0
    // in a short run, which is raised to 1 because points start there.
    const int point = std::max(1, points * k / (recoveryKills + 1));
    const std::string failed = killRecoveryAfter(point, points);
    if (!failed.empty()) return failed;
  }
  return "";
}

}  // namespace drav::test
