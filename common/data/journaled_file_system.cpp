#include "common/data/journaled_file_system.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <random>
#include <set>

namespace drav {

namespace {

// What a held change costs beyond its bytes (its place in the map), counted against the chunk.
constexpr std::size_t kHeldOverhead = 96;

std::int64_t pageFloor(std::int64_t offset) {
  return offset / kJournalPageSize * kJournalPageSize;
}

// A unit's changes not yet written, by offset. They never overlap nor touch: each change held is
// merged with its neighbours.
using HeldChanges = std::map<std::int64_t, std::string>;

std::int64_t endOf(const HeldChanges::value_type& change) {
  return change.first + static_cast<std::int64_t>(change.second.size());
}

// The first change held that ends after `offset`; every change after it starts beyond `offset`.
HeldChanges::iterator firstEndingAfter(HeldChanges& held, std::int64_t offset) {
  auto it = held.upper_bound(offset);
  if (it != held.begin() && endOf(*std::prev(it)) > offset) --it;
  return it;
}

std::uint64_t freshNonce() {
  std::random_device device;
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ static_cast<std::uint64_t>(now);
}

}  // namespace

struct JournaledFileSystem::FileState {
  std::string path;  // canonical
  std::unique_ptr<FileHandle> inner;
  bool writable = false;
  int handles = 0;
  std::int64_t innerSize = 0;  // the length of the file on disk, kept in step with our writes

  // Within a unit.
  bool touched = false;
  std::uint16_t number = 0;
  bool existedAtStart = false;
  std::int64_t originalSize = 0;
  bool replaced = false;  // created or moved aside in this unit: nothing of it is saved page-wise
  std::string backup;     // where the file as it began lies
  // Pages below the first length as the unit leaves them, by page: where their bytes lie in the
  // journal. They reach the file only after the commit entry is synced.
  std::map<std::int64_t, std::int64_t> shadow;
  bool lengthSynced = false;  // its first length is in the synced journal (before appends)
  HeldChanges held;
  bool written = false;
  bool namesChanged = false;
  // Made by the unit and not yet on the disk: its changes are held until the next sync of the
  // journal, which covers its entry, so that the files a unit makes cost one sync together.
  bool pendingCreate = false;
  // Bytes past the first length that went into the journal with the commit, not yet into the
  // file: a file nothing of which reached the disk past its first length before the commit.
  HeldChanges grownAtCommit;
  // A file that stood, over which the unit renamed a file it made: the rename waits for the
  // commit (the commit entry names it), so this file stays untouched until then. Meanwhile its
  // bytes are the made file's, which lies under its own name `madeAt` (the journal's file
  // `madeNumber`), and that name is gone (its state's `renamedTo`).
  std::string madeAt;
  std::uint16_t madeNumber = 0;
  std::string renamedTo;

  std::int64_t heldEnd() const { return held.empty() ? 0 : endOf(*held.rbegin()); }
  bool savesPages() const { return touched && existedAtStart && !replaced; }
};

// The handle given to callers: every call goes to the engine, which holds the one real handle.
class EngineHandle : public FileHandle {
 public:
  EngineHandle(JournaledFileSystem& engine, JournaledFileSystem::FileState& state, bool writable)
      : engine_(engine), state_(state), writable_(writable) {}
  ~EngineHandle() override { engine_.release(state_); }
  EngineHandle(const EngineHandle&) = delete;
  EngineHandle& operator=(const EngineHandle&) = delete;

  std::int64_t size() override { return engine_.size(state_); }
  std::size_t readAt(std::int64_t offset, std::span<char> buffer) override {
    return engine_.read(state_, offset, buffer);
  }
  bool writeAt(std::int64_t offset, std::span<const char> bytes) override {
    return writable_ && engine_.write(state_, offset, std::string_view(bytes.data(), bytes.size()));
  }
  bool append(std::string_view bytes) override {
    return writable_ && engine_.write(state_, engine_.size(state_), bytes);
  }
  // Within a unit the commit syncs; outside one every change was synced as it was made.
  bool flush() override { return true; }
  bool truncate(std::int64_t size) override { return writable_ && engine_.truncate(state_, size); }

 private:
  JournaledFileSystem& engine_;
  JournaledFileSystem::FileState& state_;
  bool writable_;
};

JournaledFileSystem::JournaledFileSystem(FileSystem& inner, std::string journalPath)
    : counted_(inner), inner_(counted_), journalPath_(std::move(journalPath)) {}

JournaledFileSystem::~JournaledFileSystem() {
  if (inUnit()) {
    depth_ = 1;
    rollbackUnit();
  }
}

std::string JournaledFileSystem::canonicalPath(const std::string& path) {
  if (!inUnit()) return inner_.canonicalPath(path);
  auto known = canonicalNames_.find(path);
  if (known != canonicalNames_.end()) return known->second;
  std::string canonical = inner_.canonicalPath(path);
  // A file waiting to be made is found ignoring case, as it would be once made.
  if (!inner_.exists(canonical))
    for (const auto& [made, state] : files_)
      if (state->pendingCreate && made.size() == canonical.size() &&
          std::equal(made.begin(), made.end(), canonical.begin(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) ==
                   std::tolower(static_cast<unsigned char>(y));
          }))
        canonical = made;
  canonicalNames_.emplace(path, canonical);
  return canonical;
}

JournaledFileSystem::FileState& JournaledFileSystem::stateFor(const std::string& canonical) {
  auto& slot = files_[canonical];
  if (!slot) {
    slot = std::make_unique<FileState>();
    slot->path = canonical;
  }
  return *slot;
}

bool JournaledFileSystem::ensureOpen(FileState& state, bool forWriting) {
  // A name a made file was renamed from is gone, even while its bytes still lie under it.
  if (!state.renamedTo.empty()) return false;
  // A file waiting to be made is made now, with every other, after a sync of the journal.
  if (state.pendingCreate && (!writeJournal(true) || state.pendingCreate || doomed_)) return false;
  if (state.inner && (state.writable || !forWriting)) return true;
  std::unique_ptr<FileHandle> handle;
  bool writable = false;
  if (forWriting) {
    handle = inner_.open(state.path, OpenMode::Update);
    writable = handle != nullptr;
  }
  if (!handle && !state.inner) handle = inner_.open(state.path, OpenMode::Read);
  if (!handle) return state.inner != nullptr && !forWriting;
  state.inner = std::move(handle);
  state.writable = writable;
  state.innerSize = state.inner->size();
  return true;
}

void JournaledFileSystem::release(FileState& state) {
  if (--state.handles > 0 || state.touched || inUnit()) return;
  files_.erase(state.path);
}

std::unique_ptr<FileHandle> JournaledFileSystem::open(const std::string& path, OpenMode mode) {
  const std::string canonical = canonicalPath(path);
  if (canonical.empty()) return nullptr;
  // A unit that has failed changes nothing more: it is only waiting to be rolled back.
  const bool changesNames =
      mode == OpenMode::Truncate || mode == OpenMode::ReadWrite || mode == OpenMode::Append;
  if (doomed_ && changesNames && !(mode != OpenMode::Truncate && exists(canonical))) return nullptr;
  FileState& state = stateFor(canonical);
  // A rename kept for the commit is made now when its name is opened anew or the name it left.
  const bool settles =
      !state.renamedTo.empty() || (!state.madeAt.empty() && mode == OpenMode::Truncate);
  if (settles && !renameNow(state)) return nullptr;
  bool ok = false;
  switch (mode) {
    case OpenMode::Read:
      ok = state.pendingCreate || ensureOpen(state, inUnit());
      break;
    case OpenMode::Update:
      ok = state.pendingCreate || (ensureOpen(state, true) && state.writable);
      break;
    case OpenMode::ReadWrite:
    case OpenMode::Append:
      if (state.pendingCreate) {
        ok = true;
      } else if (ensureOpen(state, true)) {
        ok = state.writable;
      } else if (!inner_.exists(canonical)) {
        // A new file: the journal learns of it before it exists, so a rollback removes it.
        if (inUnit()) {
          ok = touch(state, false);
          if (ok) makeLater(state);
          break;
        }
        state.inner = inner_.open(canonical, OpenMode::ReadWrite);
        state.writable = ok = state.inner != nullptr;
        state.innerSize = 0;
        state.namesChanged = true;
      }
      break;
    case OpenMode::Truncate: {
      const bool present = state.inner != nullptr || inner_.exists(canonical);
      if (inUnit()) {
        if (present && !state.replaced) {
          if (!ensureOpen(state, false) || !touch(state, true) || !moveAside(state)) break;
        } else if (!present) {
          ok = touch(state, false);
          if (ok) makeLater(state);
          break;
        }
        state.replaced = true;
      }
      state.held.clear();
      state.inner.reset();
      state.inner = inner_.open(canonical, OpenMode::Truncate);
      state.writable = ok = state.inner != nullptr;
      state.innerSize = 0;
      state.namesChanged = true;
      break;
    }
  }
  if (!ok) {
    ++state.handles;
    release(state);
    return nullptr;
  }
  ++state.handles;
  return std::make_unique<EngineHandle>(*this, state, mode != OpenMode::Read);
}

bool JournaledFileSystem::exists(const std::string& path) {
  const std::string canonical = canonicalPath(path);
  auto known = files_.find(canonical);
  if (known != files_.end() && (known->second->inner || known->second->pendingCreate)) return true;
  if (known != files_.end() && !known->second->renamedTo.empty()) return false;
  return inner_.exists(canonical);
}

bool JournaledFileSystem::remove(const std::string& path) {
  const std::string canonical = canonicalPath(path);
  if (doomed_ || !exists(canonical)) return false;
  FileState& state = stateFor(canonical);
  ++state.handles;  // kept while we work on it
  bool ok;
  if (!renameNow(state)) {
    ok = false;
  } else if (inUnit() && !state.replaced) {
    ok = ensureOpen(state, false) && touch(state, true) && moveAside(state);
  } else if (state.pendingCreate) {
    state.held.clear();  // never made: nothing to remove
    state.pendingCreate = false;
    ok = true;
  } else {
    state.inner.reset();
    state.held.clear();
    ok = inner_.remove(canonical);
    state.namesChanged = true;
    state.written = false;
  }
  if (!ok && inUnit()) doomed_ = true;
  release(state);
  return ok;
}

bool JournaledFileSystem::rename(const std::string& from, const std::string& to) {
  const std::string source = canonicalPath(from);
  const std::string target = canonicalPath(to);
  if (doomed_ || !exists(source)) return false;
  if (!inUnit()) {
    if (files_.count(source)) files_[source]->inner.reset();
    if (files_.count(target)) files_[target]->inner.reset();
    return inner_.rename(source, target);
  }
  FileState& a = stateFor(source);
  FileState& b = stateFor(target);
  ++a.handles;
  ++b.handles;
  if (!renameNow(a) || !renameNow(b)) {
    release(a);
    release(b);
    return false;
  }
  if (source != target && replacesLater(a, b)) {
    release(a);
    release(b);
    return !doomed_;
  }
  // The file that stands under the new name, as it began, is kept aside for a rollback. That
  // comes before a file waiting to be made under the old name is made: the one sync of the
  // journal covers both.
  const bool targetPresent = b.inner != nullptr || inner_.exists(target);
  bool ok = checkpoint(false, false);
  if (ok && targetPresent && !b.replaced)
    ok = ensureOpen(b, false) && touch(b, true) && moveAside(b);
  if (b.pendingCreate) {
    b.held.clear();  // replaced before it was made
    b.pendingCreate = false;
  }
  ok = ok && checkpoint(false) && ensureOpen(a, false) && (a.touched || touch(a, true));
  // A name made by the rename is known to the synced journal before it is made.
  if (ok && !targetPresent) ok = touch(b, false) && writeJournal(true);
  if (ok && a.savesPages()) {
    // A file that began the unit under the old name is kept aside too, and its bytes copied.
    std::string bytes(static_cast<std::size_t>(size(a)), '\0');
    bytes.resize(read(a, 0, std::span<char>(bytes.data(), bytes.size())));
    ok = moveAside(a);
    auto copy = ok ? inner_.open(source, OpenMode::Truncate) : nullptr;
    ok = copy && copy->writeAt(0, std::span<const char>(bytes.data(), bytes.size()));
  }
  a.inner.reset();
  b.inner.reset();
  // Not synced here: the commit's folder sync makes the new name last, before the commit entry.
  ok = ok && inner_.renameUnsynced(source, target);
  b.replaced = true;
  // The bytes now under the new name are synced at commit (a copy made above is written too).
  b.written = a.written || b.written || a.savesPages();
  a.written = false;
  a.namesChanged = b.namesChanged = true;
  if (!ok) doomed_ = true;
  release(a);
  release(b);
  return ok;
}

std::vector<std::string> JournaledFileSystem::list(const std::string& folder) {
  for (auto& [path, state] : files_)
    if (!state->madeAt.empty()) renameNow(*state);  // listed under their new names
  bool pending = false;
  for (auto& [path, state] : files_) pending = pending || state->pendingCreate;
  if (pending) writeJournal(true);  // files waiting to be made are listed once made
  return inner_.list(folder);
}

// A file the unit made, renamed over one that stood: done without moving the file that stood
// aside, which would cost a sync of the journal and one of the folder before the rename.
// - A small file whose bytes are all still held (a table written whole and renamed into place)
//   becomes changes of the file that stands, where it is, when it covers it whole: nothing is
//   made, moved or renamed.
// - One already on the disk is renamed only after the commit entry, which names it and its
//   identity: until then the file that stood is untouched (a rollback only removes the made
//   file), and its name reads and writes the made one.
// False when neither fits: the rename is made at once.
bool JournaledFileSystem::replacesLater(FileState& a, FileState& b) {
  if (!inUnit() || doomed_ || !a.touched || a.existedAtStart || !a.backup.empty()) return false;
  // A rename that cannot fail after the commit: within one folder.
  if (folderOf(a.path) != folderOf(b.path)) return false;
  const bool stood = !b.replaced && b.backup.empty() && !b.pendingCreate &&
                     (b.inner != nullptr || inner_.exists(b.path)) && ensureOpen(b, true) &&
                     b.writable;
  if (!stood) return false;
  if (a.pendingCreate) {
    if (size(a) < size(b)) return false;
    std::string bytes(static_cast<std::size_t>(size(a)), '\0');
    bytes.resize(read(a, 0, std::span<char>(bytes.data(), bytes.size())));
    a.held.clear();
    a.pendingCreate = false;
    a.namesChanged = false;
    if (!write(b, 0, bytes)) doomed_ = true;
    return true;
  }
  if (!b.shadow.empty() || b.written || !ensureOpen(a, true) || !a.writable ||
      !inner_.identity(a.path).known() || !touch(b, true))
    return false;
  b.inner = std::move(a.inner);
  b.writable = true;
  b.innerSize = a.innerSize;
  b.held = std::move(a.held);
  b.written = a.written;
  b.replaced = true;  // nothing of it is saved page-wise: it is the made file
  b.lengthSynced = true;
  b.madeAt = a.path;
  b.madeNumber = a.number;
  b.namesChanged = a.namesChanged = true;
  a.held.clear();
  a.written = false;
  a.innerSize = 0;
  a.renamedTo = b.path;
  return true;
}

// A rename kept for the commit, made now after all, the way any rename over a file is made: the
// file that stood is moved aside first. Nothing to do for a file with none kept.
bool JournaledFileSystem::renameNow(FileState& state) {
  if (!state.renamedTo.empty()) return renameNow(*files_.at(state.renamedTo));
  if (state.madeAt.empty()) return true;
  FileState& made = *files_.at(state.madeAt);
  std::unique_ptr<FileHandle> handle = std::move(state.inner);
  HeldChanges held = std::move(state.held);
  const std::int64_t size = state.innerSize;
  const bool written = state.written;
  state.madeAt.clear();
  made.renamedTo.clear();
  state.replaced = false;
  state.held.clear();
  if (!moveAside(state) || !inner_.renameUnsynced(made.path, state.path)) {
    doomed_ = true;
    return false;
  }
  state.inner = std::move(handle);
  state.writable = true;
  state.innerSize = size;
  state.held = std::move(held);
  state.written = written;
  state.namesChanged = true;
  return true;
}

// ---- reading and writing ----

std::int64_t JournaledFileSystem::size(FileState& state) {
  if (!state.inner && !state.pendingCreate && !ensureOpen(state, false)) return 0;
  return std::max(state.innerSize, state.heldEnd());
}

std::size_t JournaledFileSystem::read(FileState& state, std::int64_t offset,
                                      std::span<char> buffer) {
  if (offset < 0) return 0;
  const std::int64_t total = size(state);
  if (offset >= total || (!state.inner && !state.pendingCreate)) return 0;
  const auto count = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), total - offset));
  const std::int64_t end = offset + static_cast<std::int64_t>(count);

  // Changes held that cover the whole request need no read at all.
  const auto first = firstEndingAfter(state.held, offset);
  if (first != state.held.end() && first->first <= offset && endOf(*first) >= end) {
    std::memcpy(buffer.data(), first->second.data() + (offset - first->first), count);
    return count;
  }
  std::size_t got = 0;
  if (offset < state.innerSize) {
    const auto onDisk = static_cast<std::size_t>(std::min(end, state.innerSize) - offset);
    got = state.inner->readAt(offset, buffer.subspan(0, onDisk));
  }
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got),
            buffer.begin() + static_cast<std::ptrdiff_t>(count), '\0');
  readShadow(state, offset, buffer.subspan(0, count));
  for (auto it = first; it != state.held.end() && it->first < end; ++it) {
    const std::int64_t from = std::max(offset, it->first);
    const std::int64_t to = std::min(end, endOf(*it));
    if (from < to)
      std::memcpy(buffer.data() + (from - offset), it->second.data() + (from - it->first),
                  static_cast<std::size_t>(to - from));
  }
  return count;
}

namespace {

// Adds a change to those held, merging it with every change it overlaps or touches.
void hold(HeldChanges& held, std::int64_t start, std::string_view bytes) {
  const std::int64_t end = start + static_cast<std::int64_t>(bytes.size());
  // The first change that overlaps or touches the new one: it ends at `start` or after.
  auto it = firstEndingAfter(held, start - 1);
  if (it == held.end() || it->first > end) {
    held.emplace_hint(it, start, std::string(bytes));
    return;
  }
  auto next = std::next(it);
  if (it->first <= start && (next == held.end() || next->first > end)) {
    // The common cases, a record rewritten or appended: changed where it is held.
    std::string& block = it->second;
    const auto at = static_cast<std::size_t>(start - it->first);
    if (at + bytes.size() > block.size()) block.resize(at + bytes.size());
    std::memcpy(block.data() + at, bytes.data(), bytes.size());
    return;
  }
  const std::int64_t mergedStart = std::min(start, it->first);
  std::int64_t mergedEnd = end;
  auto last = it;
  for (; last != held.end() && last->first <= end; ++last)
    mergedEnd = std::max(mergedEnd, endOf(*last));
  std::string merged(static_cast<std::size_t>(mergedEnd - mergedStart), '\0');
  for (auto j = it; j != last; ++j)
    std::memcpy(merged.data() + (j->first - mergedStart), j->second.data(), j->second.size());
  std::memcpy(merged.data() + (start - mergedStart), bytes.data(), bytes.size());
  held.erase(it, last);
  held.emplace(mergedStart, std::move(merged));
}

}  // namespace

bool JournaledFileSystem::write(FileState& state, std::int64_t offset, std::string_view bytes) {
  if (offset < 0) return false;
  if (!inUnit()) {
    // A change on its own is a unit of its own.
    if (!beginUnit("a change")) return false;
    const bool written = write(state, offset, bytes);
    return commitUnit() && written;
  }
  if (doomed_ || !(state.pendingCreate || ensureOpen(state, true)) || !state.writable ||
      !touch(state, true))
    return false;
  if (bytes.empty()) return true;
  if (bytes.size() >= sizes_.directWrite && writeDirect(state, offset, bytes)) return true;
  if (doomed_) return false;
  hold(state.held, offset, bytes);
  pendingBytes_ += bytes.size() + kHeldOverhead;
  return pendingBytes_ < sizes_.chunk || checkpoint(false);
}

// A large write over nothing the journal must save goes out at once, once the journal knows the
// file's first length. False (and nothing done) when the write must be held after all.
bool JournaledFileSystem::writeDirect(FileState& state, std::int64_t offset,
                                      std::string_view bytes) {
  if (state.savesPages() && offset < state.originalSize) return false;
  if (state.pendingCreate && !ensureOpen(state, true)) return false;
  const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size());
  const auto overlap = firstEndingAfter(state.held, offset);
  if (overlap != state.held.end() && overlap->first < end) return false;
  if (!syncLengthFirst(state)) return false;
  if (!state.inner->writeAt(offset, std::span<const char>(bytes.data(), bytes.size()))) {
    doomed_ = true;
    return false;
  }
  state.innerSize = std::max(state.innerSize, end);
  state.written = true;
  return true;
}

bool JournaledFileSystem::truncate(FileState& state, std::int64_t size) {
  if (size < 0) return false;
  if (!inUnit()) {
    if (!beginUnit("a change")) return false;
    const bool cut = truncate(state, size);
    return commitUnit() && cut;
  }
  if (doomed_ || !ensureOpen(state, true) || !state.writable || !touch(state, true) ||
      !checkpoint(false))
    return false;
  if (state.savesPages()) return replaceWithCut(state, size);
  if (!state.inner->truncate(size)) {
    doomed_ = true;
    return false;
  }
  state.innerSize = size;
  state.written = true;
  return true;
}

// A file the unit cuts shorter than it began is replaced: the file as it began is moved aside
// and the part that stays is written anew, so that nothing of it changes in place before the
// commit. Runs cut a file only to repair it.
bool JournaledFileSystem::replaceWithCut(FileState& state, std::int64_t size) {
  std::string bytes(static_cast<std::size_t>(std::min(size, this->size(state))), '\0');
  bytes.resize(read(state, 0, std::span<char>(bytes.data(), bytes.size())));
  if (!moveAside(state)) return false;
  state.inner = inner_.open(state.path, OpenMode::Truncate);
  state.writable = state.inner != nullptr;
  if (!state.inner || !state.inner->writeAt(0, std::span<const char>(bytes.data(), bytes.size()))) {
    doomed_ = true;
    return false;
  }
  state.innerSize = static_cast<std::int64_t>(bytes.size());
  state.written = true;
  return true;
}

// ---- the journal ----

bool JournaledFileSystem::touch(FileState& state, bool existedAtStart) {
  if (state.touched) return true;
  state.touched = true;
  state.number = nextFileNumber_++;
  state.existedAtStart = existedAtStart;
  state.originalSize = existedAtStart ? state.innerSize : 0;
  state.replaced = !existedAtStart;
  state.shadow.clear();
  state.lengthSynced = !existedAtStart;
  JournalEntry entry{JournalEntryType::File, state.number,
                     static_cast<std::uint64_t>(state.originalSize), existedAtStart, state.path,
                     existedAtStart ? inner_.identity(state.path) : FileIdentity{}};
  // A file changed in place need only be known before its first change is written, and a file
  // to be made before it exists: the next sync of the journal covers both (a file made waits
  // for it, makeLater).
  journalLater(entry);
  return true;
}

void JournaledFileSystem::makeLater(FileState& state) {
  state.held.clear();
  state.inner.reset();
  state.pendingCreate = true;
  state.replaced = true;
  state.writable = true;
  state.innerSize = 0;
  state.namesChanged = true;
}

// Once the journal that names them is synced, the files waiting to be made are made.
void JournaledFileSystem::makePendingFiles() {
  for (auto& [path, state] : files_) {
    if (!state->pendingCreate) continue;
    state->pendingCreate = false;
    state->inner = inner_.open(path, OpenMode::Truncate);
    state->innerSize = 0;
    if (!state->inner) doomed_ = true;
  }
}

bool JournaledFileSystem::moveAside(FileState& state) {
  state.backup = state.path + kBackupSuffix;
  if (!removeIfPresent(inner_, state.backup)) return false;
  if (!journalNow({JournalEntryType::Moved, state.number, 0, false, state.backup, {}})) return false;
  state.inner.reset();
  state.held.clear();
  state.shadow.clear();
  // The Moved entry is synced before this rename is made, so a cut-short run always finds it.
  // The rename itself is synced too: a name the unit puts in the file's place later may go
  // unsynced, and a disk that kept that one and not this would have lost the file as it began.
  if (!inner_.rename(state.path, state.backup)) {
    doomed_ = true;
    return false;
  }
  state.replaced = true;
  state.namesChanged = true;
  state.written = false;
  state.innerSize = 0;
  movedAny_ = true;
  return true;
}

void JournaledFileSystem::journalLater(const JournalEntry& entry) {
  journalBuffer_ += encodeJournalEntry(nonce_, entry);
}

bool JournaledFileSystem::journalNow(const JournalEntry& entry) {
  journalLater(entry);
  return writeJournal();
}

// Every file open for writing that the unit has not changed yet is named in the journal, with
// its length, by the sync about to be made: one that grows later then needs no sync of the
// journal of its own first (syncLengthFirst). A file named and left unchanged costs nothing.
void JournaledFileSystem::nameOpenFiles() {
  if (!inUnit()) return;
  for (auto& [path, state] : files_)
    if (state->inner && state->writable && !state->touched && !state->pendingCreate)
      touch(*state, true);
}

bool JournaledFileSystem::writeJournal(bool evenEmpty) {
  if (doomed_) return false;
  if (journalBuffer_.empty() && !(evenEmpty && journal_)) return true;
  nameOpenFiles();
  const bool ok = journal_ ? appendToJournal() : makeJournal();
  journalBuffer_.clear();
  if (ok) markLengthsSynced();
  if (!ok) doomed_ = true;  // what reached the journal is sealed entries or a tail it ignores
  return ok;
}

// The first entries go into a journal made whole under a passing name and then renamed into
// place: a DRAV.JNL is never seen without its header and its first seal.
bool JournaledFileSystem::makeJournal() {
  const std::string fresh = journalPath_ + kNewJournalSuffix;
  journal_ = inner_.open(fresh, OpenMode::Truncate);
  if (!journal_) return false;
  const std::string header = encodeJournalHeader(nonce_, runName_, inner_.identity(folderOf(journalPath_)));
  journalBuffer_.insert(0, header);
  journalSize_ = static_cast<std::int64_t>(journalBuffer_.size());
  sealSequence_ = 1;
  const std::string seal = encodeJournalSeal(nonce_, sealSequence_, static_cast<std::uint64_t>(journalSize_));
  journalBuffer_.replace(static_cast<std::size_t>(journalSealOffset(sealSequence_)), seal.size(), seal);
  return journal_->writeAt(0, std::span<const char>(journalBuffer_.data(), journalBuffer_.size())) &&
         journal_->flush() && inner_.renameUnsynced(fresh, journalPath_) &&
         inner_.syncFolder(folderOf(journalPath_));
}

// Later entries go after the last, and the seal slot not holding the newest seal then says how
// far the journal reaches; both are synced before any file changes after them.
bool JournaledFileSystem::appendToJournal() {
  const std::int64_t at = journalSize_;
  journalSize_ += static_cast<std::int64_t>(journalBuffer_.size());
  ++sealSequence_;
  const std::string seal = encodeJournalSeal(nonce_, sealSequence_, static_cast<std::uint64_t>(journalSize_));
  return journal_->writeAt(at, std::span<const char>(journalBuffer_.data(), journalBuffer_.size())) &&
         journal_->writeAt(journalSealOffset(sealSequence_), std::span<const char>(seal.data(), seal.size())) &&
         journal_->flush();
}

bool JournaledFileSystem::checkpoint(bool seal, bool makeFiles) {
  if (doomed_) return false;
  for (auto& [path, state] : files_) {
    if (state->pendingCreate && !makeFiles) continue;
    if (!state->held.empty() && !writeOut(*state)) {
      doomed_ = true;
      return false;
    }
  }
  pendingBytes_ = 0;
  return seal ? writeJournal() : writePending();
}

// The journal is made before the first page of a unit goes into it.
bool JournaledFileSystem::ensureJournal() {
  if (journal_) return true;
  if (doomed_) return false;
  nameOpenFiles();
  const bool ok = makeJournal();
  journalBuffer_.clear();
  if (ok) markLengthsSynced();
  if (!ok) doomed_ = true;
  return ok;
}

// Entries waiting go after the last, neither sealed nor synced: what they say is needed only
// once the commit entry, written and synced after them, covers them.
bool JournaledFileSystem::writePending() {
  if (journalBuffer_.empty()) return true;
  if (!journal_) return ensureJournal();
  const bool ok = journal_->writeAt(journalSize_, std::span<const char>(journalBuffer_.data(),
                                                                       journalBuffer_.size()));
  journalSize_ += static_cast<std::int64_t>(journalBuffer_.size());
  journalBuffer_.clear();
  if (!ok) doomed_ = true;
  return ok;
}

// Before a file grows past its first length, the journal that holds that length is synced: a
// rollback cuts the file back to it.
bool JournaledFileSystem::syncLengthFirst(FileState& state) {
  if (state.lengthSynced) return true;
  if (!ensureJournal()) return false;
  return state.lengthSynced || writeJournal(true);
}

void JournaledFileSystem::markLengthsSynced() {
  for (auto& [path, state] : files_)
    if (state->touched) state->lengthSynced = true;
  makePendingFiles();
}

void JournaledFileSystem::readShadow(FileState& state, std::int64_t offset,
                                     std::span<char> buffer) {
  if (state.shadow.empty() || !journal_) return;
  const std::int64_t end = offset + static_cast<std::int64_t>(buffer.size());
  for (auto it = state.shadow.lower_bound(pageFloor(offset));
       it != state.shadow.end() && it->first < end; ++it) {
    const std::int64_t pageEnd = std::min(it->first + kJournalPageSize, state.originalSize);
    const std::int64_t from = std::max(offset, it->first);
    const std::int64_t to = std::min(end, pageEnd);
    if (from < to)
      journal_->readAt(it->second + (from - it->first),
                       buffer.subspan(static_cast<std::size_t>(from - offset),
                                      static_cast<std::size_t>(to - from)));
  }
}

// The file's held changes go out: those below its first length as whole pages into the journal
// (the page as it stands, with the changes laid over it), those past it straight into the file.
bool JournaledFileSystem::writeOut(FileState& state) {
  if (!ensureOpen(state, true) || !state.writable) return false;
  if (!state.savesPages()) {
    // Nothing of a new or replaced file is saved: its changes go out as they are held (the
    // journal already knows how to undo the file as a whole).
    for (const auto& [offset, bytes] : state.held) {
      if (!state.inner->writeAt(offset, std::span<const char>(bytes.data(), bytes.size())))
        return false;
      state.innerSize = std::max(state.innerSize, offset + static_cast<std::int64_t>(bytes.size()));
    }
    state.written = true;
    state.held.clear();
    return true;
  }
  if (!writeShadowPages(state)) return false;
  // What lies past the first length needs nothing saved: a rollback cuts it off.
  for (const auto& [offset, bytes] : state.held) {
    const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size());
    if (end <= state.originalSize) continue;
    const std::int64_t from = std::max(offset, state.originalSize);
    if (committing_ && !state.written) {
      // At the commit, a file still whole past its first length takes its added bytes from the
      // journal after the commit entry, as it takes its pages: its length needs no sync of its
      // own first, and the file is synced once, after the commit.
      journalAdded(state, from, std::string_view(bytes).substr(static_cast<std::size_t>(from - offset)));
      continue;
    }
    if (!syncLengthFirst(state) ||
        !state.inner->writeAt(from, std::span<const char>(bytes.data() + (from - offset),
                                                          static_cast<std::size_t>(end - from))))
      return false;
    state.innerSize = std::max(state.innerSize, end);
    state.written = true;
  }
  state.held.clear();
  return true;
}

void JournaledFileSystem::journalAdded(FileState& state, std::int64_t from, std::string_view bytes) {
  constexpr std::size_t kPiece = 64 * 1024;  // well inside an entry's limit
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const std::string piece(bytes.substr(at, kPiece));
    const std::int64_t offset = from + static_cast<std::int64_t>(at);
    journalBuffer_ += encodeJournalEntry(
        nonce_, {JournalEntryType::Grown, state.number, static_cast<std::uint64_t>(offset), false,
                 piece, {}});
    state.grownAtCommit[offset] = piece;
  }
}

bool JournaledFileSystem::writeShadowPages(FileState& state) {
  std::string entries;
  std::vector<std::pair<std::int64_t, std::size_t>> placed;  // page, where its bytes begin
  auto flush = [&]() {
    if (entries.empty()) return true;
    if (!ensureJournal() || !writePending()) return false;
    if (!journal_->writeAt(journalSize_, std::span<const char>(entries.data(), entries.size()))) {
      doomed_ = true;
      return false;
    }
    for (const auto& [page, at] : placed)
      state.shadow[page] = journalSize_ + static_cast<std::int64_t>(at);
    journalSize_ += static_cast<std::int64_t>(entries.size());
    entries.clear();
    placed.clear();
    return true;
  };
  std::string image;
  std::int64_t last = -1;
  for (auto it = state.held.begin(); it != state.held.end(); ++it) {
    const std::int64_t end = std::min(endOf(*it), state.originalSize);
    for (std::int64_t page = pageFloor(it->first); page < end; page += kJournalPageSize) {
      if (page <= last) continue;  // laid out with the change before
      last = page;
      image.assign(static_cast<std::size_t>(std::min(kJournalPageSize, state.originalSize - page)),
                   '\0');
      read(state, page, std::span<char>(image.data(), image.size()));
      const std::string entry = encodeJournalEntry(
          nonce_, {JournalEntryType::Page, state.number, static_cast<std::uint64_t>(page), false,
                   image, {}});
      placed.emplace_back(page, entries.size() + entry.size() - 4 - image.size());
      entries += entry;
      if (entries.size() >= sizes_.chunk && !flush()) return false;
    }
  }
  return flush();
}

// Once the commit entry is synced, the pages the unit left in the journal go into their files,
// each run of neighbouring pages in one write, and the files are synced.
bool JournaledFileSystem::applyShadows(const std::set<std::string>& renamed) {
  std::string run, page;
  std::vector<FileState*> changed;
  for (auto& [path, statePointer] : files_) {
    FileState& state = *statePointer;
    if (state.shadow.empty() && state.grownAtCommit.empty()) continue;
    if (!ensureOpen(state, true) || !state.writable) return false;
    std::int64_t runStart = -1;
    auto writeRun = [&]() {
      const bool ok = run.empty() ||
                      state.inner->writeAt(runStart, std::span<const char>(run.data(), run.size()));
      run.clear();
      return ok;
    };
    for (const auto& [at, inJournal] : state.shadow) {
      page.resize(static_cast<std::size_t>(std::min(kJournalPageSize, state.originalSize - at)));
      if (journal_->readAt(inJournal, std::span<char>(page.data(), page.size())) != page.size())
        return false;
      if (runStart + static_cast<std::int64_t>(run.size()) != at ||
          run.size() >= static_cast<std::size_t>(sizes_.chunk)) {
        if (!writeRun()) return false;
        runStart = at;
      }
      run += page;
    }
    if (!writeRun()) return false;
    for (const auto& [offset, bytes] : state.grownAtCommit) {
      if (!state.inner->writeAt(offset, std::span<const char>(bytes.data(), bytes.size())))
        return false;
      state.innerSize = std::max(state.innerSize, offset + static_cast<std::int64_t>(bytes.size()));
    }
    changed.push_back(&state);
  }
  return makeDurable(changed, renamed);
}

// Makes what reached `files` and the names changed in `folders` last across a crash. One file
// or folder alone is synced on its own. More are made to last by one sync of the disk the
// journal is on (syncfs) in place of one fsync each: a unit changing five files then waits for
// one flush of the disk instead of five. The cost is that syncfs also waits for whatever else is
// being written to that disk (another program's files), so a unit of one file keeps its fsync.
// A file or folder on another disk keeps its own sync.
bool JournaledFileSystem::makeDurable(const std::vector<FileState*>& files,
                                      const std::set<std::string>& folders) {
  std::vector<FileState*> alone = files;
  std::set<std::string> foldersAlone = folders;
  const std::string home = folderOf(journalPath_);
  const FileIdentity disk = inner_.identity(home);
  if (files.size() + folders.size() > 1 && disk.known()) {
    auto onDisk = [&](const std::string& path) {
      const FileIdentity found = inner_.identity(path);
      return found.known() && found.device == disk.device;
    };
    std::erase_if(alone, [&](FileState* state) { return onDisk(state->path); });
    std::erase_if(foldersAlone, [&](const std::string& folder) { return onDisk(folder); });
    const bool shared = alone.size() < files.size() || foldersAlone.size() < folders.size();
    if (shared && !inner_.syncFileSystem(home)) return false;
  }
  for (FileState* state : alone)
    if (!(ensureOpen(*state, false) && state->inner->flush())) return false;
  for (const std::string& folder : foldersAlone)
    if (!inner_.syncFolder(folder)) return false;
  return true;
}

// ---- units ----

bool JournaledFileSystem::beginUnit(const std::string& runName) {
  if (depth_++ > 0) return true;
  runName_ = runName;
  doomed_ = false;
  nonce_ = freshNonce();
  nextFileNumber_ = 1;
  // A journal left by a run cut short is put right before anything else changes; one that
  // cannot be trusted, or kept aside, lets no unit begin.
  const Recovery recovered = recoverFromJournal(inner_, journalPath_, {sizes_.journalReadBlock}).outcome;
  if (recovered == Recovery::Failed || recovered == Recovery::Refused) {
    depth_ = 0;
    return false;
  }
  return true;
}

bool JournaledFileSystem::commitUnit() {
  if (depth_ == 0) return false;
  if (--depth_ > 0) return !doomed_;
  depth_ = 1;  // still in the unit while it is written out
  if (doomed_ || !finishCommit()) {
    // A commit entry written but not synced still commits: the journal says so.
    return rollBack() == Recovery::Completed;
  }
  endUnit();
  return true;
}

bool JournaledFileSystem::finishCommit() {
  // Files still waiting to be made hold all their bytes: they go into the journal with the commit
  // and are made after it, as the bytes a file grows by do, so that making them costs no sync of
  // the journal of its own. An empty one has no bytes to go there: it is made first (one sync).
  bool pending = false, emptyMade = false;
  for (auto& [path, state] : files_) {
    pending = pending || state->pendingCreate;
    emptyMade = emptyMade || (state->pendingCreate && state->held.empty());
  }
  // No journal yet: nothing reached the disk, nor was made, moved aside or grown.
  if (!journal_ && !emptyMade) return commitWhole();
  if (emptyMade && !writeJournal(true)) return false;
  committing_ = true;
  std::set<std::string> madeAfter;  // folders of the files made after the commit entry
  for (auto& [path, state] : files_) {
    if (!state->pendingCreate) continue;
    for (const auto& [offset, bytes] : state->held) journalAdded(*state, offset, bytes);
    state->held.clear();
    madeAfter.insert(folderOf(path));
  }
  if (!checkpoint(false)) return false;
  // What reached the files before the commit (bytes past their first lengths, files made) and
  // the names changed last before the commit entry says the unit is whole.
  std::vector<FileState*> written;
  std::set<std::string> folders;
  bool shadowed = false;
  for (auto& [path, state] : files_) {
    if (!state->touched) continue;
    if (state->written) written.push_back(state.get());
    if (state->namesChanged && !state->pendingCreate) folders.insert(folderOf(path));
    shadowed = shadowed || !state->shadow.empty() || !state->grownAtCommit.empty();
  }
  if (!makeDurable(written, folders)) return false;
  // The renames kept for the commit go with the commit entry.
  bool replacing = false;
  for (auto& [path, state] : files_) {
    if (state->madeAt.empty()) continue;
    const FileIdentity made = inner_.identity(state->madeAt);
    if (!made.known()) return false;
    journalLater({JournalEntryType::Replaced, state->number, state->madeNumber, false, "", made});
    replacing = true;
  }
  // The commit point: from here on the unit is whole, and a start cut short here finishes it.
  const bool committed = movedAny_ || shadowed || replacing;
  if (committed && !journalNow({JournalEntryType::Commit, 0, 0, false, "", {}})) return false;
  // The journal's sync made the files waiting to be made (makePendingFiles).
  std::set<std::string> renamed = madeAfter;
  for (auto& [path, state] : files_) {
    if (state->madeAt.empty()) continue;
    if (!inner_.renameUnsynced(state->madeAt, path)) return false;
    files_.at(state->madeAt)->renamedTo.clear();
    state->madeAt.clear();
    renamed.insert(folderOf(path));
  }
  if (!applyShadows(renamed)) return false;
  // What was moved aside goes, then the journal. A backup that cannot be removed keeps the
  // journal, and the next start finishes the tidying.
  bool tidy = true;
  for (auto& [path, state] : files_)
    if (!state->backup.empty())
      tidy = (!inner_.exists(state->backup) || inner_.removeUnsynced(state->backup)) && tidy;
  // Neither removal is synced. The files are synced by now, so a committed journal that comes
  // back after a power cut only writes again the pages they hold and removes what is left of the
  // backups; and before the next unit changes a file, making its own journal syncs this folder,
  // which makes both removals last.
  if (tidy && inner_.removeUnsynced(journalPath_)) {
    journal_.reset();
    return true;
  }
  // A journal that stays must say that its unit is complete, so the next start only tidies.
  if (!committed) journalNow({JournalEntryType::Commit, 0, 0, false, "", {}});
  journal_.reset();
  return true;
}

// The journal of such a unit is written whole at once: its files, the pages it changes within
// their first lengths and the bytes it adds past them, as the unit leaves them, and the commit
// entry, under the passing name; synced once, then renamed into place and the folder synced once.
// The rename is the commit point: a cut before it finds no DRAV.JNL (the .NEW goes, nothing else
// was touched), one after it a committed journal that writes every change again. Only then do the
// changes go into the files, each file synced once; the journal goes unsynced (finishCommit).
bool JournaledFileSystem::commitWhole() {
  bool changed = false;
  for (auto& [path, state] : files_) changed = changed || (state->touched && !state->held.empty());
  if (!changed) return true;  // nothing was changed
  std::string journal = encodeJournalHeader(nonce_, runName_, inner_.identity(folderOf(journalPath_)));
  journal += journalBuffer_;  // the files, in the order they were touched
  journalBuffer_.clear();
  for (auto& [path, state] : files_)
    if (state->touched && !state->held.empty()) journalHeldChanges(*state, journal);
  journal += encodeJournalEntry(nonce_, {JournalEntryType::Commit, 0, 0, false, "", {}});
  sealSequence_ = 1;
  journalSize_ = static_cast<std::int64_t>(journal.size());
  const std::string seal =
      encodeJournalSeal(nonce_, sealSequence_, static_cast<std::uint64_t>(journalSize_));
  journal.replace(static_cast<std::size_t>(journalSealOffset(sealSequence_)), seal.size(), seal);
  const std::string fresh = journalPath_ + kNewJournalSuffix;
  journal_ = inner_.open(fresh, OpenMode::Truncate);
  if (!journal_ || !journal_->writeAt(0, std::span<const char>(journal.data(), journal.size())) ||
      !journal_->flush() || !inner_.renameUnsynced(fresh, journalPath_) ||
      !inner_.syncFolder(folderOf(journalPath_)) || !applyHeldChanges())
    return false;
  if (inner_.removeUnsynced(journalPath_)) journal_.reset();
  return true;  // a journal that stays is committed: the next start finishes it
}

// The file's held changes as journal entries: each page below the first length whole, as the
// unit leaves it, and the bytes past it as they are (in pieces well inside an entry's limit).
void JournaledFileSystem::journalHeldChanges(FileState& state, std::string& journal) {
  constexpr std::int64_t kGrownPiece = 64 * 1024;
  std::string image;
  std::int64_t last = -1;
  for (const auto& change : state.held) {
    const std::int64_t end = endOf(change);
    for (std::int64_t page = pageFloor(change.first); page < std::min(end, state.originalSize);
         page += kJournalPageSize) {
      if (page <= last) continue;  // laid out with the change before
      last = page;
      image.assign(static_cast<std::size_t>(std::min(kJournalPageSize, state.originalSize - page)),
                   '\0');
      read(state, page, std::span<char>(image.data(), image.size()));
      journal += encodeJournalEntry(nonce_, {JournalEntryType::Page, state.number,
                                             static_cast<std::uint64_t>(page), false, image, {}});
    }
    for (std::int64_t from = std::max(change.first, state.originalSize); from < end;
         from += kGrownPiece) {
      const auto at = static_cast<std::size_t>(from - change.first);
      const auto length = static_cast<std::size_t>(std::min(kGrownPiece, end - from));
      journal += encodeJournalEntry(
          nonce_, {JournalEntryType::Grown, state.number, static_cast<std::uint64_t>(from), false,
                   change.second.substr(at, length), {}});
    }
  }
}

// After the commit point: the held changes go into their files as they are (the rest of each
// page the journal holds is the file's own), and each file is synced once.
bool JournaledFileSystem::applyHeldChanges() {
  std::vector<FileState*> changed;
  std::set<std::string> made;
  for (auto& [path, statePointer] : files_) {
    FileState& state = *statePointer;
    if (!state.touched || state.held.empty()) continue;
    if (state.pendingCreate) {
      // A file the unit makes, whose bytes the journal holds.
      state.pendingCreate = false;
      state.inner = inner_.open(path, OpenMode::Truncate);
      state.innerSize = 0;
      made.insert(folderOf(path));
    }
    if (!ensureOpen(state, true) || !state.writable) return false;
    for (const auto& [offset, bytes] : state.held) {
      if (!state.inner->writeAt(offset, std::span<const char>(bytes.data(), bytes.size())))
        return false;
      state.innerSize = std::max(state.innerSize, offset + static_cast<std::int64_t>(bytes.size()));
    }
    state.held.clear();
    changed.push_back(&state);
  }
  return makeDurable(changed, made);
}

void JournaledFileSystem::rollbackUnit() {
  if (depth_ == 0) return;
  if (--depth_ > 0) {
    doomed_ = true;  // the outer unit cannot commit what an inner one gave up
    return;
  }
  depth_ = 1;
  rollBack();
}

Recovery JournaledFileSystem::rollBack() {
  const bool journalWritten = journal_ != nullptr;
  journal_.reset();
  for (auto& [path, state] : files_) {
    state->held.clear();
    state->inner.reset();
  }
  // The journal undoes what reached the files; if it cannot, it stays for the next start.
  const Recovery outcome =
      journalWritten ? recoverFromJournal(inner_, journalPath_, {sizes_.journalReadBlock}).outcome
                     : Recovery::Clean;
  endUnit();
  return outcome;
}

void JournaledFileSystem::endUnit() {
  depth_ = 0;
  doomed_ = false;
  journal_.reset();
  journalSize_ = 0;
  journalBuffer_.clear();
  pendingBytes_ = 0;
  movedAny_ = false;
  committing_ = false;
  canonicalNames_.clear();
  for (auto it = files_.begin(); it != files_.end();) {
    FileState& state = *it->second;
    state.touched = false;
    state.replaced = false;
    state.backup.clear();
    state.shadow.clear();
    state.lengthSynced = false;
    state.held.clear();
    state.written = false;
    state.namesChanged = false;
    state.pendingCreate = false;
    state.grownAtCommit.clear();
    state.madeAt.clear();
    state.madeNumber = 0;
    state.renamedTo.clear();
    if (state.handles == 0)
      it = files_.erase(it);
    else
      ++it;
  }
}

}  // namespace drav
