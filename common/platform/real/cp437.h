#pragma once
// Code page 437, the character set the screens are written in, shown through Unicode.
#include <optional>

namespace drav {

// The Unicode character that shows a code page 437 byte. Byte 0 shows as a blank.
char32_t cp437ToUnicode(unsigned char byte);

// The byte for a typed character: ASCII as it is, others by the upper half of the code page.
std::optional<unsigned char> unicodeToCp437(char32_t ch);

}  // namespace drav
