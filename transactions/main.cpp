#include "common/platform/real/real_platform.h"
#include "transactions/transactions.h"

int main() {
  drav::RealPlatform real;
  return drav::transactions::run(real.platform());
}
