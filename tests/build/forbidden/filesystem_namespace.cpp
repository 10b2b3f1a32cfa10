// refused, naming: FileSystem
#include <string>
bool f() { return std::filesystem::exists("a"); }
