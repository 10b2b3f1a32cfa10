/*
 * Whole-file and path helpers that reach files only through the FileSystem passed in. The readers
 * pull a file into memory through one handle, and readTextLines splits what readWholeFile returns.
 * replaceFile ties a temporary file, a flush and a rename together in a WorkUnit, so that a failed
 * write leaves the old content. copyInto is the block-by-block copy behind the base class's
 * copyFile and copyFileUnsynced, which differ only in the final flush.
 */
#include <vector>

#include "common/platform/file_system.h"

namespace drav {

bool readWholeFile(FileSystem& fs, const std::string& path, std::string& content) {
  content.clear();
  auto file = fs.open(path, OpenMode::Read);
  if (!file) return false;
  content.resize(static_cast<std::size_t>(file->size()));
  // The second resize drops the tail when readAt returned fewer bytes than size() announced.
  content.resize(file->readAt(0, std::span<char>(content.data(), content.size())));
  return true;
}

bool readTextLines(FileSystem& fs, const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::string content;
  if (!readWholeFile(fs, path, content)) return false;
  // "A\r\nB\n" gives "A" and "B": after the last LF start is 5, the size, so no empty line
  // follows. A last line without LF is kept, and an empty file gives no lines and true.
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    std::string line =
        content.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

bool replaceFile(FileSystem& fs, const std::string& path, std::string_view content) {
  // One unit of work (or a part of the caller's): the old file or the new one, never neither.
  WorkUnit unit(fs, "a file replaced");
  const std::string temporary = path + ".new";
  // The handle lives only in the block below, so it is closed before the rename. The flush comes
  // first, so that the new name never stands for content not yet pushed to the disk.
  bool ok = false;
  {
    auto file = unit.begun() ? fs.open(temporary, OpenMode::Truncate) : nullptr;
    ok = file && file->writeAt(0, std::span<const char>(content.data(), content.size())) &&
         file->flush();
  }
  if (ok) ok = fs.rename(temporary, path);
  if (!ok) {
    // Rolled back first, so that the removal below is not part of the unit. When the unit never
    // began this does nothing.
    unit.rollback();
    removeIfPresent(fs, temporary);
    return false;
  }
  return unit.commit();
}

namespace {

// `from` copied to a new file `to` in 64 KB blocks, synced when `synced`.
bool copyInto(FileSystem& fs, const std::string& from, const std::string& to, bool synced) {
  // Checked before the open, because Truncate would empty an existing file.
  if (fs.exists(to)) return false;
  auto in = fs.open(from, OpenMode::Read);
  auto out = in ? fs.open(to, OpenMode::Truncate) : nullptr;
  if (!out) return false;
  std::vector<char> buffer(1 << 16);
  // 150000 bytes go as 65536, 65536 and 18928; the fourth read returns 0 and ends the loop.
  for (std::int64_t at = 0;;) {
    const std::size_t got = in->readAt(at, std::span<char>(buffer.data(), buffer.size()));
    if (got == 0) break;
    if (!out->writeAt(at, std::span<const char>(buffer.data(), got))) return false;
    at += static_cast<std::int64_t>(got);
  }
  return !synced || out->flush();
}

}  // namespace

bool FileSystem::copyFile(const std::string& from, const std::string& to) {
  return copyInto(*this, from, to, true);
}

bool FileSystem::copyFileUnsynced(const std::string& from, const std::string& to) {
  return copyInto(*this, from, to, false);
}

std::string notWrittenMessage(const std::string& name, const FileFailure& failure) {
  const std::string shown = !name.empty() ? name : !failure.path.empty() ? failure.path : "a file";
  switch (failure.kind) {
    case FileError::DiskFull:
      return "the disk is full: " + shown + " cannot be written";
    case FileError::ReadOnly:
      return shown + " cannot be written (read-only)";
    default:
      return shown + " cannot be written";
  }
}

bool removeIfPresent(FileSystem& fs, const std::string& path) {
  return !fs.exists(path) || fs.remove(path);
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return "";
  // "/JUNE.TRN" gives "/", not "", which would mean the current folder.
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool appendToFile(FileSystem& fs, const std::string& path, std::string_view bytes) {
  auto file = fs.open(path, OpenMode::Append);
  return file && file->append(bytes);
}

}  // namespace drav
