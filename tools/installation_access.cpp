#include "tools/installation_access.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/data/installation_hold.h"
#include "tools/installation.h"

namespace drav::ctl {

InstallationFolder::~InstallationFolder() {
  if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) {
    // The folder the command started in is gone: nothing is left to work in anyway.
  }
}

Outcome InstallationFolder::enter(const std::string& folder, bool create) {
  shown_ = folder.empty() ? "." : folder;
  if (create && shown_ != ".") {
    std::error_code error;
    std::filesystem::create_directories(shown_, error);
    if (!std::filesystem::is_directory(shown_))
      return Outcome::failed("cannot create the folder " + shown_ +
                             (error ? ": " + error.message() : std::string()));
  }
  if (!std::filesystem::is_directory(shown_))
    return Outcome::failed("no folder " + shown_ +
                           " (an installation folder is made by dravctl init)");
  std::error_code error;
  const std::string here = std::filesystem::current_path(error).string();
  if (error) return Outcome::failed("the current folder cannot be read: " + error.message());
  if (::chdir(shown_.c_str()) != 0)
    return Outcome::failed("cannot work in " + shown_ + ": " + std::strerror(errno));
  if (previous_.empty()) previous_ = here;
  return Outcome::done();
}

std::string InstallationFolder::show(const std::string& name) const {
  return inFolder(shown_, name);
}

Outcome loadInstallation(Installation& installation, const InstallationFolder& folder) {
  switch (loadSystemFile(installation.disk, installation.settings)) {
    case SystemFileStatus::Loaded:
      return Outcome::done();
    case SystemFileStatus::Missing:
      return Outcome::failed("no system file " + folder.show(kSystemFileName) +
                             " (make one with dravctl init" +
                             (folder.shown() == "." ? std::string() : " " + folder.shown()) + ")");
    case SystemFileStatus::TooShort:
      break;
  }
  return Outcome::failed(folder.show(kSystemFileName) + " is shorter than the " +
                         std::to_string(kSystemRecordLength) + "-byte system record");
}

Outcome takeForWriting(const InstallationFolder& folder, std::ostream& out) {
  PosixFileSystem disk;
  const InstallationHold hold = holdInstallation(disk, "dravctl");
  const std::string note = describeRecovery(hold.recovered);
  if (!note.empty()) out << note << "\n";
  if (hold.recovered.outcome == Recovery::Failed)
    return Outcome::failed("a run cut short could not be put right; nothing was changed");
  if (hold.recovered.outcome == Recovery::Refused)
    return Outcome::failed("a journal that cannot be trusted (" + hold.recovered.problem +
                           ") blocks every change; see dravctl check and dravctl recover");
  const std::string what =
      hold.dataFolder ? "the data folder " + hold.dataPath : "the installation " + folder.shown();
  if (hold.lock == LockState::HeldElsewhere)
    return Outcome::failed(what + " is in use by " + describeHolder(hold.holder) +
                           "; nothing was changed");
  if (hold.lock == LockState::CannotLock)
    return Outcome::failed(what + " cannot be locked: " + hold.reason);
  return Outcome::done();
}

}  // namespace drav::ctl
