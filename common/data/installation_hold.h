#pragma once
// Taking an installation before its files are read, as every program and every writing command
// of dravctl does: the lock of the installation folder (the current folder), then a run cut
// short put right, then the lock of a data folder of its own (the usual DATA\), so that two
// installations that share their data cannot both be at it.
#include <string>

#include "common/data/journal.h"
#include "common/platform/file_system.h"
#include "common/platform/installation_lock.h"

namespace drav {

struct InstallationHold {
  LockState lock = LockState::Taken;  // the lock that refused, or Taken for both
  LockHolder holder;                  // who holds it, when held elsewhere
  std::string reason;                 // why it cannot be taken
  bool dataFolder = false;            // the refusal is the data folder's
  std::string dataPath;               // the data path of the system file, when one was read
  RecoveryResult recovered;           // what became of a run cut short
  // A journal that could not be put right, or could not be trusted, lets nothing go on.
  bool held() const {
    return lock == LockState::Taken && recovered.outcome != Recovery::Failed &&
           recovered.outcome != Recovery::Refused;
  }
};

// `disk` is the plain file system; `program` names the holder in the lock file.
InstallationHold holdInstallation(FileSystem& disk, const std::string& program);

}  // namespace drav
