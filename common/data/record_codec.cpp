/*
 * Converts between the raw bytes of a record and C++ values one field at a time, and checks
 * floating-point numbers before runs compute with them. The getField and putField overloads are
 * picked by the C++ type of the member; numbers then pass through one little-endian reader and
 * writer, texts through blank padding. Decoding supplies the missing bytes of a short record, and
 * encoding lengthens the record until the field fits. unsoundNumber joins floatingField and
 * soundNumber to find the first bad value, which faultPlace and describeNumberFault put into
 * words.
 */
#include "common/data/record_codec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/platform/file_system.h"

namespace drav {
namespace {

// The byte at `index`, or 0 past the end of a short record.
unsigned char byteAt(std::string_view record, int index) {
  // The result is unsigned so that a byte of 0x80 or more is not sign-extended when it is or-ed
  // into a wider number.
  if (index < 0 || static_cast<std::size_t>(index) >= record.size()) return 0;
  return static_cast<unsigned char>(record[static_cast<std::size_t>(index)]);
}

// `width` bytes at `offset` read as a little-endian unsigned number, whatever the host order.
std::uint64_t getLittleEndian(std::string_view record, int offset, int width) {
  // The bytes 34 12 (hex) read as 0x1234. When the record ends inside the field, the missing high
  // bytes count as zero: with only the 34 present the result is 0x34.
  std::uint64_t value = 0;
  if (offset >= 0 &&
      static_cast<std::size_t>(offset) + static_cast<std::size_t>(width) <= record.size()) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(record.data()) + offset;
    if (std::endian::native == std::endian::little && width <= 8) {
      // Fewer than 8 bytes fill the low end of the zeroed value, which is right only on a
      // little-endian host; the width test keeps the copy inside value.
      std::memcpy(&value, bytes, static_cast<std::size_t>(width));
      return value;
    }
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
  }
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | byteAt(record, offset + i);
  return value;
}

// Makes sure the record reaches offset + width, so a put never writes outside it.
void reach(std::string& record, int offset, int width) {
  // Growth is filled with blanks, so a text field skipped over on the way reads as blank. The
  // offset and width are taken to be non-negative.
  const auto end = static_cast<std::size_t>(offset + width);
  if (record.size() < end) record.resize(end, ' ');
}

void putLittleEndian(std::string& record, int offset, int width, std::uint64_t value) {
  reach(record, offset, width);
  if (std::endian::native == std::endian::little && width <= 8) {
    // Copies the low bytes of value, which come first in memory on this host: 0x1234 at width 2 is
    // stored as 34 12.
    std::memcpy(record.data() + offset, &value, static_cast<std::size_t>(width));
    return;
  }
  for (int i = 0; i < width; ++i) {
    record[static_cast<std::size_t>(offset + i)] = static_cast<char>(value & 0xff);
    value >>= 8;
  }
}

bool within(std::string_view record, int offset, int width) {
  // The signs are tested before the casts because a negative offset would wrap: -1 plus a width of
  // 2 would come to 1 and pass the size test.
  return offset >= 0 && width >= 0 &&
         static_cast<std::size_t>(offset) + static_cast<std::size_t>(width) <= record.size();
}

}  // namespace

std::string getText(std::string_view record, int offset, int width) {
  // A field wholly inside the record is copied in one piece; otherwise it is built byte by byte
  // over blanks. Either way the result has exactly `width` characters, trailing blanks included.
  if (within(record, offset, width)) {
    std::string text(
        record.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(width)));
    // Zero bytes are what a read past the end of a short file gives: they stand for blanks.
    for (char& c : text)
      if (c == '\0') c = ' ';
    return text;
  }
  std::string text(static_cast<std::size_t>(width), ' ');
  for (int i = 0; i < width; ++i) {
    unsigned char byte = byteAt(record, offset + i);
    // Zero bytes are what a read past the end of a short file gives: they stand for blanks.
    if (byte != 0) text[static_cast<std::size_t>(i)] = static_cast<char>(byte);
  }
  return text;
}

double getDouble(std::string_view record, int offset) {
  const std::uint64_t bits = getLittleEndian(record, offset, 8);
  double value;
  // Copying the bits reinterprets them without breaking the aliasing rules, and keeps NaN and
  // infinity as stored for soundNumber to find.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float getSingle(std::string_view record, int offset) {
  const auto bits = static_cast<std::uint32_t>(getLittleEndian(record, offset, 4));
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::int16_t getInt16(std::string_view record, int offset) {
  // Goes through the unsigned 16-bit type so that the top bit becomes the sign: 0xFFFF gives -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(getLittleEndian(record, offset, 2)));
}

void putText(std::string& record, int offset, int width, std::string_view text) {
  reach(record, offset, width);
  const auto start = static_cast<std::size_t>(offset);
  const std::size_t kept = std::min(text.size(), static_cast<std::size_t>(width));
  // An empty view may hold a null pointer, as the one from putFiller does, so memcpy is skipped
  // for it. The memset below then blanks the rest of the width and removes what a longer old text
  // left there.
  if (kept > 0) std::memcpy(record.data() + start, text.data(), kept);
  std::memset(record.data() + start + kept, ' ', static_cast<std::size_t>(width) - kept);
}

void putDouble(std::string& record, int offset, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  putLittleEndian(record, offset, 8, bits);
}

void putSingle(std::string& record, int offset, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  putLittleEndian(record, offset, 4, bits);
}

void putInt16(std::string& record, int offset, std::int16_t value) {
  putLittleEndian(record, offset, 2, static_cast<std::uint16_t>(value));
}

void getField(std::string_view record, const FieldSpec& spec, std::string& value) {
  // Filled in place: a decode into a record read before reuses its strings.
  if (!within(record, spec.offset, spec.width)) {
    value = getText(record, spec.offset, spec.width);
    return;
  }
  value.assign(record.data() + spec.offset, static_cast<std::size_t>(spec.width));
  std::replace(value.begin(), value.end(), '\0', ' ');
}
void getField(std::string_view record, const FieldSpec& spec, double& value) {
  value = getDouble(record, spec.offset);
}
void getField(std::string_view record, const FieldSpec& spec, float& value) {
  value = getSingle(record, spec.offset);
}
void getField(std::string_view record, const FieldSpec& spec, int& value) {
  value = getInt16(record, spec.offset);
}
void getField(std::string_view record, const FieldSpec& spec, char& value) {
  const unsigned char byte = byteAt(record, spec.offset);
  value = byte == 0 ? ' ' : static_cast<char>(byte);
}

void putField(std::string& record, const FieldSpec& spec, const std::string& value) {
  putText(record, spec.offset, spec.width, value);
}
void putField(std::string& record, const FieldSpec& spec, double value) {
  putDouble(record, spec.offset, value);
}
void putField(std::string& record, const FieldSpec& spec, float value) {
  putSingle(record, spec.offset, value);
}
// For example, 40000 is stored as 0x9C40 and reads back as -25536.
void putField(std::string& record, const FieldSpec& spec, int value) {
  // Values outside 16 bits keep their low 16 bits, as the stored integer can hold no more.
  putInt16(record, spec.offset, static_cast<std::int16_t>(value));
}
void putField(std::string& record, const FieldSpec& spec, char value) {
  // One byte is written whatever spec.width says.
  putText(record, spec.offset, 1, std::string_view(&value, 1));
}

void putFiller(std::string& record, const FieldSpec& spec) {
  // An empty text makes putText blank the full width; zero bytes in a number field read back as 0.
  if (spec.encoding == Encoding::Text)
    putText(record, spec.offset, spec.width, {});
  else
    putLittleEndian(record, spec.offset, spec.width, 0);
}

bool soundNumber(double value, Encoding encoding, NumberRange range) {
  // This comes before the finite test, so a reserved number passes even when it holds NaN.
  if (range == NumberRange::Unchecked) return true;
  if (!std::isfinite(value)) return false;
  if (range == NumberRange::Fraction) return value >= 0 && value <= 1;
  if (range == NumberRange::Rate) return value >= 0 && value <= 99.999999;
  // The limit holds on both sides of zero, so negative amounts are sound, unlike negative
  // fractions and rates.
  const double limit = encoding == Encoding::Single ? kSingleLimit : kAmountLimit;
  return std::fabs(value) <= limit;
}

std::optional<double> floatingField(const FieldSpec& field, std::string_view bytes) {
  if (field.encoding == Encoding::Double) return getDouble(bytes, field.offset);
  // Widening a single to a double is exact, so the range test sees the value as stored.
  if (field.encoding == Encoding::Single) return getSingle(bytes, field.offset);
  return std::nullopt;
}

std::optional<NumberFault> unsoundNumber(std::span<const FieldSpec> fields,
                                         std::string_view bytes) {
  // The search ends at the first fault in table order. The fault's field name is a view of the
  // table's own, so that text must outlive the fault.
  for (const FieldSpec& field : fields) {
    const std::optional<double> value = floatingField(field, bytes);
    if (value && !soundNumber(*value, field.encoding, field.range))
      return NumberFault{field.name, *value};
  }
  return std::nullopt;
}

RecordFault recordFault(std::string_view path, int record, std::string id, NumberFault number) {
  return {fileNameOf(std::string(path)), record, std::move(id), number};
}

std::string faultPlace(const RecordFault& fault, std::string_view noun) {
  std::string text = fault.file;
  // Record 0 and an empty ID are left out: a fault in DRAV.SYS with neither reads "DRAV.SYS:".
  if (fault.record > 0) text += " Record " + std::to_string(fault.record);
  if (!fault.id.empty()) text += ", " + std::string(noun) + " " + fault.id;
  return text + ":";
}

std::string describeNumberFault(const NumberFault& fault) {
  std::string text(fault.field);
  if (std::isnan(fault.value)) return text + " is no number (NaN)";
  char value[32];
  // Six significant digits keep the message short: 123456789012 prints as 1.23457e+11.
  std::snprintf(value, sizeof value, "%.6g", fault.value);
  return text + " " + value + " is out of range";
}

}  // namespace drav
