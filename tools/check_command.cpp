// dravctl check: every file of an installation read whole and judged; with --repair, the torn
// last record of a record file cut off first.
#include <vector>

#include "common/console/text.h"
#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/data_check.h"
#include "common/data/snapshots.h"
#include "common/data/transaction_file.h"
#include "tools/command_line.h"
#include "tools/installation_access.h"

namespace drav::ctl {
namespace {

// A record file whose length is not a whole number of its records.
struct TornFile {
  std::string path;
  int recordLength = 0;
  std::int64_t length = 0;
  std::int64_t tail() const { return length % recordLength; }
};

// The record length of a data file by its name; 0 for a file that holds no fixed records.
int recordLengthOf(const std::string& name) {
  const std::string upper = upperCase(name);
  if (upper == kAccountFileName) return kAccountRecordLength;
  if (upper == kCategoryFileName) return kCategoryRecordLength;
  if (upper == kSummaryFileName) return kSummaryRecordLength;
  if (endsWithUpperCase(upper, ".TRN") || endsWithUpperCase(upper, ".SR1"))
    return kTransactionRecordLength;
  return 0;
}

std::vector<TornFile> tornFiles(FileSystem& fs, const std::string& dataPath) {
  std::vector<TornFile> torn;
  for (const std::string& name : snapshotDataFiles(dataPath)) {
    const int length = recordLengthOf(name);
    if (length == 0) continue;
    const std::string path = dataPath + name;
    auto file = fs.open(path, OpenMode::Read);
    if (file && file->size() % length != 0) torn.push_back({path, length, file->size()});
  }
  return torn;
}

// Cuts the torn tails in one unit of work, after a snapshot of the files as they stand.
Outcome repairTornFiles(const InstallationFolder& folder, std::ostream& out) {
  Installation installation;
  if (Outcome loaded = loadInstallation(installation, folder); !loaded.ok()) return loaded;
  if (Outcome taken = takeForWriting(folder, out); !taken.ok()) return taken;
  const std::string& dataPath = installation.settings.dataPath;
  const std::vector<TornFile> torn = tornFiles(installation.disk, dataPath);
  if (torn.empty()) {
    out << "repair: no torn record files\n";
    return Outcome::done();
  }
  const SnapshotResult snapshot = takeSnapshot(installation.disk, dataPath, "repair");
  if (!snapshot.taken && !snapshot.turnedOff)
    return Outcome::failed("no snapshot could be made: " + snapshot.problem +
                           "; nothing was repaired");
  WorkUnit unit(installation.engine, "repair");
  bool cut = unit.begun();
  for (const TornFile& file : torn) {
    if (!cut) break;
    auto handle = installation.engine.open(file.path, OpenMode::Update);
    cut = handle && handle->truncate(file.length - file.tail());
  }
  if (!cut || !unit.commit())
    return Outcome::failed("cannot cut the torn records; nothing was repaired");
  for (const TornFile& file : torn)
    out << "repair: cut the torn last record (" << file.tail() << " of "
                << file.recordLength << " bytes) off " << folder.show(file.path) << ": "
                << file.length / file.recordLength << " whole records are left\n";
  if (snapshot.taken) out << "repair: the files before are in snapshot " << snapshot.info.id << "\n";
  return Outcome::done();
}

Outcome runCheck(const Arguments& arguments, Context& context) {
  InstallationFolder folder;
  if (Outcome entered = folder.enter(arguments.words.empty() ? "." : arguments.words[0]);
      !entered.ok())
    return entered;
  // With --json the repair is told on stderr, so that stdout stays one JSON object.
  if (arguments.has("repair"))
    if (Outcome repaired =
            repairTornFiles(folder, arguments.has("json") ? context.err : context.out);
        !repaired.ok())
      return repaired;
  PosixFileSystem disk;
  const CheckResult result = checkInstallation(disk);
  if (arguments.has("json")) {
    context.out << checkResultJson(result);
  } else {
    for (const Finding& finding : result.findings) context.out << describeFinding(finding) << "\n";
    context.out << describeSummary(result) << "\n";
  }
  // Findings are a result, not an error: the exit status says it, stderr stays quiet.
  return result.clean() ? Outcome::done() : Outcome::failed("");
}

}  // namespace

Command checkCommand() {
  return {"check",
          "check [--json] [--repair] [FOLDER]",
          "read every file of an installation whole and list what is wrong",
          "One line per finding (FILE: record N: field: what is wrong), then a summary line.\n"
          "--repair first cuts a torn last record off each record file, after a snapshot.\n"
          "Exit status 0 when the files are sound, 1 when there are findings.",
          {{"--json", 0, false, "print the result as one JSON object"},
           {"--repair", 0, false, "cut torn last records off (a snapshot is taken first)"}},
          0,
          1,
          false,
          runCheck};
}

}  // namespace drav::ctl
