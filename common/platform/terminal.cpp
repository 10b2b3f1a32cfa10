/*
 * Holds a pending request to end the program, and works on the screen's ring of rows.
 * requestInterrupt() only stores a number, as a signal handler may, and stopIfInterrupted() later
 * turns it into an exception in ordinary code.
 */
#include "common/platform/terminal.h"

#include <csignal>

namespace drav {
namespace {
// The requested exit status plus one; 0 while nothing is asked for.
volatile std::sig_atomic_t requestedEnd = 0;
}  // namespace

void requestInterrupt(int exitStatus) noexcept {
  // The added one keeps exit status 0 apart from no request: 0 is stored as 1, 130 as 131.
  if (requestedEnd == 0) requestedEnd = static_cast<std::sig_atomic_t>((exitStatus & 255) + 1);
}

bool interruptRequested() noexcept {
  return requestedEnd != 0;
}

void stopIfInterrupted() {
  const int request = requestedEnd;
  if (request == 0) return;
  // Cleared before the throw, so that one request throws once.
  requestedEnd = 0;
  throw ProgramInterrupted(request - 1);
}

void ScreenBuffer::scrollUp(const Cell& blank) {
  for (int col = 1; col <= kScreenCols; ++col) at(1, col) = blank;
  firstRow = firstRow + 1 < kScreenRows ? firstRow + 1 : 0;  // the blanked top row is now the bottom
}

bool ScreenBuffer::sameCells(const ScreenBuffer& other) const {
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col)
      if (!(at(row, col) == other.at(row, col))) return false;
  return true;
}

std::string ScreenBuffer::rowText(int row) const {
  std::string text;
  text.reserve(kScreenCols);
  for (int col = 1; col <= kScreenCols; ++col) text += static_cast<char>(at(row, col).ch);
  return text;
}

}  // namespace drav
