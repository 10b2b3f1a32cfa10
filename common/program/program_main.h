#pragma once
// The one entry of every screen program: what a program's main() hands over and what happens
// around its run() (the real seams built, the terminal given back at the end).
//
//   int main(int argc, char** argv) {
//     return drav::programMain(argc, argv, {"DRAVCMU3", "account maintenance"},
//                              drav::maintenance::run);
//   }
#include "common/platform/platform.h"

namespace drav {

struct ProgramIdentity {
  const char* name;     // the program's name, as it is started
  const char* purpose;  // one line: what the operator does in it
};

using ProgramRun = int (*)(Platform&);

int programMain(int argc, char** argv, const ProgramIdentity& identity, ProgramRun run);

// Runs the program on the platform. Ctrl-C or an ending signal at any screen unwinds to here: the
// terminal is given back and the program ends with the interrupt's exit status.
int runInterruptibly(Platform& platform, ProgramRun run);

}  // namespace drav
