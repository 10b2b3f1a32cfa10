#include "common/program/program_main.h"

#include <csignal>
#include <iostream>

#include "common/console/console.h"
#include "common/program/installation_screens.h"
#include "common/data/history.h"
#include "common/data/installation_hold.h"
#include "common/program/program_options.h"
#include "common/platform/real/real_environment.h"
#include "common/program/real_platform.h"

namespace drav {
namespace {

// The installation is this program's alone before anything is read; a screen says why when it
// is not. False when the program cannot go on.
bool takeInstallation(RealPlatform& real, const ProgramIdentity& identity) {
  const InstallationHold hold = holdInstallation(real.disk, identity.name);
  Console console(real.terminal);
  const Recovery outcome = hold.recovered.outcome;
  if (outcome == Recovery::Refused || outcome == Recovery::Failed)
    showRecoveryMessage(console, recoveryMessage(hold.recovered));
  if (hold.lock == LockState::HeldElsewhere) showInstallationInUse(console, hold.holder);
  if (hold.lock == LockState::CannotLock) showInstallationCannotBeLocked(console, hold.reason);
  return hold.held();
}

}  // namespace

int programMain(int argc, char** argv, const ProgramIdentity& identity, ProgramRun run) {
  // --help and --version are answered before the terminal is touched.
  if (auto answered = answerCommandLine(argc, argv, identity, std::cout, std::cerr))
    return *answered;
  // A printer or reader that goes away must fail its job, never end the program.
  std::signal(SIGPIPE, SIG_IGN);
  // Ctrl-\ never ends the package, not even between two programs of a hand-over: ignored before
  // the terminal is taken, and kept ignored across exec.
  std::signal(SIGQUIT, SIG_IGN);
  RealPlatform real;
  // The history's audit records name the program, its host, operator, process and times.
  static RealEnvironment environment;
  setHistoryEnvironment(environment, identity.name);
  try {
    if (!takeInstallation(real, identity)) return 1;
  } catch (const ProgramInterrupted& stop) {
    real.terminal.suspend();
    return stop.exitStatus();
  }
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
