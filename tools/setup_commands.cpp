// dravctl init, show and set: making an installation and reading and changing its settings.
#include <filesystem>

#include "common/data/local_settings.h"
#include "common/data/system_fields.h"
#include "tools/command_line.h"
#include "tools/installation.h"
#include "tools/installation_access.h"

namespace drav::ctl {
namespace {

// A failed write: which file (the failed one when none is named), and why when the disk says it.
Outcome notWritten(const FileSystem& fs, const InstallationFolder& folder, const std::string& name) {
  const FileFailure failure = fs.lastError();
  const std::string file = !name.empty()           ? folder.show(name)
                           : !failure.path.empty() ? folder.show(failure.path)
                                                   : "the files";
  return Outcome::failed(notWrittenMessage(file, failure));
}

std::string folderWord(const Arguments& arguments) {
  return arguments.words.empty() ? "." : arguments.words[0];
}

// Settings of DRAV.SYS and of DRAV.CFG, each checked before anything is made.
struct SettingsGiven {
  std::vector<std::string> system, local;
  LocalSettings localSettings;
};

Outcome sortSettings(const std::vector<std::string>& assignments, SettingsGiven& given) {
  std::string scratch = encodeSystemRecord(SystemRecord{});
  for (const std::string& assignment : assignments) {
    const bool local = isLocalSetting(assignment.substr(0, assignment.find('=')));
    Outcome set = local ? setLocalAssignment(given.localSettings, assignment)
                        : setAssignment(scratch, assignment);
    if (!set.ok()) return set;
    (local ? given.local : given.system).push_back(assignment);
  }
  return Outcome::done();
}

Outcome runInit(const Arguments& arguments, Context& context) {
  SettingsGiven given;
  if (Outcome sorted = sortSettings(arguments.fields, given); !sorted.ok()) return sorted;
  InstallationFolder folder;
  if (Outcome entered = folder.enter(folderWord(arguments), true); !entered.ok()) return entered;
  if (Outcome taken = takeForWriting(folder, context.out); !taken.ok()) return taken;
  CreateRequest request;
  request.demo = arguments.has("demo");
  request.force = arguments.has("force");
  request.assignments = given.system;
  request.today = context.today;
  request.shownFolder = folder.shown();
  PosixFileSystem disk;
  JournaledFileSystem engine(disk);
  WorkUnit unit(engine, "init");
  if (!unit.begun()) return notWritten(engine, folder, kJournalFileName);
  Outcome created = createInstallation(engine, request, context.out);
  if (created.ok() && !given.local.empty() &&
      !replaceFile(engine, kLocalSettingsFileName, encodeLocalSettings(given.localSettings)))
    created = notWritten(engine, folder, kLocalSettingsFileName);
  if (created.ok() && !unit.commit()) return notWritten(engine, folder, "");
  return created;
}

Outcome runShow(const Arguments& arguments, Context& context) {
  const std::string folder = folderWord(arguments);
  PosixFileSystem disk;
  if (Outcome shown = showInstallation(disk, folder, context.out); !shown.ok()) return shown;
  const LocalSettings local = loadLocalSettings(disk, inFolder(folder, kLocalSettingsFileName));
  if (!local.problem.empty()) return Outcome::failed(local.problem);
  context.out << "Settings of " << inFolder(folder, kLocalSettingsFileName) << ":\n";
  for (const LocalSetting& setting : localSettings()) {
    std::string name(setting.name);
    name.resize(24, ' ');
    context.out << "  " << name << describeLocalSetting(local, setting.name) << "\n";
  }
  return Outcome::done();
}

Outcome runSet(const Arguments& arguments, Context& context) {
  // FIELD=VALUE words are assignments; the one other word is the folder.
  std::string folderName = ".";
  bool folderGiven = false;
  std::vector<std::string> all = arguments.fields;
  for (const std::string& word : arguments.words) {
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
  PosixFileSystem disk;
  SettingsGiven given;
  given.localSettings = loadLocalSettings(disk, inFolder(folderName, kLocalSettingsFileName));
  if (Outcome sorted = sortSettings(all, given); !sorted.ok()) return sorted;
  if (!given.local.empty() && !given.localSettings.problem.empty())
    return Outcome::failed(given.localSettings.problem);
  const std::vector<std::string>& systemAssignments = given.system;
  const std::vector<std::string>& localAssignments = given.local;
  const LocalSettings& local = given.localSettings;

  InstallationFolder folder;
  if (Outcome entered = folder.enter(folderName); !entered.ok()) return entered;
  if (!disk.exists(kSystemFileName))
    return Outcome::failed("no system file " + folder.show(kSystemFileName) +
                           " (make one with dravctl init" +
                           (folderName == "." ? std::string() : " " + folderName) + ")");
  if (Outcome taken = takeForWriting(folder, context.out); !taken.ok()) return taken;
  JournaledFileSystem engine(disk);
  WorkUnit unit(engine, "set");
  if (!unit.begun()) return notWritten(engine, folder, kJournalFileName);
  if (!systemAssignments.empty())
    if (Outcome set = setFields(engine, ".", systemAssignments, context.out); !set.ok()) return set;
  if (!localAssignments.empty()) {
    if (!replaceFile(engine, kLocalSettingsFileName, encodeLocalSettings(local)))
      return notWritten(engine, folder, kLocalSettingsFileName);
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
  return {"show", "show [FOLDER]", "print every setting of an installation", "", {}, 0, 1,
          false,  runShow};
}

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
