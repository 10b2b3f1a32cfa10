#pragma once
// Code page 437, the character set the screens are written in, shown through Unicode.
#include <optional>

namespace drav {

// The Unicode character that shows a code page 437 byte. Byte 0 shows as a blank.
char32_t cp437ToUnicode(unsigned char byte);

// The byte for a typed character: ASCII as it is, others by the upper half of the code page.
std::optional<unsigned char> unicodeToCp437(char32_t ch);

// What stands for a frame, box, shade or block character on a terminal whose character set lacks
// it: the character's letter in the VT100 line-drawing set ('q' a horizontal line, 'x' a vertical
// one, 'l' 'k' 'm' 'j' the corners, 't' 'u' 'v' 'w' the tees, 'n' a cross, 'a' the checker board,
// '0' a solid block, '`' a diamond), and a plain ASCII character for a terminal without that set.
struct LineDrawingStandIn {
  char lineDrawing;
  char ascii;
};
std::optional<LineDrawingStandIn> lineDrawingStandIn(unsigned char byte);

}  // namespace drav
