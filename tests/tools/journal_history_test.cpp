// dravctl export journal --from --to: the transactions dated between the two days across every
// period kept in the history and the .TRN files, each once, read by the real hledger; the
// stored two-digit years by the exports' century rule; wrong dates refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "common/data/account_file.h"
#include "common/data/random_file.h"
#include "common/data/summary_categories.h"
#include "common/data/transaction_file.h"
#include "tests/support/fixture_builder.h"
#include "tests/support/harness.h"
#include "tests/tools/dravctl_fixture.h"
#include "transactions/posting.h"

namespace drav::ctl {
namespace {

Transaction entered(const char* id, const char* yymmdd, const char* what, double amount,
                    int summaryCategory = 9) {
  Transaction t;
  t.accountId = id;
  t.date = yymmdd;
  t.description = what;
  t.amount = amount;
  t.summaryCategory = static_cast<float>(summaryCategory);  // 9 labour, 2 check payments
  t.category = 1;
  return t;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class JournalAcrossHistory : public DravctlTest {
 protected:
  void SetUp() override {
    int status = -1;
    test::shellOutput("hledger --version", status);
    ASSERT_EQ(status, 0) << "hledger is needed (scripts/install-deps.sh installs it)";
    makeDemo();
    fixture.dataPath = "DATA/";
  }

  // A period: the transaction file made anew with `records` (the old one erased), then posted
  // by the transactions program's posting, which keeps them in the history.
  void period(const std::string& file, const std::vector<Transaction>& records) {
    fixture.transactions(file, records);
    SummaryCategories summary;
    ASSERT_TRUE(loadSummaryCategories(fs, "DATA/SUMMARY.CAT", summary));
    const transactions::PostingFiles files{"DATA/" + file, "DATA/CUSTOMER.MAS", "DATA/TRANS.CAT",
                                           "DATA/SUMMARY.CAT"};
    const transactions::PostingResult result = transactions::postTransactions(
        fs, files, static_cast<int>(records.size()), transactions::kPostAll, 'A', summary);
    ASSERT_FALSE(result.aborted()) << result.historyProblem;
    ASSERT_EQ(result.totals.posted, static_cast<int>(records.size()));
  }

  // The journal of the dates to ar.journal, with hledger's strict check passed.
  std::string exportBetween(const std::string& from, const std::string& to) {
    std::vector<std::string> args = {"export", "journal", "-o", "ar.journal"};
    if (!from.empty()) args.insert(args.end(), {"--from", from});
    if (!to.empty()) args.insert(args.end(), {"--to", to});
    EXPECT_EQ(run(args), 0) << err.str();
    const std::string journal = test::fileBytes("ar.journal");
    int status = -1;
    const std::string checked =
        test::shellOutput("hledger -f ar.journal check --strict payees", status);
    EXPECT_EQ(status, 0) << checked << journal;
    return journal;
  }

  std::string hledger(const std::string& command) {
    int status = -1;
    const std::string shown = test::shellOutput("hledger -f ar.journal " + command, status);
    EXPECT_EQ(status, 0) << shown;
    return shown;
  }

  long long totalCents(const std::string& id) {
    AccountFile accounts(fs, "DATA/CUSTOMER.MAS");
    for (int n = 1; n <= accounts.count(); ++n) {
      Account a;
      if (accounts.read(n, a) && a.squeezedId() == id) return std::llround(a.totalAccount() * 100);
    }
    ADD_FAILURE() << "no account " << id;
    return 0;
  }

  // July posted from P.TRN; then P.TRN made anew for August and posted, so that July is only
  // in the history; and OLD.TRN, posted before there was a history, only on file.
  void twoPeriods() {
    period("P.TRN", {entered("ADAMS", "950101", "BEFORE THE RANGE", 1),
                     entered("ADAMS", "960701", "ON THE FIRST DAY", 10),
                     entered("BAKER", "960715", "MID JULY", 20)});
    period("P.TRN", {entered("ADAMS", "960831", "ON THE LAST DAY", 30),
                     entered("ADAMS", "960901", "AFTER THE RANGE", 40),
                     entered("BAKER", "960805", "CHECK", 5, 2)});
    Transaction old = entered("BAKER", "960720", "BEFORE THE HISTORY", 7);
    old.posted = '0';
    fixture.transactions("OLD.TRN", {old});
    // Billing has marked the first August record billed since it was posted and kept.
    auto file = RandomFile::open(fs, "DATA/P.TRN", kTransactionRecordLength, OpenMode::ReadWrite);
    ASSERT_TRUE(file);
    std::string record = file->readBlock(1, 1);
    record[kBilledFlagOffset] = '0';
    ASSERT_TRUE(file->write(1, record));
  }

  test::FixtureBuilder fixture{fs};
};

TEST_F(JournalAcrossHistory, TheDatesTakeEveryPeriodEachTransactionOnce) {
  twoPeriods();
  const std::string journal = exportBetween("1996-07-01", "1996-08-31");

  // Both days included; the days outside left out; each transaction once, wherever it is held.
  const struct {
    const char* entry;
    std::size_t times;
  } expected[] = {
      {"1996-07-01 * Adams Building Supply | ON THE FIRST DAY  ; P.TRN record 2\n", 1},
      {"1996-07-15 * Baker & Sons Bakery | MID JULY  ; P.TRN record 3\n", 1},
      {"1996-07-20 * Baker & Sons Bakery | BEFORE THE HISTORY  ; OLD.TRN record 1\n", 1},
      {"1996-08-05 * Baker & Sons Bakery | CHECK  ; P.TRN record 3\n", 1},
      {"1996-08-31 * Adams Building Supply | ON THE LAST DAY  ; P.TRN record 1\n", 1},
      {"BEFORE THE RANGE", 0},
      {"AFTER THE RANGE", 0},
  };
  for (const auto& e : expected)
    EXPECT_EQ(occurrences(journal, e.entry), e.times) << e.entry << "\n" << journal;
  // In the order of their dates.
  EXPECT_LT(journal.find("ON THE FIRST DAY"), journal.find("MID JULY"));
  EXPECT_LT(journal.find("BEFORE THE HISTORY"), journal.find("| CHECK  ;"));
  EXPECT_LT(journal.find("| CHECK  ;"), journal.find("ON THE LAST DAY"));

  // The books open on the first day and are asserted on the last: what the account held then,
  // its total less what was posted after.
  EXPECT_NE(journal.find("1996-07-01 Adams Building Supply | opening balance\n"), std::string::npos)
      << journal;
  EXPECT_NE(journal.find("1996-08-31 totals of CUSTOMER.MAS\n"), std::string::npos);
  char adams[32];
  std::snprintf(adams, sizeof adams, "$%.2f", (totalCents("ADAMS") - 4000) / 100.0);
  EXPECT_NE(hledger("bal --flat assets:receivable:ADAMS").find(adams), std::string::npos)
      << adams << "\n" << journal;
  // What the range moved: 10 + 30 for ADAMS, 20 + 7 - 5 for BAKER.
  const std::string moved = hledger("bal --flat assets:receivable not:desc:opening");
  EXPECT_NE(moved.find("$40.00  assets:receivable:ADAMS"), std::string::npos) << moved;
  EXPECT_NE(moved.find("$22.00  assets:receivable:BAKER"), std::string::npos) << moved;
}

TEST_F(JournalAcrossHistory, APeriodOnlyInTheHistoryAndTheEndsLeftOpen) {
  twoPeriods();
  // July is no longer in P.TRN: only the history has it.
  std::string journal = exportBetween("1996-07-01", "1996-07-31");
  EXPECT_EQ(occurrences(journal, "MID JULY  ; P.TRN record 3"), 1u) << journal;
  EXPECT_EQ(occurrences(journal, "ON THE LAST DAY"), 0u);

  // From the first day on: up to the last transaction, asserted on its day at the file's total.
  journal = exportBetween("1996-08-01", "");
  EXPECT_EQ(occurrences(journal, "AFTER THE RANGE"), 1u) << journal;
  EXPECT_EQ(occurrences(journal, "MID JULY"), 0u);
  EXPECT_NE(journal.find("1996-09-01 totals of CUSTOMER.MAS\n"), std::string::npos) << journal;
  char adams[32];
  std::snprintf(adams, sizeof adams, "= $%.2f\n", totalCents("ADAMS") / 100.0);
  EXPECT_NE(journal.find(adams), std::string::npos) << adams << journal;

  // Up to a day: from the first transaction kept.
  journal = exportBetween("", "1996-07-01");
  EXPECT_NE(journal.find("1995-01-01 Adams Building Supply | opening balance\n"),
            std::string::npos)
      << journal;
  EXPECT_EQ(occurrences(journal, "BEFORE THE RANGE"), 1u);
  EXPECT_EQ(occurrences(journal, "MID JULY"), 0u);

  // Without the dates the journal is of the .TRN files alone, as ever.
  ASSERT_EQ(run({"export", "journal"}), 0) << err.str();
  EXPECT_EQ(occurrences(out.str(), "MID JULY"), 0u) << out.str();
  EXPECT_EQ(occurrences(out.str(), "ON THE LAST DAY"), 1u);
}

TEST_F(JournalAcrossHistory, TwoDigitYearsFollowTheCenturyRule) {
  // 50-99 are the 1900s, 00-49 the 2000s: 1950-01-01 is the first day a date can hold and
  // 2049-12-31 the last.
  period("C.TRN", {entered("ADAMS", "500101", "FIRST POSSIBLE", 1),
                   entered("ADAMS", "991231", "LAST OF 1999", 2),
                   entered("ADAMS", "000101", "FIRST OF 2000", 3),
                   entered("ADAMS", "491231", "LAST POSSIBLE", 4)});
  const struct {
    const char *from, *to;
    std::vector<const char*> in, out;
  } cases[] = {
      {"2000-01-01", "2049-12-31", {"FIRST OF 2000", "LAST POSSIBLE"},
       {"FIRST POSSIBLE", "LAST OF 1999"}},
      {"1949-01-01", "1999-12-31", {"FIRST POSSIBLE", "LAST OF 1999"},
       {"FIRST OF 2000", "LAST POSSIBLE"}},
      {"1900-01-01", "2099-12-31",
       {"FIRST POSSIBLE", "LAST OF 1999", "FIRST OF 2000", "LAST POSSIBLE"}, {}},
      {"2050-01-01", "2099-12-31", {}, {"FIRST POSSIBLE", "LAST POSSIBLE"}},
  };
  for (const auto& c : cases) {
    const std::string journal = exportBetween(c.from, c.to);
    for (const char* in : c.in) EXPECT_EQ(occurrences(journal, in), 1u) << c.from << " " << in;
    for (const char* out : c.out) EXPECT_EQ(occurrences(journal, out), 0u) << c.from << " " << out;
  }
  const std::string journal = exportBetween("1900-01-01", "2099-12-31");
  EXPECT_LT(journal.find("1950-01-01 * "), journal.find("1999-12-31 * "));
  EXPECT_LT(journal.find("1999-12-31 * "), journal.find("2000-01-01 * "));
  EXPECT_LT(journal.find("2000-01-01 * "), journal.find("2049-12-31 * "));
}

TEST_F(JournalAcrossHistory, WrongDatesAreRefusedAndNothingIsWritten) {
  twoPeriods();
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--from", "1996-02-30"}, "--from takes a date as YYYY-MM-DD, not '1996-02-30'"},
      {{"--to", "96-07-31"}, "--to takes a date as YYYY-MM-DD, not '96-07-31'"},
      {{"--from", "1996-13-01"}, "--from takes a date"},
      {{"--to", ""}, "--to takes a date"},
      {{"--from", "1996-08-01", "--to", "1996-07-31"}, "--from 1996-08-01 is after --to 1996-07-31"},
      {{"P.TRN", "--from", "1996-07-01"}, "name no file with them ('P.TRN')"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"export", "journal", "-o", "ar.journal"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(run(args), 2) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists("ar.journal"));
  }
  EXPECT_EQ(run({"export", "csv", "accounts", "--from", "1996-07-01"}), 2);
  EXPECT_NE(err.str().find("--from is for export journal"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace drav::ctl
