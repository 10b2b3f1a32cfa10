// refused, naming: real_platform
#include <cstdlib>
const char* f() { return std::getenv("HOME"); }
