#pragma once
// The history: what the runs leave behind them, kept across periods and years in HISTORY.DB in
// the data folder (SQLite through our own thin layer, and through the file engine by
// HistoryVfs). The record files are never changed by it; it is a side store.
//
// A run that keeps history opens a HistoryRun inside its unit of work, adds what it made, and
// finishes it just before the unit commits: the history's pages are journaled with the record
// files, so a run rolled back or cut short leaves no history of itself. A store that cannot be
// opened, is damaged, or was made for another installation refuses the run before it changes
// anything (`problem()` says why).
//
//   WorkUnit unit(fs, "posting");
//   HistoryRun history(fs, dataPath, "posting", {transactionFile, accountFile});
//   if (!history.ready()) ... refuse with history.problem() ...
//   history.transaction(file, recordNumber, recordBytes);
//   if (!history.finish() || !unit.commit()) ... fail ...
//
// The store names its installation by the identity of the installation folder on its disk, as
// the journal does: a HISTORY.DB copied in from another installation is refused.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/clock.h"
#include "common/platform/environment.h"
#include "common/platform/file_system.h"

struct sqlite3;

namespace drav {

inline constexpr const char* kHistoryFileName = "HISTORY.DB";

// A run's rows are inserted this many to a statement (fewer for the last of each table).
inline constexpr int kHistoryRowsPerInsert = 64;

// The audit records name the program and take the host, login, process and time of day from
// `environment` (kept, not owned). Until it is set they take a FixedEnvironment's answers.
void setHistoryEnvironment(Environment& environment, std::string program);

// HISTORY.DB in the folder of a data path ("DATA\" or "DATA/"; "" is the current folder).
std::string historyFileIn(const std::string& dataPath);
// The data path of a data file ("DATA/CUSTOMER.MAS" gives "DATA/").
std::string dataPathOf(const std::string& dataFile);

class HistoryDatabase;

// A statement as billing printed it.
struct KeptStatement {
  std::string account;  // the squeezed ID
  long long number = 0;
  Date date;
  double previousBalance = 0;
  double payments = 0;
  double charges = 0;
  double amountDue = 0;
  std::string transactionFile;         // the file its lines came from
  std::vector<int> recordNumbers;      // its transaction lines, in printed order
  std::vector<std::string> lineBytes;  // each line's whole record
  std::string printed;                 // the bytes the printer got for it
};

// A file's SHA-256 as a read of it made just before the run found it (the snapshot's check reads
// every record file), with its size then: handed to the run's HistoryRun so that the file is not
// read again. Only for a read in the same process, under the same hold of the installation, with
// nothing written to the file since.
struct FileHashBefore {
  std::string path;  // as the read named it: "DATA/CUSTOMER.MAS"
  std::int64_t size = 0;
  std::string sha256;
};

class HistoryRun {
 public:
  // Opens (making it when missing) the store of the data path and takes the SHA-256 of each of
  // `files` as they stand before the run: from `known` for a file it names whose size is still
  // the same, read otherwise.
  HistoryRun(FileSystem& fs, const std::string& dataPath, std::string runName,
             std::vector<std::string> files, const std::vector<FileHashBefore>& known = {});
  ~HistoryRun();
  HistoryRun(const HistoryRun&) = delete;
  HistoryRun& operator=(const HistoryRun&) = delete;

  bool ready() const { return problem_.empty(); }
  // The store itself cannot be used (damaged, another installation's, another kind): not a
  // failed write of the run, which the run reports as any data file that fails.
  bool refused() const { return refused_; }
  // Why the store cannot keep this run ("DATA/HISTORY.DB is damaged ...").
  const std::string& problem() const { return problem_; }

  // A transaction as it was posted: its whole record, the posted flag set.
  void transaction(const std::string& file, int recordNumber, std::string_view recordBytes);
  void statement(const KeptStatement& statement);
  // An account's record as an end of period ("period") or year ("year") left it.
  void balances(std::string_view close, const Date& date, std::string_view accountRecord);
  // What the audit record says the run did: records and their total.
  void counted(int records, double total);
  // The run wrote `file` anew into `replacement`, which takes its place at the commit: the hash
  // after the run is taken of that.
  void replacedBy(const std::string& file, const std::string& replacement);

  // Writes the audit record (the files' hashes after the run) and the history's pages into the
  // unit; false, with problem(), when it could not. Nothing more may be added afterwards. A run
  // that kept nothing and left its files as they were writes nothing.
  bool finish();
  // Gives the store up without writing anything more: before the unit is rolled back.
  void abandon();

 private:
  class ContentHash;  // the hash of the rows, taken as they are added
  class Rows;         // the rows added and not yet inserted

  void fail(const std::string& what);
  bool ensureOpen();
  long long ensureRunRow();
  bool insertRows();

  FileSystem& fs_;
  std::string path_;
  std::string runName_;
  std::vector<std::string> files_;
  std::vector<std::string> hashesBefore_;
  std::vector<std::string> hashedAfter_;  // where each of files_ is read for its hash after
  std::string started_;
  std::unique_ptr<HistoryDatabase> db_;
  std::unique_ptr<ContentHash> content_;
  std::unique_ptr<Rows> rows_;
  std::string key_;  // a row's key fields for the content hash, laid out again for each row
  std::string problem_;
  long long runRow_ = 0;  // the run's audit row, made with its first write
  bool finished_ = false;
  bool refused_ = false;
  int records_ = 0;
  double total_ = 0;
};

// The store's connection for the tables kept beside the runs' history (the mail store's), opened
// for one change or one reading. A change is made inside the caller's unit of work: commit()
// writes its pages into the unit just before the unit commits; left uncommitted, it writes none.
class HistoryTables {
 public:
  // Writing makes the store when it is missing; reading a missing store is no store (`present()`
  // false, no problem). A store of another kind or another installation's is refused; its pages
  // are not all read first (runs and dravctl check do that), a damaged one fails the statement.
  HistoryTables(FileSystem& fs, const std::string& dataPath, bool writing);
  ~HistoryTables();
  HistoryTables(const HistoryTables&) = delete;
  HistoryTables& operator=(const HistoryTables&) = delete;

  bool ready() const { return problem_.empty(); }
  bool present() const { return handle_ != nullptr; }
  const std::string& problem() const { return problem_; }
  const std::string& path() const { return path_; }
  // The connection, for statements with bound values; null when not present or not ready.
  sqlite3* handle() { return handle_; }
  std::string message() const;
  // Writing only: the change's pages into the unit; false, with problem(), when it could not.
  bool commit();

 private:
  std::unique_ptr<HistoryDatabase> db_;
  sqlite3* handle_ = nullptr;
  std::string path_;
  std::string problem_;
  bool writing_ = false;
};

// ---- Snapshots and restores ----

// The newest audit record of the store of `dataPath` as `fs` holds it: a snapshot's mark. 0 when
// there is no store or no record yet, -1 when the store cannot be read.
long long historyMark(FileSystem& fs, const std::string& dataPath);

// Within the unit of work of a restore of snapshot `snapshot`, taken at the history's `mark`:
// removes the transactions, statements and balances the runs after the mark kept (their audit
// records stay: they happened), and adds a "restore" audit record naming the snapshot and the
// runs it undid, so that the history agrees with the files put back. The mail sending log is left
// as it is (the mail went). No store is no history to rewind. False, with `problem`, when the
// store cannot be rewound (the restore then fails).
bool rewindHistory(FileSystem& fs, const std::string& dataPath, long long mark,
                   const std::string& snapshot, std::string& problem);

// ---- Reading ----

struct HistoryTransaction {
  long long id = 0;
  long long run = 0;
  std::string file;
  int recordNumber = 0;
  std::string account;
  std::string date;    // ISO 8601, "" when the stored date is no date
  std::string record;  // the whole record
};

struct HistoryStatement {
  long long id = 0;
  long long run = 0;
  std::string account;
  long long number = 0;
  std::string date;  // ISO 8601
  double previousBalance = 0, payments = 0, charges = 0, amountDue = 0;
  std::string transactionFile;
  std::vector<int> recordNumbers;
  std::string printed;
};

struct HistoryBalance {
  long long run = 0;
  std::string account;
  std::string close;  // "period" or "year"
  std::string date;
  std::string record;
};

struct AuditFile {
  std::string path;
  std::string before;  // SHA-256; "" when the file was not there
  std::string after;
};

struct AuditRecord {
  long long id = 0;
  std::string run, program, host, login;
  std::int64_t processId = 0;
  std::string started, ended;
  std::vector<AuditFile> files;
  int records = 0;
  double total = 0;
  std::string content;  // the hash of every row of history the run added
  std::string previousHash, hash;
  // The restore record that removed the run's rows (0: none did); they no longer hash as
  // `content`, and the files are no longer as the run left them.
  long long undoneBy = 0;
};

// The hash an audit record must carry: of the previous record's hash and every field.
std::string auditHash(const AuditRecord& record);

class HistoryReader {
 public:
  // Opens the store for reading. No store is no history (`present()` false, no problem).
  HistoryReader(FileSystem& fs, const std::string& dataPath);
  ~HistoryReader();
  bool present() const { return present_; }
  bool ready() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }

  // An account's (squeezed ID; "" for every account) transactions and statements, dated from
  // `from` to `to` (ISO 8601; "" leaves that end open), oldest first.
  std::vector<HistoryTransaction> transactions(const std::string& account,
                                               const std::string& from = "",
                                               const std::string& to = "");
  std::vector<HistoryStatement> statements(const std::string& account, const std::string& from = "",
                                           const std::string& to = "");
  std::optional<HistoryStatement> statement(const std::string& account, long long number);
  std::vector<HistoryBalance> balances(const std::string& account);
  std::vector<AuditRecord> audit();
  // The hash of the rows a run added, as they stand now (for the audit check).
  std::string contentOf(long long run);
  // Whether a posted record of `file` with this number and bytes is already kept.
  bool holds(const std::string& file, int recordNumber, std::string_view record);

  // Reading in bounded memory (the journal's dates across the history).
  // Every kept transaction dated from `from` on (ISO 8601; "" from the first), in the order they
  // were kept, handed to `take` one at a time; the undated are left out. False, with problem(),
  // when the store could not be read whole.
  bool eachTransaction(const std::string& from,
                       const std::function<void(const HistoryTransaction&)>& take);
  // The kept transaction of that id, read again.
  std::optional<HistoryTransaction> transactionKept(long long id);
  // holds(), found by the record's account and date: quick for one record after another.
  bool keeps(const std::string& file, int recordNumber, std::string_view record);

 private:
  std::unique_ptr<HistoryDatabase> db_;
  bool present_ = false;
  std::string problem_;
};

// A problem of the store as one screen line of at most 60 characters: its first words, then
// where to read it whole ("... (dravctl check)").
std::string historyStopText(const std::string& problem);

// "" when the store is missing, or there, sound and this installation's; otherwise what is
// wrong with it, for dravctl check.
std::string historyProblem(FileSystem& fs, const std::string& dataPath);

// ---- Adopting a store ----

struct Adoption {
  std::string problem;        // why it was not adopted; "" when it was (or was ours already)
  std::string previousOwner;  // the installation identity the store named before
  bool already = false;       // it named this installation already: nothing was written
};

// Makes the store of the data path this installation's, for an installation copied or restored
// to another folder: once the store is found whole and a DRAV history store, it is made to name
// this folder's identity, with an audit record "history adopted from IDENTITY" chained to the
// others, inside the caller's unit of work (its pages are in the unit; the caller commits).
Adoption adoptHistory(FileSystem& fs, const std::string& dataPath);

}  // namespace drav
