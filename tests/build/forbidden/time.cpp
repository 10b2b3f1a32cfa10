// refused, naming: Clock
#include <ctime>
long f() { return std::time(nullptr); }
