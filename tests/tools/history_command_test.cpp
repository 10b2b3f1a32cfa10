// dravctl history and log: an account's history across periods from what the runs kept, a kept
// statement reprinted byte for byte, old posted files added once, and the audit records checked:
// the chain, the history each covers and the files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <sstream>

#include "common/data/history.h"
#include "common/data/journaled_file_system.h"
#include "common/data/transaction_file.h"
#include "tests/support/harness.h"
#include "tests/tools/dravctl_fixture.h"
#include "tests/tools/json_value.h"

namespace drav::ctl {
namespace {

// Posting and billing runs are kept in a demo installation through HistoryRun, without starting
// those programs, and the command is then run against what they left. post and bill are the two
// kinds of run, and twoPeriods chains them into four audit records whose numbers 1 to 4 the later
// checks rely on. Tests then read the exit status and the text in out and err, or first change the
// store or a file behind the history's back to see what the check reports. Paths are relative, so
// the current folder must be the demo's.
const std::string kData = "DATA/";

// Gives the bytes of one record as it stands in a transaction file, encoded under its record
// number. The yymmdd date has a two-digit year: 960705 is shown by the command as 1996-07-05.
std::string postedRecord(const std::string& account, const std::string& yymmdd,
                         const std::string& description, double amount, int number,
                         char billed = '1') {
  Transaction t;
  t.accountId = account;
  t.date = yymmdd;
  t.description = description;
  t.amount = amount;
  t.summaryCategory = 9;  // labour: a charge
  t.category = 1;
  // These flags say yes with '0' and no with '1'. A record from here is therefore posted and, by
  // the default of billed, not yet billed; the import test sets posted to '1' to get an unposted
  // one.
  t.posted = '0';
  t.billed = billed;
  return encodeTransaction(t, number);
}

// What a statement's printer got: form feed, code page 437 bytes, CR LF, a NUL.
std::string printedStatement(const std::string& account, int number) {
  // The last piece needs its explicit length of 2: built from the bare literal, the string would
  // end at the NUL and a reprint that loses bytes after a NUL would go unnoticed.
  return std::string("\x1B@STATEMENT ") + std::to_string(number) + " CUSTOMER: " + account +
         "\r\n\xC9\xCD\xBB caf\x82\r\n" + std::string("\0\x7F", 2) + "\f";
}

// The fixture starts from a demo with no run in its history. An ASSERT inside one of its helpers
// leaves only that helper, not the test that called it, though the test is still marked failed.
class HistoryCommand : public DravctlTest {
 protected:
  void SetUp() override {
    makeDemo();
    // DRAV.SUM is made to exist and be empty here, so that what it holds later comes only from the
    // lines post appends.
    ASSERT_TRUE(replaceFile(fs, "DATA/DRAV.SUM", ""));
  }
  // A run as posting keeps it: the records, DRAV.SUM changed in the same unit.
  void post(const std::string& file, const std::vector<std::pair<int, std::string>>& records) {
    // The order matters: the journaled engine first, then the unit of work on it, then the history
    // run inside that unit. The append goes through engine and not fs, so it belongs to the same
    // unit as the kept records.
    JournaledFileSystem engine(fs);
    WorkUnit unit(engine, "posting");
    HistoryRun history(engine, kData, "posting", {kData + "DRAV.SUM", kData + "CUSTOMER.MAS"});
    ASSERT_TRUE(history.ready()) << history.problem();
    appendToFile(engine, kData + "DRAV.SUM", "posted " + file);
    for (const auto& [n, bytes] : records) history.transaction(kData + file, n, bytes);
    history.counted(static_cast<int>(records.size()), 1);
    // finish comes before commit, and && skips the commit when finish fails, so a run whose
    // history could not be completed is not committed by this helper.
    ASSERT_TRUE(history.finish() && unit.commit());
  }
  // Keeps one statement as a billing run. The run covers DRAV.SUM but not CUSTOMER.MAS, so after a
  // billing the last record that covers CUSTOMER.MAS is still the posting before it.
  void bill(const std::string& account, int number, const Date& date, double due) {
    JournaledFileSystem engine(fs);
    WorkUnit unit(engine, "billing");
    HistoryRun history(engine, kData, "billing", {kData + "DRAV.SUM"});
    ASSERT_TRUE(history.ready()) << history.problem();
    KeptStatement s;
    s.account = account;
    s.number = number;
    s.date = date;
    s.amountDue = due;
    s.charges = due;
    s.transactionFile = kData + "JULY.TRN";
    s.printed = printedStatement(account, number);
    history.statement(s);
    ASSERT_TRUE(history.finish() && unit.commit());
  }
  // Two periods: July posted and billed, then August.
  void twoPeriods() {
    // The runs become audit records 1 posting, 2 billing, 3 posting, 4 billing. ADAMS gets two
    // transactions and two statements, the second due 40 + 12.50 = 52.50; BAKER gets one
    // transaction and no statement.
    post("JULY.TRN", {{1, postedRecord("ADAMS", "960705", "JULY SALE", 40, 1)},
                      {2, postedRecord("BAKER", "960706", "BAKER SALE", 5, 2)}});
    bill("ADAMS", 1, {1996, 7, 31}, 40);
    post("AUGUST.TRN", {{1, postedRecord("ADAMS", "960810", "AUGUST SALE", 12.5, 1)}});
    bill("ADAMS", 2, {1996, 8, 31}, 52.5);
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> all;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) all.push_back(l);
    return all;
  }
  // Runs SQL on HISTORY.DB as an outside program would.
  void changeStore(const char* sql) {
    // This goes to SQLite directly and past HistoryRun, so no audit record is written for the
    // change. That is what lets the verify test find it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open("DATA/HISTORY.DB", &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
};

TEST_F(HistoryCommand, AnAccountsStatementsAndTransactionsNewestFirstAcrossPeriods) {
  twoPeriods();
  // The ID is typed in lower case on purpose: it must find the account kept as ADAMS.
  ASSERT_EQ(run({"history", "adams"}), 0) << err.str();
  const std::vector<std::string> shown = lines();
  ASSERT_EQ(shown.size(), 4u) << out.str();
  // The 24 characters end with the space after the number, so statement 2 can't be confused with a
  // statement 20.
  EXPECT_EQ(shown[0].substr(0, 24), "1996-08-31  statement 2 ");
  EXPECT_NE(shown[0].find("due 52.50"), std::string::npos);
  EXPECT_EQ(shown[1], "1996-08-10  AUGUST.TRN record 1  AUGUST SALE  12.50");
  EXPECT_EQ(shown[2].substr(0, 24), "1996-07-31  statement 1 ");
  EXPECT_EQ(shown[3], "1996-07-05  JULY.TRN record 1  JULY SALE  40.00");

  // The dates asked, both ends included.
  ASSERT_EQ(run({"history", "ADAMS", "--from", "1996-07-31", "--to", "1996-08-10"}), 0);
  // Both limits fall on an entry, the statement of 07-31 and the sale of 08-10. A range that left
  // out either end would show one line instead of two.
  ASSERT_EQ(lines().size(), 2u) << out.str();
  EXPECT_EQ(lines()[0].substr(0, 10), "1996-08-10");
  EXPECT_EQ(lines()[1].substr(0, 23), "1996-07-31  statement 1");

  // With --to alone the start is open: statement 1 and the July sale remain, and everything from
  // August falls away.
  ASSERT_EQ(run({"history", "ADAMS", "--json", "--to", "1996-07-31"}), 0) << err.str();
  test::JsonValue json;
  std::string problem;
  ASSERT_TRUE(test::JsonReader::read(out.str(), json, problem)) << problem;
  EXPECT_EQ(json["account"].text, "ADAMS");
  ASSERT_EQ(json["entries"].items.size(), 2u);
  EXPECT_EQ(json["entries"].items[0]["kind"].text, "statement");
  EXPECT_EQ(json["entries"].items[0]["number"].text, "1");
  EXPECT_EQ(json["entries"].items[1]["kind"].text, "transaction");
  EXPECT_EQ(json["entries"].items[1]["amount"].text, "40.00");
  EXPECT_EQ(json["entries"].items[1]["file"].text, "JULY.TRN");
}

TEST_F(HistoryCommand, ReprintGivesThePrintedBytesExactly) {
  twoPeriods();
  ASSERT_EQ(run({"history", "ADAMS", "--reprint", "1", "-o", "again.txt"}), 0) << err.str();
  EXPECT_EQ(test::fileBytes("again.txt"), printedStatement("ADAMS", 1));
  ASSERT_EQ(run({"history", "ADAMS", "--reprint", "2"}), 0) << err.str();
  // The whole output is compared, so even one added line end after the statement would fail. The
  // PDF below is checked only by its opening signature.
  EXPECT_EQ(out.str(), printedStatement("ADAMS", 2));
  ASSERT_EQ(run({"history", "ADAMS", "--reprint", "1", "--pdf", "-o", "again.pdf"}), 0)
      << err.str();
  EXPECT_EQ(test::fileBytes("again.pdf").substr(0, 5), "%PDF-");
}

TEST_F(HistoryCommand, WrongRequestsAreToldAndChangeNothing) {
  // Status 1 is for a request that is well formed but can't be met, such as a statement that isn't
  // kept; status 2 is for one that is worded wrongly. 1996-02-30 has the right shape but is no day
  // of the calendar, so it counts as wrong wording.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  } cases[] = {
      {{"history", "ADAMS", "--reprint", "9"}, 1, "no statement 9 of ADAMS"},
      {{"history", "BAKER", "--reprint", "1"}, 1, "no statement 1 of BAKER"},
      {{"history", "ADAMS", "--reprint", "x1"}, 2, "statement number"},
      {{"history", "ADAMS", "--from", "1996-02-30"}, 2, "YYYY-MM-DD"},
      {{"history", "ADAMS", "--pdf"}, 2, "--reprint"},
      {{"history", "ADAMS", "--reprint", "1", "--json"}, 2, "--reprint goes"},
      {{"history", "ADAMS", "BAKER"}, 2, "too many words"},
      {{"history", "import"}, 2, "needs the transaction files"},
  };
  // BAKER has a kept transaction but no statement, and ADAMS has a statement 1. Asking for BAKER's
  // statement 1 thus shows that numbers are looked up within the account.
  twoPeriods();
  const std::string store = test::fileBytes("DATA/HISTORY.DB");
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), c.status) << c.args[2];
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
  EXPECT_EQ(test::fileBytes("DATA/HISTORY.DB"), store);
}

TEST_F(HistoryCommand, NoHistoryYetIsSaid) {
  EXPECT_EQ(run({"history", "ADAMS"}), 1);
  EXPECT_NE(err.str().find("no history yet"), std::string::npos) << err.str();
}

TEST_F(HistoryCommand, ImportAddsOldPostedRecordsOnce) {
  post("JULY.TRN", {{1, postedRecord("ADAMS", "960705", "JULY SALE", 40, 1)}});
  // An older file: two posted records, one not posted, one deleted; and JULY.TRN as it stands
  // after billing, whose posted record is held already.
  std::string old = postedRecord("ADAMS", "950301", "MARCH SALE", 10, 1) +
                    postedRecord("ADAMS", "950302", "MARCH SALE TWO", 20, 2);
  Transaction unposted = decodeTransaction(postedRecord("ADAMS", "950303", "NOT POSTED", 1, 3));
  unposted.posted = '1';
  old += encodeTransaction(unposted, 3);
  Transaction deleted = decodeTransaction(postedRecord("ADAMS", "950304", "DELETED", 1, 4));
  deleted.deleted = '0';
  old += encodeTransaction(deleted, 4);
  ASSERT_TRUE(replaceFile(fs, "MARCH95.TRN", old));
  ASSERT_TRUE(
      replaceFile(fs, "JULY.TRN", postedRecord("ADAMS", "960705", "JULY SALE", 40, 1, '0')));

  // Of the five records, the two posted ones of MARCH95.TRN are added and the one of JULY.TRN is
  // held already. That one is recognised although its billed flag now differs and the run named it
  // under DATA/.
  ASSERT_EQ(run({"history", "import", "MARCH95.TRN", "JULY.TRN"}), 0) << err.str();
  EXPECT_NE(out.str().find("added 2 records"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("1 held already"), std::string::npos) << out.str();
  ASSERT_EQ(run({"history", "import", "MARCH95.TRN"}), 0) << err.str();
  EXPECT_NE(out.str().find("added 0 records"), std::string::npos) << out.str();

  ASSERT_EQ(run({"history", "ADAMS"}), 0) << err.str();
  ASSERT_EQ(lines().size(), 3u) << out.str();
  // July comes first and the two March sales follow, newest first, so the last of the three lines
  // is the oldest sale.
  EXPECT_EQ(lines()[2], "1995-03-01  MARCH95.TRN record 1  MARCH SALE  10.00");
  ASSERT_EQ(run({"log", "--verify"}), 0) << out.str() << err.str();
}

TEST_F(HistoryCommand, LogListsTheRunsAndVerifyFindsTheChainWhole) {
  twoPeriods();
  ASSERT_EQ(run({"log"}), 0) << err.str();
  ASSERT_EQ(lines().size(), 4u) << out.str();
  // The log runs from the oldest record to the newest, the reverse of an account's history.
  EXPECT_NE(lines()[0].find("posting"), std::string::npos);
  EXPECT_NE(lines()[1].find("billing"), std::string::npos);
  ASSERT_EQ(run({"log", "--json"}), 0) << err.str();
  test::JsonValue json;
  std::string problem;
  ASSERT_TRUE(test::JsonReader::read(out.str(), json, problem)) << problem;
  ASSERT_EQ(json["records"].items.size(), 4u);
  EXPECT_EQ(json["records"].items[1]["previous_hash"].text,
            json["records"].items[0]["hash"].text);
  ASSERT_EQ(run({"log", "--verify"}), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("4 audit records: the chain holds"), std::string::npos);
}

// Where the break is told depends on what was changed. Record number 2 exists only in July's
// posting, so audit record 1 covers it. A deleted record can't be named itself: with 3 gone, the
// break shows at 4, which follows it in the chain.
TEST_F(HistoryCommand, VerifyNamesTheRecordABrokenStoreOrFileBreaks) {
  struct Case {
    const char* what;
    // The change returns nothing, as a lambda with an ASSERT in it must; it is run only once the
    // case has its store.
    std::function<void()> change;
    std::string broken;
  } cases[] = {
      {"a kept transaction changed",
       [this] {
         changeStore("UPDATE transactions SET record = 'x' WHERE record_number = 2");
       },
       "record 1 (posting"},
      {"an audit record's field changed",
       [this] { changeStore("UPDATE runs SET login = 'mallory' WHERE id = 2"); },
       "record 2 (billing"},
      {"an audit record removed",
       [this] { changeStore("DELETE FROM runs WHERE id = 3"); },
       "record 4 (billing"},
      {"a file only the runs write changed",
       [this] { ASSERT_TRUE(appendToFile(fs, "DATA/DRAV.SUM", "!")); },
       "DATA/DRAV.SUM was changed outside every audited run since record 4"},
  };
  // SetUp and twoPeriods are repeated for each case in a temporary folder of its own, since a
  // store broken by one case would still be broken in the next.
  for (const Case& c : cases) {
    test::TempFolder inner;
    SetUp();
    twoPeriods();
    c.change();
    EXPECT_EQ(run({"log", "--verify"}), 1) << c.what << "\n" << out.str();
    EXPECT_NE(out.str().find("BROKEN: " + c.broken), std::string::npos) << c.what << "\n"
                                                                        << out.str();
  }
}

TEST_F(HistoryCommand, AScreensSaveIsToldNotBroken) {
  twoPeriods();
  ASSERT_TRUE(appendToFile(fs, "DATA/CUSTOMER.MAS", std::string(10, 'x')));
  ASSERT_EQ(run({"log", "--verify"}), 0) << out.str() << err.str();
  // CUSTOMER.MAS was last covered by the August posting, record 3, because billing doesn't list
  // it. Unlike a change to DRAV.SUM, this one is only reported and the status stays 0. DRAV.SUM is
  // listed by billing too, hence record 4.
  EXPECT_NE(out.str().find("DATA/CUSTOMER.MAS: changed since record 3"), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("DATA/DRAV.SUM: as record 4"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace drav::ctl
