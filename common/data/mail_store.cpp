// The mail store on SQLite: three tables, every change one transaction synced before the call
// returns, so that the log on the disk says what was handed to a server whatever ends the run.
#include "common/data/mail_store.h"

#include <sqlite3.h>

namespace drav {
namespace {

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
  Query(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
  ~Query() { sqlite3_finalize(stmt_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& text(int at, std::string_view value) {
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
    if (step != SQLITE_DONE) ok_ = false;
    return false;
  }
  bool run() {
    row();
    return ok_;
  }
  bool failed() const { return !ok_; }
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

SendState stateFromWord(std::string_view word) {
  if (word == "sent") return SendState::Sent;
  if (word == "failed") return SendState::Failed;
  return SendState::Sending;
}

class SqliteMailStore final : public MailStore {
 public:
  SqliteMailStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  ~SqliteMailStore() override { sqlite3_close(db_); }

  const std::string& problem() const override { return problem_; }

  std::vector<MailRecipient> recipients() override {
    std::vector<MailRecipient> all;
    Query q(db_, "SELECT account, delivery FROM mail_recipients ORDER BY account");
    while (q.row()) all.push_back(readRecipient(q.column(0), q.column(1)));
    if (q.failed()) fail("read the address book");
    return all;
  }

  std::optional<MailRecipient> recipient(std::string_view account) override {
    Query q(db_, "SELECT account, delivery FROM mail_recipients WHERE account = ?");
    q.text(1, account);
    if (!q.row()) {
      if (q.failed()) fail("read the address book");
      return std::nullopt;
    }
    return readRecipient(q.column(0), q.column(1));
  }

  bool put(const std::vector<MailRecipient>& entries) override {
    return inTransaction("write the address book", [&] {
      for (const MailRecipient& entry : entries) {
        if (!removeEntry(entry.account)) return false;
        Query add(db_, "INSERT INTO mail_recipients(account, delivery) VALUES(?, ?)");
        if (!add.text(1, entry.account).text(2, deliveryWord(entry.delivery)).run()) return false;
        for (std::size_t i = 0; i < entry.addresses.size(); ++i) {
          Query address(db_,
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

  bool remove(std::string_view account) override {
    return inTransaction("write the address book", [&] { return removeEntry(account); });
  }

  std::optional<SendingEntry> latest(std::string_view account, long long statement,
                                     std::string_view address) override {
    Query q(db_,
            "SELECT id, account, statement, address, state, sent_at, answer FROM mail_log"
            " WHERE account = ? AND statement = ? AND address = ? ORDER BY id DESC LIMIT 1");
    q.text(1, account).number(2, statement).text(3, address);
    if (!q.row()) {
      if (q.failed()) fail("read the sending log");
      return std::nullopt;
    }
    return readEntry(q);
  }

  long long begin(std::string_view account, long long statement, std::string_view address,
                  std::string_view when) override {
    long long id = 0;
    inTransaction("write the sending log", [&] {
      Query q(db_,
              "INSERT INTO mail_log(account, statement, address, state, sent_at, answer)"
              " VALUES(?, ?, ?, 'sending', ?, '')");
      if (!q.text(1, account).number(2, statement).text(3, address).text(4, when).run())
        return false;
      id = sqlite3_last_insert_rowid(db_);
      return true;
    });
    return id;
  }

  bool end(long long id, SendState state, std::string_view when,
           std::string_view answer) override {
    return inTransaction("write the sending log", [&] {
      Query q(db_, "UPDATE mail_log SET state = ?, sent_at = ?, answer = ? WHERE id = ?");
      return q.text(1, sendStateWord(state)).text(2, when).text(3, answer).number(4, id).run() &&
             sqlite3_changes(db_) == 1;
    });
  }

  std::vector<SendingEntry> entries() override {
    std::vector<SendingEntry> all;
    Query q(db_,
            "SELECT id, account, statement, address, state, sent_at, answer FROM mail_log"
            " ORDER BY id");
    while (q.row()) all.push_back(readEntry(q));
    if (q.failed()) fail("read the sending log");
    return all;
  }

 private:
  MailRecipient readRecipient(const std::string& account, const std::string& delivery) {
    MailRecipient entry;
    entry.account = account;
    entry.delivery = parseDelivery(delivery).value_or(StatementDelivery::Paper);
    Query q(db_, "SELECT address FROM mail_addresses WHERE account = ? ORDER BY position");
    q.text(1, account);
    while (q.row()) entry.addresses.push_back(q.column(0));
    return entry;
  }

  static SendingEntry readEntry(const Query& q) {
    return {q.integer(0), q.column(1), q.integer(2), q.column(3),
            stateFromWord(q.column(4)), q.column(5), q.column(6)};
  }

  bool removeEntry(std::string_view account) {
    Query a(db_, "DELETE FROM mail_addresses WHERE account = ?");
    Query r(db_, "DELETE FROM mail_recipients WHERE account = ?");
    return a.text(1, account).run() && r.text(1, account).run();
  }

  template <typename Work>
  bool inTransaction(const char* what, Work work) {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      return fail(what);
    if (!work()) {
      fail(what);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      fail(what);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    problem_.clear();
    return true;
  }

  bool fail(const char* what) {
    problem_ = std::string("cannot ") + what + " in " + path_ + ": " + sqlite3_errmsg(db_);
    return false;
  }

  sqlite3* db_;
  std::string path_;
  std::string problem_;
};

}  // namespace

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

std::unique_ptr<MailStore> openMailStore(const std::string& path, std::string& problem) {
  sqlite3* db = nullptr;
  const int opened =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (opened != SQLITE_OK) {
    problem = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  // Another dravctl or the utility may be at the store: wait a little rather than fail.
  sqlite3_busy_timeout(db, 5000);
  char* error = nullptr;
  if (sqlite3_exec(db, "PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
    problem = path + " is no mail store: " + (error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    sqlite3_close(db);
    return nullptr;
  }
  return std::make_unique<SqliteMailStore>(db, path);
}

}  // namespace drav
