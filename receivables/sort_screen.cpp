/*
 * Draws the screen shown while the transaction file is sorted and moves a marker along its percent
 * scale. drawSortScreen has to run first: it puts the marker at column 15, where SortMarker takes
 * it to be. Each later move blanks the old place before it writes the new one, so a move to the
 * same column keeps the marker visible.
 */
#include "receivables/sort_screen.h"

#include <algorithm>

#include "common/text/money.h"
#include "common/text/text.h"
#include "receivables/statement.h"

namespace drav::receivables {
namespace {

constexpr char kMarker = 127;
constexpr char kScaleTop = static_cast<char>(194);
constexpr char kScaleTick = static_cast<char>(193);

}  // namespace

void drawSortScreen(Console& console, const std::string& transactionFile,
                    const std::string& sortWorkFile) {
  console.setColour(console.colours.text);
  console.clear();
  const std::string title = "SORTING " + transactionFile + " TO " + sortWorkFile;
  console.write(7, std::max(1, centreColumn(title)), title);
  console.write(10, 29, "PERCENT SORT COMPLETED");
  for (int k = 0; k <= 10; ++k) console.write(11, 12 + 5 * k, picture(10 * k, "####"));
  console.locate(12, 15);
  console.repeat(kScaleTop, 51);
  for (int col = 15; col <= 65; col += 5) console.write(12, col, std::string(1, kScaleTick));
  console.write(13, 15, std::string(1, kMarker));
  console.locate(13, 15);
}

// With a count of 200, step 50 gives 27.5 and so column 28; the clamp holds steps beyond the count
// at 65.
int SortMarker::column(int p) const {
  return std::clamp(roundHalfEven(50.0 * p / std::max(count_, 1) + 15), 15, 65);
}

void SortMarker::moveTo(int col) {
  console_.write(13, at_, " ");
  at_ = col;
  console_.write(13, at_, std::string(1, kMarker));
  console_.locate(13, at_);  // the cursor rests on the marker
}

void SortMarker::step(int p) {
  moveTo(column(p));
}

void SortMarker::finish() {
  moveTo(65);
}

}  // namespace drav::receivables
