/*
 * Puts an installation right after a run that was cut short and reports what was done. runRecover
 * enters the folder, lets holdForRecovery undo or tidy a journal that can still be used, then
 * loops over each journal that inspectJournal refuses. For those it loads the settings, locks the
 * data folder, takes one snapshot and only then moves the journal, because the snapshot is what
 * keeps the files as they stand. All steps write into one Recovered record, which describe or
 * describeJson turns into the output at the end.
 */
#include "tools/recover_command.h"

#include "common/data/installation_hold.h"
#include "common/data/journal.h"
#include "common/data/snapshots.h"
#include "common/platform/installation_lock.h"
#include "tools/installation.h"
#include "tools/installation_access.h"
#include "tools/json_output.h"

namespace drav::ctl {
namespace {


// A journal set aside, and where.
struct SetAside {
  // Copied from the finding before the next inspection replaces it, so the report can still name
  // its path, run and problem.
  JournalFinding journal;
  std::string movedTo;
};

// What recover did, for its text and its JSON.
struct Recovered {
  // Emptiness is the only sign that nothing was undone, so a run without a name is stored as "a
  // run" and not as "".
  std::string undone;     // the run undone, "" when none
  std::string completed;  // the run whose tidying was finished, "" when none
  std::vector<SetAside> setAside;
  // A non-empty id also tells snapshotFirst and the loop in runRecover that the snapshot and the
  // data folder's lock have been dealt with.
  SnapshotInfo snapshot;      // taken before a journal was set aside (id "" when none)
  SnapshotInfo restoreFrom;   // the newest snapshot before that one (id "" when none)
};

// The data folder's own lock, which the hold does not take while a journal is refused: another
// installation sharing the data folder must not be at work while its files are kept and the
// journal moved.
Outcome takeDataFolder(const Settings& settings, const InstallationFolder& folder) {
  const std::string data = PosixFileSystem::resolve(settings.dataPath);
  // Without a data folder there is nothing to lock, and that is no error here.
  if (data.empty() || !PosixFileSystem().isFolder(data)) return Outcome::done();
  const LockOutcome lock = takeInstallationLock(data, "dravctl");
  if (lock.state == LockState::HeldElsewhere)
    return Outcome::failed("the data folder " + settings.dataPath + " of " + folder.shown() +
                           " is in use by " + describeHolder(lock.holder) + "; nothing was changed");
  if (lock.state == LockState::CannotLock)
    return Outcome::failed("the data folder " + settings.dataPath + " cannot be locked: " +
                           lock.reason + "; nothing was changed");
  return Outcome::done();
}

// Takes the installation's hold, which also tries to recover a waiting journal, and notes the
// result in done. A refused journal is no failure at this point: it matches none of the outcomes
// tested below, so the function returns done and the loop in runRecover finds the journal.
Outcome holdForRecovery(const InstallationFolder& folder, Recovered& done) {
  PosixFileSystem disk;
  const InstallationHold hold = holdInstallation(disk, "dravctl");
  // The lock state is the same for both folders; the dataFolder flag tells which of them is busy,
  // so the message can name the right one.
  if (hold.lock == LockState::HeldElsewhere && !hold.dataFolder)
    return Outcome::failed("the installation " + folder.shown() + " is in use by " +
                           describeHolder(hold.holder) + "; nothing was changed");
  if (hold.lock == LockState::HeldElsewhere)
    return Outcome::failed("the data folder " + hold.dataPath + " is in use by " +
                           describeHolder(hold.holder) + "; nothing was changed");
  if (hold.lock == LockState::CannotLock)
    return Outcome::failed("the installation " + folder.shown() + " cannot be locked: " +
                           hold.reason + "; nothing was changed");
  const RecoveryResult& r = hold.recovered;
  if (r.outcome == Recovery::Failed)
    return Outcome::failed("a run cut short" + (r.runName.empty() ? "" : " (" + r.runName + ")") +
                           " could not be undone: the files cannot be written; the journal is "
                           "kept for the next try");
  // The fallback "a run" keeps the field non-empty, or describe would report that nothing had been
  // recovered.
  if (r.outcome == Recovery::RolledBack) done.undone = r.runName.empty() ? "a run" : r.runName;
  if (r.outcome == Recovery::Completed) done.completed = r.runName.empty() ? "a run" : r.runName;
  return Outcome::done();
}

// Makes sure one snapshot exists before any journal is moved. When several journals are refused,
// the second call returns at once and they share the first snapshot.
Outcome snapshotFirst(Installation& installation, const InstallationFolder& folder,
                      Recovered& done) {
  if (!done.snapshot.id.empty()) return Outcome::done();
  // Listed before the new snapshot is taken. Listed afterwards, back() would be the snapshot of
  // the damaged state itself, which is no use to restore from.
  const std::vector<SnapshotInfo> before = listSnapshots(installation.disk, installation.settings.dataPath);
  const SnapshotResult taken =
      takeSnapshot(installation.disk, installation.clock, installation.settings.dataPath, "recover");
  // Tested before the general failure because the user can cure it: for a folder shown as books
  // the hint reads "dravctl set books snapshots=12", and for "." the folder word is left out.
  if (taken.turnedOff)
    return Outcome::failed(
        "a journal is set aside only after a snapshot, and none is kept while snapshots=0 "
        "(dravctl set " +
        (folder.shown() == "." ? std::string() : folder.shown() + " ") +
        "snapshots=12 first); nothing was changed");
  if (!taken.taken)
    return Outcome::failed("no snapshot could be made (" + taken.problem +
                           "), so the journal was not set aside; nothing was changed");
  done.snapshot = taken.info;
  // Takes the last entry as the newest, so it depends on listSnapshots giving the oldest first.
  // With no earlier snapshot the id stays empty, and describe then says so.
  if (!before.empty()) done.restoreFrom = before.back();
  return Outcome::done();
}

// Moves one refused journal out of the way and records where it went. An Outcome that is not ok
// means the journal was not moved, which ends the loop in runRecover instead of finding the same
// journal again.
Outcome setAside(Installation& installation, const InstallationFolder& folder,
                 const JournalFinding& journal, Recovered& done) {
  if (Outcome snapped = snapshotFirst(installation, folder, done); !snapped.ok()) return snapped;
  const std::string snapshotFolder =
      installation.settings.dataFile(std::string(kSnapshotFolderName) + "/" + done.snapshot.id);
  std::string to = journalAsideName(snapshotFolder, journal.path, done.snapshot.id);
  // Into the snapshot when it can be moved there, beside it under a dated name when not (the
  // snapshot on another disk).
  bool moved = !to.empty() && setJournalAside(installation.disk, to, journal.path);
  // True only when a free name inside the snapshot was found but the move there failed. Passing an
  // empty folder then asks journalAsideName for the name beside the installation's files.
  if (!moved && to.starts_with(snapshotFolder)) {
    to = journalAsideName("", journal.path, done.snapshot.id);
    moved = !to.empty() && setJournalAside(installation.disk, to, journal.path);
  }
  if (!moved)
    return Outcome::failed("the journal " + folder.show(journal.path) +
                           " could not be moved aside; it still blocks every change (snapshot " +
                           done.snapshot.id + " was taken)");
  // Recorded only after the move, so the report never lists a journal that is still in place.
  done.setAside.push_back({journal, to});
  return Outcome::done();
}

// Builds the text from the parts that apply. With no journal set aside it ends early, and the
// advice about restoring is given only for journals whose run could not be undone.
std::string describe(const Recovered& done, const InstallationFolder& folder) {
  std::string text;
  if (!done.undone.empty())
    text += "A run that was cut short (" + done.undone +
            ") has been undone: its files are as they were before it.\n";
  if (!done.completed.empty())
    text += "A run that had ended (" + done.completed + ") has been tidied away.\n";
  for (const SetAside& aside : done.setAside)
    text += "The journal " + folder.show(aside.journal.path) + " of a run cut short" +
            (aside.journal.runName.empty() ? "" : " (" + aside.journal.runName + ")") +
            " could not be used (" + aside.journal.problem + "). Snapshot " + done.snapshot.id +
            " keeps the files as they stand; the journal was set aside as " +
            folder.show(aside.movedTo) + ".\n";
  if (done.setAside.empty()) {
    if (text.empty()) return "Nothing to recover in " + folder.shown() + ": no journal waits.\n";
    return text + "Next: dravctl check" + (folder.shown() == "." ? "" : " " + folder.shown()) +
           "\n";
  }
  text += "The files were left as the run left them. Next: dravctl check" +
          (folder.shown() == "." ? std::string() : " " + folder.shown()) +
          ". If they look half-changed, ";
  // restoreFrom is filled only when a snapshot existed before this command took its own.
  if (done.restoreFrom.id.empty())
    return text + "no older snapshot is kept to restore from; the files must be put right by "
                  "hand.\n";
  return text + "restore the newest snapshot before the run: dravctl restore " +
         done.restoreFrom.id + (folder.shown() == "." ? "" : " " + folder.shown()) + " (taken " +
         done.restoreFrom.when + " before " + done.restoreFrom.run + ").\n";
}

// Gives JSON null for "", so a reader can tell "none" from a name without comparing texts.
std::string orNull(const std::string& text) {
  return text.empty() ? std::string(kJsonNull) : jsonFileText(text);
}

std::string describeJson(const Recovered& done, const InstallationFolder& folder) {
  std::vector<std::string> aside;
  for (const SetAside& a : done.setAside)
    aside.push_back(JsonObject()
                        .add("journal", jsonFileText(folder.show(a.journal.path)))
                        .add("run", orNull(a.journal.runName))
                        .add("problem", jsonText(a.journal.problem))
                        .add("moved_to", jsonFileText(folder.show(a.movedTo)))
                        .text());
  // The snapshot ids need no test here, since a snapshot is taken only on the way to setting a
  // journal aside.
  const bool nothing = done.undone.empty() && done.completed.empty() && done.setAside.empty();
  return JsonObject()
             .add("folder", jsonFileText(folder.shown()))
             .add("nothing_to_do", jsonBool(nothing))
             .add("undone", orNull(done.undone))
             .add("completed", orNull(done.completed))
             .add("set_aside", jsonArray(aside))
             .add("snapshot", orNull(done.snapshot.id))
             .add("restore_from", orNull(done.restoreFrom.id))
             .text() +
         "\n";
}

Outcome runRecover(const Arguments& arguments, Context& context) {
  std::string name;
  if (Outcome chosen = chooseFolderAt(arguments, 0, name); !chosen.ok()) return chosen;
  InstallationFolder folder;
  if (Outcome entered = folder.enter(name); !entered.ok()) return entered;
  Installation installation;
  // The kept journal has the usual name plus a suffix; either of the two is enough to count as a
  // journal waiting.
  const std::string kept = std::string(kJournalFileName) + kKeptJournalSuffix;
  FileSystem& disk = installation.disk;
  const bool journalThere = disk.exists(kJournalFileName) || disk.exists(kept);
  // A folder with neither an installation nor a journal gets no lock file.
  if (!journalThere)
    if (Outcome loaded = loadInstallation(installation, folder); !loaded.ok()) return loaded;
  Recovered done;
  if (Outcome held = holdForRecovery(folder, done); !held.ok()) return held;
  // Inspected anew after each move, because another refused journal may still wait. The loop ends
  // when none is refused or when a step fails.
  for (JournalFinding journal = inspectJournal(disk); journal.state == JournalState::Refused;
       journal = inspectJournal(disk)) {
    // The snapshot needs the data path; the data folder's lock is taken before it.
    if (done.snapshot.id.empty()) {
      if (Outcome loaded = loadInstallation(installation, folder); !loaded.ok())
        return Outcome::failed(loaded.message + "; a journal is set aside only after a snapshot "
                               "of the files, so nothing was changed");
      if (Outcome taken = takeDataFolder(installation.settings, folder); !taken.ok()) return taken;
    }
    if (Outcome moved = setAside(installation, folder, journal, done); !moved.ok()) {
      context.err << describe(done, folder);
      return moved;
    }
  }
  context.out << (arguments.has("json") ? describeJson(done, folder) : describe(done, folder));
  return Outcome::done();
}

}  // namespace

std::string journalAsideName(const std::string& snapshotFolder, const std::string& journal,
                             const std::string& snapshotId) {
  PosixFileSystem disk;
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is the
  // name; "DATA/X.JNL" gives "X.JNL".
  const std::string name = journal.substr(journal.find_last_of("/\\") + 1);
  std::string to = snapshotFolder.empty()
                       ? std::string(kJournalFileName) + "." + snapshotId
                       : inFolder(snapshotFolder, name);
  // Tries the plain name first, then the endings -2 to -99. The loop also stops when n reaches
  // 100, so the last line must test once more whether the name it ended on is free.
  for (int n = 2; disk.exists(to) && n < 100; ++n)
    to = snapshotFolder.empty()
             ? std::string(kJournalFileName) + "." + snapshotId + "-" + std::to_string(n)
             : inFolder(snapshotFolder, name + "-" + std::to_string(n));
  return disk.exists(to) ? "" : to;
}

// The limits 0 and 1 leave FOLDER optional, and chooseFolderAt in runRecover looks for it at word
// 0.
Command recoverCommand() {
  return {"recover",
          "recover [--json] [FOLDER]",
          "put an installation right after a run cut short; set aside a journal that cannot be used",
          "A run cut short whose journal is sound is undone, as the next start would. A journal\n"
          "that cannot be trusted (DRAV.JNL.BAD) blocks every change: recover takes a snapshot\n"
          "of the files as they stand, moves the journal into that snapshot's folder (or beside\n"
          "it as DRAV.JNL.<ID>) and names the snapshot to restore from if the files look\n"
          "half-changed. Nothing to do is no error.",
          {{"--json", 0, false, "print what was done as one JSON object"}},
          0,
          1,
          false,
          runRecover};
}

}  // namespace drav::ctl
