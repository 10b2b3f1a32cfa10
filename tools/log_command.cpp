// dravctl log: the audit records of HISTORY.DB, one per run that kept history, and --verify: the
// chain of their hashes, the history each one covers, and the files as the runs left them.
//
// What --verify can check of a file: posting, billing and the closes are audited, but the saves
// of the maintenance, transaction entry and utility screens are not. So a file is judged by the
// newest audit record that names it:
// - a file only the audited runs write (the billing summary DRAV.SUM, and a billing run's
//   register, run summary, labels and bill disk file) must still hash as that record left it;
//   any other content breaks the check, naming the record;
// - a file the screens also save (CUSTOMER.MAS, TRANS.CAT, SUMMARY.CAT, the .TRN files) is told
//   as unchanged or as changed since that record, never as broken.
// A run whose rows a restore removed (it names the snapshot put back) is judged by neither: its
// rows must be gone, and the files are judged by the records before it.
#include <set>

#include "common/text/text.h"
#include "common/data/history.h"
#include "common/data/sha256.h"
#include "tools/command_line.h"
#include "tools/exports.h"
#include "tools/installation_access.h"
#include "tools/json_output.h"

namespace drav::ctl {
namespace {

std::string shortHash(const std::string& hash) {
  return hash.empty() ? "-" : hash.substr(0, 12);
}

std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether only the audited runs write the file (see the top of this file).
bool onlyAuditedRunsWrite(const std::string& path) {
  const std::string name = upperCase(fileNameOf(path));
  if (name == "DRAV.SUM") return true;
  for (const char* extension : {".REG", ".BSM", ".LBL", ".BLL"})
    if (endsWithUpperCase(name, extension)) return true;
  return false;
}

std::string recordName(const AuditRecord& r) {
  return "record " + std::to_string(r.id) + " (" + r.run + ", " + r.started + ")";
}

std::string recordLine(const AuditRecord& r) {
  std::string changed;
  for (const AuditFile& f : r.files)
    if (f.before != f.after) changed += (changed.empty() ? "" : " ") + fileNameOf(f.path);
  return std::to_string(r.id) + "  " + r.started + "  " + r.run + "  " + r.program + "  " +
         r.login + "@" + r.host + " pid " + std::to_string(r.processId) + "  " +
         std::to_string(r.records) + " records " + moneyText(r.total) +
         (changed.empty() ? "" : "  changed " + changed) + "  " + shortHash(r.hash);
}

std::string recordJson(const AuditRecord& r) {
  std::vector<std::string> files;
  for (const AuditFile& f : r.files)
    files.push_back(JsonObject()
                        .add("path", jsonFileText(f.path))
                        .add("before", f.before.empty() ? std::string(kJsonNull) : jsonText(f.before))
                        .add("after", f.after.empty() ? std::string(kJsonNull) : jsonText(f.after))
                        .text());
  return JsonObject()
      .add("id", jsonInteger(r.id))
      .add("run", jsonText(r.run))
      .add("program", jsonText(r.program))
      .add("host", jsonText(r.host))
      .add("login", jsonText(r.login))
      .add("pid", jsonInteger(r.processId))
      .add("started", jsonText(r.started))
      .add("ended", jsonText(r.ended))
      .add("records", jsonInteger(r.records))
      .add("total", jsonMoney(r.total))
      .add("files", jsonArray(files))
      .add("content", jsonText(r.content))
      .add("previous_hash", jsonText(r.previousHash))
      .add("hash", jsonText(r.hash))
      .text();
}

// What --verify found: the breaks, and what it says of the files.
struct Verdict {
  std::vector<std::string> breaks;
  std::vector<std::string> notes;
};

// The hash of a run that kept no rows.
const std::string kNoRows = sha256Hex("");

// Whether record `id` is a restore record (the restore's own content, checked with the chain,
// covers the runs it names undone).
bool isRestoreRecord(const std::vector<AuditRecord>& records, long long id) {
  for (const AuditRecord& r : records)
    if (r.id == id) return r.run.rfind("restore ", 0) == 0;
  return false;
}

void verifyChain(const std::vector<AuditRecord>& records, HistoryReader& reader, Verdict& v) {
  std::string previous;
  for (const AuditRecord& r : records) {
    if (r.previousHash != previous)
      v.breaks.push_back(recordName(r) + " does not follow the record before it: the chain "
                                         "breaks there");
    if (r.hash != auditHash(r))
      v.breaks.push_back(recordName(r) + " was changed after it was written: its hash does "
                                         "not match its fields");
    if (r.undoneBy != 0) {
      if (r.undoneBy <= r.id || !isRestoreRecord(records, r.undoneBy))
        v.breaks.push_back(recordName(r) + " is said to be undone by record " +
                           std::to_string(r.undoneBy) + ", which is no restore after it");
      else if (reader.contentOf(r.id) != kNoRows)
        v.breaks.push_back(recordName(r) + ": the restore that undid it left rows of it");
    } else if (r.content != reader.contentOf(r.id)) {
      v.breaks.push_back(recordName(r) + ": the history it kept was changed since");
    }
    previous = r.hash;
  }
}

void verifyFiles(const std::vector<AuditRecord>& records, FileSystem& disk, Verdict& v) {
  std::set<std::string> judged;
  for (auto r = records.rbegin(); r != records.rend(); ++r) {
    if (r->undoneBy != 0) continue;  // the restore put back the files as they were before it
    for (const AuditFile& f : r->files) {
      if (!judged.insert(f.path).second) continue;
      const std::string now = disk.exists(f.path) ? sha256OfFile(disk, f.path) : "";
      if (now == f.after) {
        v.notes.push_back(f.path + ": as " + recordName(*r) + " left it");
      } else if (onlyAuditedRunsWrite(f.path)) {
        v.breaks.push_back(f.path + " was changed outside every audited run since " +
                           recordName(*r));
      } else {
        v.notes.push_back(f.path + ": changed since " + recordName(*r) +
                          " (the screens' saves are not audited)");
      }
    }
  }
}

Outcome runLog(const Arguments& arguments, Context& context) {
  if (arguments.has("verify") && arguments.has("json"))
    return Outcome::usage("--verify tells in text; --json lists the records");
  InstallationFolder folder;
  ReadAccess access;
  Installation installation;
  if (Outcome opened = openForReading(arguments, folder, installation, access, context);
      !opened.ok())
    return opened;
  HistoryReader reader(installation.disk, installation.settings.dataPath);
  if (!reader.ready()) return Outcome::failed(reader.problem());
  const std::vector<AuditRecord> records = reader.audit();
  if (arguments.has("json")) {
    std::vector<std::string> listed;
    for (const AuditRecord& r : records) listed.push_back(recordJson(r));
    context.out << JsonObject().add("records", jsonArray(listed)).text() << "\n";
    return readWhole(access, folder);
  }
  if (!arguments.has("verify")) {
    if (records.empty()) context.out << "no audit records yet\n";
    for (const AuditRecord& r : records) context.out << recordLine(r) << "\n";
    return readWhole(access, folder);
  }
  Verdict verdict;
  verifyChain(records, reader, verdict);
  verifyFiles(records, installation.disk, verdict);
  if (Outcome whole = readWhole(access, folder); !whole.ok()) return whole;
  for (const std::string& note : verdict.notes) context.out << note << "\n";
  for (const std::string& broken : verdict.breaks) context.out << "BROKEN: " << broken << "\n";
  if (!verdict.breaks.empty())
    return Outcome::failed(std::to_string(verdict.breaks.size()) +
                           (verdict.breaks.size() == 1 ? " break" : " breaks") +
                           " in the audit records");
  context.out << records.size() << (records.size() == 1 ? " audit record" : " audit records")
              << ": the chain holds\n";
  return Outcome::done();
}

}  // namespace

Command logCommand() {
  return {"log",
          "log [--json | --verify] [-C FOLDER]",
          "the audit records of the runs, and their check",
          "One audit record per run that kept history (posting, billing, the closes, history\n"
          "import): when, where and by whom, the files' SHA-256 before and after, the records\n"
          "and their total, chained by SHA-256. --verify checks the chain, the history each\n"
          "record covers and the files: one only the audited runs write (DRAV.SUM, a billing\n"
          "run's .REG, .BSM, .LBL and .BLL) must be as the newest record naming it left it; one\n"
          "the screens also save (CUSTOMER.MAS, TRANS.CAT, SUMMARY.CAT, .TRN) is told as\n"
          "changed since, not as broken. Exit status 1 names each record that breaks it.",
          {{"--json", 0, false, "one JSON object instead of text"},
           {"--verify", 0, false, "check the chain and the files"}},
          0,
          0,
          false,
          runLog};
}

}  // namespace drav::ctl
