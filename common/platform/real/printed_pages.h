#pragma once
// Printer bytes as the pages a printer makes of them: lines end at a line feed (a carriage
// return before it is the line end's own), pages at a form feed and when a page holds the form
// length. Texts stay code page 437 bytes.
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/file_system.h"

namespace drav {

using PrintedPage = std::vector<std::string>;  // the lines of one page

std::vector<PrintedPage> splitPages(std::string_view bytes, int formLength);

// Lines a form has, by statement form code ("A" and "H" 42, "D" to "F", "I" and "X" 60, the
// others 64).
int formLength(char formCode);

// The form length of the statement form code in the system file at `systemPath`; that of the
// blank code when the file cannot be read or is too short to hold one.
int installationFormLength(FileSystem& fs, const std::string& systemPath);

}  // namespace drav
