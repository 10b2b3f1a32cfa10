// SHA-256 taken on a thread of its own, and several files hashed at once: the digests are those
// of the same bytes hashed in one piece, whatever the sizes meet at a block's end.
#include "common/data/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform/test_platform.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

std::string patterned(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  return bytes;
}

TEST(Sha256OnThread, KnownDigestsWhateverThePieces) {
  const struct {
    std::string input, digest;
  } known[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& k : known) {
    // Blocks small beside the input, so that the pieces cross their ends every way.
    const std::size_t block = k.input.size() > 1000 ? 1000 : 7;
    for (std::size_t piece : {block / 3, block - 1, block, block + 1, 10 * block + 3}) {
      Sha256OnThread hash(block, 2);
      for (std::size_t at = 0; at < k.input.size(); at += piece)
        hash.add(std::string_view(k.input).substr(at, piece));
      EXPECT_EQ(hash.hex(), k.digest) << k.input.size() << " in pieces of " << piece;
    }
  }
}

// Bytes written straight into the block's room, a few at a time or the whole room.
TEST(Sha256OnThread, BytesFilledIntoItsRoom) {
  const std::string bytes = patterned(1000);
  for (std::size_t most : {std::size_t{1}, std::size_t{5}, std::size_t{64}, std::size_t{1000}}) {
    Sha256OnThread hash(64, 3);
    for (std::size_t at = 0; at < bytes.size();) {
      const std::span<char> room = hash.room();
      ASSERT_FALSE(room.empty());
      const std::size_t n = std::min({most, room.size(), bytes.size() - at});
      std::copy_n(bytes.data() + at, n, room.data());
      hash.filled(n);
      at += n;
    }
    EXPECT_EQ(hash.hex(), sha256Hex(bytes)) << most;
  }
}

// An object given up unfinished ends its thread.
TEST(Sha256OnThread, GivenUpUnfinished) {
  for (int i = 0; i < 20; ++i) {
    Sha256OnThread hash(16, 2);
    hash.add(patterned(static_cast<std::size_t>(i * 10)));
  }
}

TEST(Sha256OfFiles, EachFileAsSha256OfFileGivesIt) {
  test::TempFolder folder;
  PosixFileSystem disk;
  constexpr std::size_t kBlock = 64;
  const std::vector<std::size_t> sizes = {0, 1, kBlock - 1, kBlock, kBlock + 1, 5 * kBlock + 3,
                                          40 * kBlock};
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    paths.push_back("F" + std::to_string(i));
    auto file = disk.open(paths.back(), OpenMode::Truncate);
    const std::string bytes = patterned(sizes[i]);
    ASSERT_TRUE(file && file->writeAt(0, std::span<const char>(bytes.data(), bytes.size())));
  }
  paths.insert(paths.begin() + 2, "MISSING");
  const std::vector<std::string> hashes = sha256OfFiles(disk, paths, kBlock);
  ASSERT_EQ(hashes.size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(hashes[i], sha256OfFile(disk, paths[i])) << paths[i];
    if (paths[i] != "MISSING") {
      const std::size_t size = sizes[i < 2 ? i : i - 1];
      EXPECT_EQ(hashes[i], sha256Hex(patterned(size))) << paths[i];
    }
  }
  EXPECT_EQ(hashes[2], "");
  EXPECT_TRUE(sha256OfFiles(disk, {}).empty());
}

}  // namespace
}  // namespace drav
