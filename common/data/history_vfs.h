#pragma once
// SQLite's files through our FileSystem seam. In the programs the seam is the file engine, so
// the pages SQLite writes into HISTORY.DB are journaled, committed and rolled back with the
// record files of the same unit of work. SQLite runs with no syncs or locks of its own, and with
// no rollback journal for the runs (in memory for the side tables): crash safety and undoing are
// the engine's, and the installation lock keeps one operator at a time. Only the main database is
// ever opened; SQLite is told to keep every journal and temporary file in memory.
#include <string>

#include "common/platform/file_system.h"

struct sqlite3_vfs;

namespace drav {

class HistoryVfs {
 public:
  // Registers a VFS of its own name (never the default) whose files are opened through `fs`.
  explicit HistoryVfs(FileSystem& fs);
  ~HistoryVfs();
  HistoryVfs(const HistoryVfs&) = delete;
  HistoryVfs& operator=(const HistoryVfs&) = delete;

  // The name to hand sqlite3_open_v2.
  const char* name() const { return name_.c_str(); }
  FileSystem& files() { return fs_; }
  // From now on SQLite's writes are dropped: a store given up within a unit that is rolled back
  // is closed without writing a page (its own rollback would otherwise write them).
  void discardWrites() { discarding_ = true; }
  bool discarding() const { return discarding_; }

 private:
  FileSystem& fs_;
  std::string name_;
  sqlite3_vfs* vfs_;
  bool discarding_ = false;
};

}  // namespace drav
