// refused, naming: Clock
#include <time.h>
int f(time_t t) {
  tm local{};
  localtime_r(&t, &local);
  return local.tm_hour;
}
