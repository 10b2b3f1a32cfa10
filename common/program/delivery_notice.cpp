/*
 * Lays a pending printer notice over the screen while the program waits for a key. present keeps a
 * copy of each screen it passes on, so readKey can draw the notice on another copy and put the
 * plain screen back once the key has come. The printer is asked for a notice only when no job is
 * open.
 */
#include "common/program/delivery_notice.h"

#include <algorithm>
#include <vector>

#include "common/text/text.h"

namespace drav {

ScreenBuffer withNotice(const ScreenBuffer& screen, const std::string& notice) {
  // One row, or two broken at a blank when the notice is longer than the screen is wide.
  std::vector<std::string> rows = {notice};
  if (notice.size() > static_cast<std::size_t>(kScreenCols)) {
    // The search starts at index kScreenCols, so a blank just after a full row still leaves that
    // row full. Without a usable blank the text is cut at the width.
    std::size_t cut = notice.rfind(' ', kScreenCols);
    if (cut == std::string::npos || cut == 0) cut = kScreenCols;
    rows = {notice.substr(0, cut), trim(notice.substr(cut)).substr(0, kScreenCols)};
  }
  ScreenBuffer shown = screen;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string& text = rows[r];
    const int start = std::max(1, centreColumn(text));
    for (int col = 1; col <= kScreenCols; ++col) {
      Cell& cell = shown.at(static_cast<int>(r) + 1, col);
      const int at = col - start;
      cell.ch = at >= 0 && at < static_cast<int>(text.size())
                    ? static_cast<unsigned char>(text[static_cast<std::size_t>(at)])
                    : ' ';
      cell.fg = 15;
      cell.bg = 4;
      cell.blink = false;
    }
  }
  return shown;
}

void DeliveryNoticeTerminal::present(const ScreenBuffer& screen) {
  last_ = screen;
  inner_.present(screen);
}

std::string DeliveryNoticeTerminal::readKey() {
  const std::string notice = printer_.inJob() ? std::string() : printer_.takeUndelivered();
  if (notice.empty()) return inner_.readKey();
  inner_.present(withNotice(last_, notice));
  inner_.bell();
  std::string key = inner_.readKey();
  inner_.present(last_);
  return key;
}

}  // namespace drav
