// refused, naming: FileSystem
#include <stdio.h>
bool f() { return fopen("a", "r") != nullptr; }
