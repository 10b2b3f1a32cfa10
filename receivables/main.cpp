#include "common/platform/real/real_platform.h"
#include "receivables/receivables.h"

int main() {
  drav::RealPlatform real;
  return drav::receivables::run(real.platform());
}
