// dravctl check: every file of an installation read whole and judged, and the journal of a run
// cut short reported with what to do about it; with --repair, the torn last record of a record
// file cut off first.
#include <algorithm>
#include <vector>

#include "common/text/text.h"
#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/data_check.h"
#include "common/data/history.h"
#include "common/data/snapshots.h"
#include "common/data/transaction_file.h"
#include "tools/command_line.h"
#include "tools/installation_access.h"
#include "tools/json_output.h"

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
  for (const std::string& name : snapshotDataFiles(fs, dataPath)) {
    const int length = recordLengthOf(name);
    if (length == 0) continue;
    const std::string path = dataPath + name;
    auto file = fs.open(path, OpenMode::Read);
    if (file && file->size() % length != 0) torn.push_back({path, length, file->size()});
  }
  return torn;
}

// Cuts the torn tails in one unit of work, after a snapshot of the files as they stand.
Outcome repairTornFiles(const InstallationFolder& folder, std::ostream& out, std::ostream& err) {
  Installation installation;
  if (Outcome loaded = loadInstallation(installation, folder); !loaded.ok()) return loaded;
  if (Outcome taken = takeForWriting(folder, err); !taken.ok()) return taken;
  const std::string& dataPath = installation.settings.dataPath;
  const std::vector<TornFile> torn = tornFiles(installation.disk, dataPath);
  if (torn.empty()) {
    out << "repair: no torn record files\n";
    return Outcome::done();
  }
  const SnapshotResult snapshot = takeSnapshot(installation.disk, installation.clock, dataPath, "repair");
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

// A finding with its weight: the files' findings are errors; a journal may be either.
struct Reported {
  Finding finding;
  bool warning = false;
  std::string action;  // what the operator should do, "" when the finding says it
};

std::string runNamed(const JournalFinding& journal) {
  return journal.runName.empty() ? std::string() : " (" + journal.runName + ")";
}

// The journal as the check reports it; none when the files may be read as they are.
std::vector<Reported> journalFindings(const ReadAccess& access, const InstallationFolder& folder) {
  const JournalFinding& journal = access.journal;
  if (access.unfinished() || access.recovered.outcome == Recovery::Failed) {
    std::string problem;
    if (access.alongside)
      problem = "a run is unfinished" + runNamed(journal) + ": " + access.holder +
                " holds the installation; the run ends by itself or, if it was cut short, is "
                "undone at the next start; the files were not checked";
    else if (access.recovered.outcome == Recovery::Failed)
      problem = "a run was cut short" + runNamed(journal) +
                " and could not be undone: the files cannot be written; the files were not "
                "checked";
    else
      problem = "a run was cut short" + runNamed(journal) +
                " and will be undone at the next start (this check cannot lock the installation: " +
                access.notTaken + "); the files were not checked";
    return {{{folder.show(kJournalFileName), 0, "", problem},
             true,
             "start a program or run dravctl check again once the installation is free"}};
  }
  if (journal.state != JournalState::Refused) return {};
  return {{{folder.show(journal.path), 0, "",
            "the journal of a run cut short" + runNamed(journal) + " cannot be used: " +
                journal.problem + "; the files may be half-changed and no program may change them"},
           false,
           "dravctl recover (it takes a snapshot, then sets the journal aside)"}};
}

std::string describe(const Reported& reported) {
  std::string line = describeFinding(reported.finding);
  if (reported.warning && !reported.finding.warning)
    line = reported.finding.file + ": warning: " + reported.finding.problem;
  if (!reported.action.empty()) line += "; what to do: " + reported.action;
  return line;
}

std::string reportedJson(const Reported& r) {
  const Finding& f = r.finding;
  return JsonObject()
      .add("file", jsonFileText(f.file))
      .add("record", f.record > 0 ? jsonInteger(f.record) : std::string(kJsonNull))
      .add("field", f.field.empty() ? std::string(kJsonNull) : jsonFileText(f.field))
      .add("problem", jsonFileText(f.problem))
      .add("severity", jsonText(r.warning ? "warning" : "error"))
      .add("action", r.action.empty() ? std::string(kJsonNull) : jsonText(r.action))
      .text();
}

std::string resultJson(const CheckResult& result, const std::vector<Reported>& all,
                       const RecoveryResult& recovered, bool sound) {
  std::vector<std::string> files, findings;
  for (const std::string& file : result.files) files.push_back(jsonFileText(file));
  for (const Reported& r : all) findings.push_back(reportedJson(r));
  return JsonObject()
             .add("clean", jsonBool(sound))
             .add("records", jsonInteger(result.records))
             .add("files", jsonArray(files))
             .add("findings", jsonArray(findings))
             .add("undone", recovered.outcome == Recovery::RolledBack
                                ? jsonFileText(recovered.runName)
                                : std::string(kJsonNull))
             .text() +
         "\n";
}

Outcome runCheck(const Arguments& arguments, Context& context) {
  std::string name;
  if (Outcome chosen = chooseFolderAt(arguments, 0, name); !chosen.ok()) return chosen;
  InstallationFolder folder;
  if (Outcome entered = folder.enter(name); !entered.ok()) return entered;
  // With --json the repair is told on stderr, so that stdout stays one JSON object.
  if (arguments.has("repair"))
    if (Outcome repaired = repairTornFiles(
            folder, arguments.has("json") ? context.err : context.out, context.err);
        !repaired.ok())
      return repaired;
  const ReadAccess access = startReading();
  if (access.recovered.outcome == Recovery::RolledBack)
    context.err << describeRecovery(access.recovered) << "\n";
  std::vector<Reported> all = journalFindings(access, folder);
  CheckResult result;
  // Files a run has half changed are not judged: their findings would be the run's, not theirs.
  const bool judged = all.empty() || !all[0].warning;
  if (judged) {
    PosixFileSystem disk;
    result = checkInstallation(disk);
    if (Outcome whole = readWhole(access, folder); !whole.ok()) return whole;
    // The history: a store that cannot be used refuses every run that keeps history.
    Installation installation;
    if (loadInstallation(installation, folder).ok())
      if (const std::string problem = historyProblem(disk, installation.settings.dataPath);
          !problem.empty())
        all.push_back({{folder.show(historyFileIn(installation.settings.dataPath)), 0, "", problem},
                       false,
                       "put back HISTORY.DB from a copy, or move it aside to start the history "
                       "anew"});
  }
  // A value the field's screen takes is a warning of the files' own: they are still sound.
  for (const Finding& finding : result.findings) all.push_back({finding, finding.warning, ""});
  const bool sound = judged && std::all_of(all.begin(), all.end(), [](const Reported& r) {
                       return r.warning;
                     });
  if (arguments.has("json")) {
    context.out << resultJson(result, all, access.recovered, sound);
  } else {
    for (const Reported& reported : all) context.out << describe(reported) << "\n";
    CheckResult counted = result;
    counted.findings.clear();
    for (const Reported& reported : all) counted.findings.push_back(reported.finding);
    context.out << describeSummary(counted) << "\n";
  }
  // Findings are a result, not an error: the exit status says it, stderr stays quiet.
  return sound ? Outcome::done() : Outcome::failed("");
}

}  // namespace

Command checkCommand() {
  return {"check",
          "check [--json] [--repair] [FOLDER]",
          "read every file of an installation whole and list what is wrong",
          "One line per finding (FILE: record N: field: what is wrong), then a summary line.\n"
          "--repair first cuts a torn last record off each record file, after a snapshot.\n"
          "A run cut short is undone first (said on stderr) when the installation is free;\n"
          "while a run is unfinished the files are not judged and the journal is a warning.\n"
          "A journal that cannot be used is an error finding: dravctl recover sets it aside.\n"
          "Exit status 0 when the files are sound, 1 when there are findings.",
          {{"--json", 0, false, "print the result as one JSON object"},
           {"--repair", 0, false, "cut torn last records off (a snapshot is taken first)"}},
          0,
          1,
          false,
          runCheck};
}

}  // namespace drav::ctl
