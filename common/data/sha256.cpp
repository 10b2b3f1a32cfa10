/*
 * Computes SHA-256 through OpenSSL's EVP calls for bytes in memory, for one file, or for several
 * files with the hashing on threads of their own. Sha256OnThread lets the caller fill one block
 * while the thread hashes earlier ones; one mutex guards both queues and one condition variable
 * signals both directions. sha256OfFiles reads straight into those blocks through room and filled.
 * Bytes go in first and hex comes last, once, because it finishes the digest.
 */
#include "common/data/sha256.h"

#include <openssl/evp.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace drav {
namespace {

EVP_MD_CTX* contextOf(void* context) {
  return static_cast<EVP_MD_CTX*>(context);
}

}  // namespace

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  if (!context_ || EVP_DigestInit_ex(contextOf(context_), EVP_sha256(), nullptr) != 1)
    throw std::bad_alloc();
}

Sha256::~Sha256() {
  EVP_MD_CTX_free(contextOf(context_));
}

void Sha256::add(std::string_view bytes) {
  if (!bytes.empty()) EVP_DigestUpdate(contextOf(context_), bytes.data(), bytes.size());
}

std::string Sha256::hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_DigestFinal_ex(contextOf(context_), digest, &size);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * size);
  for (unsigned int i = 0; i < size; ++i) {
    // Each byte gives two digits, high half first: 0xAF becomes "af".
    out += kDigits[digest[i] >> 4];
    out += kDigits[digest[i] & 15];
  }
  return out;
}

std::string sha256Hex(std::string_view bytes) {
  Sha256 hash;
  hash.add(bytes);
  return hash.hex();
}

// ---- On a thread of its own ----

// The blocks pass between the caller and the thread through two queues: full ones to hash (with
// their size), then back as free ones. A null block tells the thread there are no more.
struct Sha256OnThread::Shared {
  std::size_t blockSize;
  // Owns the memory; full and free, and the caller's block_, hold plain pointers into it.
  std::vector<std::unique_ptr<char[]>> blocks;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::pair<char*, std::size_t>> full;
  std::vector<char*> free;
  Sha256 hash;  // the thread's until it is joined
  // Not joinable means that no thread could be started or that it has been joined; the methods
  // below test this to choose their path.
  std::thread thread;

  void hashBlocks() {
    for (;;) {
      std::pair<char*, std::size_t> next;
      {
        // The lock covers only the taking of a block. Hashing runs without it, so the caller can
        // queue more meanwhile.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !full.empty(); });
        // Taken from the front because the digest depends on the order of the bytes.
        next = full.front();
        full.pop_front();
      }
      if (next.first == nullptr) return;
      hash.add(std::string_view(next.first, next.second));
      {
        std::lock_guard lock(mutex);
        free.push_back(next.first);
      }
      changed.notify_all();
    }
  }
};

Sha256OnThread::Sha256OnThread(std::size_t blockSize, int blocks)
    : shared_(std::make_unique<Shared>()) {
  shared_->blockSize = std::max<std::size_t>(blockSize, 1);
  // At least two blocks, so that the caller can fill one while the thread hashes the other.
  for (int i = 0; i < std::max(blocks, 2); ++i) {
    shared_->blocks.push_back(std::make_unique_for_overwrite<char[]>(shared_->blockSize));
    shared_->free.push_back(shared_->blocks.back().get());
  }
  // The block being filled belongs to the caller and stands in neither queue.
  block_ = shared_->free.back();
  shared_->free.pop_back();
  try {
    // Started last, so the blocks above are set up without the lock. The thread holds the address
    // of Shared, not of this object.
    shared_->thread = std::thread([shared = shared_.get()] { shared->hashBlocks(); });
  } catch (const std::system_error&) {
    // No thread to be had: each block is hashed here as it is handed on.
  }
}

Sha256OnThread::~Sha256OnThread() {
  // After hex the thread is already joined and nothing is left to do. Otherwise it must be stopped
  // here, since destroying a joinable std::thread ends the program; blocks still queued are hashed
  // before the null one is reached.
  if (!shared_->thread.joinable()) return;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->full.emplace_back(nullptr, 0);
  }
  shared_->changed.notify_all();
  shared_->thread.join();
}

void Sha256OnThread::handOn() {
  if (!shared_->thread.joinable()) {
    shared_->hash.add(std::string_view(block_, used_));
    used_ = 0;
    return;
  }
  std::unique_lock lock(shared_->mutex);
  shared_->full.emplace_back(block_, used_);
  shared_->changed.notify_all();
  // Holds the caller back when hashing falls behind, which bounds the memory. With 3 blocks,
  // handing on a third waits if the thread has not yet given one back.
  shared_->changed.wait(lock, [&] { return !shared_->free.empty(); });
  block_ = shared_->free.back();
  shared_->free.pop_back();
  used_ = 0;
}

void Sha256OnThread::add(std::string_view bytes) {
  while (!bytes.empty()) {
    // With a block size of 4, 3 bytes used and 6 arriving, the copies are 1, 4 and 1 bytes, and a
    // block is handed on after each of the first two.
    const std::size_t n = std::min(bytes.size(), shared_->blockSize - used_);
    std::memcpy(block_ + used_, bytes.data(), n);
    bytes.remove_prefix(n);
    filled(n);
  }
}

std::span<char> Sha256OnThread::room() {
  // Not empty between calls, because filled hands a block on as soon as it is full. Bytes written
  // here count only once filled is told of them, and it must not be told more than this span
  // holds.
  return {block_ + used_, shared_->blockSize - used_};
}

void Sha256OnThread::filled(std::size_t bytes) {
  used_ += bytes;
  if (used_ == shared_->blockSize) handOn();
}

std::string Sha256OnThread::hex() {
  if (!shared_->thread.joinable()) {
    shared_->hash.add(std::string_view(block_, used_));
    used_ = 0;
    return shared_->hash.hex();
  }
  {
    std::lock_guard lock(shared_->mutex);
    // The part-filled block goes in before the null one, or its bytes would be lost. block_ is not
    // replaced afterwards, so nothing may be added after hex.
    if (used_ > 0) shared_->full.emplace_back(block_, used_);
    shared_->full.emplace_back(nullptr, 0);
    used_ = 0;
  }
  shared_->changed.notify_all();
  // The join makes the hash the caller's again, with the queued blocks in it.
  shared_->thread.join();
  return shared_->hash.hex();
}

std::vector<std::string> sha256OfFiles(FileSystem& fs, const std::vector<std::string>& paths,
                                       std::size_t block) {
  struct Reading {
    std::unique_ptr<FileHandle> file;
    std::unique_ptr<Sha256OnThread> hash;
    std::int64_t offset = 0;
  };
  std::vector<Reading> readings(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!fs.exists(paths[i])) continue;
    readings[i].file = fs.open(paths[i], OpenMode::Read);
    if (readings[i].file) readings[i].hash = std::make_unique<Sha256OnThread>(block, 3);
  }
  // A block of each file in turn, so that every file's thread has work while the next is read.
  for (bool reading = true; reading;) {
    reading = false;
    for (Reading& r : readings) {
      if (!r.file) continue;
      const std::span<char> room = r.hash->room();
      const std::size_t got = r.file->readAt(r.offset, room);
      // Only a read of zero bytes ends a file; a short read just moves the offset on by what came.
      // The file is closed here, but its hash stays for the results.
      if (got == 0) {
        r.file.reset();
        continue;
      }
      r.hash->filled(got);
      r.offset += static_cast<std::int64_t>(got);
      reading = true;
    }
  }
  std::vector<std::string> hashes(paths.size());
  // Tests the hash and not the file, which is closed by now. A path that was missing or could not
  // be opened keeps an empty string at its place, while an empty file gets the digest of no bytes.
  for (std::size_t i = 0; i < paths.size(); ++i)
    if (readings[i].hash) hashes[i] = readings[i].hash->hex();
  return hashes;
}

std::string sha256OfFile(FileSystem& fs, const std::string& path) {
  if (!fs.exists(path)) return "";
  auto file = fs.open(path, OpenMode::Read);
  if (!file) return "";
  Sha256 hash;
  // The buffer is left uninitialised because only the bytes that readAt reports are hashed.
  const auto block = std::make_unique_for_overwrite<char[]>(kFileHashBlock);
  for (std::int64_t offset = 0;;) {
    const std::size_t got = file->readAt(offset, std::span<char>(block.get(), kFileHashBlock));
    if (got == 0) break;
    hash.add(std::string_view(block.get(), got));
    offset += static_cast<std::int64_t>(got);
  }
  return hash.hex();
}

}  // namespace drav
