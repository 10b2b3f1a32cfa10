#include "common/platform/terminal.h"

namespace drav {

std::string ScreenBuffer::rowText(int row) const {
  std::string text;
  text.reserve(kScreenCols);
  for (int col = 1; col <= kScreenCols; ++col) text += static_cast<char>(at(row, col).ch);
  return text;
}

}  // namespace drav
