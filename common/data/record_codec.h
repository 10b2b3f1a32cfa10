#pragma once
// One table of fields (offset, width, encoding) per record type drives its encode and decode.
// Texts are fixed-width, left-aligned, blank-padded and cut at the width; numbers are
// little-endian IEEE doubles and singles and 16-bit signed integers. Zero bytes in a text field
// (a record read past the end of a short file) decode as blanks.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace drav {

enum class Encoding { Text, Double, Single, Int16 };

struct FieldSpec {
  std::string_view name;
  int offset;
  int width;
  Encoding encoding;
};

std::string getText(std::string_view record, int offset, int width);
double getDouble(std::string_view record, int offset);
float getSingle(std::string_view record, int offset);
std::int16_t getInt16(std::string_view record, int offset);

void putText(std::string& record, int offset, int width, std::string_view text);
void putDouble(std::string& record, int offset, double value);
void putSingle(std::string& record, int offset, float value);
void putInt16(std::string& record, int offset, std::int16_t value);

// The length a table describes (last offset plus width), for static checks and tests.
constexpr int recordLengthOf(std::span<const FieldSpec> fields) {
  int end = 0;
  for (const auto& f : fields)
    if (f.offset + f.width > end) end = f.offset + f.width;
  return end;
}

}  // namespace drav
