#pragma once
// A headless terminal that keeps every screen it was shown, to check texts that a run writes
// while it works and replaces before it next waits for a key.
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/test_platform.h"

namespace drav::test {

class ScreenRecordingTerminal : public HeadlessTerminal {
 public:
  void present(const ScreenBuffer& screen) override {
    HeadlessTerminal::present(screen);
    screens.push_back(screen);
  }

  // Whether any screen shown had `text` at row, col.
  bool everShowed(int row, int col, std::string_view text) const {
    for (const ScreenBuffer& screen : screens)
      if (screen.rowText(row).compare(static_cast<std::size_t>(col - 1), text.size(), text) == 0)
        return true;
    return false;
  }

  std::vector<ScreenBuffer> screens;
};

}  // namespace drav::test
