#pragma once
// The test twins of the seams: scripted keys, printed bytes kept in memory, recorded program
// starts, a fixed date, and a file system that can be told to fail.
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/platform/platform.h"

namespace drav {

// Thrown when a program waits for a key the script does not have; carries the screen.
class KeyScriptExhausted : public std::runtime_error {
 public:
  explicit KeyScriptExhausted(const std::string& screen)
      : std::runtime_error("the program waits for a key the script does not have\n" + screen) {}
};

// Splits typed bytes into key texts: byte 0 and the next byte are one key, any other byte is one.
std::vector<std::string> splitKeys(const std::string& typed);

// A printable picture of the screen: 25 rows, each ended by a visible "|" so trailing blanks show.
std::string screenPicture(const ScreenBuffer& screen);

// Ctrl-C in a script is the key "\x03": the console's key wait then throws ProgramInterrupted, as
// at the real terminal, so a test can check that a screen ends cleanly.
class HeadlessTerminal : public Terminal {
 public:
  HeadlessTerminal() = default;
  explicit HeadlessTerminal(const std::string& typed) { type(typed); }
  // Adds keys to the end of the script.
  void type(const std::string& typed);
  void present(const ScreenBuffer& screen) override {
    shown = screen;
    ++presents;
  }
  std::string readKey() override;
  void bell() override { ++bells; }

  ScreenBuffer shown;  // the screen as last presented
  int presents = 0;
  int bells = 0;
  std::size_t keysLeft() const { return keys_.size() - next_; }

 private:
  std::vector<std::string> keys_;
  std::size_t next_ = 0;
};

class MemoryPrinter : public Printer {
 public:
  bool beginJob() override;
  void write(std::string_view bytes) override;
  void endJob() override { inJob_ = false; }

  bool offline = false;           // when set, every job fails to open
  std::string bytes;              // everything printed, all jobs together
  std::vector<std::string> jobs;  // one entry per job

 private:
  bool inJob_ = false;
};

class RecordingStarter : public ProgramStarter {
 public:
  // Programs that can be found; any other name fails to start.
  std::set<std::string> available = {"DRAV", "DRAVARM3", "DRAVTMU3", "DRAVCMU3", "DRAVUMU3"};
  std::vector<std::string> attempts;  // every name asked for, in order
  bool start(const std::string& name) override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(Date date = {1996, 7, 4}) : date_(date) {}
  Date today() override { return date_; }
  Moment now() override { return {date_, time_}; }
  void set(Date date) { date_ = date; }
  void setTime(TimeOfDay time) { time_ = time; }

 private:
  Date date_;
  TimeOfDay time_{9, 30, 0};
};

// POSIX files whose Nth write, flush, cut, rename, removal or folder sync (each counted from 1
// over the whole run) can be made to fail, to check that every data file is left whole. A
// failure made up is recorded as `failKind` (a full disk, a read-only file); `readOnly` refuses
// every open for writing, rename, removal and new folder as a read-only folder does.
class FaultyFileSystem : public PosixFileSystem {
 public:
  std::unique_ptr<FileHandle> open(const std::string& path, OpenMode mode) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool remove(const std::string& path) override;
  // Counted, and failed, as a rename and a removal are.
  bool renameUnsynced(const std::string& from, const std::string& to) override;
  bool removeUnsynced(const std::string& path) override;
  bool makeFolders(const std::string& path) override;
  // Counted but not synced, like a flush.
  bool syncFolder(const std::string& folder) override;
  // A folder's removal is one removal.
  bool removeFolder(const std::string& path) override;
  // Read and written through open(), so that each write and the flush are counted.
  bool copyFile(const std::string& from, const std::string& to) override {
    return FileSystem::copyFile(from, to);
  }
  bool copyFileUnsynced(const std::string& from, const std::string& to) override {
    return FileSystem::copyFileUnsynced(from, to);
  }
  // Counted and failed as a folder sync, not synced.
  bool syncFileSystem(const std::string& path) override { return syncFolder(path); }

  int failWriteAt = 0;  // 0: never
  int failFlushAt = 0;
  int failTruncateAt = 0;
  int failRenameAt = 0;
  int failRemoveAt = 0;
  int failFolderSyncAt = 0;
  int writes = 0, flushes = 0, truncates = 0, renames = 0, removes = 0, folderSyncs = 0;
  FileError failKind = FileError::Other;
  bool readOnly = false;

  // Records a failure made up for `path` (read-only while `readOnly`); always false.
  bool fail(const std::string& path) {
    recordFailure(readOnly ? FileError::ReadOnly : failKind, path);
    return false;
  }
};

}  // namespace drav
