// Options 4 and 5 of the utility menu: the data files checked on screen, and the snapshots taken
// and put back.
#include <string>
#include <vector>

#include "common/text/text.h"
#include "common/data/data_check.h"
#include "common/data/snapshots.h"
#include "utility/screen_parts.h"
#include "utility/utility_screens.h"

namespace drav::utility {
namespace {

constexpr int kFirstRow = 4, kLastRow = 21;  // a page of lines
constexpr int kPageLines = kLastRow - kFirstRow + 1;

// Lines a screenful at a time; "Key to CONTINUE ..." after each, ESC stops. False on ESC.
bool showPaged(Console& console, std::string_view title, const std::vector<std::string>& lines,
               const std::string& last) {
  std::size_t at = 0;
  // The test stands at the end so that an empty list still gives one screen, with the closing line
  // on it. `at` runs on from page to page and is the sole record of how far the showing has got.
  do {
    startScreen(console, title);
    for (int row = kFirstRow; row <= kLastRow && at < lines.size(); ++row, ++at)
      console.write(row, 2, lines[at].substr(0, 78));
    const bool more = at < lines.size();
    console.write(23, 2, more ? "" : last.substr(0, 78));
    console.write(25, 1, more ? "Key to CONTINUE (ESC to stop) ..." : "Key to CONTINUE ...");
    console.waitForKey();
    // The flag belongs to the key just waited for, so it is read straight after. ESC on the final
    // screen returns false too.
    if (console.escapeFlag()) return false;
  } while (at < lines.size());
  return true;
}

// A finding too long for a row goes on in the next one, indented.
void addWrapped(std::vector<std::string>& lines, std::string text) {
  constexpr std::size_t kWidth = 78;
  while (text.size() > kWidth) {
    // Searching from index 78 lets a space right after the 78th character serve as the break, so a
    // full row is not cut a word early.
    std::size_t cut = text.rfind(' ', kWidth);
    // A continuation begins with four blanks. Breaking at one of those would take off nothing but
    // the indent, which is then put back, and the loop would not end. A cut at 8 or later removes
    // at least 8 characters for the 4 added, so the text keeps shrinking.
    if (cut == std::string::npos || cut < 8) cut = kWidth;
    lines.push_back(text.substr(0, cut));
    text = "    " + trim(text.substr(cut));
  }
  lines.push_back(text);
}

// `n` is the place in the list counted from 1, the number restoreOne asks for, and not the
// snapshot's own id. Padding to three places keeps the columns in line up to 999.
std::string snapshotLine(std::size_t n, const SnapshotInfo& info) {
  std::string number = std::to_string(n);
  if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
  return number + "  " + info.when + "  before " + fitWidth(info.run, 16) + "  " +
         describeSize(info.bytes);
}

void restoreOne(UtilityState& state, const std::vector<SnapshotInfo>& all) {
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.write(23, 2, std::string(78, ' '));
  console.write(23, 2, "Number of the snapshot to put back: ");
  const TextResult answer = textEditor(console, {23, 38, 3});
  int n = 0;
  if (answer.escaped || trim(answer.text).empty()) return;
  // The number counts through the whole list, not the rows shown: with 20 snapshots the screen
  // starts at 7, yet 3 is accepted. The list must be the one just drawn, or the numbers would
  // point at other snapshots.
  if (!wholeNumber(trim(answer.text), n) || n < 1 || n > static_cast<int>(all.size())) {
    tell(console, "There is no snapshot " + trim(answer.text));
    return;
  }
  const SnapshotInfo& chosen = all[static_cast<std::size_t>(n - 1)];
  console.write(23, 2, std::string(78, ' '));
  // N is offered, so ENTER alone leaves the files as they are.
  const TextResult sure = letterQuestion(
      console, 23, 2, "Put every data file back as it was " + chosen.when + " (Y or N): ", "N");
  if (sure.escaped || sure.text != "Y") return;
  const RestoreResult result = restoreSnapshot(state.files(), state.platform.diskBeneath(),
                                                 state.platform.clock, state.settings.dataPath, chosen.id);
  if (!result.restored) {
    tell(console, result.problem);
    return;
  }
  // The settings are those of the snapshot from now on.
  loadSystemFile(state.files(), state.settings);
  // The console has its own set of colours, so they are copied over after the settings are loaded;
  // before that they would still be the old ones.
  state.console.colours = state.settings.colours;
  tell(console, "Restored; what stood before is kept as snapshot " + result.before.id);
}

}  // namespace

void checkDataFiles(UtilityState& state) {
  Console& console = state.console;
  startScreen(console, "CHECK DATA FILES");
  console.write(7, 10, "Reading every data file ...");
  // Puts the notice on the screen before the reading starts, since no key is waited for until it
  // is done.
  console.present();
  const CheckResult result = checkInstallation(state.files());
  std::vector<std::string> lines;
  for (const Finding& finding : result.findings) addWrapped(lines, describeFinding(finding));
  if (lines.empty()) lines.push_back("Every file is whole and sound.");
  showPaged(console, "CHECK DATA FILES", lines, describeSummary(result));
}

void backups(UtilityState& state) {
  Console& console = state.console;
  for (;;) {
    // Read again on each pass, so a snapshot just taken, or the one kept by a restore, shows up in
    // the list.
    const std::vector<SnapshotInfo> all = listSnapshots(state.platform.diskBeneath(), state.settings.dataPath);
    startScreen(console, "BACKUPS");
    console.write(4, 2, "Snapshots of the data files, oldest first:");
    if (all.empty()) console.write(6, 6, "none yet");
    // The newest fit when there are more than a screenful.
    const std::size_t first = all.size() > 14 ? all.size() - 14 : 0;
    // With 20 snapshots `first` is 6, and numbers 7 to 20 fill rows 6 to 19, above the options on
    // row 21. Up to 14 it stays 0, which also keeps the unsigned subtraction from wrapping.
    for (std::size_t i = first; i < all.size(); ++i)
      console.write(6 + static_cast<int>(i - first), 2, snapshotLine(i + 1, all[i]));
    console.write(21, 2, "1 - Take a Snapshot Now   2 - Put a Snapshot Back   0 - Return");
    const TextResult choice = letterQuestion(console, 23, 2, "Option: ", "0");
    if (choice.escaped || choice.text == "0") return;
    if (choice.text == "1") {
      const SnapshotResult taken = takeSnapshot(state.platform.diskBeneath(), state.platform.clock,
                                               state.settings.dataPath, "utility");
      // Success has no message of its own: the new line in the redrawn list shows it.
      if (taken.turnedOff)
        tell(console, "No snapshots are kept (the snapshots setting is 0)");
      else if (!taken.taken)
        tell(console, "No snapshot: " + taken.problem);
    } else if (choice.text == "2" && !all.empty()) {
      restoreOne(state, all);
    }
  }
}

}  // namespace drav::utility
