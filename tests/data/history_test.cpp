// The history store: what a run keeps reaches HISTORY.DB with the run's unit or not at all, a
// store that is damaged or another installation's refuses the run, and the audit records chain.
#include "common/data/history.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "common/data/journaled_file_system.h"
#include "common/data/sha256.h"
#include "common/platform/test_platform.h"
#include "tests/support/harness.h"
#include "tests/support/kill_points.h"

namespace drav {
namespace {

using test::fileBytes;
using test::fileExists;

// Replaces the whole file directly on the disk, outside any work unit, so what it writes is not
// undone by a rollback.
void put(const std::string& path, const std::string& bytes) {
  PosixFileSystem posix;
  auto file = posix.open(path, OpenMode::Truncate);
  ASSERT_TRUE(file && file->writeAt(0, std::span<const char>(bytes.data(), bytes.size())));
}

// Lays out a 117-byte record: the account padded to 12, six digits of date, two blanks, then 97
// bytes of the fill character. An account longer than 12 would be cut. The fill tells records of
// the same account and date apart, so a test can see which one came back.
std::string record(const std::string& account, const std::string& yymmdd, char fill) {
  std::string bytes = account;
  bytes.resize(12, ' ');
  bytes += yymmdd + "  ";
  bytes.resize(117, fill);
  return bytes;
}

// A run that changes a record file and keeps `count` transactions of it.
bool keepingRun(FileSystem& fs, int count) {
  // The unit is opened before the history and committed after it finishes, so the record file and
  // the kept rows stand or fall together. Every early return leaves the unit uncommitted.
  WorkUnit unit(fs, "posting");
  HistoryRun history(fs, "", "posting", {"FILE.TRN"});
  // Asked before the record file is touched, so a store that refuses the run leaves that file as
  // it was.
  if (!history.ready()) return false;
  appendToFile(fs, "FILE.TRN", "changed");
  for (int n = 1; n <= count; ++n)
    history.transaction("FILE.TRN", n, record("ADAMS", "240315", static_cast<char>('a' + n % 26)));
  history.counted(count, 12.5 * count);
  // The commit is reached only when the history has finished; a failure there returns false with
  // the unit uncommitted.
  return history.finish() && unit.commit();
}

// The 56-byte text matters for the padding: with its end mark and 8-byte length it needs 65 bytes,
// one more than a block of 64, so a second block is worked. The million letters run through many
// blocks.
TEST(Sha256, KnownDigests) {
  struct Case {
    std::string input, digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // The message gives the input's length, since printing the input itself would put a million
  // letters in the log.
  for (const Case& c : cases) EXPECT_EQ(sha256Hex(c.input), c.digest) << c.input.size();
}

TEST(History, KeptRunIsReadBackWithItsAuditRecord) {
  test::TempFolder folder;
  put("FILE.TRN", "before");
  PosixFileSystem disk;
  JournaledFileSystem fs(disk);
  ASSERT_TRUE(keepingRun(fs, 3));
  HistoryReader reader(fs, "");
  ASSERT_TRUE(reader.present());
  ASSERT_EQ(reader.problem(), "");
  const auto kept = reader.transactions("ADAMS");
  ASSERT_EQ(kept.size(), 3u);
  // The stored "240315" is given back as a full date with its century.
  EXPECT_EQ(kept[0].date, "2024-03-15");
  EXPECT_EQ(kept[2].recordNumber, 3);
  // Element 1 is transaction 2, whose fill is "a" + 2 % 26, that is "c".
  EXPECT_EQ(kept[1].record, record("ADAMS", "240315", 'c'));
  const auto audit = reader.audit();
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(audit[0].run, "posting");
  EXPECT_EQ(audit[0].records, 3);
  ASSERT_EQ(audit[0].files.size(), 1u);
  // The two digests bracket the run: the first is of the file before the append, the second of the
  // file with the appended text, though the unit was not yet committed when the history finished.
  EXPECT_EQ(audit[0].files[0].before, sha256Hex("before"));
  EXPECT_EQ(audit[0].files[0].after, sha256Hex("beforechanged"));
  // The hash is worked out again from the record just read, and the content from the stored rows,
  // so the two lines test the audit record and the rows separately.
  EXPECT_EQ(audit[0].hash, auditHash(audit[0]));
  EXPECT_EQ(audit[0].content, reader.contentOf(audit[0].id));
}

// The content a run takes as it adds its rows is the one the store gives back for the check,
// whatever the rows hold (money with and without cents, lines, no lines) and in whatever order
// the run adds them.
TEST(History, TheContentTakenAsRowsAreAddedIsTheStoresOwn) {
  KeptStatement statement;
  statement.account = "ADAMS";
  statement.number = 41;
  statement.date = {2024, 3, 31};
  statement.previousBalance = 100;
  // 0.1 + 0.2 is not the double nearest to 0.3, and 1e15 / 3 is no round amount either. A content
  // that rounded the money on one side only would differ here.
  statement.payments = 0.1 + 0.2;
  statement.charges = 1e15 / 3;
  statement.amountDue = -12.5;
  statement.transactionFile = "FILE.TRN";
  // The numbers are deliberately not in ascending order.
  statement.recordNumbers = {3, 1};
  statement.lineBytes = {record("ADAMS", "240301", 'p'), record("ADAMS", "240302", 'q')};
  statement.printed = std::string("\x1b(s3B page\r\n\f", 15);
  const std::string account = record("ADAMS", "240331", 'b');
  using Step = std::function<void(HistoryRun&)>;
  const Step transaction = [](HistoryRun& h) { h.transaction("FILE.TRN", 7, record("BAKER", "240315", 't')); };
  const Step kept = [&](HistoryRun& h) { h.statement(statement); };
  // Works on a copy, so the shared statement keeps its lines for the other steps. Only the lines
  // are cleared; the record numbers stay.
  const Step lineless = [&](HistoryRun& h) {
    KeptStatement none = statement;
    none.number = 42;
    none.lineBytes.clear();
    h.statement(none);
  };
  const Step balances = [&](HistoryRun& h) { h.balances("period", {2024, 3, 31}, account); };
  // A step may stand twice in a case, so the same transaction or statement is added more than once
  // in a run and must still count each time in the content.
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"transactions, statements, balances", {transaction, transaction, kept, lineless, kept, balances}},
      {"statements only", {kept, kept}},
      {"balances before transactions", {balances, transaction, kept}},
      {"statements after balances", {kept, balances, kept}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    put("FILE.TRN", "");
    PosixFileSystem disk;
    JournaledFileSystem fs(disk);
    // The second run adds the same rows to a store that already holds the first's, so a content
    // that took in rows of another run would show up.
    for (int run = 0; run < 2; ++run) {
      WorkUnit unit(fs, "billing");
      HistoryRun history(fs, "", "billing", {});
      for (const Step& step : c.steps) step(history);
      ASSERT_TRUE(history.finish() && unit.commit()) << history.problem();
    }
    HistoryReader reader(fs, "");
    for (const AuditRecord& r : reader.audit()) EXPECT_EQ(r.content, reader.contentOf(r.id)) << r.id;
  }
}

// The rows a run keeps go into the store a batch at a time: whatever the number of rows, on
// either side of a batch's end, every row reads back as it was added, each statement's lines
// under its own statement, a second run's after the first's, and the content as the store's.
TEST(History, RowsOnEitherSideOfABatchReadBackAsAdded) {
  const int b = kHistoryRowsPerInsert;
  // With b rows to a batch these are: a lone row, one short of a full batch, exactly full, one row
  // left over, and two full batches with three rows over.
  for (int count : {1, b - 1, b, b + 1, 2 * b + 3}) {
    SCOPED_TRACE(count);
    test::TempFolder folder;
    put("FILE.TRN", "");
    PosixFileSystem disk;
    JournaledFileSystem fs(disk);
    // Statement n of a run has n % 4 lines (a batch of lines ends within a statement's).
    auto statementOf = [](int run, int n) {
      KeptStatement s;
      s.account = "AC" + std::to_string(n);
      s.number = run * 1000 + n;
      // The remainder gives 0 to 27, so the day is 1 to 28 and the date is valid for every n.
      s.date = {2024, 3, n % 28 + 1};
      s.previousBalance = n * 10.25;
      s.payments = -0.01 * n;
      s.charges = n % 2 ? 0.1 + 0.2 : 7;
      // n starts at 1, so there is no division by zero, and most results have no short decimal
      // form.
      s.amountDue = 1e15 / n;
      s.transactionFile = "FILE.TRN";
      // Statements 4, 8 and so on get no lines. Statement 7 gets three, numbered 70, 71 and 72.
      for (int l = 0; l < n % 4; ++l) {
        s.recordNumbers.push_back(n * 10 + l);
        s.lineBytes.push_back(record(s.account, "240301", static_cast<char>('a' + (n + l) % 26)));
      }
      // Both the length and the letter depend on n, so text stored under a neighbouring statement
      // is noticed.
      s.printed = std::string(static_cast<std::size_t>(500 + n), static_cast<char>('A' + n % 26));
      return s;
    };
    for (int run = 1; run <= 2; ++run) {
      WorkUnit unit(fs, "billing");
      HistoryRun history(fs, "", "billing", {});
      // The three kinds of row are added one after the other, each from 1 to count, so each kind
      // meets the batch limit at its own rows.
      for (int n = 1; n <= count; ++n)
        history.transaction("FILE.TRN", run * 1000 + n,
                            record("T" + std::to_string(n), "240315", static_cast<char>('a' + n % 26)));
      for (int n = 1; n <= count; ++n) history.statement(statementOf(run, n));
      for (int n = 1; n <= count; ++n)
        history.balances("period", {2024, 3, 31}, record("B" + std::to_string(n), "240331", 'x'));
      ASSERT_TRUE(history.finish() && unit.commit()) << history.problem();
    }
    HistoryReader reader(fs, "");
    const auto transactions = reader.transactions("");
    const auto statements = reader.statements("");
    const auto balances = reader.balances("");
    // The sizes are asserted because the loops below index these lists by position.
    ASSERT_EQ(transactions.size(), 2u * count);
    ASSERT_EQ(statements.size(), 2u * count);
    ASSERT_EQ(balances.size(), 2u * count);
    for (int run = 1; run <= 2; ++run) {
      for (int n = 1; n <= count; ++n) {
        // Rows are expected in the order they were added, the first run's before the second's.
        // With count 5, row 1 of run 2 is at (2 - 1) * 5 + 1 - 1 = 5.
        const std::size_t at = static_cast<std::size_t>((run - 1) * count + n - 1);
        const HistoryTransaction& t = transactions[at];
        EXPECT_EQ(t.recordNumber, run * 1000 + n);
        EXPECT_EQ(t.account, "T" + std::to_string(n));
        EXPECT_EQ(t.record, record("T" + std::to_string(n), "240315", static_cast<char>('a' + n % 26)));
        const KeptStatement kept = statementOf(run, n);
        const auto s = reader.statement(kept.account, kept.number);
        ASSERT_TRUE(s) << kept.number;
        // The day is padded to two digits: n = 8 gives day 9, written "09", and n = 9 gives "10".
        EXPECT_EQ(s->date, "2024-03-" + std::string(n % 28 + 1 < 10 ? "0" : "") + std::to_string(n % 28 + 1));
        // The amounts are compared exactly, not within a tolerance: the store must give back the
        // very double it was given.
        EXPECT_EQ(s->previousBalance, kept.previousBalance);
        EXPECT_EQ(s->payments, kept.payments);
        EXPECT_EQ(s->charges, kept.charges);
        EXPECT_EQ(s->amountDue, kept.amountDue);
        EXPECT_EQ(s->recordNumbers, kept.recordNumbers);
        EXPECT_EQ(s->printed, kept.printed);
        // Its lines, read by its id.
        sqlite3* db = nullptr;
        // The lines are read from the store with SQLite itself, after both runs have committed.
        ASSERT_EQ(sqlite3_open_v2(kHistoryFileName, &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT line, record FROM statement_lines WHERE statement = ? ORDER BY line",
                           -1, &q, nullptr);
        // SQLite counts parameters from 1 but result columns from 0.
        sqlite3_bind_int64(q, 1, s->id);
        std::vector<std::string> lines;
        // The counter follows the rows, so the stored line numbers must run from 1 without a gap.
        for (int line = 1; sqlite3_step(q) == SQLITE_ROW; ++line) {
          EXPECT_EQ(sqlite3_column_int(q, 0), line);
          // The bytes are copied at once, with their length, because SQLite's pointer is good only
          // until the next step or the finalize.
          lines.emplace_back(static_cast<const char*>(sqlite3_column_blob(q, 1)),
                             static_cast<std::size_t>(sqlite3_column_bytes(q, 1)));
        }
        // The query is finalized before the close, since SQLite refuses to close a connection that
        // still has an open statement.
        sqlite3_finalize(q);
        sqlite3_close(db);
        EXPECT_EQ(lines, kept.lineBytes) << kept.number;
        EXPECT_EQ(balances[at].account, "B" + std::to_string(n));
        EXPECT_EQ(balances[at].record, record("B" + std::to_string(n), "240331", 'x'));
      }
    }
    const auto audit = reader.audit();
    ASSERT_EQ(audit.size(), 2u);
    for (const AuditRecord& r : audit) {
      EXPECT_NE(r.content, "");
      EXPECT_EQ(r.content, reader.contentOf(r.id)) << r.id;
      EXPECT_EQ(r.hash, auditHash(r));
    }
  }
}

// A write of the store that fails while a run adds its rows fails the run, whichever row of a
// batch it meets, and says what could not be written; nothing is added after it.
TEST(History, AWriteFailingWithinTheRowsFailsTheRun) {
  constexpr int kRows = 6000;  // more than the store's page cache holds
  // Keeps one run without a work unit, returns the problem text and reports through the reference
  // whether the run finished. Calling it twice on one file system makes the store first and then
  // adds to it.
  auto keep = [](FileSystem& fs, bool& finished) {
    HistoryRun history(fs, "", "posting", {});
    for (int n = 1; n <= kRows; ++n)
      history.transaction("FILE.TRN", n, record("ADAMS", "240315", static_cast<char>('a' + n % 26)));
    finished = history.finish();
    return history.problem();
  };
  test::TempFolder folder;
  FaultyFileSystem counting;
  bool finished = false;
  ASSERT_EQ(keep(counting, finished), "");  // the store is made
  // Making the store costs writes of its own, so they are counted apart from those of the rows.
  const int afterMaking = counting.writes;
  int rowWrites = 0;
  {
    HistoryRun history(counting, "", "posting", {});
    for (int n = 1; n <= kRows; ++n)
      history.transaction("FILE.TRN", n, record("ADAMS", "240315", 'z'));
    // Taken before the run ends, so it counts only the writes made while rows are being added, not
    // those of finishing.
    rowWrites = counting.writes - afterMaking;
    history.abandon();
  }
  // If all rows stayed in the cache, the failures chosen below would fall in the finishing and not
  // in the adding.
  ASSERT_GT(rowWrites, 2) << "the rows must spill pages while they are added";
  for (int failAt : {1, rowWrites / 2, rowWrites}) {
    SCOPED_TRACE(failAt);
    test::TempFolder fresh;
    FaultyFileSystem faulty;
    ASSERT_EQ(keep(faulty, finished), "");
    // The failing write is given as a total since the file system was made, so the writes that
    // made the store are added: after 50 writes, failAt 1 means write 51.
    faulty.failWriteAt = faulty.writes + failAt;
    const std::string problem = keep(faulty, finished);
    EXPECT_FALSE(finished);
    EXPECT_NE(problem.find("HISTORY.DB could not be written (a transaction: "), std::string::npos)
        << problem;
  }
}

// A store made while the rows were indexed by account has the indexes by run and by statement
// number instead once a run keeps history, and reads as before.
TEST(History, AStoreIndexedByAccountIsReindexedByTheNextRun) {
  test::TempFolder folder;
  put("FILE.TRN", "before");
  PosixFileSystem disk;
  JournaledFileSystem fs(disk);
  KeptStatement statement;
  statement.account = "ADAMS";
  statement.number = 41;
  statement.date = {2024, 3, 31};
  statement.printed = "printed";
  {
    WorkUnit unit(fs, "billing");
    HistoryRun history(fs, "", "billing", {});
    history.statement(statement);
    ASSERT_TRUE(history.finish() && unit.commit());
  }
  // Runs the statements and returns the first column of every row, each followed by a blank. The
  // callback captures nothing, as SQLite takes a plain function pointer, so the string travels
  // through the void pointer; returning 0 lets the query go on.
  auto sql = [](const std::string& statements) {
    sqlite3* db = nullptr;
    sqlite3_open(kHistoryFileName, &db);
    std::string names;
    sqlite3_exec(
        db, statements.c_str(),
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) += std::string(values[0]) + " ";
          return 0;
        },
        &names, nullptr);
    sqlite3_close(db);
    return names;
  };
  // Puts the store back into the earlier form by hand. The index of the balances is left in place
  // and so appears in the list expected below.
  sql("DROP INDEX transactions_by_run; DROP INDEX statements_by_run; DROP INDEX "
      "statements_by_number; CREATE INDEX transactions_by_account ON transactions(account, date);"
      "CREATE INDEX statements_by_account ON statements(account, number)");
  ASSERT_TRUE(keepingRun(fs, 3));
  // Leaves out the indexes SQLite makes by itself and sorts the rest, so the text is fixed. It
  // also proves that the two indexes by account are gone.
  EXPECT_EQ(sql("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE "
                "'sqlite_autoindex%' ORDER BY name"),
            "balances_by_run statements_by_number statements_by_run transactions_by_run ");
  HistoryReader reader(fs, "");
  ASSERT_TRUE(reader.statement("ADAMS", 41));
  EXPECT_EQ(reader.statement("ADAMS", 41)->printed, "printed");
  // Number 41 exists, but under ADAMS: a lookup by number must still compare the account.
  EXPECT_FALSE(reader.statement("BAKER", 41));
  EXPECT_EQ(reader.transactions("ADAMS").size(), 3u);
  for (const AuditRecord& r : reader.audit()) EXPECT_EQ(r.content, reader.contentOf(r.id));
}

TEST(History, EachAuditRecordChainsThePrevious) {
  test::TempFolder folder;
  put("FILE.TRN", "");
  PosixFileSystem disk;
  JournaledFileSystem fs(disk);
  // Each run commits its own unit, so each finds the previous audit record already in the store.
  for (int run = 0; run < 3; ++run) ASSERT_TRUE(keepingRun(fs, 2));
  const auto audit = HistoryReader(fs, "").audit();
  ASSERT_EQ(audit.size(), 3u);
  EXPECT_EQ(audit[0].previousHash, "");
  EXPECT_EQ(audit[1].previousHash, audit[0].hash);
  EXPECT_EQ(audit[2].previousHash, audit[1].hash);
}

TEST(History, RolledBackRunLeavesNoHistory) {
  test::TempFolder folder;
  put("FILE.TRN", "before");
  PosixFileSystem disk;
  {
    JournaledFileSystem fs(disk);
    ASSERT_TRUE(keepingRun(fs, 1));
    // The store's bytes after a committed run, against which the state after the rollback is
    // compared whole, not only by its rows.
    const std::string kept = fileBytes(kHistoryFileName);
    {
      WorkUnit unit(fs, "posting");
      HistoryRun history(fs, "", "posting", {"FILE.TRN"});
      ASSERT_TRUE(history.ready());
      for (int n = 1; n <= 500; ++n)
        history.transaction("FILE.TRN", n, record("BAKER", "240401", 'x'));
      // The history is given up before the unit is rolled back.
      history.abandon();
      unit.rollback();
    }
    EXPECT_EQ(fileBytes(kHistoryFileName), kept);
  }
  // The first run ever, rolled back, leaves no store at all.
  test::TempFolder other;
  JournaledFileSystem fresh(disk);
  {
    WorkUnit unit(fresh, "posting");
    HistoryRun history(fresh, "", "posting", {});
    history.transaction("FILE.TRN", 1, record("BAKER", "240401", 'x'));
    // The history finishes but the unit is not committed. Leaving the block drops the unit, which
    // must undo even the making of the store.
    ASSERT_TRUE(history.finish());
  }
  EXPECT_FALSE(fileExists(kHistoryFileName));
}

// Killed anywhere, a run that grows the store past the engine's chunk leaves the store and the
// record file both as they were or both as the run leaves them.
TEST(History, KilledRunLeavesStoreAndFileInStep) {
  test::TempFolder folder;
  test::KillPointTrial trial(
      [] {
        put("FILE.TRN", "before");
        PosixFileSystem disk;
        JournaledFileSystem fs(disk);
        ASSERT_TRUE(keepingRun(fs, 40));
      },
      [](FileSystem& fs) {
        // A run that fails without being killed aborts, so it cannot pass for one that did its
        // work.
        if (!keepingRun(fs, 400)) std::abort();
      });
  // Small limits make the run cross them: 400 records of 117 bytes are 46,800 bytes, beyond two
  // chunks of 16,384.
  trial.sizes.chunk = 16 * 1024;
  trial.sizes.directWrite = 8 * 1024;
  EXPECT_EQ(trial.run(), "");
}

// A store that cannot be trusted refuses the run and is left as it is.
TEST(History, UntrustedStoreRefusesTheRun) {
  auto sql = [](const char* statements) {
    sqlite3* db = nullptr;
    sqlite3_open(kHistoryFileName, &db);
    sqlite3_exec(db, statements, nullptr, nullptr, nullptr);
    sqlite3_close(db);
  };
  // Each case spoils a store that a good run has just made, and names the words the refusal must
  // contain.
  struct Case {
    const char* name;
    std::function<void()> spoil;
    const char* says;
  } cases[] = {
      {"not a database", [] { put(kHistoryFileName, std::string(5000, 'z')); }, "is damaged"},
      {"cut short", [] { put(kHistoryFileName, fileBytes(kHistoryFileName).substr(0, 5000)); },
       "is damaged"},
      {"another installation's",
       [&] { sql("UPDATE meta SET value = '1:2' WHERE key = 'installation'"); },
       "another installation"},
      {"another kind of database", [&] { sql("DROP TABLE meta; CREATE TABLE other(x)"); },
       "is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    put("FILE.TRN", "before");
    PosixFileSystem disk;
    JournaledFileSystem fs(disk);
    // 300 records of 117 bytes come to 35,100, so cutting the store to 5,000 bytes in the second
    // case really removes rows.
    ASSERT_TRUE(keepingRun(fs, 300));
    c.spoil();
    const std::string spoiled = fileBytes(kHistoryFileName);
    const std::string recordFile = fileBytes("FILE.TRN");
    {
      // Opened in a block of its own, so that this run is over before the store is looked at
      // again.
      HistoryRun history(fs, "", "posting", {});
      EXPECT_FALSE(history.ready());
      EXPECT_NE(history.problem().find(c.says), std::string::npos) << history.problem();
    }
    EXPECT_NE(historyProblem(fs, "").find(c.says), std::string::npos);
    // A complete run is tried as well: it must fail before its append, which the unchanged record
    // file below confirms, and must not mend or replace the store.
    EXPECT_FALSE(keepingRun(fs, 1));
    EXPECT_EQ(fileBytes(kHistoryFileName), spoiled);
    EXPECT_EQ(fileBytes("FILE.TRN"), recordFile);
  }
}

}  // namespace
}  // namespace drav
