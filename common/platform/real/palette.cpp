#include "common/platform/real/palette.h"

#include <array>

namespace drav {

int cursesColour(int palette) {
  // black, blue, green, cyan, red, magenta, brown (dim yellow), white
  static constexpr std::array<int, 8> kDim = {0, 4, 2, 6, 1, 5, 3, 7};
  palette &= 15;
  return kDim[palette & 7] + (palette & 8);
}

TerminalColours terminalColours(int foreground, int background, int colours) {
  foreground &= 15;
  background &= 15;
  if (colours >= 16) return {cursesColour(foreground), cursesColour(background), false};
  return {cursesColour(foreground & 7), cursesColour(background & 7), foreground >= 8};
}

}  // namespace drav
