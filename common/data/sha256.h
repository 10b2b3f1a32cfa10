#pragma once
// SHA-256 (FIPS 180-4), for the audit records of the history: the hashes of the files a run
// changed and the chain that links each record to the one before it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/platform/file_system.h"

namespace drav {

class Sha256 {
 public:
  Sha256();
  void add(std::string_view bytes);
  // The digest as 64 lower-case hex digits; the object is spent afterwards.
  std::string hex();

 private:
  void block(const unsigned char* p);
  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;
};

std::string sha256Hex(std::string_view bytes);
// The hash of a whole file read through `fs` in blocks; "" when the file is not there (an empty
// file has the hash of no bytes).
std::string sha256OfFile(FileSystem& fs, const std::string& path);

}  // namespace drav
