// refused, naming: ProgramStarter
#include <cstdlib>
int f() { return std::system("ls"); }
