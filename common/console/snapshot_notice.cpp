#include "common/console/snapshot_notice.h"

#include <array>

#include "common/console/text.h"
#include "common/data/snapshots.h"

namespace drav {

void snapshotBeforeRun(Console& console, FileSystem& fs, const std::string& dataPath,
                       std::string_view run) {
  const SnapshotResult result = takeSnapshot(fs, dataPath, run);
  if (result.taken || result.turnedOff) return;
  std::array<Cell, kScreenCols> row{};
  for (int col = 1; col <= kScreenCols; ++col) row[col - 1] = console.screen().at(1, col);
  const int fg = console.foreground(), bg = console.background();
  const std::string message =
      fitWidth("No snapshot before " + std::string(run) + ": " + result.problem, 58) +
      " Key to CONTINUE";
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

}  // namespace drav
