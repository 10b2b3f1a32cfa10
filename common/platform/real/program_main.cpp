#include "common/platform/real/program_main.h"

#include "common/platform/real/real_platform.h"

namespace drav {

int programMain(int /*argc*/, char** /*argv*/, const ProgramIdentity& /*identity*/,
                ProgramRun run) {
  RealPlatform real;
  return run(real.platform());
}

}  // namespace drav
