// refused, naming: return_from_run
#include <cstdlib>
void f() { std::exit(1); }
