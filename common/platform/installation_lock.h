#pragma once
// One operator per installation: an advisory lock on DRAV.LCK in the installation folder, taken
// by every program and by the writing commands of the command-line tool for as long as they run.
// The kernel drops it when the process ends, so a lock is never left behind; it is a POSIX record
// lock, which network file systems carry too. The lock belongs to the process and its file stays
// open across exec, so a program started by a hand-over holds it without a gap. The file names
// who holds it, for the operator who finds the installation in use.
#include <string>

namespace drav {

inline constexpr const char* kLockFileName = "DRAV.LCK";

struct LockHolder {
  std::string program;
  std::string host;
  long processId = 0;
  std::string since;  // local date and time, "2026-12-24 09:15"
};

enum class LockState {
  Taken,          // this process holds the lock
  HeldElsewhere,  // another process holds it: `holder` says who
  CannotLock,     // the lock file cannot be made or locked: `reason` says why
};

struct LockOutcome {
  LockState state = LockState::CannotLock;
  LockHolder holder;
  std::string reason;
};

// Takes the lock of the installation in `folder` ("" is the current folder) for `program`, and
// keeps it until the process ends.
LockOutcome takeInstallationLock(const std::string& folder, const std::string& program);

// Who holds the lock of `folder` now, if anyone (a reader's question; nothing is taken).
bool installationInUse(const std::string& folder, LockHolder& holder);

// "DRAVTMU3 on office-pc, process 4711, since 2026-12-24 09:15".
std::string describeHolder(const LockHolder& holder);

}  // namespace drav
