#include "common/console/snapshot_notice.h"

#include <array>

#include "common/console/text.h"
#include "common/data/snapshots.h"

namespace drav {
namespace {

// `text` on row 1 with a bell until a key is read, then the row as it was.
void tellOnTopRow(Console& console, const std::string& text) {
  std::array<Cell, kScreenCols> row{};
  for (int col = 1; col <= kScreenCols; ++col) row[col - 1] = console.screen().at(1, col);
  const int fg = console.foreground(), bg = console.background();
  const std::string message = fitWidth(text, 58) + " Key to CONTINUE";
  console.setColour(console.colours.bright);
  console.write(1, 1, std::string(kScreenCols, ' '));
  console.write(1, centreColumn(trim(message)), trim(message));
  console.bell();
  console.waitForKey();
  for (int col = 1; col <= kScreenCols; ++col) {
    const Cell& cell = row[col - 1];
    console.setColours(cell.fg, cell.bg);
    console.setBlink(cell.blink);
    console.write(1, col, std::string(1, static_cast<char>(cell.ch)));
  }
  console.setBlink(false);
  console.setColours(fg, bg);
}

}  // namespace

void snapshotBeforeRun(Console& console, Platform& platform, const std::string& dataPath,
                       std::string_view run) {
  snapshotBeforeRun(console, platform.diskBeneath(), platform.clock, dataPath, run);
}

void snapshotBeforeRun(Console& console, FileSystem& disk, Clock& clock,
                       const std::string& dataPath, std::string_view run) {
  const SnapshotResult result = takeSnapshot(disk, clock, dataPath, run);
  if (result.turnedOff) return;
  if (!result.taken)
    tellOnTopRow(console, "No snapshot before " + std::string(run) + ": " + result.problem);
  else if (!result.info.unsound.empty())
    tellOnTopRow(console, "Snapshot taken; unsound: " + result.info.unsoundFiles +
                              " (dravctl check)");
}

}  // namespace drav
