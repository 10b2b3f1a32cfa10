#include "common/platform/real/real_platform.h"
#include "maintenance/maintenance.h"

int main() {
  drav::RealPlatform real;
  return drav::maintenance::run(real.platform());
}
