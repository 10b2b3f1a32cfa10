#include "common/data/random_file.h"

namespace drav {

std::int64_t recordCountFor(std::int64_t fileLength, int recordLength) {
  if (recordLength <= 0 || fileLength <= 0) return 0;
  const std::int64_t whole = fileLength / recordLength;
  const std::int64_t twiceRest = 2 * (fileLength % recordLength);
  if (twiceRest > recordLength) return whole + 1;
  if (twiceRest == recordLength) return whole % 2 == 0 ? whole : whole + 1;  // a half goes to even
  return whole;
}

std::optional<RandomFile> RandomFile::open(FileSystem& fs, const std::string& path,
                                           int recordLength, OpenMode mode) {
  if (recordLength <= 0) return std::nullopt;
  auto file = fs.open(path, mode);
  if (!file) return std::nullopt;
  return RandomFile(std::move(file), recordLength);
}

std::int64_t RandomFile::count() {
  return recordCountFor(file_->size(), recordLength_);
}

std::string RandomFile::read(std::int64_t n) {
  std::string bytes(static_cast<std::size_t>(recordLength_), '\0');
  if (n < 1) return bytes;
  const std::size_t got =
      file_->readAt((n - 1) * recordLength_, std::span<char>(bytes.data(), bytes.size()));
  // readAt may have filled the buffer partly before meeting the end: the rest stays zero bytes.
  for (std::size_t i = got; i < bytes.size(); ++i) bytes[i] = '\0';
  return bytes;
}

bool RandomFile::write(std::int64_t n, std::string_view bytes) {
  if (n < 1 || bytes.size() != static_cast<std::size_t>(recordLength_)) return false;
  return file_->writeAt((n - 1) * recordLength_, std::span<const char>(bytes.data(), bytes.size()));
}

}  // namespace drav
