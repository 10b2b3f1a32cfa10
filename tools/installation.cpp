/*
 * Creates an installation's folders and files, prints its settings and changes them. The settings
 * are one fixed-layout record held as a string of bytes: assignments edit those bytes, and the
 * data path read from them decides where the data files lie. Creation first gathers each file with
 * its contents and writer, then looks for files already there, and only then touches the disk.
 * Showing and changing both start by reading the system file, and a change is written back whole.
 */
#include "tools/installation.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <system_error>

#include "common/text/text.h"
#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/record_codec.h"
#include "common/data/summary_categories.h"
#include "common/data/system_fields.h"
#include "common/data/system_file.h"
#include "common/data/transaction_file.h"
#include "tools/starter_data.h"

namespace drav::ctl {
namespace {

// In the same FIELD=VALUE form a user types. The result of setting these is not looked at, so each
// one must be an assignment that setAssignment accepts.
const std::vector<std::string> kDemoDefaults = {
    "company-name=DEMO HARDWARE & SUPPLY",
    "address1=1 MAIN STREET",
    "city=SPRINGFIELD",
    "state=IL",
    "zip=62701",
    "telephone=(217) 555-0100",
    "last-statement-number=1000",
    "tax-rate=0.0625",
    "minimum-rate=0.10",
    "minimum-amount=10.00",
};

// Where the data files lie: the data path is read from the installation folder, which is where
// the programs run, unless it is absolute.
std::string dataFolder(const std::string& folder, const std::string& dataPath) {
  // Backslashes are turned before the test for an absolute path, so \DATA counts as absolute.
  // DATA\BOOKS in the folder shop becomes shop/DATA/BOOKS.
  std::string path = dataPath;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (!path.empty() && path[0] == '/') return path;
  return inFolder(folder, path);
}

std::string dataFile(const std::string& folder, const std::string& dataPath,
                     const std::string& name) {
  const std::string data = dataFolder(folder, dataPath);
  // An empty data path means the installation folder itself: for shop the folder comes back as
  // "shop/" and for "." as an empty string, and neither may get another slash.
  return data.empty() || data.back() == '/' ? data + name : data + "/" + name;
}

Outcome makeFolder(const std::string& path) {
  // The current folder needs no making.
  if (path.empty() || path == ".") return Outcome::done();
  PosixFileSystem disk;
  if (disk.makeFolders(path)) return Outcome::done();
  return Outcome::failed("cannot create the folder " + path + ": " + std::strerror(errno));
}

// Records are laid end to end in the order demoAccounts gives them. Nothing here sorts them,
// though account lookups bisect the file by ID, so that order matters.
std::string accountBytes() {
  std::string bytes;
  for (const Account& account : demoAccounts()) bytes += encodeAccount(account);
  return bytes;
}

std::string categoryBytes(const std::vector<TransactionCategory>& categories) {
  std::string bytes;
  for (const TransactionCategory& category : categories)
    bytes += encodeCategory(category, CategoryWriter::Transactions);
  return bytes;
}

// Each record is encoded with its own record number. The tax rate is passed in so that the demo
// sales follow the rate set for this installation.
std::string transactionBytes(Date today, double salesTaxRate) {
  std::string bytes;
  for (const Transaction& t : demoTransactions(today, salesTaxRate))
    bytes += encodeTransaction(t, t.recordNumber);
  return bytes;
}

// Reads FOLDER/DRAV.SYS whole; refuses a missing file and one of an older, shorter layout.
Outcome readSystemFile(FileSystem& fs, const std::string& folder, std::string& bytes) {
  const std::string path = inFolder(folder, kSystemFileName);
  if (!readWholeFile(fs, path, bytes))
    return Outcome::failed("no system file " + path + " (make one with dravctl init " +
                           (folder == "." ? std::string() : folder + " ") + "first)");
  // Fields are read at fixed offsets, so a shorter file would be read past its end. A longer one
  // is accepted, and its extra bytes stay in the string.
  if (static_cast<int>(bytes.size()) < kSystemRecordLength)
    return Outcome::failed(path + " is " + std::to_string(bytes.size()) +
                           " bytes, an older layout; a system file has " +
                           std::to_string(kSystemRecordLength));
  return Outcome::done();
}

}  // namespace

// "." adds nothing, so messages name DRAV.SYS and not ./DRAV.SYS; shop and shop/ both give
// shop/DRAV.SYS.
std::string inFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

Outcome createInstallation(FileSystem& fs, const CreateRequest& request, std::ostream& out) {
  std::string record = standardSystemRecord();
  // The demo values go in first, so the caller's assignments win: with state=OH the demo
  // installation is in OH. A bad assignment returns before anything is on disk.
  if (request.demo)
    for (const std::string& assignment : kDemoDefaults) setAssignment(record, assignment);
  for (const std::string& assignment : request.assignments) {
    Outcome set = setAssignment(record, assignment);
    if (!set.ok()) return set;
  }
  // Decoded only after the last assignment, since the data path and the sales tax rate used below
  // may have been set by one.
  const SystemRecord settings = decodeSystemRecord(record);
  const std::string dataPath = squeeze(settings.dataPathField);
  const std::string folder = request.folder.empty() ? "." : request.folder;

  // Each data file with what it holds and how it is written whole.
  struct File {
    std::string path, what;
    std::function<bool(const std::string&)> write;
  };
  // The inner function owns its content, because it is called long after the string passed in is
  // gone. The file system is held by reference, which is sound only while this call lasts.
  auto bytes = [&fs](std::string content) {
    return [&fs, content = std::move(content)](const std::string& path) {
      return replaceFile(fs, path, content);
    };
  };
  std::vector<File> files = {
      {dataFile(folder, dataPath, kSummaryFileName), "23 summary categories",
       [&fs](const std::string& path) {
         return storeSummaryCategories(fs, path, standardSummaryCategories());
       }},
      {dataFile(folder, dataPath, kCategoryFileName), "transaction categories",
       bytes(categoryBytes(request.demo ? demoCategories() : starterCategories()))},
      {dataFile(folder, dataPath, kAccountFileName),
       request.demo ? "demo accounts" : "no accounts yet",
       bytes(request.demo ? accountBytes() : "")},
  };
  if (request.demo)
    files.push_back({dataFile(folder, dataPath, kDemoTransactionFile),
                     "demo transactions to post and bill",
                     bytes(transactionBytes(request.today, settings.salesTaxRate))});
  files.push_back({inFolder(folder, kSystemFileName), "system file", bytes(record)});

  if (!request.force) {
    std::string existing;
    // All the files in the way are collected, so that the user sees the full list before choosing
    // --force.
    for (const File& file : files)
      if (fs.exists(file.path)) existing += "\n  " + file.path;
    if (!existing.empty())
      return Outcome::failed("an installation is already there; --force overwrites:" + existing);
  }

  if (Outcome made = makeFolder(folder); !made.ok()) return made;
  if (Outcome made = makeFolder(dataFolder(folder, dataPath)); !made.ok()) return made;

  // The system file comes last: the programs start only when all the data is in place.
  for (const File& file : files) {
    if (!file.write(file.path)) return Outcome::failed(notWrittenMessage(file.path, fs.lastError()));
    // With a shown folder, the path is printed below it: DRAV.SYS with shop is reported as
    // shop/DRAV.SYS. The file itself is written at file.path.
    out << "wrote "
        << (request.shownFolder.empty() ? file.path : inFolder(request.shownFolder, file.path))
        << " (" << file.what << ")\n";
  }
  return Outcome::done();
}

Outcome showInstallation(FileSystem& fs, const std::string& folder, std::ostream& out) {
  std::string bytes;
  if (Outcome read = readSystemFile(fs, folder, bytes); !read.ok()) return read;
  out << "System file " << inFolder(folder, kSystemFileName) << ":\n";
  for (const SystemField& field : systemFields()) {
    std::string name(field.name);
    // Pads the name to a column of 24 characters; a longer one would be cut.
    name.resize(24, ' ');
    out << "  " << name << describeField(bytes, field) << "\n";
  }
  const std::string data = dataFolder(folder, dataPathOf(bytes));
  out << "Data files in " << (data.empty() ? "." : data) << "\n";
  return Outcome::done();
}

Outcome setFields(FileSystem& fs, const std::string& folder,
                  const std::vector<std::string>& assignments, std::ostream& out) {
  if (assignments.empty()) return Outcome::usage("set needs at least one FIELD=VALUE");
  std::string bytes;
  if (Outcome read = readSystemFile(fs, folder, bytes); !read.ok()) return read;
  // All or nothing: the assignments change only the copy in memory, and the first bad one returns
  // before the file is replaced.
  for (const std::string& assignment : assignments) {
    Outcome set = setAssignment(bytes, assignment);
    if (!set.ok()) return set;
  }
  const std::string path = inFolder(folder, kSystemFileName);
  if (!replaceFile(fs, path, bytes)) return Outcome::failed(notWrittenMessage(path, fs.lastError()));
  for (const std::string& assignment : assignments) {
    // The lookup is not tested for null: it relies on setAssignment having accepted this same name
    // above. The value is read back from the record, so a field set twice is printed twice with
    // its final value.
    const SystemField* field = findField(assignment.substr(0, assignment.find('=')));
    out << field->name << " = " << describeField(bytes, *field) << "\n";
    if (field->kind != FieldKind::Path) continue;
    // Only the setting changes; the data files stay where they are.
    const std::string data =
        dataFolder(folder, squeeze(getText(bytes, fieldOffset(*field), fieldWidth(*field))));
    // Only a note, since the setting is already written. An empty path is the current folder and
    // needs no check.
    if (!data.empty() && !fs.isFolder(data))
      out << "note: the folder " << data << " does not exist yet; move the data files there\n";
  }
  return Outcome::done();
}

}  // namespace drav::ctl
