#pragma once
// The file seam. Every data file is opened directly (no shell). A path uses "/" or "\" as its
// separator; a name that does not exist as written is looked up case-insensitively in its folder.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace drav {

// Why a call that changes files failed, as far as the operator can act on it.
enum class FileError {
  None,
  DiskFull,  // no space left (or the quota is used up)
  ReadOnly,  // the file, its folder or the whole disk cannot be written
  Other,
};

// The last failure of a call that changes files: its kind and the file or folder concerned.
// Kept until the next failure; a name that is not there is an answer, not a failure.
struct FileFailure {
  FileError kind = FileError::None;
  std::string path;
};

// The kind of failure a system error number is (ENOSPC a full disk, EROFS or EACCES read-only).
FileError fileErrorOf(int errorNumber);

// "NAME cannot be written", saying why when the failure says it: "the disk is full: NAME cannot
// be written", "NAME cannot be written (read-only)". An empty name takes the failure's path.
// Lower case, as the command line speaks; a screen puts the first letter in upper case.
std::string notWrittenMessage(const std::string& name, const FileFailure& failure);

class FileHandle {
 public:
  virtual ~FileHandle() = default;
  virtual std::int64_t size() = 0;
  // Reads up to buffer.size() bytes at offset and returns how many were read (fewer at the end).
  virtual std::size_t readAt(std::int64_t offset, std::span<char> buffer) = 0;
  // Writes all bytes at offset; false when the write failed.
  virtual bool writeAt(std::int64_t offset, std::span<const char> bytes) = 0;
  // Writes all bytes at the end of the file.
  virtual bool append(std::string_view bytes) = 0;
  // Pushes what was written to the disk.
  virtual bool flush() = 0;
  // Cuts the file to `size` bytes (a unit of work rolled back ends its files where they began).
  virtual bool truncate(std::int64_t size) = 0;
};

// Which file a name reaches on its disk (device and inode): a copy of a file, or a file made
// anew under the same name, is another file. Both zero when unknown.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool known() const { return device != 0 || inode != 0; }
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

enum class OpenMode {
  Read,       // must exist
  Update,     // must exist; read and written
  ReadWrite,  // created empty when missing
  Append,     // created empty when missing; writes go to the end
  Truncate,   // created or emptied
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // An empty pointer when the file cannot be opened.
  virtual std::unique_ptr<FileHandle> open(const std::string& path, OpenMode mode) = 0;
  virtual bool exists(const std::string& path) = 0;
  virtual bool remove(const std::string& path) = 0;
  // Replaces `to` in one step when it exists.
  virtual bool rename(const std::string& from, const std::string& to) = 0;
  // A rename and a removal whose name change need not last across a crash yet: the caller syncs
  // the folder before it counts on them (the file engine makes all of a unit's names last with
  // one folder sync). A file system that cannot tell the two apart makes them last at once.
  virtual bool renameUnsynced(const std::string& from, const std::string& to) {
    return rename(from, to);
  }
  virtual bool removeUnsynced(const std::string& path) { return remove(path); }
  // Names of the plain files in a folder ("" is the current folder), in no particular order.
  virtual std::vector<std::string> list(const std::string& folder) = 0;
  // The one name of the file a path reaches, so that two spellings of a name are one file.
  virtual std::string canonicalPath(const std::string& path) { return path; }
  // Makes the creation, removal and renaming of names in a folder last across a crash.
  virtual bool syncFolder(const std::string& /*folder*/) { return true; }
  // The identity of a file or folder ("" is the current folder); unknown when it is not there
  // or the file system cannot tell.
  virtual FileIdentity identity(const std::string& /*path*/) { return {}; }

  // A unit of work: every change between beginUnit and commitUnit reaches the files all together
  // or not at all. A plain file system has no journal and changes its files at once.
  // `runName` names the run in the journal (and to the operator, if it must be undone).
  virtual bool beginUnit(const std::string& /*runName*/) { return true; }
  virtual bool commitUnit() { return true; }
  virtual void rollbackUnit() {}
  // Makes a folder and the missing folders above it ("" is the current folder); true when it is
  // there afterwards. A file system that cannot make folders says false.
  virtual bool makeFolders(const std::string& path) { return path.empty(); }

  // Folders and copies, for the snapshots beside the data files and the command-line tool. A
  // file system that knows no folders says there are none.
  // Whether `path` is a folder ("" is the current folder).
  virtual bool isFolder(const std::string& path) { return path.empty(); }
  // Names of the folders in a folder ("" is the current folder), in no particular order.
  virtual std::vector<std::string> listFolders(const std::string& /*folder*/) { return {}; }
  // Removes a folder and everything in it; true when it is gone afterwards.
  virtual bool removeFolder(const std::string& path) { return !isFolder(path); }
  // The current folder as an absolute path; "" when it cannot be told.
  virtual std::string currentFolder() { return ""; }
  // Makes `to`, which must not exist, a copy of `from`, flushed. Through open(), reading and
  // writing, unless the file system can do better.
  virtual bool copyFile(const std::string& from, const std::string& to);
  // The same copy, not synced: it lasts across a crash only once syncFileSystem has returned.
  virtual bool copyFileUnsynced(const std::string& from, const std::string& to);
  // Makes every change made so far on the file system that holds `path` last across a crash
  // (files written, made, renamed, removed), in one sync; true when it has. A file system that
  // keeps nothing across a crash has nothing to sync.
  virtual bool syncFileSystem(const std::string& /*path*/) { return true; }
  // The last failure of a call that changed or was to change files, of this file system and the
  // handles it opened.
  virtual FileFailure lastError() const { return {}; }
};

// POSIX files, with the path rules above. Shared by the programs and the tests.
class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<FileHandle> open(const std::string& path, OpenMode mode) override;
  bool exists(const std::string& path) override;
  bool remove(const std::string& path) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool renameUnsynced(const std::string& from, const std::string& to) override;
  bool removeUnsynced(const std::string& path) override;
  std::vector<std::string> list(const std::string& folder) override;
  std::string canonicalPath(const std::string& path) override { return resolve(path); }
  bool syncFolder(const std::string& folder) override;
  FileIdentity identity(const std::string& path) override;
  bool makeFolders(const std::string& path) override;
  bool isFolder(const std::string& path) override;
  std::vector<std::string> listFolders(const std::string& folder) override;
  bool removeFolder(const std::string& path) override;
  std::string currentFolder() override;
  // A clone sharing the blocks where the disk can, the kernel's copy otherwise.
  bool copyFile(const std::string& from, const std::string& to) override;
  bool copyFileUnsynced(const std::string& from, const std::string& to) override;
  // syncfs of the file system the path is on.
  bool syncFileSystem(const std::string& path) override;
  FileFailure lastError() const override { return *failure_; }

  // The path as the operating system should see it: "\" becomes "/", and each part that does not
  // exist as written is replaced by the one entry of its folder that matches it ignoring case.
  static std::string resolve(const std::string& path);

 protected:
  // Records a failure of `path` (a test twin records the failures it makes up).
  void recordFailure(FileError kind, const std::string& path) { *failure_ = {kind, path}; }
  // The same from errno, unless it says the name is not there.
  void recordErrno(const std::string& path);

 private:
  // Shared with the handles, which may outlive a call.
  std::shared_ptr<FileFailure> failure_ = std::make_shared<FileFailure>();
};

// Whole-file helpers built on the seam.

// The whole content, or nothing when the file cannot be read.
bool readWholeFile(FileSystem& fs, const std::string& path, std::string& content);
// The lines of a text file, each without its CR LF (or lone LF); false when it cannot be opened.
bool readTextLines(FileSystem& fs, const std::string& path, std::vector<std::string>& lines);
// Replaces a file in one step: written to a temporary file beside it, flushed, renamed over it.
// On failure the old file is untouched and the temporary file removed.
bool replaceFile(FileSystem& fs, const std::string& path, std::string_view content);
// Appends bytes to a file, creating it when missing.
bool appendToFile(FileSystem& fs, const std::string& path, std::string_view bytes);
// Removes a file if it is there; true when it is gone afterwards.
bool removeIfPresent(FileSystem& fs, const std::string& path);
// The folder part of a path ("" for a bare name).
std::string folderOf(const std::string& path);
// The name after the folder of a path ("DATA/JUNE.TRN" gives "JUNE.TRN"; either slash).
std::string fileNameOf(const std::string& path);

// A unit of work for a scope: begun on construction, rolled back on leaving the scope unless it
// was committed.
//
//   WorkUnit unit(fs, "posting");
//   ... change records ...
//   if (!unit.commit()) report the failure;   // nothing of the unit reached the files
class WorkUnit {
 public:
  WorkUnit(FileSystem& fs, const std::string& runName) : fs_(fs), open_(fs.beginUnit(runName)) {}
  ~WorkUnit() {
    if (open_) fs_.rollbackUnit();
  }
  WorkUnit(const WorkUnit&) = delete;
  WorkUnit& operator=(const WorkUnit&) = delete;
  // False when the unit could not begin (its journal cannot be written): change nothing.
  bool begun() const { return open_; }
  bool commit() {
    if (!open_) return false;
    open_ = false;
    return fs_.commitUnit();
  }
  void rollback() {
    if (open_) fs_.rollbackUnit();
    open_ = false;
  }

 private:
  FileSystem& fs_;
  bool open_;
};

}  // namespace drav
