#include "common/data/sha256.h"

#include <openssl/evp.h>

#include <memory>
#include <new>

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

std::string sha256OfFile(FileSystem& fs, const std::string& path) {
  if (!fs.exists(path)) return "";
  auto file = fs.open(path, OpenMode::Read);
  if (!file) return "";
  Sha256 hash;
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
