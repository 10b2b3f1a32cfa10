#pragma once
// The screens a program shows before its own start when the installation cannot be used: another
// program holds it, its lock cannot be taken, or a run cut short could not be put right.
#include <string>
#include <vector>

#include "common/console/console.h"
#include "common/data/system_file.h"
#include "common/platform/installation_lock.h"

namespace drav {

// Who holds the installation, where and since when; then a wait for a key.
void showInstallationInUse(Console& console, const LockHolder& holder);
// Why the lock cannot be taken; then a wait for a key.
void showInstallationCannotBeLocked(Console& console, const std::string& reason);
// What became of a run cut short, when there is something to say; then a wait for a key.
void showRecoveryNote(Console& console, const std::string& note);
// Why a journal left by a run cut short stops the program, line by line; then a wait for a key.
void showRecoveryMessage(Console& console, const std::vector<std::string>& lines);

// The missing-file or old-version screen in the monochrome set, then a wait for any key.
void showSystemFileFailure(Console& console, SystemFileStatus status);

}  // namespace drav
