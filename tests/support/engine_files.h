#pragma once
// Writing the bytes of a test's files: straight onto the disk, or through a file system (the
// engine) at an offset.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "common/platform/file_system.h"

namespace drav::test {

// Makes `path` hold exactly `bytes`, on the disk beneath any engine.
inline void put(const std::string& path, const std::string& bytes) {
  PosixFileSystem posix;
  auto file = posix.open(path, OpenMode::Truncate);
  ASSERT_TRUE(file && file->writeAt(0, std::span<const char>(bytes.data(), bytes.size())));
}

// Writes `bytes` at `offset` of `path` through `fs`; false when it could not.
inline bool writeAt(FileSystem& fs, const std::string& path, std::int64_t offset,
                    std::string_view bytes) {
  auto file = fs.open(path, OpenMode::ReadWrite);
  return file && file->writeAt(offset, std::span<const char>(bytes.data(), bytes.size()));
}

}  // namespace drav::test
