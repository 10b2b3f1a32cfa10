// dravctl import accounts: new accounts from CSV, every row checked before any is written.
#include <algorithm>

#include "common/data/snapshots.h"
#include "tools/account_import.h"
#include "tools/command_line.h"
#include "tools/installation_access.h"

namespace drav::ctl {
namespace {

Outcome runImport(const Arguments& arguments, Context& context) {
  if (arguments.words[0] != "accounts")
    return Outcome::usage("import reads accounts, not '" + arguments.words[0] + "'");
  const std::string& csvName = arguments.words[1];
  std::string name;
  if (Outcome chosen = chooseFolderAt(arguments, 2, name); !chosen.ok()) return chosen;
  PosixFileSystem disk;
  std::string csv;
  if (!readWholeFile(disk, context.userPath(csvName), csv))
    return Outcome::failed("cannot read " + csvName);

  InstallationFolder folder;
  if (Outcome entered = folder.enter(name); !entered.ok()) return entered;
  Installation installation;
  if (Outcome loaded = loadInstallation(installation, folder); !loaded.ok()) return loaded;
  if (Outcome taken = takeForWriting(folder, context.err); !taken.ok()) return taken;
  const Settings& settings = installation.settings;
  const std::string accountPath = settings.dataFile(kAccountFileName);

  std::string current;
  if (installation.disk.exists(accountPath) &&
      !readWholeFile(installation.disk, accountPath, current))
    return Outcome::failed("cannot read " + folder.show(accountPath));
  if (current.size() % kAccountRecordLength != 0)
    return Outcome::failed(folder.show(accountPath) +
                           " ends in a torn record; dravctl check tells more; nothing was written");
  std::vector<Account> accounts;
  std::vector<std::string> ids;
  for (std::size_t at = 0; at < current.size(); at += kAccountRecordLength) {
    accounts.push_back(decodeAccount(std::string_view(current).substr(at, kAccountRecordLength)));
    ids.push_back(accounts.back().squeezedId());
  }
  std::vector<ImportProblem> problems;
  const std::vector<Account> added = readAccountsCsv(csv, ids, settings.dateOrder(), problems);
  if (!problems.empty()) {
    for (const ImportProblem& problem : problems)
      context.err << describeImportProblem(csvName, problem) << "\n";
    return Outcome::failed("nothing was imported");
  }
  if (added.empty()) {
    context.out << "no accounts in " << csvName << "; nothing was imported\n";
    return Outcome::done();
  }
  const SnapshotResult snapshot = takeSnapshot(installation.disk, installation.clock, settings.dataPath, "import");
  if (!snapshot.taken && !snapshot.turnedOff)
    return Outcome::failed("no snapshot could be made: " + snapshot.problem +
                           "; nothing was imported");

  // Every lookup bisects the file: it is written back in ID order.
  accounts.insert(accounts.end(), added.begin(), added.end());
  std::stable_sort(accounts.begin(), accounts.end(), [](const Account& a, const Account& b) {
    return a.squeezedId() < b.squeezedId();
  });
  std::string bytes;
  for (const Account& a : accounts) bytes += encodeAccount(a);
  WorkUnit unit(installation.engine, "import");
  if (!unit.begun() || !replaceFile(installation.engine, accountPath, bytes) || !unit.commit())
    return Outcome::failed("cannot write " + folder.show(accountPath) + "; nothing was imported");
  context.out << "imported " << added.size() << " account" << (added.size() == 1 ? "" : "s")
              << " into " << folder.show(accountPath) << " (" << accounts.size() << " in all)";
  if (snapshot.taken) context.out << "; the file before is in snapshot " << snapshot.info.id;
  context.out << "\n";
  return Outcome::done();
}

}  // namespace

Command importCommand() {
  return {"import",
          "import accounts FILE.csv [FOLDER]",
          "add accounts from CSV in the columns of dravctl export csv accounts",
          "Every row is checked first: the columns, UTF-8 that code page 437 can store, widths,\n"
          "IDs (upper case, no blanks) unique and not on file, amounts, rates, flags and dates.\n"
          "Any problem is reported with its row and column and nothing is written; otherwise\n"
          "a snapshot is taken and the accounts are added, the file left in ID order.\n"
          "A byte-order mark, lines ended by CR alone and empty amounts (0.00) are read, as\n"
          "spreadsheets write them.",
          {},
          2,
          3,
          false,
          runImport};
}

}  // namespace drav::ctl
