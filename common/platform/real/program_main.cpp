#include "common/platform/real/program_main.h"

#include <csignal>
#include <iostream>

#include "common/console/console.h"
#include "common/console/installation_screens.h"
#include "common/data/journal.h"
#include "common/platform/installation_lock.h"
#include "common/platform/real/program_options.h"
#include "common/platform/real/real_platform.h"

namespace drav {
namespace {

// The installation is this program's alone before anything is read: the lock first, then a
// run cut short (a kill, a power cut) is put right. False when the program cannot go on.
bool takeInstallation(RealPlatform& real, const ProgramIdentity& identity) {
  const LockOutcome lock = takeInstallationLock("", identity.name);
  if (lock.state != LockState::Taken) {
    Console console(real.terminal);
    if (lock.state == LockState::HeldElsewhere)
      showInstallationInUse(console, lock.holder);
    else
      showInstallationCannotBeLocked(console, lock.reason);
    return false;
  }
  const RecoveryResult recovered = recoverFromJournal(real.disk);
  const std::string note = describeRecovery(recovered);
  if (recovered.outcome == Recovery::Damaged || recovered.outcome == Recovery::Failed) {
    Console console(real.terminal);
    showRecoveryNote(console, note);
    return recovered.outcome != Recovery::Failed;
  }
  return true;
}

}  // namespace

int programMain(int argc, char** argv, const ProgramIdentity& identity, ProgramRun run) {
  // --help and --version are answered before the terminal is touched.
  if (auto answered = answerCommandLine(argc, argv, identity, std::cout, std::cerr))
    return *answered;
  // A printer or reader that goes away must fail its job, never end the program.
  std::signal(SIGPIPE, SIG_IGN);
  RealPlatform real;
  if (!takeInstallation(real, identity)) return 1;
  return run(real.platform());
}

}  // namespace drav
