/*
 * Gets a command into an installation folder and decides whether it may go on to read or change
 * the files there. InstallationFolder changes the current folder of the whole process, and the
 * later steps find the system file, the journal and the lock from there, so enter has to come
 * first. Writers pass takeForWriting, which turns the state of lock and recovery into a refusal or
 * leave to go on. Readers pass startReading and takeForReading, which put up with another holder
 * while no journal of its is open, and end with readWhole when they print what they read.
 */
#include "tools/installation_access.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/data/installation_hold.h"
#include "common/platform/installation_lock.h"
#include "tools/installation.h"

namespace drav::ctl {

// previous_ is filled only after a chdir has succeeded, so an object that was never entered, or
// whose enter failed, leaves the current folder alone.
InstallationFolder::~InstallationFolder() {
  if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) {
    // The folder the command started in is gone: nothing is left to work in anyway.
  }
}

Outcome InstallationFolder::enter(const std::string& folder, bool create) {
  shown_ = folder.empty() ? "." : folder;
  PosixFileSystem disk;
  if (create && shown_ != "." && !disk.makeFolders(shown_))
    return Outcome::failed("cannot create the folder " + shown_ + ": " + std::strerror(errno));
  if (!disk.isFolder(shown_))
    return Outcome::failed("no folder " + shown_ +
                           " (an installation folder is made by dravctl init)");
  // Read before the chdir, since afterwards the starting folder could no longer be asked for. If
  // it cannot be read, the command stops here rather than enter a folder it could not leave again.
  const std::string here = disk.currentFolder();
  if (here.empty())
    return Outcome::failed("the current folder cannot be read: " + std::string(std::strerror(errno)));
  if (::chdir(shown_.c_str()) != 0)
    return Outcome::failed("cannot work in " + shown_ + ": " + std::strerror(errno));
  // A second enter keeps the first starting folder: from /home into a and then b, the destructor
  // goes back to /home, not to a.
  if (previous_.empty()) previous_ = here;
  return Outcome::done();
}

std::string InstallationFolder::show(const std::string& name) const {
  return inFolder(shown_, name);
}

// Reads the system file of the current folder, so `folder` must have been entered; it serves only
// to word the messages. For a folder shown as "shop" the hint reads "dravctl init shop", for "."
// just "dravctl init".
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

// The recovery is judged before the lock: a failed recovery or a refused journal blocks writing
// whatever the lock state is. The note on `err` comes first, so the operator learns what was put
// right even when the command then fails.
Outcome takeForWriting(const InstallationFolder& folder, std::ostream& err) {
  PosixFileSystem disk;
  const InstallationHold hold = holdInstallation(disk, "dravctl");
  const std::string note = describeRecovery(hold.recovered);
  if (!note.empty()) err << note << "\n";
  if (hold.recovered.outcome == Recovery::Failed)
    return Outcome::failed("a run cut short could not be put right; nothing was changed");
  if (hold.recovered.outcome == Recovery::Refused)
    return Outcome::failed("a journal that cannot be trusted (" + hold.recovered.problem +
                           ") blocks every change; see dravctl check and dravctl recover");
  // The lock met may be that of the data folder instead of the installation's own, and the message
  // names the one that is in the way.
  const std::string what =
      hold.dataFolder ? "the data folder " + hold.dataPath : "the installation " + folder.shown();
  if (hold.lock == LockState::HeldElsewhere)
    return Outcome::failed(what + " is in use by " + describeHolder(hold.holder) +
                           "; nothing was changed");
  if (hold.lock == LockState::CannotLock)
    return Outcome::failed(what + " cannot be locked: " + hold.reason);
  return Outcome::done();
}

ReadAccess startReading() {
  ReadAccess access;
  PosixFileSystem disk;
  // The journal set aside under the kept suffix counts as well: any one of the three files is
  // enough to go on to the lock.
  const std::string kept = std::string(kJournalFileName) + kKeptJournalSuffix;
  // A folder that is no installation gets no lock file.
  if (!disk.exists(kSystemFileName) && !disk.exists(kJournalFileName) && !disk.exists(kept))
    return access;
  const InstallationHold hold = holdInstallation(disk, "dravctl");
  access.recovered = hold.recovered;
  // Neither case is an error yet. The reader only notes who holds the installation or why it
  // cannot be locked, and unfinished() decides later with the journal.
  if (hold.lock == LockState::HeldElsewhere) {
    access.alongside = true;
    access.holder = describeHolder(hold.holder);
  } else if (hold.lock == LockState::CannotLock) {
    access.notTaken = hold.reason;
  }
  // Looked at after holdInstallation, so that it shows what the recovery left behind and not what
  // it has just dealt with.
  access.journal = inspectJournal(disk);
  // The journal of a program at work is its open unit, whatever its state when looked at.
  access.openByHolder = access.alongside && !hold.dataFolder && disk.exists(kJournalFileName);
  return access;
}

// Meant for a ReadAccess with a failed recovery or with unfinished() true. The order of the tests
// matters: the last text is for a reader neither failed nor alongside, and quotes notTaken as its
// reason.
std::string unfinishedProblem(const ReadAccess& access, const InstallationFolder& folder) {
  const std::string run = access.journal.runName.empty() ? "" : " (" + access.journal.runName + ")";
  const std::string where = "in " + folder.shown();
  if (access.recovered.outcome == Recovery::Failed)
    return "a run cut short" + run + " could not be put right " + where +
           ": the files cannot be written; nothing was read";
  if (access.alongside)
    return "a run is unfinished " + where + run + ": " + access.holder +
           " holds the installation and its journal " + folder.show(kJournalFileName) +
           " is open; nothing was read. Try again when the run has ended";
  return "a run cut short" + run + " waits to be put right " + where +
         ", and the installation cannot be locked to do it (" + access.notTaken +
         "); nothing was read";
}

std::string refusedJournalWarning(const JournalFinding& journal, const InstallationFolder& folder) {
  return "warning: the journal " + folder.show(journal.path) + " of a run cut short" +
         (journal.runName.empty() ? std::string() : " (" + journal.runName + ")") +
         " cannot be used (" + journal.problem +
         "): the files may be half-changed. dravctl check tells more; dravctl recover sets the "
         "journal aside after a snapshot.";
}

// A refused journal stops a writer but only earns a warning here. `access` is filled on success
// alone and may be null for a caller that does not go on to readWhole.
Outcome takeForReading(const InstallationFolder& folder, std::ostream& err, ReadAccess* access) {
  ReadAccess found = startReading();
  if (found.recovered.outcome == Recovery::RolledBack)
    err << describeRecovery(found.recovered) << "\n";
  if (found.recovered.outcome == Recovery::Failed || found.unfinished())
    return Outcome::failed(unfinishedProblem(found, folder));
  if (found.journal.state == JournalState::Refused)
    err << refusedJournalWarning(found.journal, folder) << "\n";
  if (access != nullptr) *access = std::move(found);
  return Outcome::done();
}

// Only a reader alongside another holder is checked. Call it after the last read and before
// printing, as its message promises that nothing was written.
Outcome readWhole(const ReadAccess& access, const InstallationFolder& folder) {
  PosixFileSystem disk;
  if (!access.alongside || !disk.exists(kJournalFileName)) return Outcome::done();
  return Outcome::failed("a run began " + std::string("in ") + folder.shown() + " while it was read (" +
                         access.holder + "); nothing was written. Try again when it has ended");
}

// The lock and recovery come before the load, so the settings are read from files already put
// right.
Outcome openForReading(const Arguments& arguments, InstallationFolder& folder,
                       Installation& installation, ReadAccess& access, Context& context) {
  if (Outcome entered = folder.enter(arguments.folder.empty() ? "." : arguments.folder);
      !entered.ok())
    return entered;
  if (Outcome taken = takeForReading(folder, context.err, &access); !taken.ok()) return taken;
  return loadInstallation(installation, folder);
}

// The system file is loaded first, so a folder without one, or with one too short, fails before
// takeForWriting is reached.
Outcome openForWriting(const Arguments& arguments, InstallationFolder& folder,
                       Installation& installation, Context& context) {
  if (Outcome entered = folder.enter(arguments.folder.empty() ? "." : arguments.folder);
      !entered.ok())
    return entered;
  if (Outcome loaded = loadInstallation(installation, folder); !loaded.ok()) return loaded;
  return takeForWriting(folder, context.err);
}

}  // namespace drav::ctl
