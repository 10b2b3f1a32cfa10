/*
 * Shows a printer's undelivered notice over the top row when the program next reads a key, and
 * puts the last presented screen back once a key has come.
 */
#include "common/platform/real/delivery_notice.h"

#include "common/console/text.h"

namespace drav {

ScreenBuffer withNotice(const ScreenBuffer& screen, const std::string& notice) {
  ScreenBuffer shown = screen;
  const std::string text = notice.substr(0, kScreenCols);
  const int start = centreColumn(text);
  for (int col = 1; col <= kScreenCols; ++col) {
    Cell& cell = shown.at(1, col);
    const int at = col - start;
    cell.ch =
        at >= 0 && at < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[at]) : ' ';
    cell.fg = 15;
    cell.bg = 4;
    cell.blink = false;
  }
  return shown;
}

void DeliveryNoticeTerminal::present(const ScreenBuffer& screen) {
  last_ = screen;
  inner_.present(screen);
}

std::string DeliveryNoticeTerminal::readKey() {
  // During an open job the printer is not asked, so a notice waits for a key read after it.
  const std::string notice = printer_.inJob() ? std::string() : printer_.takeUndelivered();
  if (notice.empty()) return inner_.readKey();
  inner_.present(withNotice(last_, notice));
  inner_.bell();
  std::string key = inner_.readKey();
  // The key that clears the notice is still returned to the caller.
  inner_.present(last_);
  return key;
}

}  // namespace drav
