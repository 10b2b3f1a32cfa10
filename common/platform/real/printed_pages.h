#pragma once
// Printer bytes as the pages a printer makes of them: lines end at a line feed (a carriage
// return before it is the line end's own), pages at a form feed and when a page holds the form
// length. Texts stay code page 437 bytes.
#include <string>
#include <string_view>
#include <vector>

namespace drav {

using PrintedPage = std::vector<std::string>;  // the lines of one page

std::vector<PrintedPage> splitPages(std::string_view bytes, int formLength);

// Lines a form has, by statement form code ("A" and "H" 42, "D" to "F", "I" and "X" 60, the
// others 64).
int formLength(char formCode);

}  // namespace drav
