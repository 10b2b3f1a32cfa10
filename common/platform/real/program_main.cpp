#include "common/platform/real/program_main.h"

#include "common/platform/real/real_platform.h"

namespace drav {

int programMain(int /*argc*/, char** /*argv*/, const ProgramIdentity& /*identity*/,
                ProgramRun run) {
  RealPlatform real;
  return runInterruptibly(real.platform(), run);
}

int runInterruptibly(Platform& platform, ProgramRun run) {
  try {
    return run(platform);
  } catch (const ProgramInterrupted& stop) {
    platform.terminal.suspend();
    return stop.exitStatus();
  }
}

}  // namespace drav
