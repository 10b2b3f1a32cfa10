/*
 * Pins down how numbers and texts are laid out in fixed-length records, first through put and get
 * calls on raw bytes, then through tables that bind fields to struct members. One table drives
 * encoding, decoding and the range checks, so its offsets and encodings have to agree with the
 * struct, which static_asserts check while compiling. Decoding is lenient: missing or zero bytes
 * become blanks or zeros, and unsound numbers are found by a separate check.
 */
#include "common/data/record_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace drav {
namespace {

// Takes ints so that values such as 0xF0 can be listed without a narrowing error where char is
// signed; zero bytes are kept, as each value is appended singly.
std::string bytesOf(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

TEST(RecordCodec, NumbersAreLittleEndianWhateverTheHost) {
  std::string record(16, 'x');
  putDouble(record, 4, 1.0);
  // 1.0 has the bits 0x3FF0000000000000, so the two bytes that are not zero come last.
  EXPECT_EQ(record.substr(4, 8), bytesOf({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  putSingle(record, 0, 1.0f);
  EXPECT_EQ(record.substr(0, 4), bytesOf({0, 0, 0x80, 0x3F}));
  putInt16(record, 12, -2);
  EXPECT_EQ(record.substr(12, 2), bytesOf({0xFE, 0xFF}));
  putInt16(record, 14, 258);
  EXPECT_EQ(record.substr(14, 2), bytesOf({0x02, 0x01}));

  EXPECT_EQ(getDouble(bytesOf({0, 0, 0, 0, 0, 0x48, 0x93, 0x40}), 0), 1234.0);
  EXPECT_EQ(getSingle(bytesOf({0, 0, 0xB8, 0x41}), 0), 23.0f);
  EXPECT_EQ(getInt16(bytesOf({0xFF, 0x7F}), 0), 32767);
  EXPECT_EQ(getInt16(bytesOf({0x00, 0x80}), 0), -32768);
}

TEST(RecordCodec, NumbersRoundTrip) {
  std::string record(8, ' ');
  // Compared without a tolerance, since the bits should come back unchanged.
  for (double v : {0.0, -0.01, 1234567.89, 1e300, -std::numeric_limits<double>::min()}) {
    putDouble(record, 0, v);
    EXPECT_EQ(getDouble(record, 0), v);
  }
  for (float v : {0.0f, 7.0f, -1.0f, 23.5f}) {
    putSingle(record, 0, v);
    EXPECT_EQ(getSingle(record, 0), v);
  }
}

TEST(RecordCodec, TextsArePaddedWithBlanksAndCutAtTheirWidth) {
  std::string record(12, '#');
  putText(record, 2, 5, "AB");
  EXPECT_EQ(record, "##AB   #####");
  putText(record, 2, 5, "ABCDEFGH");
  EXPECT_EQ(record, "##ABCDE#####");  // the neighbours keep their bytes
  // An empty text still fills its width, so both bytes turn from # to blanks.
  putText(record, 0, 2, "");
  EXPECT_EQ(record, "  ABCDE#####");
  EXPECT_EQ(getText(record, 2, 5), "ABCDE");
}

TEST(RecordCodec, ZeroBytesAndMissingBytesReadAsBlanksAndZeros) {
  const std::string record = std::string("AB\0D", 4);
  EXPECT_EQ(getText(record, 0, 4), "AB D");
  // Past the end of a short record.
  EXPECT_EQ(getText(record, 2, 6), " D    ");
  EXPECT_EQ(getText(record, 50, 3), "   ");
  EXPECT_EQ(getDouble(record, 10), 0.0);
  EXPECT_EQ(getSingle(record, 4), 0.0f);
  // Byte 3 is 'D' and the high byte lies past the end and counts as zero, which gives 68.
  EXPECT_EQ(getInt16(record, 3), 'D');
}

TEST(RecordCodec, OddBytesDecodeWithoutFault) {
  const std::string nan = bytesOf({0, 0, 0, 0, 0, 0, 0xF8, 0x7F});
  // A NaN passes through decoding unchanged; refusing it is the work of unsoundNumber, tested
  // further down.
  EXPECT_TRUE(std::isnan(getDouble(nan, 0)));
  EXPECT_TRUE(std::isnan(getSingle(bytesOf({0, 0, 0xC0, 0x7F}), 0)));
}

struct Sample {
  std::string text;
  double number = 0;
  float single = 0;
  int count = 0;
  char flag = ' ';
};

// The last entry has no member: it encodes as blanks to keep the record's length, and decoding has
// nowhere to put it.
constexpr std::array<FieldBinding<Sample>, 6> kSample{{
    {{"text", 0, 4, Encoding::Text}, &Sample::text},
    {{"number", 4, 8, Encoding::Double}, &Sample::number},
    {{"single", 12, 4, Encoding::Single}, &Sample::single},
    {{"count", 16, 2, Encoding::Int16}, &Sample::count},
    {{"flag", 18, 1, Encoding::Text}, &Sample::flag},
    {{"reserved", 19, 3, Encoding::Text}},
}};
// The last field starts at 19 and is 3 wide, so the record ends at 22.
static_assert(recordLengthOf(fieldSpecs(kSample)) == 22);
static_assert(fieldsContiguous(fieldSpecs(kSample)));
static_assert(bindingsMatchEncodings(kSample));

TEST(RecordCodec, ABoundTableEncodesAndDecodesEveryField) {
  Sample s{"TOOLONG", 2.5, 3.0f, -7, '1'};
  const std::string bytes = encodeFields(kSample, s);
  ASSERT_EQ(bytes.size(), 22u);
  EXPECT_EQ(bytes.substr(0, 4), "TOOL");
  EXPECT_EQ(getDouble(bytes, 4), 2.5);
  EXPECT_EQ(getSingle(bytes, 12), 3.0f);
  EXPECT_EQ(getInt16(bytes, 16), -7);
  EXPECT_EQ(bytes.substr(18), "1   ");

  Sample back;
  decodeFields(kSample, bytes, back);
  // The cut made while encoding is lasting: "TOOLONG" comes back as its first four characters.
  EXPECT_EQ(back.text, "TOOL");
  EXPECT_EQ(back.number, 2.5);
  EXPECT_EQ(back.single, 3.0f);
  EXPECT_EQ(back.count, -7);
  EXPECT_EQ(back.flag, '1');
}

TEST(RecordCodec, ADecodeIntoAUsedRecordLeavesNothingOfTheOldValues) {
  // Each starting value differs from the one expected after decoding, so a member left untouched
  // would show.
  Sample back{"LONGER THAN ANY FIELD OF THE TABLE", 1, 1, 1, 'X'};
  decodeFields(kSample, std::string("AB\0D", 4) + std::string(15, '\0') + "\0", back);
  EXPECT_EQ(back.text, "AB D");  // a zero byte in a text reads as a blank
  EXPECT_EQ(back.number, 0.0);
  EXPECT_EQ(back.flag, ' ');
  // A record cut short: the missing texts read as blanks, the numbers as zeros.
  back = Sample{"ZZZZ", 9, 9, 9, 'Z'};
  decodeFields(kSample, std::string_view("Q"), back);
  EXPECT_EQ(back.text, "Q   ");
  EXPECT_EQ(back.number, 0.0);
  EXPECT_EQ(back.single, 0.0f);
  EXPECT_EQ(back.count, 0);
  EXPECT_EQ(back.flag, ' ');
}

struct Checked {
  double amount = 0;
  float count = 0;
  double rate = 0;
  std::string name;
};

// The order here, not that of the struct, decides which fault is reported first: amount at offset
// 4 comes before rate at 16. The spare field has no member to check.
constexpr std::array<FieldBinding<Checked>, 5> kChecked{{
    {{"name", 0, 4, Encoding::Text}, &Checked::name},
    {{"amount", 4, 8, Encoding::Double}, &Checked::amount},
    {{"count", 12, 4, Encoding::Single}, &Checked::count},
    {{"rate", 16, 8, Encoding::Double, NumberRange::Rate}, &Checked::rate},
    {{"spare", 24, 8, Encoding::Double, NumberRange::Unchecked}},
}};

TEST(RecordCodec, TheMembersAreCheckedAsTheirEncodingIs) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Checked record;
    const char* fault;  // "" for none
  } cases[] = {
      {{12.5, 3, 1.5, "OK"}, ""},
      {{nan, 3, 1.5, "A"}, "amount"},
      {{-kAmountLimit * 2, 3, 1.5, "A"}, "amount"},
      {{kAmountLimit, static_cast<float>(kSingleLimit), 99.999999, "A"}, ""},
      {{1, static_cast<float>(kSingleLimit * 2), 1.5, "A"}, "count"},
      {{1, std::numeric_limits<float>::quiet_NaN(), 1.5, "A"}, "count"},
      {{1, 3, 100, "A"}, "rate"},
      {{1, 3, -0.5, "A"}, "rate"},
      // The first unsound field is named.
      {{inf, 3, nan, "A"}, "amount"},
  };
  for (const auto& c : cases) {
    // Each record is checked twice, once from its members and once from its encoded bytes, and
    // both checks have to name the same field. A change to one check therefore needs the same
    // change in the other.
    const auto bad = unsoundMember(kChecked, c.record);
    const auto fromBytes = unsoundNumber(fieldSpecs(kChecked), encodeFields(kChecked, c.record));
    EXPECT_EQ(bad.has_value(), *c.fault != '\0') << c.fault;
    // An ASSERT, because the block below dereferences both results after testing just one of them.
    ASSERT_EQ(bad.has_value(), fromBytes.has_value()) << c.fault;
    if (bad) {
      EXPECT_EQ(bad->field, c.fault);
      EXPECT_EQ(bad->field, fromBytes->field);
    }
  }
}

TEST(RecordCodec, LayoutChecksCatchGapsAndOverlaps) {
  // Field a ends at byte 2: here b starts at 3 and leaves a byte unclaimed, and in the next table
  // it starts at 1, inside a.
  constexpr std::array<FieldSpec, 2> gap{
      {{"a", 0, 2, Encoding::Text}, {"b", 3, 2, Encoding::Text}}};
  constexpr std::array<FieldSpec, 2> overlap{
      {{"a", 0, 2, Encoding::Text}, {"b", 1, 2, Encoding::Text}}};
  static_assert(!fieldsContiguous(gap));
  static_assert(!fieldsContiguous(overlap));
  // The length is where the last field ends, 3 + 2, so the gap is counted in it.
  static_assert(recordLengthOf(gap) == 5);
  // A four-byte Single bound to a double member is a mismatch, even though the value could be
  // converted.
  constexpr std::array<FieldBinding<Sample>, 1> wrong{
      {{{"number", 0, 4, Encoding::Single}, &Sample::number}}};
  static_assert(!bindingsMatchEncodings(wrong));
}

}  // namespace
}  // namespace drav
