// The mail store on three tables of the history store. Every change is a unit of work of its own,
// committed before the call returns, so that the log on the disk says what was handed to a
// server whatever ends the run; every reading opens the store afresh, so it sees the last change.
#include "common/data/mail_store.h"

#include <sqlite3.h>

#include <cstdio>

#include "common/data/history.h"

namespace drav {
namespace {

// Made with the first change; a store without them has no address nor log entry yet.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS mail_recipients("
    "  account TEXT PRIMARY KEY, delivery TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS mail_addresses("
    "  account TEXT NOT NULL, position INTEGER NOT NULL, address TEXT NOT NULL,"
    "  PRIMARY KEY(account, position));"
    "CREATE TABLE IF NOT EXISTS mail_log("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT, account TEXT NOT NULL, statement INTEGER NOT NULL,"
    "  address TEXT NOT NULL, state TEXT NOT NULL, sent_at TEXT NOT NULL, answer TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS mail_log_message ON mail_log(account, statement, address);";

// A prepared statement, finalized on leaving; values are bound, never spliced into the SQL.
class Query {
 public:
  // A failed prepare leaves ok_ false, and the binds, row() and run() then do nothing. A chain of
  // calls can therefore be checked once, at its end.
  Query(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
  ~Query() { sqlite3_finalize(stmt_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& text(int at, std::string_view value) {
    // SQLITE_TRANSIENT has SQLite copy the bytes during the call, so the view's owner may go
    // before the statement is stepped.
    if (ok_)
      ok_ = sqlite3_bind_text(stmt_, at, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  Query& number(int at, long long value) {
    if (ok_) ok_ = sqlite3_bind_int64(stmt_, at, value) == SQLITE_OK;
    return *this;
  }
  // True while a row is there; false at the end or on a fault (then failed()).
  bool row() {
    if (!ok_) return false;
    const int step = sqlite3_step(stmt_);
    if (step == SQLITE_ROW) return true;
    // Neither a row nor the end, so a fault such as a broken constraint. Callers need failed() to
    // tell this false from the one after the last row.
    if (step != SQLITE_DONE) ok_ = false;
    return false;
  }
  // For statements that give no rows: one step carries out the whole INSERT, UPDATE or DELETE, and
  // ok_ holds how it went.
  bool run() {
    row();
    return ok_;
  }
  bool failed() const { return !ok_; }
  // Columns count from 0, while the places bound by text() and number() count from 1. The text is
  // fetched before its size because that call may convert the value, and the size must be that of
  // the converted bytes. NULL reads as "".
  std::string column(int at) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, at));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, at)))
                 : std::string();
  }
  long long integer(int at) const { return sqlite3_column_int64(stmt_, at); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

// A word not known here reads as Sending, that is, handed over without an answer, and not as a
// failure.
SendState stateFromWord(std::string_view word) {
  if (word == "sent") return SendState::Sent;
  if (word == "failed") return SendState::Failed;
  return SendState::Sending;
}

// Address book and sending log over one history store. No connection is held between calls: the
// public methods go through reading() or inUnit(), which open the tables for that call alone and
// leave problem_ empty on success or holding the cause. The readings return no status, so an empty
// result means "nothing there" only while problem() is empty. The file system is held by reference
// and must outlive the store.
class SqliteMailStore final : public MailStore {
 public:
  SqliteMailStore(FileSystem& fs, std::string dataPath) : fs_(fs), dataPath_(std::move(dataPath)) {}

  const std::string& problem() const override { return problem_; }

  std::vector<MailRecipient> recipients() override {
    std::vector<MailRecipient> all;
    reading("read the address book", [&](sqlite3* db) {
      Query q(db, "SELECT account, delivery FROM mail_recipients ORDER BY account");
      while (q.row()) all.push_back(readRecipient(db, q.column(0), q.column(1)));
      return !q.failed();
    });
    return all;
  }

  // Nothing comes back both for an account without an entry and for a failed reading; problem()
  // tells them apart.
  std::optional<MailRecipient> recipient(std::string_view account) override {
    std::optional<MailRecipient> found;
    reading("read the address book", [&](sqlite3* db) {
      Query q(db, "SELECT account, delivery FROM mail_recipients WHERE account = ?");
      q.text(1, account);
      if (q.row()) found = readRecipient(db, q.column(0), q.column(1));
      return !q.failed();
    });
    return found;
  }

  // All entries share one unit of work, so a false from any step drops the whole batch. The old
  // entry is removed first because its addresses are rows of their own: going from three addresses
  // to one would otherwise leave positions 1 and 2 behind. An account given twice keeps its last
  // entry.
  bool put(const std::vector<MailRecipient>& entries) override {
    return inUnit("mail addresses", "write the address book", [&](sqlite3* db) {
      for (const MailRecipient& entry : entries) {
        if (!removeEntry(db, entry.account)) return false;
        Query add(db, "INSERT INTO mail_recipients(account, delivery) VALUES(?, ?)");
        if (!add.text(1, entry.account).text(2, deliveryWord(entry.delivery)).run()) return false;
        // The position, from 0, is what keeps the order of the addresses; readRecipient sorts by
        // it.
        for (std::size_t i = 0; i < entry.addresses.size(); ++i) {
          Query address(db,
                        "INSERT INTO mail_addresses(account, position, address) VALUES(?, ?, ?)");
          if (!address.text(1, entry.account)
                   .number(2, static_cast<long long>(i))
                   .text(3, entry.addresses[i])
                   .run())
            return false;
        }
      }
      return true;
    });
  }

  // Removing an account that has no entry succeeds, since a DELETE that matches no row is no
  // fault.
  bool remove(std::string_view account) override {
    return inUnit("mail addresses", "write the address book",
                  [&](sqlite3* db) { return removeEntry(db, account); });
  }

  // Ids only grow (AUTOINCREMENT), so the highest id is the newest try, whatever the clock said.
  // The address must match exactly: the same statement to another address is another message.
  std::optional<SendingEntry> latest(std::string_view account, long long statement,
                                     std::string_view address) override {
    std::optional<SendingEntry> found;
    reading("read the sending log", [&](sqlite3* db) {
      Query q(db,
              "SELECT id, account, statement, address, state, sent_at, answer FROM mail_log"
              " WHERE account = ? AND statement = ? AND address = ? ORDER BY id DESC LIMIT 1");
      q.text(1, account).number(2, statement).text(3, address);
      if (q.row()) found = readEntry(q);
      return !q.failed();
    });
    return found;
  }

  long long begin(std::string_view account, long long statement, std::string_view address,
                  std::string_view when) override {
    long long id = 0;
    inUnit("mail log", "write the sending log", [&](sqlite3* db) {
      Query q(db,
              "INSERT INTO mail_log(account, statement, address, state, sent_at, answer)"
              " VALUES(?, ?, ?, 'sending', ?, '')");
      if (!q.text(1, account).number(2, statement).text(3, address).text(4, when).run())
        return false;
      // The new row's id is the key by which end() finds this entry again.
      id = sqlite3_last_insert_rowid(db);
      return true;
    });
    return id;
  }

  // Overwrites the row made by begin(), its time included, so a try stays one entry. An UPDATE
  // with an unknown id is no error to SQLite; the count of changed rows is what turns it into a
  // failure.
  bool end(long long id, SendState state, std::string_view when,
           std::string_view answer) override {
    return inUnit("mail log", "write the sending log", [&](sqlite3* db) {
      Query q(db, "UPDATE mail_log SET state = ?, sent_at = ?, answer = ? WHERE id = ?");
      return q.text(1, sendStateWord(state)).text(2, when).text(3, answer).number(4, id).run() &&
             sqlite3_changes(db) == 1;
    });
  }

  std::vector<SendingEntry> entries() override {
    std::vector<SendingEntry> all;
    reading("read the sending log", [&](sqlite3* db) {
      Query q(db,
              "SELECT id, account, statement, address, state, sent_at, answer FROM mail_log"
              " ORDER BY id");
      while (q.row()) all.push_back(readEntry(q));
      return !q.failed();
    });
    return all;
  }

 private:
  // Runs a second query on the same connection while the caller's own is still stepping through
  // the accounts. A delivery word that does not parse is taken as Paper, not as the Email a new
  // MailRecipient starts with.
  static MailRecipient readRecipient(sqlite3* db, const std::string& account,
                                     const std::string& delivery) {
    MailRecipient entry;
    entry.account = account;
    entry.delivery = parseDelivery(delivery).value_or(StatementDelivery::Paper);
    Query q(db, "SELECT address FROM mail_addresses WHERE account = ? ORDER BY position");
    q.text(1, account);
    while (q.row()) entry.addresses.push_back(q.column(0));
    return entry;
  }

  // The order of columns is a contract with the SELECT lists in latest() and entries(): id,
  // account, statement, address, state, time, answer. A change to one needs the same change in the
  // others.
  static SendingEntry readEntry(const Query& q) {
    return {q.integer(0), q.column(1), q.integer(2), q.column(3),
            stateFromWord(q.column(4)), q.column(5), q.column(6)};
  }

  // The schema does not link the two tables, so both are cleared here. It runs inside the caller's
  // unit, which put() relies on to remove and insert as one change.
  static bool removeEntry(sqlite3* db, std::string_view account) {
    Query a(db, "DELETE FROM mail_addresses WHERE account = ?");
    Query r(db, "DELETE FROM mail_recipients WHERE account = ?");
    return a.text(1, account).run() && r.text(1, account).run();
  }

  // One change: a unit of work of its own on the file system, the history's pages written into
  // it just before it commits; nothing of it reaches the disk when any step fails.
  template <typename Work>
  bool inUnit(const char* runName, const char* what, Work work) {
    // The unit is declared before the tables, so on an early return the tables are destroyed
    // first, while the unit is still there.
    WorkUnit unit(fs_, runName);
    if (!unit.begun()) return fail(what, "its unit of work could not begin");
    HistoryTables tables(fs_, dataPath_, true);
    if (!tables.ready()) return fail(tables.problem());
    // The schema runs ahead of the work on each change; IF NOT EXISTS makes it do nothing once the
    // tables are there.
    if (sqlite3_exec(tables.handle(), kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
        !work(tables.handle()))
      return fail(what, tables.message());
    if (!tables.commit()) return fail(tables.problem());
    if (!unit.commit()) return fail(what, "its unit of work could not be committed");
    // Cleared on success, so that problem() speaks of the last call and not of an earlier failure.
    problem_.clear();
    return true;
  }

  // One reading; a store, or a store without the mail tables, that is not there reads as empty.
  template <typename Work>
  bool reading(const char* what, Work work) {
    HistoryTables tables(fs_, dataPath_, false);
    if (!tables.ready()) return fail(tables.problem());
    // Succeeds without running the work, so the caller's empty result stands. The store's presence
    // is tested first, and the tables are looked for only in a store that is there.
    if (!tables.present() || !hasMailTables(tables.handle())) {
      problem_.clear();
      return true;
    }
    if (!work(tables.handle())) return fail(what, tables.message());
    problem_.clear();
    return true;
  }

  // One name answers for all three tables, because inUnit creates them together in one unit. A
  // table added to the schema later would not be covered by this test.
  static bool hasMailTables(sqlite3* db) {
    Query q(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'mail_log'");
    return q.row();
  }

  // Builds the full sentence from the step and its cause; the overload below takes a problem that
  // HistoryTables has already worded. Both return false, so callers can return the call itself.
  bool fail(const char* what, const std::string& why) {
    return fail(std::string("cannot ") + what + " in " + historyFileIn(dataPath_) + ": " + why);
  }
  bool fail(const std::string& problem) {
    problem_ = problem;
    return false;
  }

  FileSystem& fs_;
  std::string dataPath_;
  std::string problem_;
};

}  // namespace

// Fixed widths with leading zeros make the texts sort in order of time for years of four digits.
std::string sendingLogTime(const Moment& m) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", m.date.year, m.date.month,
                m.date.day, m.time.hour, m.time.minute, m.time.second);
  return text;
}

// These words are stored in mail_log and read back by stateFromWord, so the two must change
// together, as must the 'sending' written out in begin().
std::string_view sendStateWord(SendState state) {
  switch (state) {
    case SendState::Sent:
      return "sent";
    case SendState::Failed:
      return "failed";
    case SendState::Sending:
      break;
  }
  return "sending";
}

std::unique_ptr<MailStore> openMailStore(FileSystem& fs, const std::string& dataPath,
                                         std::string& problem) {
  // Judged now, so that a history refused stops a command before it reads or sends anything.
  HistoryTables tables(fs, dataPath, false);
  if (!tables.ready()) {
    problem = tables.problem();
    return nullptr;
  }
  // The tables opened above served only as the test and close on return; the store opens its own
  // for each call.
  return std::make_unique<SqliteMailStore>(fs, dataPath);
}

}  // namespace drav
