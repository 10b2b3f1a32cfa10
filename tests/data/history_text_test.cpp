// Amounts written as the store writes a REAL as text: every value the quick writing takes must
// read exactly as SQLite's own text, bound and stored, and every other value is left to SQLite.
#include "common/data/history_text.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace drav {
namespace {

// SQLite's text of `value`, both as a bound REAL and as one stored in a REAL column and read
// back (the content check reads the stored column).
class SqliteText {
 public:
  SqliteText() {
    sqlite3_open(":memory:", &db_);
    sqlite3_exec(db_, "CREATE TABLE t(amount REAL NOT NULL)", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "SELECT CAST(?1 AS REAL) || ''", -1, &bound_, nullptr);
    sqlite3_prepare_v2(db_, "INSERT INTO t VALUES (?1)", -1, &insert_, nullptr);
    sqlite3_prepare_v2(db_, "SELECT amount || '' FROM t WHERE rowid = ?1", -1, &stored_, nullptr);
  }
  ~SqliteText() {
    sqlite3_finalize(bound_);
    sqlite3_finalize(insert_);
    sqlite3_finalize(stored_);
    sqlite3_close(db_);
  }
  std::string bound(double value) {
    sqlite3_bind_double(bound_, 1, value);
    return textOf(bound_);
  }
  std::string stored(double value) {
    sqlite3_bind_double(insert_, 1, value);
    sqlite3_step(insert_);
    sqlite3_reset(insert_);
    sqlite3_bind_int64(stored_, 1, sqlite3_last_insert_rowid(db_));
    return textOf(stored_);
  }

 private:
  static std::string textOf(sqlite3_stmt* statement) {
    std::string text;
    if (sqlite3_step(statement) == SQLITE_ROW)
      text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_reset(statement);
    return text;
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt *bound_ = nullptr, *insert_ = nullptr, *stored_ = nullptr;
};

// Checks one value: taken, it must read as SQLite's text; `taken` says whether it must be.
void expectAsSqlite(SqliteText& sqlite, double value, bool taken) {
  std::string text = "prefix|";
  const bool wrote = appendMoneyAsStored(text, value);
  EXPECT_EQ(wrote, taken) << value;
  if (!wrote) {
    EXPECT_EQ(text, "prefix|") << "a value left to SQLite is not written: " << value;
    return;
  }
  EXPECT_EQ(text, "prefix|" + sqlite.bound(value)) << value;
  EXPECT_EQ(text, "prefix|" + sqlite.stored(value)) << value;
}

TEST(MoneyAsStored, EdgeValuesReadAsSqlitesOwnText) {
  SqliteText sqlite;
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    bool taken;
  } cases[] = {
      {0.0, true},
      {-0.0, false},  // SQLite's text of it is its own
      {1.0, true},
      {-1.0, true},
      {100.0, true},
      {0.01, true},
      {-0.01, true},
      {0.05, true},
      {0.1, true},
      {0.5, true},
      {0.99, true},
      {12.5, true},
      {-12.5, true},
      {1234.56, true},
      {-98765.43, true},
      {1e6, true},
      {999999.99, true},
      {21474836.47, true},
      {1e12, true},
      {9999999999999.99, true},   // the largest amount taken
      {-9999999999999.99, true},
      {1e13, false},              // 16 digits of cents: left to SQLite
      {12345678901234.5, false},
      {1e15 / 3, false},
      {0.1 + 0.2, false},         // not the double nearest 0.30
      {1.0 / 3, false},
      {0.001, false},
      {0.005, false},
      {-0.015, false},
      {5e-324, false},
      {1e-5, false},
      {1e300, false},
      {inf, false},
      {-inf, false},
      {std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const auto& c : cases) expectAsSqlite(sqlite, c.value, c.taken);
}

// Every cent over the amounts a statement shows most, and cents spread over the whole range
// taken, each digit count and sign.
TEST(MoneyAsStored, CentsAcrossTheRangeReadAsSqlitesOwnText) {
  SqliteText sqlite;
  for (long long cents = -20000; cents <= 20000; ++cents)
    expectAsSqlite(sqlite, static_cast<double>(cents) / 100, true);
  std::mt19937_64 random(20240331);
  for (int digits = 3; digits <= 15; ++digits) {
    const long long top = static_cast<long long>(std::pow(10.0, digits));
    std::uniform_int_distribution<long long> pick(top / 10, top - 1);
    for (int i = 0; i < 2000; ++i) {
      const long long cents = pick(random) * (i % 2 ? -1 : 1);
      expectAsSqlite(sqlite, static_cast<double>(cents) / 100, true);
      // An amount computed by another road is taken when it lands on the same double; one just
      // beside the nearest double is a fraction of a cent off, and left to SQLite.
      const double sum =
          static_cast<double>(cents / 7) / 100 + static_cast<double>(cents - cents / 7) / 100;
      if (std::string text; appendMoneyAsStored(text, sum)) {
        EXPECT_EQ(text, sqlite.bound(sum)) << sum;
      }
      expectAsSqlite(sqlite, std::nextafter(static_cast<double>(cents) / 100, 1e300), false);
    }
  }
}

}  // namespace
}  // namespace drav
