// refused, naming: FileSystem
#include <fstream>
int f() { return 0; }
