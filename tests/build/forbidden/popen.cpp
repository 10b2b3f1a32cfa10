// refused, naming: ProgramStarter
#include <stdio.h>
FILE* f() { return popen("ls", "r"); }
