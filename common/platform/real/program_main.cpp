#include "common/platform/real/program_main.h"

#include "common/console/console.h"
#include "common/console/installation_screens.h"
#include "common/data/journal.h"
#include "common/platform/installation_lock.h"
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

int programMain(int /*argc*/, char** /*argv*/, const ProgramIdentity& identity, ProgramRun run) {
  RealPlatform real;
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
