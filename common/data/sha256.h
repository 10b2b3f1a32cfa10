#pragma once
// SHA-256 (FIPS 180-4), for the audit records of the history: the hashes of the files a run
// changed and the chain that links each record to the one before it. The digest is OpenSSL's
// libcrypto (Debian's libssl-dev), which uses the processor's SHA instructions where it has them.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/file_system.h"

namespace drav {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void add(std::string_view bytes);
  // The digest as 64 lower-case hex digits; the object is spent afterwards.
  std::string hex();

 private:
  void* context_;  // the library's digest context
};

std::string sha256Hex(std::string_view bytes);

// SHA-256 taken on a thread of its own, so that the caller goes on while the digest is worked
// out: the bytes added are copied into blocks, each hashed by the thread once full (a few blocks
// at most in memory; add() waits for one to be free). Only bytes in memory reach the thread. The
// digest is Sha256's of the same bytes.
class Sha256OnThread {
 public:
  explicit Sha256OnThread(std::size_t blockSize = std::size_t{64} << 10, int blocks = 3);
  ~Sha256OnThread();
  Sha256OnThread(const Sha256OnThread&) = delete;
  Sha256OnThread& operator=(const Sha256OnThread&) = delete;

  void add(std::string_view bytes);
  // The free part of the block being filled, for bytes read straight into it; filled(n) adds
  // the first n of them (and may start a new block: ask room() again).
  std::span<char> room();
  void filled(std::size_t bytes);
  // The digest as 64 lower-case hex digits, once the thread has hashed every block; the object
  // is spent afterwards.
  std::string hex();

 private:
  struct Shared;
  void handOn();  // the block being filled to the thread; a free one to fill next
  std::unique_ptr<Shared> shared_;
  char* block_ = nullptr;  // being filled
  std::size_t used_ = 0;
};

// How much of a file is read at a time to hash it.
inline constexpr std::size_t kFileHashBlock = 1u << 20;

// The hash of a whole file read through `fs` in blocks; "" when the file is not there (an empty
// file has the hash of no bytes).
std::string sha256OfFile(FileSystem& fs, const std::string& path);

// The hashes of several files, as sha256OfFile gives each, worked out at once: each file is
// hashed on a thread of its own while the files are read in turn, a block of each at a time.
std::vector<std::string> sha256OfFiles(FileSystem& fs, const std::vector<std::string>& paths,
                                       std::size_t block = kFileHashBlock / 16);

}  // namespace drav
