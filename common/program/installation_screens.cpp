/*
 * Draws messages in the monochrome set and waits for a key after each. Four of the screens only
 * build their lines and leave the rest to framedMessage, which fits them to the frame, places it
 * around row 12, hides the cursor and sounds the bell. showSystemFileFailure draws a plain screen
 * instead, with the cursor on and no bell. The monochrome set stays in console.colours afterwards,
 * so a caller that wants other colours has to set them again.
 */
#include "common/program/installation_screens.h"

#include <vector>

#include "common/text/text.h"

namespace drav {
namespace {

// A framed message in the monochrome set: the system file, and with it the colours, is not
// read yet.
// The text inside the frame, columns 9 to 74.
constexpr std::size_t kLineWidth = 66;

// Each given line cut at words to the frame's width (a reason from the system can be long).
std::vector<std::string> fitted(const std::vector<std::string>& given) {
  std::vector<std::string> lines;
  for (const std::string& line : given) {
    const std::vector<std::string> parts = wordWrapped(line, static_cast<int>(kLineWidth));
    // An empty line wraps to no parts at all; it is put back here, or the blank rows between
    // paragraphs would vanish.
    if (parts.empty()) lines.emplace_back();
    lines.insert(lines.end(), parts.begin(), parts.end());
  }
  return lines;
}

void framedMessage(Console& console, const std::vector<std::string>& given) {
  const std::vector<std::string> lines = fitted(given);
  console.colours = ColourSet::mono();
  console.setColour(console.colours.frame);
  console.clear();
  console.showCursor(false);
  // The frame takes the text, a blank row above and below it, and its two edges. For 9 lines top
  // is 12 - 4 - 2 = 6, the text fills rows 8 to 16 and the bottom edge is row 18.
  const int top = 12 - static_cast<int>(lines.size()) / 2 - 2;
  console.boxedFrame(top, top + static_cast<int>(lines.size()) + 3, 6, 75);
  console.setColour(console.colours.text);
  int row = top + 2;
  for (const std::string& line : lines) console.write(row++, 9, line);
  console.bell();
  console.waitForKey();
}

}  // namespace

void showInstallationInUse(Console& console, const LockHolder& holder) {
  framedMessage(console, {"This installation is in use by another program.", "",
                          "Program:   " + (holder.program.empty() ? "unknown" : holder.program),
                          "Computer:  " + (holder.host.empty() ? "unknown" : holder.host),
                          "Process:   " + (holder.processId > 0 ? std::to_string(holder.processId)
                                                                : std::string("unknown")),
                          "Since:     " + (holder.since.empty() ? "unknown" : holder.since), "",
                          "Nothing has been changed.  Try again when that program has",
                          "ended.  Key to CONTINUE ..."});
}

void showInstallationCannotBeLocked(Console& console, const std::string& reason) {
  framedMessage(console, {"This installation cannot be locked for your use:", "", reason, "",
                          "Nothing has been changed.  The data folder must be one",
                          "you can write to.  Key to CONTINUE ..."});
}

void showRecoveryNote(Console& console, const std::string& note) {
  // Only the note is wrapped here; the blank row and the key prompt are added after it so that
  // they stay lines of their own.
  std::vector<std::string> lines = wordWrapped(note, static_cast<int>(kLineWidth));
  lines.push_back("");
  lines.push_back("Key to CONTINUE ...");
  framedMessage(console, lines);
}

void showRecoveryMessage(Console& console, const std::vector<std::string>& lines) {
  std::vector<std::string> shown;
  for (const std::string& line : lines) {
    const std::vector<std::string> wrapped = wordWrapped(line, static_cast<int>(kLineWidth));
    // As in fitted, a line that wraps to nothing still takes a row.
    if (wrapped.empty()) shown.push_back("");
    shown.insert(shown.end(), wrapped.begin(), wrapped.end());
  }
  framedMessage(console, shown);
}

namespace {

void writeLines(Console& console, const std::vector<std::string_view>& lines) {
  // Text starts at row 7, column 20: the five lines of the missing-file text end on row 11, the
  // seven of the old-version text on row 13.
  int row = 7;
  for (std::string_view line : lines) console.write(row++, 20, line);
}

}  // namespace

void showSystemFileFailure(Console& console, SystemFileStatus status) {
  // A loaded file leaves console and colours untouched, so the status can be passed on without a
  // test first.
  if (status == SystemFileStatus::Loaded) return;
  console.colours = ColourSet::mono();
  console.setColour(console.colours.text);
  console.clear();
  console.showCursor(true);
  // Each status other than Loaded and Missing gets the old-version text.
  if (status == SystemFileStatus::Missing) {
    writeLines(console, {"A SYSTEM file has not been found!!", "Go to the Utility Menu to create",
                         "a SYSTEM file.", "", "Key to CONTINUE ..."});
  } else {
    writeLines(console,
               {"The  SYSTEM file found is for versions", "of DRAV before 3.00 and will not work.",
                "You must convert your system file and", "all your data files with CNVDRAV.EXE ",
                "before you can proceed.", "", "Hit any key to CONTINUE ..."});
  }
  console.waitForKey();
}

}  // namespace drav
