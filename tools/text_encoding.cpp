/*
 * Converts text between code page 437 and UTF-8 by way of Unicode code points: the cp437 lookups
 * map single characters, while appendUtf8() and nextCharacter() handle the byte sequences. Writing
 * UTF-8 reports no failure; reading it stops at the first character that does not convert.
 */
#include "tools/text_encoding.h"

#include "common/text/cp437.h"

namespace drav::ctl {
namespace {

// Picks one to four bytes by the size of the code point: U+00E9 takes two, C3 and A9.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The next character of UTF-8 text; false when the bytes there are no UTF-8.
bool nextCharacter(std::string_view text, std::size_t& at, char32_t& c) {
  // `at` must be below text.size() on entry, and moves only on success.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int extra = 0;
  if (lead < 0x80) {
    c = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    c = lead & 0x1F;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    c = lead & 0x0F;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    c = lead & 0x07;
    extra = 3;
  } else {
    return false;
  }
  // The last continuation byte must lie inside the text, or the loop would read past its end.
  if (at + static_cast<std::size_t>(extra) >= text.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    if ((byte(at + static_cast<std::size_t>(k)) & 0xC0) != 0x80) return false;
    c = (c << 6) | (byte(at + static_cast<std::size_t>(k)) & 0x3F);
  }
  // Overlong forms and surrogates are no UTF-8.
  static const char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  // The bytes C0 80 decode to 0, below the 0x80 that two bytes must reach, and are refused.
  if (c < kLeast[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
  at += static_cast<std::size_t>(extra) + 1;
  return true;
}

}  // namespace

std::string utf8FromCp437(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) appendUtf8(out, b == 0 ? U' ' : cp437ToUnicode(b));
  return out;
}

bool cp437FromUtf8(std::string_view text, std::string& bytes, std::size_t& badCharacter) {
  bytes.clear();
  std::size_t at = 0;
  // Counts characters, not bytes: in "éé€" the euro sign starts at byte offset 4 but is reported
  // as 3, and `bytes` keeps the two characters before it.
  for (badCharacter = 1; at < text.size(); ++badCharacter) {
    char32_t c = 0;
    if (!nextCharacter(text, at, c)) return false;
    const std::optional<unsigned char> byte = unicodeToCp437(c);
    if (!byte) return false;
    bytes += static_cast<char>(*byte);
  }
  badCharacter = 0;
  return true;
}

}  // namespace drav::ctl
