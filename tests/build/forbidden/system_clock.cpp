// refused, naming: Clock
#include <chrono>
auto f() { return std::chrono::system_clock::now(); }
