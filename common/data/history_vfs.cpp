/*
 * Gives SQLite a table of C callbacks that turn its file requests into calls on a FileSystem. The
 * HistoryVfs constructor registers the table with itself as pAppData; openFile gets it back from
 * there and puts a FileHandle and the owner into the SeamFile, where the read, write, truncate and
 * size callbacks find them. Once the owner discards, writes and truncations report success and
 * leave the file alone. Locks and syncs do nothing, while randomness, sleep and time go to the
 * default VFS. The HistoryVfs must outlive the connections opened by its name.
 */
#include "common/data/history_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string_view>

namespace drav {
namespace {

// SQLite allots szOsFile bytes of raw memory for this and hands it about as a sqlite3_file*. No
// constructor or destructor runs on it, so the handle is a plain pointer that openFile sets and
// closeFile deletes.
struct SeamFile {
  sqlite3_file base;  // first, as SQLite expects
  FileHandle* handle;
  HistoryVfs* owner;
};

SeamFile& seamFile(sqlite3_file* file) {
  return *reinterpret_cast<SeamFile*>(file);
}

int closeFile(sqlite3_file* file) {
  delete seamFile(file).handle;
  seamFile(file).handle = nullptr;
  return SQLITE_OK;
}

int readFile(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  char* out = static_cast<char*>(buffer);
  const std::size_t got =
      seamFile(file).handle->readAt(offset, std::span<char>(out, static_cast<std::size_t>(amount)));
  if (got == static_cast<std::size_t>(amount)) return SQLITE_OK;
  // SQLite requires the rest of a short read to be zeros.
  std::memset(out + got, 0, static_cast<std::size_t>(amount) - got);
  return SQLITE_IOERR_SHORT_READ;
}

int writeFile(sqlite3_file* file, const void* bytes, int amount, sqlite3_int64 offset) {
  // SQLite is told the page was written, so that its rollback and close go through without an
  // error while the file keeps its bytes.
  if (seamFile(file).owner->discarding()) return SQLITE_OK;
  const char* in = static_cast<const char*>(bytes);
  return seamFile(file).handle->writeAt(offset,
                                        std::span<const char>(in, static_cast<std::size_t>(amount)))
             ? SQLITE_OK
             : SQLITE_IOERR_WRITE;
}

int truncateFile(sqlite3_file* file, sqlite3_int64 size) {
  if (seamFile(file).owner->discarding()) return SQLITE_OK;
  return seamFile(file).handle->truncate(size) ? SQLITE_OK : SQLITE_IOERR_TRUNCATE;
}

// The engine syncs at its commit.
int syncFile(sqlite3_file*, int) {
  return SQLITE_OK;
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
  const std::int64_t bytes = seamFile(file).handle->size();
  if (bytes < 0) return SQLITE_IOERR_FSTAT;
  *size = bytes;
  return SQLITE_OK;
}

// The installation lock already keeps other programs out.
int lockFile(sqlite3_file*, int) {
  return SQLITE_OK;
}
int checkReservedLock(sqlite3_file*, int* reserved) {
  *reserved = 0;
  return SQLITE_OK;
}
// SQLITE_NOTFOUND tells SQLite that the request is not handled here, and it goes on with its own
// default.
int fileControl(sqlite3_file*, int, void*) {
  return SQLITE_NOTFOUND;
}
int sectorSize(sqlite3_file*) {
  return 4096;
}
int deviceCharacteristics(sqlite3_file*) {
  return 0;
}

sqlite3_io_methods makeMethods() {
  sqlite3_io_methods methods{};
  methods.iVersion = 1;
  methods.xClose = closeFile;
  methods.xRead = readFile;
  methods.xWrite = writeFile;
  methods.xTruncate = truncateFile;
  methods.xSync = syncFile;
  methods.xFileSize = fileSize;
  methods.xLock = lockFile;
  methods.xUnlock = lockFile;
  methods.xCheckReservedLock = checkReservedLock;
  methods.xFileControl = fileControl;
  methods.xSectorSize = sectorSize;
  methods.xDeviceCharacteristics = deviceCharacteristics;
  return methods;
}
// Open files keep a pointer to this table, so it has to last as long as the program.
const sqlite3_io_methods kMethods = makeMethods();

HistoryVfs& owner(sqlite3_vfs* vfs) {
  return *static_cast<HistoryVfs*>(vfs->pAppData);
}

sqlite3_vfs* fallback() {
  return sqlite3_vfs_find(nullptr);
}

int openFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  // SQLite calls xClose after a failed open unless pMethods is null; cleared first, a refused open
  // never reaches closeFile with a handle that was not set.
  file->pMethods = nullptr;
  // Journals and temporary files are kept in memory by the pragmas; nothing else is opened.
  if (name == nullptr || (flags & SQLITE_OPEN_MAIN_DB) == 0) return SQLITE_CANTOPEN;
  OpenMode mode = OpenMode::Read;
  // READWRITE with CREATE gives ReadWrite, READWRITE alone gives Update, and a read-only open
  // stays at Read.
  if (flags & SQLITE_OPEN_READWRITE)
    mode = (flags & SQLITE_OPEN_CREATE) ? OpenMode::ReadWrite : OpenMode::Update;
  FileSystem& fs = owner(vfs).files();
  if (mode == OpenMode::Read && !fs.exists(name)) return SQLITE_CANTOPEN;
  std::unique_ptr<FileHandle> handle = fs.open(name, mode);
  if (!handle) return SQLITE_CANTOPEN;
  seamFile(file).handle = handle.release();
  seamFile(file).owner = &owner(vfs);
  file->pMethods = &kMethods;
  if (outFlags) *outFlags = flags;
  return SQLITE_OK;
}

int deleteFile(sqlite3_vfs* vfs, const char* name, int) {
  return owner(vfs).files().remove(name) ? SQLITE_OK : SQLITE_IOERR_DELETE;
}

// Only the database itself is said to exist: a journal or WAL file left beside it by another
// program is never taken for a hot journal of ours.
int access(sqlite3_vfs* vfs, const char* name, int, int* result) {
  const std::string_view text(name);
  const bool side = text.ends_with("-journal") || text.ends_with("-wal") || text.ends_with("-shm");
  *result = !side && owner(vfs).files().exists(name) ? 1 : 0;
  return SQLITE_OK;
}

int fullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  const std::size_t length = std::strlen(name);
  // The ending zero needs room too: with a size of 10, a name of 9 characters fits and one of 10
  // is refused.
  if (length + 1 > static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
  std::memcpy(out, name, length + 1);
  return SQLITE_OK;
}

int randomness(sqlite3_vfs*, int bytes, char* out) {
  return fallback()->xRandomness(fallback(), bytes, out);
}
int sleepFor(sqlite3_vfs*, int microseconds) {
  return fallback()->xSleep(fallback(), microseconds);
}
int currentTime(sqlite3_vfs*, double* now) {
  return fallback()->xCurrentTime(fallback(), now);
}
int lastError(sqlite3_vfs*, int, char*) {
  return 0;
}

// Numbers the VFS names ("drav-history-1", then "drav-history-2"), so that several can be
// registered at once; atomic, so that two threads never draw the same number.
std::atomic<int> gVfsCount{0};

}  // namespace

HistoryVfs::HistoryVfs(FileSystem& fs)
    : fs_(fs), name_("drav-history-" + std::to_string(++gVfsCount)), vfs_(new sqlite3_vfs{}) {
  vfs_->iVersion = 1;
  vfs_->szOsFile = sizeof(SeamFile);
  vfs_->mxPathname = 1024;
  // SQLite keeps this pointer, so name_ must stay unchanged while the VFS is registered.
  vfs_->zName = name_.c_str();
  vfs_->pAppData = this;
  vfs_->xOpen = openFile;
  vfs_->xDelete = deleteFile;
  vfs_->xAccess = access;
  vfs_->xFullPathname = fullPathname;
  vfs_->xRandomness = randomness;
  vfs_->xSleep = sleepFor;
  vfs_->xCurrentTime = currentTime;
  vfs_->xGetLastError = lastError;
  // The 0 keeps it from becoming the default: otherwise fallback() would find this VFS, and
  // randomness would call itself without end.
  sqlite3_vfs_register(vfs_, 0);
}

HistoryVfs::~HistoryVfs() {
  sqlite3_vfs_unregister(vfs_);
  delete vfs_;
}

}  // namespace drav
