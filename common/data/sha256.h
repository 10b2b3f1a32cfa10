#pragma once
// SHA-256 (FIPS 180-4), for the audit records of the history: the hashes of the files a run
// changed and the chain that links each record to the one before it. The digest is OpenSSL's
// libcrypto (Debian's libssl-dev), which uses the processor's SHA instructions where it has them.
#include <cstdint>
#include <string>
#include <string_view>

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

// How much of a file is read at a time to hash it.
inline constexpr std::size_t kFileHashBlock = 1u << 20;

// The hash of a whole file read through `fs` in blocks; "" when the file is not there (an empty
// file has the hash of no bytes).
std::string sha256OfFile(FileSystem& fs, const std::string& path);

}  // namespace drav
