#pragma once
// The files' texts are code page 437; what dravctl reads and writes for other programs is UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace drav::ctl {

// Code page 437 bytes as UTF-8 (byte 0, a record read short, as a blank).
std::string utf8FromCp437(std::string_view bytes);

// UTF-8 as code page 437 bytes; false, with the 1-based character position, when the text is
// not UTF-8 or holds a character code page 437 cannot store (or a control character).
bool cp437FromUtf8(std::string_view text, std::string& bytes, std::size_t& badCharacter);

}  // namespace drav::ctl
