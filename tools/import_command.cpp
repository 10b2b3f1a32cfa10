// dravctl import accounts: new accounts from CSV, every row checked before any is written.
#include <algorithm>
#include <optional>

#include "common/data/snapshots.h"
#include "common/text/text.h"
#include "common/data/random_file.h"
#include "common/data/record_codec.h"
#include "tools/account_import.h"
#include "tools/csv.h"
#include "tools/command_line.h"
#include "tools/installation_access.h"

namespace drav::ctl {
namespace {

constexpr std::size_t kCsvBlock = 1 << 16;
constexpr std::int64_t kRecordsPerBlock = 1024;

// Hands each row of the CSV file to `take`, read a block at a time (a byte-order mark, which
// spreadsheets may begin UTF-8 with, left out); false with `error` when it is no sound CSV.
bool eachCsvRow(FileHandle& file, const CsvReader::Row& take, CsvError& error) {
  CsvReader reader;
  std::string block(kCsvBlock, '\0');
  const std::int64_t size = file.size();
  for (std::int64_t at = 0; at < size;) {
    std::size_t got = file.readAt(at, std::span<char>(block.data(), block.size()));
    if (got == 0) break;
    std::string_view bytes(block.data(), got);
    if (at == 0 && bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    at += static_cast<std::int64_t>(got);
    if (!reader.feed(bytes, take)) {
      error = reader.error();
      return false;
    }
  }
  if (reader.finish(take)) return true;
  error = reader.error();
  return false;
}

// Where a record of the new account file comes from: the file before, or the new accounts.
struct Place {
  std::string squeezedId;
  bool added = false;
  std::int64_t record = 0;  // from 1, in its source
};

// A scratch file of records beside the account file (the import holds the installation),
// removed on leaving. Neither its bytes nor its removal are synced: it is read back by this
// process alone, and nothing depends on it after a crash (one left behind is only in the way of
// nothing: the next import makes it anew).
class ScratchRecords {
 public:
  ScratchRecords(FileSystem& disk, std::string path) : disk_(disk), path_(std::move(path)) {}
  ~ScratchRecords() {
    if (disk_.exists(path_)) disk_.removeUnsynced(path_);
  }
  FileSystem& disk() { return disk_; }
  const std::string& path() const { return path_; }

 private:
  FileSystem& disk_;
  std::string path_;
};

// The accounts of the file before and the new ones, in ID order (each source's own order among
// equal IDs, the file's first), written block by block to `to`.
bool writeMerged(RandomFile* before, RandomFile& added, std::vector<Place>& places,
                 FileHandle& to) {
  std::stable_sort(places.begin(), places.end(), [](const Place& x, const Place& y) {
    return x.squeezedId < y.squeezedId;
  });
  const auto length = static_cast<std::size_t>(kAccountRecordLength);
  std::string block;
  std::vector<std::pair<std::int64_t, std::size_t>> wanted[2];
  std::vector<std::int64_t> numbers;
  const auto count = static_cast<std::int64_t>(places.size());
  for (std::int64_t first = 0; first < count; first += kRecordsPerBlock) {
    const std::int64_t records = std::min(kRecordsPerBlock, count - first);
    block.assign(static_cast<std::size_t>(records) * length, '\0');
    wanted[0].clear();
    wanted[1].clear();
    for (std::int64_t p = 0; p < records; ++p) {
      const Place& place = places[static_cast<std::size_t>(first + p)];
      wanted[place.added].push_back({place.record, static_cast<std::size_t>(p)});
    }
    for (int source = 0; source < 2; ++source) {
      auto& list = wanted[source];
      std::sort(list.begin(), list.end());
      numbers.clear();
      for (const auto& w : list) numbers.push_back(w.first);
      if (numbers.empty()) continue;
      std::size_t next = 0;
      gatherRecords(source == 0 ? *before : added, numbers,
                    [&](std::int64_t, std::string_view bytes) {
                      block.replace(list[next++].second * length, length, bytes);
                    });
    }
    if (!to.writeAt(first * static_cast<std::int64_t>(length),
                    std::span<const char>(block.data(), block.size())))
      return false;
  }
  return to.flush();
}

Outcome runImport(const Arguments& arguments, Context& context) {
  if (arguments.words[0] != "accounts")
    return Outcome::usage("import reads accounts, not '" + arguments.words[0] + "'");
  const std::string& csvName = arguments.words[1];
  std::string name;
  if (Outcome chosen = chooseFolderAt(arguments, 2, name); !chosen.ok()) return chosen;
  PosixFileSystem disk;
  std::unique_ptr<FileHandle> csv = disk.open(context.userPath(csvName), OpenMode::Read);
  if (!csv) return Outcome::failed("cannot read " + csvName);

  InstallationFolder folder;
  if (Outcome entered = folder.enter(name); !entered.ok()) return entered;
  Installation installation;
  if (Outcome loaded = loadInstallation(installation, folder); !loaded.ok()) return loaded;
  if (Outcome taken = takeForWriting(folder, context.err); !taken.ok()) return taken;
  const Settings& settings = installation.settings;
  const std::string accountPath = settings.dataFile(kAccountFileName);

  // The file before (none is no accounts): its IDs, read a block at a time.
  std::optional<RandomFile> before;
  if (installation.disk.exists(accountPath)) {
    before = RandomFile::open(installation.disk, accountPath, kAccountRecordLength, OpenMode::Read);
    if (!before) return Outcome::failed("cannot read " + folder.show(accountPath));
    if (!before->whole())
      return Outcome::failed(folder.show(accountPath) +
                             " ends in a torn record; dravctl check tells more; nothing was written");
  }
  const std::int64_t onFile = before ? before->byteLength() / kAccountRecordLength : 0;
  std::vector<std::string> ids;
  std::vector<Place> places;
  if (before) {
    SequentialRecords records(*before, static_cast<int>(kRecordsPerBlock));
    for (std::int64_t n = 1; n <= onFile; ++n) {
      std::string id = squeeze(getText(records.record(n), 0, 12));  // the account ID field
      ids.push_back(id);
      places.push_back({std::move(id), false, n});
    }
  }

  // Every row is checked before any is taken: a first reading of the CSV.
  std::vector<ImportProblem> problems;
  std::size_t added = 0;
  {
    AccountRows rows(ids, settings.dateOrder(), problems);
    CsvError error;
    if (!eachCsvRow(*csv, [&](std::vector<std::string>& fields) { rows.row(fields); }, error)) {
      problems = {{error.row, error.column, error.what}};
    } else {
      rows.finish();
      added = rows.added();
    }
  }
  if (!problems.empty()) {
    for (const ImportProblem& problem : problems)
      context.err << describeImportProblem(csvName, problem) << "\n";
    return Outcome::failed("nothing was imported");
  }
  if (added == 0) {
    context.out << "no accounts in " << csvName << "; nothing was imported\n";
    return Outcome::done();
  }
  const SnapshotResult snapshot = takeSnapshot(installation.disk, installation.clock, settings.dataPath, "import");
  if (!snapshot.taken && !snapshot.turnedOff)
    return Outcome::failed("no snapshot could be made: " + snapshot.problem +
                           "; nothing was imported");

  // The second reading: the new accounts as records, into a scratch file.
  ScratchRecords scratch(installation.disk, accountPath + ".import");
  {
    std::unique_ptr<FileHandle> out = scratch.disk().open(scratch.path(), OpenMode::Truncate);
    if (!out) return Outcome::failed("cannot write the scratch file " + scratch.path());
    std::vector<ImportProblem> none;
    AccountRows rows(std::move(ids), settings.dateOrder(), none);
    std::string block;
    std::int64_t written = 0, record = 0;
    bool ok = true;
    auto flushBlock = [&] {
      ok = ok && out->writeAt(written, std::span<const char>(block.data(), block.size()));
      written += static_cast<std::int64_t>(block.size());
      block.clear();
    };
    CsvError error;
    eachCsvRow(
        *csv,
        [&](std::vector<std::string>& fields) {
          if (std::optional<Account> a = rows.row(fields)) {
            block += encodeAccount(*a);
            places.push_back({a->squeezedId(), true, ++record});
            if (block.size() >= kRecordsPerBlock * kAccountRecordLength) flushBlock();
          }
        },
        error);
    flushBlock();
    if (!ok)
      return Outcome::failed("cannot write the scratch file " + scratch.path() +
                             "; nothing was imported");
  }
  std::optional<RandomFile> fresh =
      RandomFile::open(scratch.disk(), scratch.path(), kAccountRecordLength, OpenMode::Read);

  // Every lookup bisects the file: it is written back in ID order, in one unit of work.
  const std::size_t all = places.size();
  WorkUnit unit(installation.engine, "import");
  const std::string temporary = accountPath + ".new";
  bool written = false;
  if (fresh && unit.begun()) {
    std::unique_ptr<FileHandle> to = installation.engine.open(temporary, OpenMode::Truncate);
    written = to && writeMerged(before ? &*before : nullptr, *fresh, places, *to);
  }
  if (!written || !installation.engine.rename(temporary, accountPath) || !unit.commit())
    return Outcome::failed("cannot write " + folder.show(accountPath) + "; nothing was imported");
  context.out << "imported " << added << " account" << (added == 1 ? "" : "s") << " into "
              << folder.show(accountPath) << " (" << all << " in all)";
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
