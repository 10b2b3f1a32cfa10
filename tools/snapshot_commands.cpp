// dravctl snapshot, snapshots and restore: the data files kept before the runs, and put back.
#include "common/text/text.h"
#include "common/data/snapshots.h"
#include "tools/command_line.h"
#include "tools/installation_access.h"
#include "tools/json_output.h"

namespace drav::ctl {
namespace {

// The installation of the command's FOLDER word (the word at `at`), entered and loaded; taken
// for writing when `writing`.
Outcome open(const Arguments& arguments, std::size_t at, bool writing, InstallationFolder& folder,
             Installation& installation, Context& context) {
  // The folder and the installation belong to the caller because they must outlive this call: an
  // InstallationFolder lets go of its folder when it is destroyed, and the command still has to
  // work in it.
  std::string name;
  if (Outcome chosen = chooseFolderAt(arguments, at, name); !chosen.ok()) return chosen;
  if (Outcome entered = folder.enter(name); !entered.ok()) return entered;
  // Needs the folder entered first. It fills in the settings, whose dataPath every command here
  // passes on to the snapshot functions.
  if (Outcome loaded = loadInstallation(installation, folder); !loaded.ok()) return loaded;
  if (writing) return takeForWriting(folder, context.err);
  return takeForReading(folder, context.err);
}

// One line for a whole snapshot, used both for the list and for the one just taken. The unsound
// part appears only when there is a finding, so a line without it had none recorded.
std::string describe(const SnapshotInfo& info) {
  return info.id + "  " + info.when + "  before " + info.run + "  " + describeSize(info.bytes) +
         " (" + std::to_string(info.files) + " files)" +
         (info.unsound.empty() ? std::string() : "  unsound: " + info.unsound);
}

std::string snapshotJson(const SnapshotInfo& info) {
  return JsonObject()
      .add("id", jsonText(info.id))
      .add("when", jsonText(info.when))
      .add("run", jsonText(info.run))
      .add("bytes", jsonInteger(static_cast<std::int64_t>(info.bytes)))
      .add("files", jsonInteger(info.files))
      .add("unsound", jsonText(info.unsound))
      .text();
}

// "20261225-093012  not whole: CUSTOMER.MAS is missing or cut short; it is never restored".
std::string describeNotWhole(const SnapshotInfo& info) {
  return info.id + "  not whole: " + info.notWhole + "; it is never restored";
}

// The snapshots that are not whole come under "not_whole", only when there are any.
std::string snapshotsJson(const std::string& folder, const SnapshotListing& all) {
  // Two lists, so that a program reading "snapshots" meets only those that can be restored and
  // need not filter out the torn ones.
  std::vector<std::string> listed, torn;
  for (const SnapshotInfo& info : all.whole) listed.push_back(snapshotJson(info));
  for (const SnapshotInfo& info : all.notWhole)
    torn.push_back(
        JsonObject().add("id", jsonText(info.id)).add("problem", jsonText(info.notWhole)).text());
  JsonObject json;
  json.add("folder", jsonText(folder)).add("snapshots", jsonArray(listed));
  if (!torn.empty()) json.add("not_whole", jsonArray(torn));
  return json.text();
}

// Call only when taken is false. Snapshots being turned off is told apart from a failure because
// the user can change it with a setting.
Outcome snapshotProblem(const SnapshotResult& result) {
  if (result.turnedOff)
    return Outcome::failed("no snapshot is kept while snapshots=0 (dravctl set snapshots=12)");
  return Outcome::failed("no snapshot could be made: " + result.problem);
}

// Opens the folder for writing, since a snapshot adds files to the data folder.
Outcome runSnapshot(const Arguments& arguments, Context& context) {
  InstallationFolder folder;
  Installation installation;
  if (Outcome opened = open(arguments, 0, true, folder, installation, context); !opened.ok())
    return opened;
  // The last argument is kept as the run's name, so this snapshot is later listed as "before
  // dravctl snapshot".
  const SnapshotResult result =
      takeSnapshot(installation.disk, installation.clock, installation.settings.dataPath,
                   "dravctl snapshot");
  if (!result.taken) return snapshotProblem(result);
  context.out << "snapshot " << describe(result.info) << "\n";
  return Outcome::done();
}

// Only reads, so it opens the folder for reading. Snapshots that are not whole are reported but do
// not make the command fail.
Outcome runSnapshots(const Arguments& arguments, Context& context) {
  InstallationFolder folder;
  Installation installation;
  if (Outcome opened = open(arguments, 0, false, folder, installation, context); !opened.ok())
    return opened;
  // Each file read against its checksum: what is listed can be restored.
  const SnapshotListing all =
      scanSnapshots(installation.disk, installation.settings.dataPath, SnapshotCheck::Contents);
  if (arguments.has("json")) {
    context.out << snapshotsJson(folder.show(installation.settings.dataFile(kSnapshotFolderName)),
                                 all)
                << "\n";
    return Outcome::done();
  }
  // Looks at the whole snapshots only; torn ones may still follow this message, each with its
  // reason.
  if (all.whole.empty())
    context.out << "no snapshots in "
                << folder.show(installation.settings.dataFile(kSnapshotFolderName)) << "\n";
  for (const SnapshotInfo& info : all.whole) context.out << describe(info) << "\n";
  for (const SnapshotInfo& info : all.notWhole) context.out << describeNotWhole(info) << "\n";
  return Outcome::done();
}

// Puts back the snapshot named by the first word. Opened for writing, because the files of the
// installation are replaced.
Outcome runRestore(const Arguments& arguments, Context& context) {
  InstallationFolder folder;
  Installation installation;
  // The folder is word 1 here and not word 0, which holds the ID.
  if (Outcome opened = open(arguments, 1, true, folder, installation, context); !opened.ok())
    return opened;
  // Read without a test, so it relies on the minimum of one word given in restoreCommand.
  const std::string& id = arguments.words[0];
  // Gets the journaling engine as well as the plain disk, as the files put back have to change
  // together.
  const RestoreResult result =
      restoreSnapshot(installation.engine, installation.disk, installation.clock,
                      installation.settings.dataPath, id);
  if (!result.restored) return Outcome::failed(result.problem);
  // Names the snapshot of the state just replaced; restoring that ID is the way back if the wrong
  // one was chosen.
  context.out << "restored " << id << " (" << result.files << " files); what stood before is "
              << "snapshot " << result.before.id << "\n";
  return Outcome::done();
}

}  // namespace

// FOLDER is the only word and may be left out, so the limits are 0 and 1.
Command snapshotCommand() {
  return {"snapshot",
          "snapshot [FOLDER]",
          "keep DRAV.SYS and the data files in a snapshot now",
          "The programs take one before posting, billing and the end of a period or year;\n"
          "dravctl before import and restore. The newest are kept (setting snapshots, 12).",
          {},
          0,
          1,
          false,
          runSnapshot};
}

Command snapshotsCommand() {
  return {"snapshots",
          "snapshots [--json] [FOLDER]",
          "list the snapshots: ID, when, before which run, size, and what check found",
          "Each file is read against the checksum its snapshot keeps; a snapshot that is not\n"
          "whole is named with the reason, and is never restored.",
          {{"--json", 0, false, "print the list as one JSON object"}},
          0,
          1,
          false,
          runSnapshots};
}

// The limits 1 and 2 stand for the required ID and the optional FOLDER; lowering the first would
// break the use of words[0] in runRestore.
Command restoreCommand() {
  return {"restore",
          "restore ID [FOLDER]",
          "put a snapshot back whole: DRAV.SYS and every data file as they were",
          "What stands now is kept in a snapshot first. Data files made since the snapshot are\n"
          "removed; all files change together or none does.",
          {},
          1,
          2,
          false,
          runRestore};
}

}  // namespace drav::ctl
