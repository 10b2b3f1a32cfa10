// refused, naming: FileSystem
#include <filesystem>
int f() { return 0; }
