#include "common/data/history.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "common/data/history_text.h"
#include "common/data/history_vfs.h"
#include "common/text/text.h"
#include "common/data/sha256.h"

namespace drav {
namespace {

constexpr const char* kFormat = "DRAV history 1";

FixedEnvironment gFixedEnvironment;
Environment* gEnvironment = &gFixedEnvironment;
std::string gProgram = "DRAV";

// Every index grows only at its end as a run adds its rows (the run's id and a statement's
// number only grow), so a run writes a few pages of each instead of pages all over an index by
// account, which a run over every account would rewrite whole, the longer the history the more.
// A reprint finds a statement by its number; the check and a restore find a run's rows by its
// id. Stores made with the indexes by account have them replaced by the first run that keeps
// history.
constexpr const char* kRunIndexes = R"(
DROP INDEX IF EXISTS transactions_by_account;
DROP INDEX IF EXISTS statements_by_account;
CREATE INDEX IF NOT EXISTS transactions_by_run ON transactions(run);
CREATE INDEX IF NOT EXISTS statements_by_run ON statements(run);
CREATE INDEX IF NOT EXISTS statements_by_number ON statements(number, account);
CREATE INDEX IF NOT EXISTS balances_by_run ON balances(run);
)";

const char* kSchema = R"(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE runs(id INTEGER PRIMARY KEY, run TEXT NOT NULL, program TEXT NOT NULL,
  host TEXT NOT NULL, login TEXT NOT NULL, pid INTEGER NOT NULL, started TEXT NOT NULL,
  ended TEXT NOT NULL, files TEXT NOT NULL, records INTEGER NOT NULL, total TEXT NOT NULL,
  content TEXT NOT NULL, previous_hash TEXT NOT NULL, hash TEXT NOT NULL);
CREATE TABLE transactions(id INTEGER PRIMARY KEY, run INTEGER NOT NULL, file TEXT NOT NULL,
  record_number INTEGER NOT NULL, account TEXT NOT NULL, date TEXT NOT NULL, record BLOB NOT NULL);
CREATE INDEX transactions_by_run ON transactions(run);
CREATE TABLE statements(id INTEGER PRIMARY KEY, run INTEGER NOT NULL, account TEXT NOT NULL,
  number INTEGER NOT NULL, date TEXT NOT NULL, previous_balance REAL NOT NULL,
  payments REAL NOT NULL, charges REAL NOT NULL, amount_due REAL NOT NULL,
  transaction_file TEXT NOT NULL, record_numbers TEXT NOT NULL, printed BLOB NOT NULL);
CREATE INDEX statements_by_run ON statements(run);
CREATE INDEX statements_by_number ON statements(number, account);
CREATE TABLE statement_lines(statement INTEGER NOT NULL, line INTEGER NOT NULL,
  record BLOB NOT NULL, PRIMARY KEY(statement, line));
CREATE TABLE balances(id INTEGER PRIMARY KEY, run INTEGER NOT NULL, account TEXT NOT NULL,
  close TEXT NOT NULL, date TEXT NOT NULL, record BLOB NOT NULL);
CREATE INDEX balances_by_run ON balances(run);
)";

std::string isoOf(const Date& d) {
  // Laid out by hand: a close keeps one row of this for every account.
  if (d.year >= 0 && d.year <= 9999 && d.month >= 0 && d.month <= 99 && d.day >= 0 &&
      d.day <= 99) {
    std::string text = "0000-00-00";
    for (int i = 3, y = d.year; i >= 0; --i, y /= 10) text[i] = static_cast<char>('0' + y % 10);
    text[5] = static_cast<char>('0' + d.month / 10);
    text[6] = static_cast<char>('0' + d.month % 10);
    text[8] = static_cast<char>('0' + d.day / 10);
    text[9] = static_cast<char>('0' + d.day % 10);
    return text;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// A stored YYMMDD as ISO 8601 with the exports' century rule (50-99 the 1900s); "" when it is
// no date.
std::string isoOfStored(std::string_view yymmdd) {
  if (yymmdd.size() < 6) return "";
  int n[3];
  for (int i = 0; i < 3; ++i) {
    const char a = yymmdd[2 * i], b = yymmdd[2 * i + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return "";
    n[i] = (a - '0') * 10 + (b - '0');
  }
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int year = n[0] < 50 ? 2000 + n[0] : 1900 + n[0];
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  if (n[1] < 1 || n[1] > 12 || n[2] < 1 || n[2] > kDays[n[1] - 1] ||
      (n[1] == 2 && n[2] == 29 && !leap))
    return "";
  return isoOf({year, n[1], n[2]});
}

// The squeezed account ID of a record whose first 12 bytes are the ID.
std::string accountOfRecord(std::string_view record) {
  std::string id;
  for (char c : record.substr(0, std::min<std::size_t>(12, record.size())))
    if (c != ' ') id += c;
  return id;
}

// The installation folder's identity on its disk, as the journal names it. The engine does not
// answer identity(), so the disk is asked directly (a read that changes nothing).
std::string installationIdentity() {
  PosixFileSystem disk;
  const FileIdentity id = disk.identity("");
  return std::to_string(id.device) + ":" + std::to_string(id.inode);
}

std::string moneyText(double amount) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", amount);
  return text;
}

}  // namespace

// ---- The connection ----

// One prepared statement; finalized on leaving its scope, or, when the connection keeps it for
// the statements a run makes once a record, reset for the next.
class Query {
 public:
  Query(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) statement_ = nullptr;
  }
  explicit Query(sqlite3_stmt* kept) : statement_(kept), owned_(false) {}
  ~Query() {
    if (owned_) {
      sqlite3_finalize(statement_);
    } else if (statement_) {
      sqlite3_reset(statement_);
      sqlite3_clear_bindings(statement_);
    }
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  bool ok() const { return statement_ != nullptr; }

  Query& bind(int i, long long value) {
    if (statement_) sqlite3_bind_int64(statement_, i, value);
    return *this;
  }
  Query& bind(int i, double value) {
    if (statement_) sqlite3_bind_double(statement_, i, value);
    return *this;
  }
  Query& bind(int i, std::string_view text) {
    if (statement_)
      sqlite3_bind_text(statement_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // The same for bytes that outlive the statement's run (a row inserted at once): no copy.
  Query& bindStatic(int i, std::string_view text) {
    if (statement_)
      sqlite3_bind_text(statement_, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    return *this;
  }
  Query& bindBlobStatic(int i, std::string_view bytes) {
    if (statement_)
      sqlite3_bind_blob(statement_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    return *this;
  }
  Query& bindBlob(int i, std::string_view bytes) {
    if (statement_)
      sqlite3_bind_blob(statement_, i, bytes.data(), static_cast<int>(bytes.size()),
                        SQLITE_TRANSIENT);
    return *this;
  }
  // True while a row is there.
  bool step() {
    if (!statement_) return false;
    last_ = sqlite3_step(statement_);
    return last_ == SQLITE_ROW;
  }
  // Runs a statement that returns no rows; it may be bound and run again.
  bool run() {
    step();
    const bool done = last_ == SQLITE_DONE;
    if (statement_) sqlite3_reset(statement_);
    return done;
  }
  // True once the rows ran out with no error.
  bool finished() const { return last_ == SQLITE_DONE; }
  long long integer(int column) { return sqlite3_column_int64(statement_, column); }
  // The column's bytes, valid until the next step.
  std::string_view bytes(int column) {
    const void* bytes = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes ? std::string_view(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
                 : std::string_view();
  }
  double real(int column) { return sqlite3_column_double(statement_, column); }
  std::string text(int column) {
    const void* bytes = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
                 : std::string();
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
  bool owned_ = true;
  int last_ = SQLITE_OK;
};

class HistoryDatabase {
 public:
  explicit HistoryDatabase(FileSystem& fs) : vfs_(fs) {}
  ~HistoryDatabase() {
    for (auto& [sql, statement] : kept_) sqlite3_finalize(statement);
    for (auto& [sql, statement] : built_) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
  }
  HistoryDatabase(const HistoryDatabase&) = delete;
  HistoryDatabase& operator=(const HistoryDatabase&) = delete;

  // Opens the store at `path`; "" when it is sound and this installation's (or, for reading,
  // not there), else what is wrong. Writing makes a store that is missing or empty.
  // `checkWhole` reads every page first (quick_check); the side tables' short opens skip it.
  std::string open(const std::string& path, bool writing, bool checkOwner = true,
                   bool checkWhole = true) {
    return open(path, writing ? Access::Writing : Access::Reading, checkOwner, checkWhole);
  }

  // A run writes with no rollback journal of SQLite's own: the engine's journal is the one that
  // undoes, and a run that fails gives the store up without a page written (discardWrites).
  // The side tables keep SQLite's journal in memory, for their statements that may fail alone.
  enum class Access { Reading, Writing, RunWriting };
  std::string open(const std::string& path, Access access, bool checkOwner, bool checkWhole) {
    const bool writing = access != Access::Reading;
    path_ = path;
    FileSystem& fs = vfs_.files();
    bool fresh = !fs.exists(path);
    if (!fresh) {
      auto file = fs.open(path, OpenMode::Read);
      if (!file) return path + " cannot be read: the record files are untouched";
      fresh = file->size() == 0;
    }
    if (fresh && !writing) return "";
    // A connection is only ever used by the thread that opened it: no locking of SQLite's own.
    const int flags =
        (writing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
        SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, vfs_.name()) != SQLITE_OK)
      return path + " cannot be opened (" + message() + "): the record files are untouched";
    // Crash safety and locking are the engine's and the installation lock's. The page cache is
    // kept small, for the programs' memory: a run adds its rows at the end of each table and
    // index, so few pages are in use at a time (those past it go into the unit and are read back
    // from it).
    if (!execute("PRAGMA locking_mode=EXCLUSIVE; PRAGMA synchronous=OFF; "
                 "PRAGMA temp_store=MEMORY; PRAGMA cache_size=-512;") ||
        !execute(access == Access::RunWriting ? "PRAGMA journal_mode=OFF;"
                                              : "PRAGMA journal_mode=MEMORY;"))
      return damaged();
    // Larger pages for a new store: fewer pages to read, write and journal for each row kept.
    if (fresh && !execute("PRAGMA page_size=16384;")) return damaged();
    if (fresh) return create();
    if (!checkWhole && !wholePages()) return damaged();
    return checkOwner ? owner(checkWhole) : known(checkWhole);
  }

  bool execute(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  std::string message() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }
  sqlite3* handle() { return db_; }
  // The statement of `sql` (a text that lives as long as the program), prepared once.
  sqlite3_stmt* kept(const char* sql) {
    auto& statement = kept_[sql];
    if (!statement && sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
      statement = nullptr;
    return statement;
  }
  // The same for a text built at run time, prepared once for the connection.
  sqlite3_stmt* kept(const std::string& sql) {
    auto& statement = built_[sql];
    if (!statement && sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()),
                                         &statement, nullptr) != SQLITE_OK)
      statement = nullptr;
    return statement;
  }
  void discardWrites() { vfs_.discardWrites(); }

 private:
  // The cheap check of a store not read whole: its file holds every page its header counts.
  bool wholePages() {
    Query size(db_, "PRAGMA page_size"), count(db_, "PRAGMA page_count");
    if (!size.step() || !count.step()) return false;
    auto file = vfs_.files().open(path_, OpenMode::Read);
    return file && size.integer(0) > 0 && file->size() == size.integer(0) * count.integer(0);
  }

  std::string damaged() const {
    return path_ + " is damaged or no history store (" + message() +
           "): the record files are untouched";
  }

  std::string create() {
    if (!execute("BEGIN") || !execute(kSchema)) return path_ + " cannot be made: " + message();
    Query meta(db_, "INSERT INTO meta(key, value) VALUES (?, ?)");
    if (!meta.bind(1, "format").bind(2, kFormat).run() ||
        !meta.bind(1, "installation").bind(2, installationIdentity()).run() ||
        !execute("COMMIT"))
      return path_ + " cannot be made: " + message();
    return "";
  }

  // A store of ours, whoever's.
  std::string known(bool checkWhole = true) {
    Query format(db_, "SELECT value FROM meta WHERE key = 'format'");
    if (!format.ok() || !format.step()) return damaged();
    if (format.text(0) != kFormat)
      return path_ + " is a history store of another kind (\"" + format.text(0) + "\")";
    if (!checkWhole) return "";
    if (Query check(db_, "PRAGMA quick_check"); !check.step() || check.text(0) != "ok")
      return damaged();
    return "";
  }

  std::string owner(bool checkWhole = true) {
    if (std::string problem = known(checkWhole); !problem.empty()) return problem;
    Query owner(db_, "SELECT value FROM meta WHERE key = 'installation'");
    if (!owner.ok() || !owner.step()) return damaged();
    if (owner.text(0) != installationIdentity())
      return path_ + " was made for another installation: it is left as it is, and no run that "
                     "keeps history starts (dravctl history adopt takes it as this "
                     "installation's, when the installation was moved here)";
    return "";
  }

  HistoryVfs vfs_;
  sqlite3* db_ = nullptr;
  std::string path_;
  std::map<const char*, sqlite3_stmt*> kept_;
  std::map<std::string, sqlite3_stmt*> built_;
};

void setHistoryEnvironment(Environment& environment, std::string program) {
  gEnvironment = &environment;
  gProgram = std::move(program);
}

std::string historyFileIn(const std::string& dataPath) {
  return dataPath + kHistoryFileName;
}

std::string dataPathOf(const std::string& dataFile) {
  const std::size_t slash = dataFile.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : dataFile.substr(0, slash + 1);
}

// ---- The audit chain ----

namespace {

std::string filesText(const std::vector<AuditFile>& files) {
  std::string text;
  for (const AuditFile& f : files) text += f.path + "\t" + f.before + "\t" + f.after + "\n";
  return text;
}

std::vector<AuditFile> parseFiles(const std::string& text) {
  std::vector<AuditFile> files;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const std::size_t a = line.find('\t');
    const std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos) continue;
    files.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  return files;
}

void appendNumber(std::string& out, long long n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// One row into the hash of a run's content: its key fields, then its bytes.
template <class Hash>
void addRow(Hash& hash, std::string_view key, std::string_view bytes) {
  char size[24];
  const auto sized = [&](std::size_t n) {
    char* end = std::to_chars(size, size + sizeof size - 1, n).ptr;
    *end++ = ':';
    return std::string_view(size, static_cast<std::size_t>(end - size));
  };
  hash.add(sized(key.size()));
  hash.add(key);
  hash.add(sized(bytes.size()));
  hash.add(bytes);
}

// The hash of every row a run added, in the order it added them.
std::string runContent(sqlite3* db, long long run) {
  Sha256 hash;
  const char* queries[] = {
      "SELECT file || '|' || record_number || '|' || account || '|' || date, record "
      "FROM transactions WHERE run = ? ORDER BY id",
      "SELECT account || '|' || number || '|' || date || '|' || previous_balance || '|' || "
      "payments || '|' || charges || '|' || amount_due || '|' || transaction_file || '|' || "
      "record_numbers, printed FROM statements WHERE run = ? ORDER BY id",
      "SELECT statement || '|' || line, record FROM statement_lines WHERE statement IN "
      "(SELECT id FROM statements WHERE run = ?) ORDER BY statement, line",
      "SELECT account || '|' || close || '|' || date, record FROM balances WHERE run = ? "
      "ORDER BY id",
      // A restore record's snapshot and the runs it undid (stores without restores lack them).
      "SELECT 'restore|' || snapshot || '|' || mark, '' FROM restores WHERE run = ?",
      "SELECT 'undone|' || run, '' FROM undone WHERE restore = ? ORDER BY run"};
  for (const char* sql : queries) {
    Query rows(db, sql);
    rows.bind(1, run);
    while (rows.step()) addRow(hash, rows.text(0), rows.text(1));
  }
  return hash.hex();
}

// The audit record's placeholder row, made with a run's first write (its id is the run's).
long long insertRunRow(sqlite3* db, const std::string& runName) {
  Query insert(db,
               "INSERT INTO runs(run, program, host, login, pid, started, ended, files, records, "
               "total, content, previous_hash, hash) VALUES (?, '', '', '', 0, '', '', '', 0, "
               "'', '', '', '')");
  return insert.bind(1, runName).run() ? sqlite3_last_insert_rowid(db) : 0;
}

bool sealAuditRecord(sqlite3* db, AuditRecord& r);

}  // namespace

std::string auditHash(const AuditRecord& r) {
  Sha256 hash;
  const std::string fields[] = {r.previousHash, std::to_string(r.id), r.run, r.program, r.host,
                                r.login, std::to_string(r.processId), r.started, r.ended,
                                filesText(r.files), std::to_string(r.records),
                                moneyText(r.total), r.content};
  for (const std::string& f : fields) hash.add(std::to_string(f.size()) + ":" + f);
  return hash.hex();
}

namespace {

// Chains the record `r` (its row made by insertRunRow) to the one before it and writes its fields
// and hash. Its content is the hash of its rows, taken now unless the run already took it.
bool sealAuditRecord(sqlite3* db, AuditRecord& r) {
  {
    Query previous(db, "SELECT hash FROM runs WHERE id < ? ORDER BY id DESC LIMIT 1");
    previous.bind(1, r.id);
    if (previous.step()) r.previousHash = previous.text(0);
  }
  if (r.content.empty()) r.content = runContent(db, r.id);
  r.hash = auditHash(r);
  Query update(db,
               "UPDATE runs SET program = ?, host = ?, login = ?, pid = ?, started = ?, ended = ?, "
               "files = ?, records = ?, total = ?, content = ?, previous_hash = ?, hash = ? "
               "WHERE id = ?");
  return update.bind(1, r.program)
      .bind(2, r.host)
      .bind(3, r.login)
      .bind(4, static_cast<long long>(r.processId))
      .bind(5, r.started)
      .bind(6, r.ended)
      .bind(7, filesText(r.files))
      .bind(8, static_cast<long long>(r.records))
      .bind(9, moneyText(r.total))
      .bind(10, r.content)
      .bind(11, r.previousHash)
      .bind(12, r.hash)
      .bind(13, r.id)
      .run();
}

}  // namespace

// ---- A run ----

// The run's content as runContent takes it from the store, taken instead as the rows are added,
// so that no row is read back: transactions, then statements, then the statements' lines (read
// back, they are few bytes), then balances. A run that adds them in another order has its content
// taken from the store at its end. `beforeReading` puts every row added into the store before
// the lines are read back. The digest is worked out on a thread of its own as the rows come.
class HistoryRun::ContentHash {
 public:
  enum Table { Transactions, Statements, Lines, Balances };

  explicit ContentHash(std::function<bool()> beforeReading)
      : beforeReading_(std::move(beforeReading)) {}

  // False when the rows added could not be put into the store to read the lines back.
  bool add(sqlite3* db, Table table, std::string_view key, std::string_view bytes) {
    const bool read = enter(db, table);
    if (inOrder_) addRow(hash_, key, bytes);
    return read;
  }
  void statementAdded(long long id) {
    if (firstStatement_ == 0) firstStatement_ = id;
    lastStatement_ = id;
  }
  // The hash, "" when the rows came in another order (or could not be read back).
  std::string finish(sqlite3* db) {
    if (!enter(db, Balances)) inOrder_ = false;
    return inOrder_ ? hash_.hex() : std::string();
  }

 private:
  bool enter(sqlite3* db, Table table) {
    bool read = true;
    if (table < table_) inOrder_ = false;
    if (table_ == Statements && table > Statements && inOrder_) read = addLines(db);
    table_ = std::max(table_, table);
    return read;
  }
  // The lines of the run's statements (their ids run from the first to the last), by the key.
  bool addLines(sqlite3* db) {
    if (firstStatement_ == 0) return true;
    if (!beforeReading_()) return false;
    // The key "statement|line" as the store writes its two integers, laid out here.
    Query lines(db,
                "SELECT statement, line, record FROM statement_lines "
                "WHERE statement BETWEEN ? AND ? ORDER BY statement, line");
    lines.bind(1, firstStatement_).bind(2, lastStatement_);
    std::string key;
    while (lines.step()) {
      key.clear();
      appendNumber(key, lines.integer(0));
      key += '|';
      appendNumber(key, lines.integer(1));
      addRow(hash_, key, lines.bytes(2));
    }
    // Lines not read whole: the content is taken from the store at the end instead.
    if (!lines.finished()) inOrder_ = false;
    return true;
  }

  std::function<bool()> beforeReading_;
  Sha256OnThread hash_{std::size_t{64} << 10, 4};
  Table table_ = Transactions;
  bool inOrder_ = true;
  long long firstStatement_ = 0, lastStatement_ = 0;
};

namespace {

// Rows of one table kept until there are a batch of them, then inserted by one statement: one
// run of SQLite's program, one reset, for many rows. Every value is bound again for each batch,
// from bytes the batch holds until it is inserted.
class RowBatch {
 public:
  // `insert` is "INSERT INTO table(columns) VALUES "; `what` names a row in a failure.
  RowBatch(const char* insert, int columns, const char* what)
      : insert_(insert), what_(what), columns_(columns),
        cells_(static_cast<std::size_t>(columns) * kHistoryRowsPerInsert) {}

  // Starts the next row; its values follow in column order.
  RowBatch& row() {
    at_ = static_cast<std::size_t>(rows_++) * columns_;
    return *this;
  }
  RowBatch& integer(long long value) {
    Cell& c = cells_[at_++];
    c.kind = Cell::Integer;
    c.integer = value;
    return *this;
  }
  RowBatch& real(double value) {
    Cell& c = cells_[at_++];
    c.kind = Cell::Real;
    c.real = value;
    return *this;
  }
  RowBatch& text(std::string_view value) { return bytes(Cell::Text, value); }
  RowBatch& blob(std::string_view value) { return bytes(Cell::Blob, value); }

  bool full() const { return rows_ == kHistoryRowsPerInsert; }
  const char* what() const { return what_; }

  // Inserts the rows kept, in the order they were added, and keeps none; false when the store
  // could not take them.
  bool insert(HistoryDatabase& db) {
    if (rows_ == 0) return true;
    sqlite3_stmt* statement = db.kept(sqlFor(rows_));
    if (!statement) return false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(rows_) * columns_; ++i) {
      const Cell& c = cells_[i];
      const int slot = static_cast<int>(i) + 1;
      const int size = static_cast<int>(c.bytes.size());
      switch (c.kind) {
        case Cell::Integer: sqlite3_bind_int64(statement, slot, c.integer); break;
        case Cell::Real: sqlite3_bind_double(statement, slot, c.real); break;
        case Cell::Text: sqlite3_bind_text(statement, slot, c.bytes.data(), size, SQLITE_STATIC); break;
        case Cell::Blob: sqlite3_bind_blob(statement, slot, c.bytes.data(), size, SQLITE_STATIC); break;
      }
    }
    rows_ = 0;
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    return done;
  }
  void drop() { rows_ = 0; }

 private:
  struct Cell {
    enum Kind : unsigned char { Integer, Real, Text, Blob } kind = Integer;
    long long integer = 0;
    double real = 0;
    std::string bytes;  // kept, so that its room is used again by the batches after
  };

  RowBatch& bytes(Cell::Kind kind, std::string_view value) {
    Cell& c = cells_[at_++];
    c.kind = kind;
    c.bytes.assign(value.data(), value.size());
    return *this;
  }

  std::string sqlFor(int rows) const {
    std::string row = "(";
    for (std::size_t i = 0; i < columns_; ++i) row += i == 0 ? "?" : ", ?";
    row += ")";
    std::string sql = insert_;
    for (int i = 0; i < rows; ++i) sql += (i == 0 ? "" : ", ") + row;
    return sql;
  }

  const char* insert_;
  const char* what_;
  std::size_t columns_;
  std::vector<Cell> cells_;
  int rows_ = 0;
  std::size_t at_ = 0;
};

}  // namespace

// The rows a run has added and not yet inserted, a batch of each table. A statement takes its
// id as it is added (the one SQLite would give it: one past the highest), so that its lines can
// name it before it is inserted.
class HistoryRun::Rows {
 public:
  RowBatch transactions{
      "INSERT INTO transactions(run, file, record_number, account, date, record) VALUES ", 6,
      "a transaction"};
  RowBatch statements{
      "INSERT INTO statements(id, run, account, number, date, previous_balance, payments, "
      "charges, amount_due, transaction_file, record_numbers, printed) VALUES ",
      12, "a statement"};
  RowBatch lines{"INSERT INTO statement_lines(statement, line, record) VALUES ", 3,
                 "a statement line"};
  RowBatch balances{"INSERT INTO balances(run, account, close, date, record) VALUES ", 5,
                    "an account's balances"};
  long long nextStatement = 0;  // 0: not yet asked of the store

  // Every batch into the store; the first that fails names what failed.
  const char* insertAll(HistoryDatabase& db) {
    for (RowBatch* batch : {&transactions, &statements, &lines, &balances})
      if (!batch->insert(db)) return batch->what();
    return nullptr;
  }
  void drop() {
    for (RowBatch* batch : {&transactions, &statements, &lines, &balances}) batch->drop();
  }
};

namespace {

std::string slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// The hash `known` holds of `path`, when it still has the size it had when hashed; "" else.
std::string knownHash(FileSystem& fs, const std::string& path,
                      const std::vector<FileHashBefore>& known) {
  const std::string wanted = slashed(path);
  for (const FileHashBefore& hash : known) {
    if (slashed(hash.path) != wanted) continue;
    auto file = fs.open(path, OpenMode::Read);
    if (file && file->size() == hash.size) return hash.sha256;
    break;
  }
  return "";
}

// The files' hashes as they stand: from `known` where it holds them, the others read at once.
std::vector<std::string> hashesBefore(FileSystem& fs, const std::vector<std::string>& files,
                                      const std::vector<FileHashBefore>& known) {
  std::vector<std::string> hashes, unknown;
  for (const std::string& file : files) {
    hashes.push_back(knownHash(fs, file, known));
    if (hashes.back().empty()) unknown.push_back(file);
  }
  const std::vector<std::string> read = sha256OfFiles(fs, unknown);
  for (std::size_t i = 0, r = 0; i < files.size(); ++i)
    if (hashes[i].empty()) hashes[i] = read[r++];
  return hashes;
}

// SQLite's own text of a REAL, for the amounts appendMoneyAsStored leaves to it.
bool appendRealOfStore(std::string& out, HistoryDatabase& db, double value) {
  if (appendMoneyAsStored(out, value)) return true;
  Query text(db.kept("SELECT CAST(?1 AS REAL) || ''"));
  if (!text.bind(1, value).step()) return false;
  out += text.text(0);
  return true;
}

}  // namespace

HistoryRun::HistoryRun(FileSystem& fs, const std::string& dataPath, std::string runName,
                       std::vector<std::string> files, const std::vector<FileHashBefore>& known)
    : fs_(fs),
      path_(historyFileIn(dataPath)),
      runName_(std::move(runName)),
      files_(std::move(files)),
      started_(gEnvironment->timestamp()),
      content_(std::make_unique<ContentHash>([this] { return insertRows(); })),
      rows_(std::make_unique<Rows>()) {
  // The store is no file of the run's: the audit record chains what it holds.
  std::erase_if(files_, [](const std::string& file) {
    return upperCase(file.substr(dataPathOf(file).size())) == kHistoryFileName;
  });
  hashesBefore_ = hashesBefore(fs_, files_, known);
  hashedAfter_ = files_;
  // A store that is there is judged now, before the run changes anything; a missing one is
  // made with the run's first record, so that a run that changes nothing makes none.
  if (fs_.exists(path_) && !ensureOpen()) refused_ = true;
}

bool HistoryRun::ensureOpen() {
  if (db_) return true;
  if (!problem_.empty() || finished_) return false;
  db_ = std::make_unique<HistoryDatabase>(fs_);
  // Not read whole before each run: the store grows with every period kept (dravctl check and
  // the readers read it whole; a damaged page a run meets fails the run).
  problem_ = db_->open(path_, HistoryDatabase::Access::RunWriting, true, false);
  if (problem_.empty() && !db_->execute("BEGIN")) fail("cannot begin");
  if (problem_.empty() && !db_->execute(kRunIndexes)) fail("its indexes");
  if (problem_.empty()) return true;
  db_->discardWrites();
  db_.reset();
  return false;
}

HistoryRun::~HistoryRun() {
  abandon();
}

void HistoryRun::abandon() {
  finished_ = true;
  rows_->drop();
  if (!db_) return;
  db_->discardWrites();
  db_.reset();
}

void HistoryRun::fail(const std::string& what) {
  if (problem_.empty())
    problem_ = path_ + " could not be written (" + what + ": " +
               (db_ ? db_->message() : std::string("closed")) + ")";
  rows_->drop();
}

long long HistoryRun::ensureRunRow() {
  if (runRow_ == 0) runRow_ = insertRunRow(db_->handle(), runName_);
  return runRow_;
}

// Every row added into the store; false, with problem(), when one could not be.
bool HistoryRun::insertRows() {
  if (!ready() || !db_) return false;
  if (const char* failed = rows_->insertAll(*db_)) {
    fail(failed);
    return false;
  }
  return true;
}

void HistoryRun::transaction(const std::string& file, int recordNumber,
                             std::string_view recordBytes) {
  if (!ready() || !ensureOpen()) return;  // nothing more after a failure
  const long long run = ensureRunRow();
  if (run == 0) return fail("a transaction");
  RowBatch& batch = rows_->transactions;
  batch.row().integer(run).text(file).integer(recordNumber);
  // The key as the store gives it back: file|record number|account|date.
  key_.assign(file);
  key_ += '|';
  appendNumber(key_, recordNumber);
  key_ += '|';
  const std::size_t account = key_.size();
  key_ += accountOfRecord(recordBytes);
  batch.text(std::string_view(key_).substr(account));
  key_ += '|';
  const std::size_t date = key_.size();
  key_ += isoOfStored(recordBytes.size() >= 18 ? recordBytes.substr(12, 6) : "");
  batch.text(std::string_view(key_).substr(date)).blob(recordBytes);
  if (batch.full() && !batch.insert(*db_)) return fail(batch.what());
  if (!content_->add(db_->handle(), ContentHash::Transactions, key_, recordBytes)) return;
}

void HistoryRun::statement(const KeptStatement& s) {
  if (!ready() || !ensureOpen()) return;  // nothing more after a failure
  const long long run = ensureRunRow();
  if (run == 0) return fail("a statement");
  if (rows_->nextStatement == 0) {
    Query highest(db_->handle(), "SELECT coalesce(max(id), 0) FROM statements");
    if (!highest.step()) return fail("a statement");
    rows_->nextStatement = highest.integer(0) + 1;
  }
  const long long id = rows_->nextStatement++;
  std::string numbers;
  for (int n : s.recordNumbers) {
    if (!numbers.empty()) numbers += ' ';
    appendNumber(numbers, n);
  }
  const std::string date = isoOf(s.date);
  RowBatch& batch = rows_->statements;
  batch.row()
      .integer(id)
      .integer(run)
      .text(s.account)
      .integer(s.number)
      .text(date)
      .real(s.previousBalance)
      .real(s.payments)
      .real(s.charges)
      .real(s.amountDue)
      .text(s.transactionFile)
      .text(numbers)
      .blob(s.printed);
  if (batch.full() && !batch.insert(*db_)) return fail(batch.what());
  RowBatch& lines = rows_->lines;
  for (std::size_t i = 0; i < s.lineBytes.size(); ++i) {
    lines.row().integer(id).integer(static_cast<long long>(i + 1)).blob(s.lineBytes[i]);
    if (lines.full() && !lines.insert(*db_)) return fail(lines.what());
  }
  // The key as the store gives it back: its amounts as SQLite writes a REAL.
  key_.assign(s.account);
  key_ += '|';
  appendNumber(key_, s.number);
  key_ += '|';
  key_ += date;
  for (double amount : {s.previousBalance, s.payments, s.charges, s.amountDue}) {
    key_ += '|';
    if (!appendRealOfStore(key_, *db_, amount)) return fail("a statement");
  }
  key_ += '|';
  key_ += s.transactionFile;
  key_ += '|';
  key_ += numbers;
  if (!content_->add(db_->handle(), ContentHash::Statements, key_, s.printed)) return;
  content_->statementAdded(id);
}

void HistoryRun::balances(std::string_view close, const Date& date, std::string_view record) {
  if (!ready() || !ensureOpen()) return;  // nothing more after a failure
  const long long run = ensureRunRow();
  if (run == 0) return fail("an account's balances");
  // The key as the store gives it back: account|close|date.
  key_ = accountOfRecord(record);
  const std::size_t account = key_.size();
  key_ += '|';
  key_ += close;
  key_ += '|';
  const std::size_t iso = key_.size();
  key_ += isoOf(date);
  RowBatch& batch = rows_->balances;
  batch.row()
      .integer(run)
      .text(std::string_view(key_).substr(0, account))
      .text(close)
      .text(std::string_view(key_).substr(iso))
      .blob(record);
  if (batch.full() && !batch.insert(*db_)) return fail(batch.what());
  if (!content_->add(db_->handle(), ContentHash::Balances, key_, record)) return;
}

void HistoryRun::replacedBy(const std::string& file, const std::string& replacement) {
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (files_[i] == file) hashedAfter_[i] = replacement;
}

void HistoryRun::counted(int records, double total) {
  records_ += records;
  total_ += total;
}

bool HistoryRun::finish() {
  if (!ready() || finished_) return false;
  std::vector<AuditFile> files;
  bool changed = runRow_ != 0;
  const std::vector<std::string> after = sha256OfFiles(fs_, hashedAfter_);
  for (std::size_t i = 0; i < files_.size(); ++i) {
    files.push_back({files_[i], hashesBefore_[i], after[i]});
    changed = changed || files.back().before != files.back().after;
  }
  // A run that changed nothing and kept nothing has nothing to audit.
  if (!changed) {
    abandon();
    return true;
  }
  if (!ensureOpen() || !insertRows()) return false;
  AuditRecord r;
  r.id = ensureRunRow();
  if (r.id == 0) {
    fail("the audit record");
    return false;
  }
  r.run = runName_;
  r.program = gProgram;
  r.host = gEnvironment->hostName();
  r.login = gEnvironment->loginName();
  r.processId = gEnvironment->processId();
  r.started = started_;
  r.ended = gEnvironment->timestamp();
  r.files = files;
  r.records = records_;
  r.total = total_;
  r.content = content_->finish(db_->handle());
  if (!ready()) return false;
  if (!sealAuditRecord(db_->handle(), r)) {
    fail("the audit record");
    return false;
  }
  if (!db_->execute("COMMIT")) {
    fail("its pages");
    return false;
  }
  db_.reset();  // every page is in the unit now
  finished_ = true;
  return true;
}

// ---- The tables beside the history ----

HistoryTables::HistoryTables(FileSystem& fs, const std::string& dataPath, bool writing)
    : db_(std::make_unique<HistoryDatabase>(fs)), path_(historyFileIn(dataPath)), writing_(writing) {
  if (!writing && !fs.exists(path_)) return;
  problem_ = db_->open(path_, writing, true, false);
  if (problem_.empty() && writing && !db_->execute("BEGIN"))
    problem_ = path_ + " could not be written (cannot begin: " + db_->message() + ")";
  if (problem_.empty()) handle_ = db_->handle();
}

HistoryTables::~HistoryTables() {
  // Never committed (or never opened whole): no page of it is written; the unit rolls back.
  if (writing_ && db_) db_->discardWrites();
}

std::string HistoryTables::message() const {
  return db_ ? db_->message() : std::string("closed");
}

bool HistoryTables::commit() {
  if (!writing_ || !handle_) return false;
  if (!db_->execute("COMMIT")) {
    problem_ = path_ + " could not be written (its pages: " + db_->message() + ")";
    return false;
  }
  db_.reset();  // every page is in the unit now
  handle_ = nullptr;
  return true;
}

// ---- Snapshots and restores ----

namespace {

// The tables of the restores, made by the first one: the snapshot each restore record put back
// with its mark, and which runs' rows each one removed.
constexpr const char* kRestoreSchema = R"(
CREATE TABLE IF NOT EXISTS restores(run INTEGER PRIMARY KEY, snapshot TEXT NOT NULL,
  mark INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS undone(run INTEGER PRIMARY KEY, restore INTEGER NOT NULL);
)";

// The runs after `mark` whose rows are still kept: neither restores nor undone already.
std::vector<long long> runsToUndo(sqlite3* db, long long mark) {
  std::vector<long long> runs;
  Query q(db,
          "SELECT id FROM runs WHERE id > ? AND id NOT IN (SELECT run FROM undone) "
          "AND id NOT IN (SELECT run FROM restores) ORDER BY id");
  q.bind(1, mark);
  while (q.step()) runs.push_back(q.integer(0));
  return runs;
}

bool removeRowsAfter(HistoryDatabase& db, long long mark) {
  const char* removals[] = {
      "DELETE FROM statement_lines WHERE statement IN (SELECT id FROM statements WHERE run > ?)",
      "DELETE FROM statements WHERE run > ?", "DELETE FROM transactions WHERE run > ?",
      "DELETE FROM balances WHERE run > ?"};
  for (const char* sql : removals)
    if (Query q(db.handle(), sql); !q.bind(1, mark).run()) return false;
  return true;
}

}  // namespace

long long historyMark(FileSystem& fs, const std::string& dataPath) {
  const std::string path = historyFileIn(dataPath);
  if (!fs.exists(path)) return 0;
  HistoryDatabase db(fs);
  if (!db.open(path, false, false, false).empty()) return -1;
  if (!db.handle()) return 0;  // an empty file: no history yet
  Query newest(db.handle(), "SELECT coalesce(max(id), 0) FROM runs");
  return newest.step() ? newest.integer(0) : -1;
}

bool rewindHistory(FileSystem& fs, const std::string& dataPath, long long mark,
                   const std::string& snapshot, std::string& problem) {
  const std::string path = historyFileIn(dataPath);
  if (!fs.exists(path)) return true;
  HistoryDatabase db(fs);
  problem = db.open(path, HistoryDatabase::Access::RunWriting, true, false);
  auto fail = [&](const char* what) {
    if (problem.empty())
      problem = path + " could not be rewound (" + what + ": " + db.message() + ")";
    db.discardWrites();
    return false;
  };
  if (!problem.empty()) return fail("");
  if (!db.execute("BEGIN") || !db.execute(kRestoreSchema)) return fail("its tables");
  const std::vector<long long> undone = runsToUndo(db.handle(), mark);
  if (!removeRowsAfter(db, mark)) return fail("the runs after the snapshot");
  AuditRecord r;
  r.run = "restore " + snapshot;
  r.id = insertRunRow(db.handle(), r.run);
  if (r.id == 0) return fail("the audit record");
  if (Query q(db.handle(), "INSERT INTO restores(run, snapshot, mark) VALUES (?, ?, ?)");
      !q.bind(1, r.id).bind(2, snapshot).bind(3, mark).run())
    return fail("the audit record");
  Query undo(db.handle(), "INSERT INTO undone(run, restore) VALUES (?, ?)");
  for (long long run : undone)
    if (!undo.bind(1, run).bind(2, r.id).run()) return fail("the runs undone");
  r.program = gProgram;
  r.host = gEnvironment->hostName();
  r.login = gEnvironment->loginName();
  r.processId = gEnvironment->processId();
  r.started = r.ended = gEnvironment->timestamp();
  r.records = static_cast<int>(undone.size());
  if (!sealAuditRecord(db.handle(), r)) return fail("the audit record");
  if (!db.execute("COMMIT")) return fail("its pages");
  return true;
}

// ---- Reading ----

HistoryReader::HistoryReader(FileSystem& fs, const std::string& dataPath)
    : db_(std::make_unique<HistoryDatabase>(fs)) {
  present_ = fs.exists(historyFileIn(dataPath));
  if (!present_) return;
  problem_ = db_->open(historyFileIn(dataPath), false);
  if (problem_.empty() && !db_->handle()) present_ = false;  // an empty file: no history yet
}

HistoryReader::~HistoryReader() = default;

namespace {

std::vector<int> numbersOf(const std::string& text) {
  std::vector<int> numbers;
  int n = 0;
  bool in = false;
  for (char c : text + " ") {
    if (c >= '0' && c <= '9') {
      n = n * 10 + (c - '0');
      in = true;
    } else if (in) {
      numbers.push_back(n);
      n = 0;
      in = false;
    }
  }
  return numbers;
}

HistoryStatement statementOf(Query& q) {
  HistoryStatement s;
  s.id = q.integer(0);
  s.run = q.integer(1);
  s.account = q.text(2);
  s.number = q.integer(3);
  s.date = q.text(4);
  s.previousBalance = q.real(5);
  s.payments = q.real(6);
  s.charges = q.real(7);
  s.amountDue = q.real(8);
  s.transactionFile = q.text(9);
  s.recordNumbers = numbersOf(q.text(10));
  s.printed = q.text(11);
  return s;
}

constexpr const char* kStatementColumns =
    "SELECT id, run, account, number, date, previous_balance, payments, charges, amount_due, "
    "transaction_file, record_numbers, printed FROM statements ";

std::string upperEnd(const std::string& to) {
  return to.empty() ? std::string("9999-99-99") : to;
}

}  // namespace

std::vector<HistoryTransaction> HistoryReader::transactions(const std::string& account,
                                                            const std::string& from,
                                                            const std::string& to) {
  std::vector<HistoryTransaction> out;
  if (!present_ || !ready()) return out;
  Query q(db_->handle(),
          "SELECT id, run, file, record_number, account, date, record FROM transactions "
          "WHERE (?1 = '' OR account = ?1) AND date >= ?2 AND date <= ?3 ORDER BY date, id");
  q.bind(1, account).bind(2, from).bind(3, upperEnd(to));
  while (q.step())
    out.push_back({q.integer(0), q.integer(1), q.text(2), static_cast<int>(q.integer(3)),
                   q.text(4), q.text(5), q.text(6)});
  return out;
}

std::vector<HistoryStatement> HistoryReader::statements(const std::string& account,
                                                        const std::string& from,
                                                        const std::string& to) {
  std::vector<HistoryStatement> out;
  if (!present_ || !ready()) return out;
  const std::string sql = std::string(kStatementColumns) +
                          "WHERE (?1 = '' OR account = ?1) AND date >= ?2 AND date <= ?3 "
                          "ORDER BY date, number, id";
  Query q(db_->handle(), sql.c_str());
  q.bind(1, account).bind(2, from).bind(3, upperEnd(to));
  while (q.step()) out.push_back(statementOf(q));
  return out;
}

std::optional<HistoryStatement> HistoryReader::statement(const std::string& account,
                                                         long long number) {
  if (!present_ || !ready()) return std::nullopt;
  const std::string sql =
      std::string(kStatementColumns) + "WHERE account = ? AND number = ? ORDER BY id DESC LIMIT 1";
  Query q(db_->handle(), sql.c_str());
  q.bind(1, account).bind(2, number);
  if (!q.step()) return std::nullopt;
  return statementOf(q);
}

std::vector<HistoryBalance> HistoryReader::balances(const std::string& account) {
  std::vector<HistoryBalance> out;
  if (!present_ || !ready()) return out;
  Query q(db_->handle(),
          "SELECT run, account, close, date, record FROM balances "
          "WHERE (?1 = '' OR account = ?1) ORDER BY date, id");
  q.bind(1, account);
  while (q.step()) out.push_back({q.integer(0), q.text(1), q.text(2), q.text(3), q.text(4)});
  return out;
}

std::vector<AuditRecord> HistoryReader::audit() {
  std::vector<AuditRecord> out;
  if (!present_ || !ready()) return out;
  Query q(db_->handle(),
          "SELECT id, run, program, host, login, pid, started, ended, files, records, total, "
          "content, previous_hash, hash FROM runs ORDER BY id");
  while (q.step()) {
    AuditRecord r;
    r.id = q.integer(0);
    r.run = q.text(1);
    r.program = q.text(2);
    r.host = q.text(3);
    r.login = q.text(4);
    r.processId = q.integer(5);
    r.started = q.text(6);
    r.ended = q.text(7);
    r.files = parseFiles(q.text(8));
    r.records = static_cast<int>(q.integer(9));
    r.total = std::atof(q.text(10).c_str());
    r.content = q.text(11);
    r.previousHash = q.text(12);
    r.hash = q.text(13);
    out.push_back(r);
  }
  // Stores that never saw a restore have no table of the runs undone.
  Query undone(db_->handle(), "SELECT run, restore FROM undone");
  std::map<long long, long long> undoneBy;
  while (undone.step()) undoneBy[undone.integer(0)] = undone.integer(1);
  for (AuditRecord& r : out)
    if (auto found = undoneBy.find(r.id); found != undoneBy.end()) r.undoneBy = found->second;
  return out;
}

std::string HistoryReader::contentOf(long long run) {
  if (!present_ || !ready()) return "";
  return runContent(db_->handle(), run);
}

bool HistoryReader::holds(const std::string& file, int recordNumber, std::string_view record) {
  if (!present_ || !ready()) return false;
  Query q(db_->handle(),
          "SELECT 1 FROM transactions WHERE file = ? AND record_number = ? AND record = ? LIMIT 1");
  q.bind(1, file).bind(2, static_cast<long long>(recordNumber)).bindBlob(3, record);
  return q.step();
}

std::string historyStopText(const std::string& problem) {
  constexpr std::size_t kWidth = 60;
  const std::string more = " (dravctl check)";
  const std::size_t cut = problem.find_first_of("(:");
  std::string head = problem.substr(0, cut == std::string::npos ? problem.size() : cut);
  while (!head.empty() && head.back() == ' ') head.pop_back();
  if (head.size() + more.size() > kWidth) head = head.substr(0, kWidth - more.size());
  return head + more;
}

std::string historyProblem(FileSystem& fs, const std::string& dataPath) {
  return HistoryReader(fs, dataPath).problem();
}

// ---- Reading in bounded memory ----

namespace {

HistoryTransaction transactionOf(Query& q) {
  return {q.integer(0), q.integer(1), q.text(2), static_cast<int>(q.integer(3)), q.text(4),
          q.text(5), q.text(6)};
}

}  // namespace

bool HistoryReader::eachTransaction(const std::string& from,
                                    const std::function<void(const HistoryTransaction&)>& take) {
  if (!present_ || !ready()) return ready();
  // By id, as kept: ordered by date the rows would be sorted in memory first.
  sqlite3_stmt* statement = db_->kept(
      "SELECT id, run, file, record_number, account, date, record FROM transactions "
      "WHERE date <> '' AND date >= ? ORDER BY id");
  Query q(statement);
  q.bind(1, from);
  int step = SQLITE_DONE;
  while (statement && (step = sqlite3_step(statement)) == SQLITE_ROW) take(transactionOf(q));
  if (!statement || step != SQLITE_DONE)
    problem_ = std::string(kHistoryFileName) + " could not be read whole (" + db_->message() + ")";
  return ready();
}

std::optional<HistoryTransaction> HistoryReader::transactionKept(long long id) {
  if (!present_ || !ready()) return std::nullopt;
  Query q(db_->kept(
      "SELECT id, run, file, record_number, account, date, record FROM transactions WHERE id = ?"));
  q.bind(1, id);
  if (!q.step()) return std::nullopt;
  return transactionOf(q);
}

bool HistoryReader::keeps(const std::string& file, int recordNumber, std::string_view record) {
  if (!present_ || !ready()) return false;
  Query q(db_->kept(
      "SELECT 1 FROM transactions WHERE account = ? AND date = ? AND file = ? AND "
      "record_number = ? AND record = ? LIMIT 1"));
  q.bind(1, accountOfRecord(record))
      .bind(2, isoOfStored(record.size() >= 18 ? record.substr(12, 6) : ""))
      .bind(3, file)
      .bind(4, static_cast<long long>(recordNumber))
      .bindBlob(5, record);
  return q.step();
}

// ---- Adopting a store ----

Adoption adoptHistory(FileSystem& fs, const std::string& dataPath) {
  Adoption result;
  const std::string path = historyFileIn(dataPath);
  if (!fs.exists(path)) {
    result.problem = "there is no history to adopt: " + path + " is missing or empty";
    return result;
  }
  if (auto file = fs.open(path, OpenMode::Read); !file || file->size() == 0) {
    result.problem = file ? "there is no history to adopt: " + path + " is missing or empty"
                          : path + " cannot be read";
    return result;
  }
  HistoryDatabase db(fs);
  auto refused = [&](std::string why) {
    db.discardWrites();
    result.problem = std::move(why);
    return result;
  };
  // Whole and of our kind, whichever installation it names.
  if (std::string problem = db.open(path, true, false); !problem.empty()) return refused(problem);
  {
    Query owner(db.handle(), "SELECT value FROM meta WHERE key = 'installation'");
    if (!owner.step()) return refused(path + " is damaged: it names no installation");
    result.previousOwner = owner.text(0);
  }
  const std::string identity = installationIdentity();
  if (result.previousOwner == identity) {
    result.already = true;
    db.discardWrites();
    return result;
  }
  AuditRecord r;
  r.run = "history adopted from " + result.previousOwner;
  r.program = gProgram;
  r.host = gEnvironment->hostName();
  r.login = gEnvironment->loginName();
  r.processId = gEnvironment->processId();
  r.started = r.ended = gEnvironment->timestamp();
  if (!db.execute("BEGIN")) return refused(path + " could not be written: " + db.message());
  {
    Query last(db.handle(), "SELECT id, hash FROM runs ORDER BY id DESC LIMIT 1");
    if (last.step()) {
      r.id = last.integer(0);
      r.previousHash = last.text(1);
    }
  }
  ++r.id;
  r.content = runContent(db.handle(), r.id);
  r.hash = auditHash(r);
  Query owner(db.handle(), "UPDATE meta SET value = ? WHERE key = 'installation'");
  Query audit(db.handle(),
              "INSERT INTO runs(id, run, program, host, login, pid, started, ended, files, "
              "records, total, content, previous_hash, hash) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', 0, ?, ?, ?, ?)");
  if (!owner.bind(1, identity).run() ||
      !audit.bind(1, r.id)
           .bind(2, r.run)
           .bind(3, r.program)
           .bind(4, r.host)
           .bind(5, r.login)
           .bind(6, static_cast<long long>(r.processId))
           .bind(7, r.started)
           .bind(8, r.ended)
           .bind(9, moneyText(0))
           .bind(10, r.content)
           .bind(11, r.previousHash)
           .bind(12, r.hash)
           .run() ||
      !db.execute("COMMIT"))
    return refused(path + " could not be written: " + db.message());
  return result;  // every page is in the unit now
}

}  // namespace drav
