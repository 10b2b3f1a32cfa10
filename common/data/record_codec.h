#pragma once
// One table of fields (offset, width, encoding) per record type drives its encode and decode.
// Texts are fixed-width, left-aligned, blank-padded and cut at the width; numbers are
// little-endian IEEE doubles and singles and 16-bit signed integers. Zero bytes in a text field
// (a record read past the end of a short file) decode as blanks.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace drav {

enum class Encoding { Text, Double, Single, Int16 };

// What a number field may hold besides being finite, for the runs that compute with it.
// ByEncoding: a double is an amount (or a quantity) within kAmountLimit; a single (a category
// number, a count) within the whole numbers a single holds exactly. Fraction: from 0 to 1 (the
// rates of the system file, as the settings take them). Rate: from 0 to 99.999999, what the
// account form's rate picture "##.######" holds. Unchecked: a reserved number no run reads.
enum class NumberRange : std::uint8_t { ByEncoding, Fraction, Rate, Unchecked };

// Eleven digits before the point. The editors take at most six, so a file of 32,767 of the
// largest amounts sums to 3.3e10; a double keeps whole cents exact far beyond this.
inline constexpr double kAmountLimit = 1e11;
// 2^24: every whole number up to it is exact in a single.
inline constexpr double kSingleLimit = 16777216;

struct FieldSpec {
  std::string_view name;
  int offset;
  int width;
  Encoding encoding;
  NumberRange range = NumberRange::ByEncoding;
};

// A number field whose value no run may compute with: not finite, or outside its range.
struct NumberFault {
  std::string_view field;  // the field's name in its table
  double value = 0;
};
// The value of a double or single field of `bytes`; none for texts and 16-bit integers.
std::optional<double> floatingField(const FieldSpec& field, std::string_view bytes);
// The first unsound number field of `bytes` (read as the table reads them); texts and 16-bit
// integers are not looked at.
std::optional<NumberFault> unsoundNumber(std::span<const FieldSpec> fields,
                                         std::string_view bytes);
// Where an unsound number stands, for the message of the run it stops.
struct RecordFault {
  std::string file;  // the file's name as the operator knows it: "CUSTOMER.MAS"
  int record = 0;    // 0 for the one record of DRAV.SYS
  std::string id;    // the account's squeezed ID; "" when the record has none
  NumberFault number;
};
RecordFault recordFault(std::string_view path, int record, std::string id, NumberFault number);
// The first line of the message: "CUSTOMER.MAS Record 2, Customer CD34:" (the account noun as
// the system file gives it).
std::string faultPlace(const RecordFault& fault, std::string_view noun);

// Whether one number may stand in a field of that encoding and range.
bool soundNumber(double value, Encoding encoding, NumberRange range);
// "present balance is no number (NaN)", "sales tax rate inf is out of range".
std::string describeNumberFault(const NumberFault& fault);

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

// True when every field starts where the one before it ended, from offset 0: no gaps, no overlaps.
constexpr bool fieldsContiguous(std::span<const FieldSpec> fields) {
  int next = 0;
  for (const auto& f : fields) {
    if (f.offset != next || f.width <= 0) return false;
    next = f.offset + f.width;
  }
  return true;
}

// One row of a record's layout bound to the struct member it fills. A row without a member is a
// reserved field (written as blanks, or zero bytes for numbers) or one that the record's own code
// fills after the table has done the rest.
template <class Record>
struct FieldBinding {
  using Member = std::variant<std::monostate, std::string Record::*, double Record::*,
                              float Record::*, int Record::*, char Record::*>;
  FieldSpec spec;
  Member member{};
};

// The layout rows of a bound table, for the static checks and for tests.
template <class Record, std::size_t N>
constexpr std::array<FieldSpec, N> fieldSpecs(const std::array<FieldBinding<Record>, N>& bound) {
  std::array<FieldSpec, N> specs{};
  for (std::size_t i = 0; i < N; ++i) specs[i] = bound[i].spec;
  return specs;
}

// True when each member's type fits its encoding: texts in std::string (or char for one byte),
// doubles in double, singles in float, 16-bit integers in int.
template <class Record, std::size_t N>
constexpr bool bindingsMatchEncodings(const std::array<FieldBinding<Record>, N>& bound) {
  for (const auto& b : bound) {
    const std::size_t member = b.member.index();
    const Encoding e = b.spec.encoding;
    const int w = b.spec.width;
    const bool fits = member == 0 || (member == 1 && e == Encoding::Text) ||
                      (member == 2 && e == Encoding::Double && w == 8) ||
                      (member == 3 && e == Encoding::Single && w == 4) ||
                      (member == 4 && e == Encoding::Int16 && w == 2) ||
                      (member == 5 && e == Encoding::Text && w == 1);
    if (!fits) return false;
  }
  return true;
}

// One field of any type; a char holds a one-byte text field (a zero byte reads as a blank).
void getField(std::string_view record, const FieldSpec& spec, std::string& value);
void getField(std::string_view record, const FieldSpec& spec, double& value);
void getField(std::string_view record, const FieldSpec& spec, float& value);
void getField(std::string_view record, const FieldSpec& spec, int& value);
void getField(std::string_view record, const FieldSpec& spec, char& value);
void putField(std::string& record, const FieldSpec& spec, const std::string& value);
void putField(std::string& record, const FieldSpec& spec, double value);
void putField(std::string& record, const FieldSpec& spec, float value);
void putField(std::string& record, const FieldSpec& spec, int value);
void putField(std::string& record, const FieldSpec& spec, char value);
// A reserved field: blanks for a text, zero bytes for a number.
void putFiller(std::string& record, const FieldSpec& spec);

// Fills the bound members of `record` from the bytes (short input reads as blanks and zeros).
template <class Record, std::size_t N>
void decodeFields(const std::array<FieldBinding<Record>, N>& bound, std::string_view bytes,
                  Record& record) {
  for (const auto& b : bound) {
    std::visit(
        [&](auto member) {
          if constexpr (!std::is_same_v<decltype(member), std::monostate>)
            getField(bytes, b.spec, record.*member);
        },
        b.member);
  }
}

// The record's bytes from the bound members; reserved rows blank (or zero for numbers).
template <class Record, std::size_t N>
std::string encodeFields(const std::array<FieldBinding<Record>, N>& bound, const Record& record) {
  std::string bytes(static_cast<std::size_t>(recordLengthOf(fieldSpecs(bound))), ' ');
  for (const auto& b : bound) {
    std::visit(
        [&](auto member) {
          if constexpr (std::is_same_v<decltype(member), std::monostate>)
            putFiller(bytes, b.spec);
          else
            putField(bytes, b.spec, record.*member);
        },
        b.member);
  }
  return bytes;
}

// Brings whole record bytes in place to what encodeFields(decodeFields(bytes)) makes of them:
// zero bytes of a text field become blanks, a reserved text field all blanks and a reserved
// number zero bytes; numbers keep their bytes. A run that changes a few fields patches them into
// bytes made so, instead of decoding and encoding the whole record.
template <class Record, std::size_t N>
void normaliseFields(const std::array<FieldBinding<Record>, N>& bound, std::span<char> bytes) {
  for (const auto& b : bound) {
    if (b.spec.offset < 0 || static_cast<std::size_t>(b.spec.offset + b.spec.width) > bytes.size())
      continue;
    char* field = bytes.data() + b.spec.offset;
    const auto width = static_cast<std::size_t>(b.spec.width);
    if (b.member.index() == 0)
      std::fill_n(field, width, b.spec.encoding == Encoding::Text ? ' ' : '\0');
    else if (b.spec.encoding == Encoding::Text && std::memchr(field, '\0', width) != nullptr)
      std::replace(field, field + width, '\0', ' ');
  }
}

// The first unsound number among the bound members, as unsoundNumber of the record's encoded
// bytes finds it (a number is stored as it is held), without encoding the record.
template <class Record, std::size_t N>
std::optional<NumberFault> unsoundMember(const std::array<FieldBinding<Record>, N>& bound,
                                         const Record& record) {
  for (const auto& b : bound) {
    double value = 0;
    if (const auto member = std::get_if<double Record::*>(&b.member))
      value = record.**member;
    else if (const auto single = std::get_if<float Record::*>(&b.member))
      value = record.**single;
    else if (b.spec.encoding == Encoding::Double || b.spec.encoding == Encoding::Single)
      value = 0;  // a reserved number is written as zero bytes
    else
      continue;
    if (!soundNumber(value, b.spec.encoding, b.spec.range)) return NumberFault{b.spec.name, value};
  }
  return std::nullopt;
}

}  // namespace drav
