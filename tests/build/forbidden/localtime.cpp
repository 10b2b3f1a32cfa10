// refused, naming: Clock
#include <ctime>
int f(std::time_t t) { return std::localtime(&t)->tm_hour; }
