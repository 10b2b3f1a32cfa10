// refused, naming: FileSystem
#include <cstdio>
bool f() { return std::fopen("a", "r") != nullptr; }
