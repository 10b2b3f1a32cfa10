#include "common/platform/real/program_main.h"

#include <csignal>
#include <filesystem>
#include <iostream>

#include "common/console/console.h"
#include "common/console/installation_screens.h"
#include "common/data/journal.h"
#include "common/data/system_file.h"
#include "common/platform/installation_lock.h"
#include "common/platform/real/program_options.h"
#include "common/platform/real/real_platform.h"

namespace drav {
namespace {

// The installation is this program's alone before anything is read: the lock first, then a
// run cut short (a kill, a power cut) is put right. False when the program cannot go on.
bool lockOrSay(RealPlatform& real, const std::string& folder, const ProgramIdentity& identity) {
  const LockOutcome lock = takeInstallationLock(folder, identity.name);
  if (lock.state == LockState::Taken) return true;
  Console console(real.terminal);
  if (lock.state == LockState::HeldElsewhere)
    showInstallationInUse(console, lock.holder);
  else
    showInstallationCannotBeLocked(console, lock.reason);
  return false;
}

bool takeInstallation(RealPlatform& real, const ProgramIdentity& identity) {
  if (!lockOrSay(real, "", identity)) return false;
  const RecoveryResult recovered = recoverFromJournal(real.disk);
  if (recovered.outcome == Recovery::Damaged || recovered.outcome == Recovery::Failed) {
    Console console(real.terminal);
    showRecoveryNote(console, describeRecovery(recovered));
    if (recovered.outcome == Recovery::Failed) return false;
  }
  // A data folder of its own (the usual DATA\) is locked too, so that two installations that
  // share their data cannot both be at it.
  Settings settings;
  if (loadSystemFile(real.disk, settings) != SystemFileStatus::Loaded) return true;
  const std::string dataFolder = PosixFileSystem::resolve(settings.dataPath);
  if (dataFolder.empty() || !std::filesystem::is_directory(dataFolder)) return true;
  return lockOrSay(real, dataFolder, identity);
}

}  // namespace

int programMain(int argc, char** argv, const ProgramIdentity& identity, ProgramRun run) {
  // --help and --version are answered before the terminal is touched.
  if (auto answered = answerCommandLine(argc, argv, identity, std::cout, std::cerr))
    return *answered;
  // A printer or reader that goes away must fail its job, never end the program.
  std::signal(SIGPIPE, SIG_IGN);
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
