#pragma once
// The printer stream: the bytes every program sends to the printer, and billing also to the bill
// disk file. Lines end with CR LF, pages of most forms with a form feed, and a statement page
// holds at most its form's length of lines. The programs write these bytes with the constants
// below; whatever sets the stream as pages (the PDF printer, dravctl pdf) reads it by them.
#include <string>
#include <string_view>

#include "common/platform/file_system.h"

namespace drav {

inline constexpr std::string_view kPrinterLineEnd = "\r\n";
inline constexpr char kCarriageReturn = '\r';
inline constexpr char kLineFeed = '\n';
inline constexpr char kFormFeed = '\f';

// A byte a printer takes as a command rather than a character: below 32 and neither part of a
// line end nor a form feed. It is never drawn.
inline bool isPrinterControl(unsigned char byte) {
  return byte < 32 && byte != kCarriageReturn && byte != kLineFeed && byte != kFormFeed;
}

// Lines a statement page has, by statement form code ("A" and "H" 42, "D" to "F", "I" and "X"
// 60, the others 64).
int formLength(char formCode);

// The form length of the statement form code in the system file at `systemPath`; that of the
// blank code when the file cannot be read or is too short to hold one.
int installationFormLength(FileSystem& fs, const std::string& systemPath);

}  // namespace drav
