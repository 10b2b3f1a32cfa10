// dravctl init, show and set: making an installation and reading and changing its settings.
#include <sstream>

#include "common/data/local_settings.h"
#include "common/data/record_codec.h"
#include "common/data/system_fields.h"
#include "tools/command_line.h"
#include "tools/installation.h"
#include "tools/installation_access.h"
#include "tools/json_output.h"

namespace drav::ctl {
namespace {

// A failed write: which file (the failed one when none is named), and why when the disk says it.
Outcome notWritten(const FileSystem& fs, const InstallationFolder& folder, const std::string& name) {
  // Pass the file system the failed write went through, since the reason is read from its last
  // error. The callers pass an empty name after a failed commit, where no single file is known
  // beforehand; the path then comes from the failure, or the message says "the files".
  const FileFailure failure = fs.lastError();
  const std::string file = !name.empty()           ? folder.show(name)
                           : !failure.path.empty() ? folder.show(failure.path)
                                                   : "the files";
  return Outcome::failed(notWrittenMessage(file, failure));
}

// A setting's value as JSON: texts as UTF-8, amounts with two decimals, other numbers as stored.
std::string fieldJson(std::string_view record, const SystemField& field) {
  // The three number kinds are read as doubles straight from the record at the field's offset. The
  // text kinds leave the switch and go through typedValue below.
  switch (field.kind) {
    case FieldKind::Money:
      return jsonMoney(getDouble(record, fieldOffset(field)));
    case FieldKind::Rate:
    case FieldKind::Counter:
      return jsonNumber(getDouble(record, fieldOffset(field)));
    case FieldKind::Text:
    case FieldKind::Path:
    case FieldKind::Choice:
      break;
  }
  return jsonFileText(typedValue(record, field));
}

// Prints one object with the system settings and the local settings as objects inside it. Here
// folder is a path and not an entered folder, so every file name is joined to it with inFolder.
Outcome showJson(FileSystem& fs, const std::string& folder, std::ostream& out) {
  std::ostringstream text;
  // The same refusals as the text: a missing or short system file.
  if (Outcome shown = showInstallation(fs, folder, text); !shown.ok()) return shown;
  std::string record;
  if (!readWholeFile(fs, inFolder(folder, kSystemFileName), record))
    return Outcome::failed("cannot read " + inFolder(folder, kSystemFileName));
  JsonObject settings;
  // The keys are the field names from systemFields, in that table's order, so a field added there
  // shows up here without a change.
  for (const SystemField& field : systemFields()) settings.add(field.name, fieldJson(record, field));
  const LocalSettings local = loadLocalSettings(fs, inFolder(folder, kLocalSettingsFileName));
  JsonObject localJson;
  localJson.add("printer", jsonText(local.printer));
  localJson.add("printer-time-limit", jsonInteger(local.printerTimeLimit));
  localJson.add("snapshots", jsonInteger(local.snapshotsKept));
  const MailSettings& mail = local.mail;
  // Any way other than Smtp is printed as sendmail.
  localJson.add("mail-way", jsonText(mail.way == MailWay::Smtp ? "smtp" : "sendmail"))
      .add("mail-server", jsonText(mail.server))
      .add("mail-port", jsonInteger(mail.portInUse()))
      .add("mail-security", jsonText(mailSecurityWord(mail.security)))
      .add("mail-user", jsonText(mail.user))
      .add("mail-password-command", jsonText(mail.passwordCommand))
      .add("mail-password-file", jsonText(mail.passwordFile))
      .add("mail-from", jsonText(mail.from))
      .add("mail-subject", jsonText(mail.subject))
      .add("mail-body", jsonText(mail.body))
      .add("mail-time-limit", jsonInteger(mail.timeLimit))
      .add("mail-sendmail", jsonText(mail.sendmail));
  JsonObject all;
  all.add("folder", jsonText(folder))
      .add("system_file", jsonText(inFolder(folder, kSystemFileName)))
      .add("data_path", jsonFileText(dataPathOf(record)))
      .add("settings", settings.text())
      .add("local_settings", localJson.text());
  out << all.text() << "\n";
  return Outcome::done();
}

// Settings of DRAV.SYS and of DRAV.CFG, each checked before anything is made.
struct SettingsGiven {
  // The assignments as typed, split by the file they belong to. The system ones are applied later
  // from these texts, while the local ones have already been applied to localSettings.
  std::vector<std::string> system, local;
  LocalSettings localSettings;
};

// A relative path in a setting is the installation folder's (`folder`).
Outcome sortSettings(const std::vector<std::string>& assignments, const std::string& folder,
                     SettingsGiven& given) {
  // A default record that serves only to try the system assignments on. It is dropped at the end,
  // so a bad value is found before any file is touched.
  std::string scratch = encodeSystemRecord(SystemRecord{});
  for (const std::string& assignment : assignments) {
    // The name is what stands before the first '=': "snapshots=12" gives "snapshots". Without '='
    // find returns npos and substr gives the whole word.
    const bool local = isLocalSetting(assignment.substr(0, assignment.find('=')));
    Outcome set = local ? giveLocalAssignment(given.localSettings, assignment, folder)
                        : setAssignment(scratch, assignment);
    // Stops at the first bad assignment. What was sorted so far stays in given, so callers must
    // not use it after a failure.
    if (!set.ok()) return set;
    (local ? given.local : given.system).push_back(assignment);
  }
  return Outcome::done();
}

// Checks all settings, then makes the folder, takes it for writing and creates the files as one
// unit of work.
Outcome runInit(const Arguments& arguments, Context& context) {
  std::string name;
  if (Outcome chosen = chooseFolderAt(arguments, 0, name); !chosen.ok()) return chosen;
  SettingsGiven given;
  // Must come before enter, which is told by its second argument to make a missing folder; a
  // mistyped setting then leaves no empty folder behind.
  if (Outcome sorted = sortSettings(arguments.fields, name, given); !sorted.ok()) return sorted;
  InstallationFolder folder;
  if (Outcome entered = folder.enter(name, true); !entered.ok()) return entered;
  if (Outcome taken = takeForWriting(folder, context.err); !taken.ok()) return taken;
  CreateRequest request;
  request.demo = arguments.has("demo");
  request.force = arguments.has("force");
  request.assignments = given.system;
  request.today = context.today;
  request.shownFolder = folder.shown();
  PosixFileSystem disk;
  // The engine works on disk and the unit on the engine. Keep this order: locals are destroyed in
  // reverse, so the unit ends while both still exist.
  JournaledFileSystem engine(disk);
  WorkUnit unit(engine, "init");
  if (!unit.begun()) return notWritten(engine, folder, kJournalFileName);
  Outcome created = createInstallation(engine, request, context.out);
  // DRAV.CFG is written only when a local setting was given. It goes through the same engine, so
  // it belongs to the same unit as the other files.
  if (created.ok() && !given.local.empty() &&
      !saveLocalSettings(engine, given.localSettings))
    created = notWritten(engine, folder, kLocalSettingsFileName);
  // Reached with a failure in created, this skips the commit and the first error is the one
  // returned.
  if (created.ok() && !unit.commit()) return notWritten(engine, folder, "");
  return created;
}

Outcome runShow(const Arguments& arguments, Context& context) {
  std::string folder;
  if (Outcome chosen = chooseFolderAt(arguments, 0, folder); !chosen.ok()) return chosen;
  // A path that is no folder skips the lock and goes on to showInstallation, which gives the
  // refusal.
  if (PosixFileSystem().isFolder(folder)) {
    // Taken in the folder and let go of it again: the settings are read by their paths.
    InstallationFolder inside;
    if (Outcome entered = inside.enter(folder); !entered.ok()) return entered;
    if (Outcome taken = takeForReading(inside, context.err); !taken.ok()) return taken;
  }
  PosixFileSystem disk;
  if (arguments.has("json")) return showJson(disk, folder, context.out);
  if (Outcome shown = showInstallation(disk, folder, context.out); !shown.ok()) return shown;
  const LocalSettings local = loadLocalSettings(disk, inFolder(folder, kLocalSettingsFileName));
  // By now the system settings have been printed, so a DRAV.CFG that cannot be used costs only the
  // second half of the output.
  if (!local.problem.empty()) return Outcome::failed(local.problem);
  context.out << "Settings of " << inFolder(folder, kLocalSettingsFileName) << ":\n";
  for (const LocalSetting& setting : localSettings()) {
    std::string name(setting.name);
    // Pads the name to a column of 24, so "printer" gets 17 spaces. resize would also cut a longer
    // name.
    name.resize(24, ' ');
    context.out << "  " << name << describeLocalSetting(local, setting.name) << "\n";
  }
  return Outcome::done();
}

// Sorts the words, checks every assignment and only then enters and locks the folder. Changes to
// DRAV.SYS and DRAV.CFG share one unit, so a failure in the second file returns before the commit
// of the first.
Outcome runSet(const Arguments& arguments, Context& context) {
  // FIELD=VALUE words are assignments; the one other word is the folder.
  std::string folderName = ".";
  bool folderGiven = false;
  std::vector<std::string> all = arguments.fields;
  for (const std::string& word : arguments.words) {
    // "set books snapshots=12" gives the folder books and one assignment. The order of the words
    // does not matter, but a word with '=' in it is never taken as the folder.
    if (word.find('=') != std::string::npos) {
      all.push_back(word);
    } else if (folderGiven) {
      return Outcome::usage("more than one folder given: " + folderName + ", " + word);
    } else {
      folderName = word;
      folderGiven = true;
    }
  }
  if (all.empty()) return Outcome::usage("set needs at least one FIELD=VALUE");
  // The null pointer says that no folder word was given, which the default "." alone could not
  // show.
  if (Outcome chosen = chooseFolder(arguments, folderGiven ? &folderName : nullptr, folderName);
      !chosen.ok())
    return chosen;
  PosixFileSystem disk;
  SettingsGiven given;
  // Starts from the settings now in DRAV.CFG, so those not named on the command line keep their
  // values when the file is saved. runInit starts from the defaults instead.
  given.localSettings = loadLocalSettings(disk, inFolder(folderName, kLocalSettingsFileName));
  if (Outcome sorted = sortSettings(all, folderName, given); !sorted.ok()) return sorted;
  // A DRAV.CFG that could not be understood stops the command only when it would be written again;
  // changing DRAV.SYS alone may go on.
  if (!given.local.empty() && !given.localSettings.problem.empty())
    return Outcome::failed(given.localSettings.problem);
  const std::vector<std::string>& systemAssignments = given.system;
  const std::vector<std::string>& localAssignments = given.local;
  const LocalSettings& local = given.localSettings;

  InstallationFolder folder;
  if (Outcome entered = folder.enter(folderName); !entered.ok()) return entered;
  // Tested before the lock is taken, so a folder without an installation is refused first. From
  // here on file names are plain, because the folder has been entered.
  if (!disk.exists(kSystemFileName))
    return Outcome::failed("no system file " + folder.show(kSystemFileName) +
                           " (make one with dravctl init" +
                           (folderName == "." ? std::string() : " " + folderName) + ")");
  if (Outcome taken = takeForWriting(folder, context.err); !taken.ok()) return taken;
  JournaledFileSystem engine(disk);
  WorkUnit unit(engine, "set");
  if (!unit.begun()) return notWritten(engine, folder, kJournalFileName);
  if (!systemAssignments.empty())
    if (Outcome set = setFields(engine, ".", systemAssignments, context.out); !set.ok()) return set;
  if (!localAssignments.empty()) {
    if (!saveLocalSettings(engine, local))
      return notWritten(engine, folder, kLocalSettingsFileName);
    // The values come from the settings after all assignments, so a name given twice prints the
    // same final value on both lines.
    for (const std::string& assignment : localAssignments) {
      const std::string name = assignment.substr(0, assignment.find('='));
      context.out << name << " = " << describeLocalSetting(local, name) << "\n";
    }
  }
  if (!unit.commit()) return notWritten(engine, folder, "");
  return Outcome::done();
}

}  // namespace

Command initCommand() {
  return {"init",
          "init [--demo] [--force] [--SETTING=VALUE...] [FOLDER]",
          "create an installation: DRAV.SYS, the categories and an empty account file",
          "The folder is made when missing. Its data folder (data-path, DATA/ unless set) gets\n"
          "SUMMARY.CAT with the 23 summary categories, TRANS.CAT with starter transaction\n"
          "categories and an empty CUSTOMER.MAS; the system file is written last.",
          {{"--demo", 0, false, "add demo accounts, categories and the transaction file DEMO.TRN"},
           {"--force", 'f', false, "overwrite the files of an existing installation"}},
          0,
          1,
          true,
          runInit};
}

Command showCommand() {
  return {"show",
          "show [--json] [FOLDER]",
          "print every setting of an installation",
          "",
          {{"--json", 0, false, "print the settings as one JSON object"}},
          0,
          1,
          false,
          runShow};
}

// The number of words has no upper limit because each assignment may be a word of its own; runSet
// itself refuses a second folder.
Command setCommand() {
  return {"set",
          "set [FOLDER] SETTING=VALUE...",
          "change settings in place; every other byte of DRAV.SYS stays as it was",
          "Nothing is written unless every assignment is valid. The settings are listed below;\n"
          "printer and snapshots live in DRAV.CFG beside DRAV.SYS.",
          {},
          1,
          SIZE_MAX,
          true,
          runSet};
}

}  // namespace drav::ctl
