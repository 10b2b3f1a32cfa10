#pragma once
// The file engine: a file system over another that makes each unit of work all or nothing.
//
// Within a unit, every file is opened once and changes are held in memory (the unit's chunk).
// When the chunk is full they go out without a sync: a change within a file's first length goes
// into the journal as the whole page it leaves (the file itself is not touched), a change past it
// into the file (a rollback cuts it off). Committing a unit whose changes are all still held
// writes its whole journal at once (pages, added bytes, commit entry), syncs it once and renames
// it into place; a larger unit makes what it wrote before the commit last, then writes and syncs
// the commit entry. Then the changes go into their files, which last by one sync of the disk
// (one fsync when there is one file), and the journal is removed (unsynced: one that comes back
// only writes again what the files hold); a journal found at the next start with its commit entry
// is finished the same way, one without it undone (nothing changed in place, so only what was
// moved aside, made or grown is put right). A change
// made outside any unit is a unit of its own, synced before the call returns, so a save on a
// screen is on disk before the screen moves on.
//
// Reads see the unit's own changes, from memory and from the journal. Moving aside and renaming
// happen at once, each after its journal entry is synced, except a file the unit made renamed
// over one that stood: that rename waits for the commit, which names it. A file the unit makes
// waits (its changes held) for the next sync of the journal, so the files a unit makes cost one
// sync together (none when they wait until the commit). A unit creates or replaces only a few
// files.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/data/io_counts.h"
#include "common/data/journal.h"
#include "common/platform/file_system.h"

namespace drav {

// The sizes the engine works in. Small ones in tests bring every edge of a chunk, a block and a
// journal read to a small installation.
struct EngineSizes {
  std::size_t chunk = 256u << 10;            // bytes of changes held before they are written out
  std::size_t directWrite = 64 * 1024;       // a write this large needing nothing saved goes out
  std::size_t journalReadBlock = 64 * 1024;  // how much of the journal a recovery reads at a time
};

class JournaledFileSystem : public FileSystem {
 public:
  explicit JournaledFileSystem(FileSystem& inner, std::string journalPath = kJournalFileName);
  ~JournaledFileSystem() override;
  JournaledFileSystem(const JournaledFileSystem&) = delete;
  JournaledFileSystem& operator=(const JournaledFileSystem&) = delete;

  std::unique_ptr<FileHandle> open(const std::string& path, OpenMode mode) override;
  bool exists(const std::string& path) override;
  bool remove(const std::string& path) override;
  bool rename(const std::string& from, const std::string& to) override;
  std::vector<std::string> list(const std::string& folder) override;
  std::string canonicalPath(const std::string& path) override;
  bool syncFolder(const std::string& folder) override { return inner_.syncFolder(folder); }
  bool syncFileSystem(const std::string& path) override { return inner_.syncFileSystem(path); }
  // Folders are made at once and stay, even when the unit that made them is rolled back.
  bool makeFolders(const std::string& path) override { return inner_.makeFolders(path); }

  // Why a change failed: the engine's own failures are those of the file system below it.
  FileFailure lastError() const override { return inner_.lastError(); }

  // Units nest: an inner unit joins the outer one, and a rollback anywhere undoes the whole.
  bool beginUnit(const std::string& runName) override;
  bool commitUnit() override;
  void rollbackUnit() override;

  bool inUnit() const { return depth_ > 0; }
  // What the engine has asked of the disk (its journal, its files, their syncs) so far.
  const IoCounts& ioCounts() const { return counted_.counts(); }
  void resetIoCounts() { counted_.reset(); }
  // Bytes of changes held before they are written out.
  void setChunkBytes(std::size_t bytes) { sizes_.chunk = bytes; }
  void setSizes(const EngineSizes& sizes) { sizes_ = sizes; }
  const EngineSizes& sizes() const { return sizes_; }

  struct FileState;  // one file the engine has open

 private:
  friend class EngineHandle;
  FileState& stateFor(const std::string& canonical);
  bool ensureOpen(FileState& state, bool forWriting);
  void release(FileState& state);

  std::size_t read(FileState& state, std::int64_t offset, std::span<char> buffer);
  bool write(FileState& state, std::int64_t offset, std::string_view bytes);
  bool writeDirect(FileState& state, std::int64_t offset, std::string_view bytes);
  bool truncate(FileState& state, std::int64_t size);
  std::int64_t size(FileState& state);

  // Journal work.
  bool touch(FileState& state, bool existedAtStart);
  void makeLater(FileState& state);
  void makePendingFiles();
  void nameOpenFiles();
  bool moveAside(FileState& state);
  bool replacesLater(FileState& made, FileState& stood);
  bool renameNow(FileState& state);
  bool journalNow(const JournalEntry& entry);
  void journalLater(const JournalEntry& entry);
  // Writes and syncs the entries waiting (and the seal, even with none when `evenEmpty`).
  bool writeJournal(bool evenEmpty = false);
  bool makeJournal();
  bool appendToJournal();
  bool ensureJournal();
  bool writePending();
  bool syncLengthFirst(FileState& state);
  void markLengthsSynced();
  // Writes out every change held (pages into the journal, growth into the files); `seal` syncs
  // the journal after. Without `makeFiles`, files waiting to be made keep theirs.
  bool checkpoint(bool seal = true, bool makeFiles = true);
  bool writeOut(FileState& state);
  bool writeShadowPages(FileState& state);
  void journalAdded(FileState& state, std::int64_t from, std::string_view bytes);
  void readShadow(FileState& state, std::int64_t offset, std::span<char> buffer);
  bool applyShadows(const std::set<std::string>& renamed);
  bool makeDurable(const std::vector<FileState*>& files, const std::set<std::string>& folders);
  bool replaceWithCut(FileState& state, std::int64_t size);
  void endUnit();
  Recovery rollBack();
  bool finishCommit();
  // A unit whose changes are all still held, in files it found: committed by one journal.
  bool commitWhole();
  void journalHeldChanges(FileState& state, std::string& journal);
  bool applyHeldChanges();

  CountingFileSystem counted_;
  FileSystem& inner_;  // the counted disk
  std::string journalPath_;
  std::string runName_;
  EngineSizes sizes_;
  std::map<std::string, std::unique_ptr<FileState>> files_;
  std::map<std::string, std::string> canonicalNames_;  // within a unit

  int depth_ = 0;
  bool doomed_ = false;  // a part of the unit failed or was rolled back
  std::uint64_t nonce_ = 0;
  std::uint16_t nextFileNumber_ = 1;
  std::unique_ptr<FileHandle> journal_;
  std::int64_t journalSize_ = 0;
  std::uint64_t sealSequence_ = 0;
  std::string journalBuffer_;
  std::size_t pendingBytes_ = 0;
  bool movedAny_ = false;
  bool committing_ = false;  // the commit's own checkpoint
};

}  // namespace drav
