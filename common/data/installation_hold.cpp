/*
 * Fills one InstallationHold step by step and returns it at the first step that cannot go on, so
 * its fields tell how far the taking got.
 */
#include "common/data/installation_hold.h"

#include "common/data/system_file.h"

namespace drav {

InstallationHold holdInstallation(FileSystem& disk, const std::string& program) {
  InstallationHold hold;
  auto take = [&](const std::string& folder) {
    const LockOutcome lock = takeInstallationLock(folder, program);
    hold.lock = lock.state;
    hold.holder = lock.holder;
    hold.reason = lock.reason;
    return lock.state == LockState::Taken;
  };
  if (!take("")) return hold;
  hold.recovered = recoverFromJournal(disk);
  if (hold.recovered.outcome == Recovery::Failed || hold.recovered.outcome == Recovery::Refused)
    return hold;
  Settings settings;
  // Without a loaded system file the lock stays Taken and held() is true: only the installation
  // folder's own lock is then kept.
  if (loadSystemFile(disk, settings) != SystemFileStatus::Loaded) return hold;
  hold.dataPath = settings.dataPath;
  const std::string dataFolder = PosixFileSystem::resolve(settings.dataPath);
  if (dataFolder.empty() || !disk.isFolder(dataFolder)) return hold;
  hold.dataFolder = !take(dataFolder);
  return hold;
}

}  // namespace drav
