#include "common/platform/real/real_platform.h"
#include "launcher/launcher.h"

int main() {
  drav::RealPlatform real;
  return drav::launcher::run(real.platform());
}
