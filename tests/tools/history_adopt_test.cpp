// dravctl history adopt: an installation copied to another folder refuses its own history until
// it is adopted; then the runs keep history in it again, and an audit record says from which
// installation it came. A store that is damaged or no DRAV history store, and an installation
// another program holds, are refused with the store left as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "common/data/history.h"
#include "common/data/summary_categories.h"
#include "common/platform/installation_lock.h"
#include "tests/support/fixture_builder.h"
#include "tests/support/harness.h"
#include "tests/tools/dravctl_fixture.h"
#include "tests/tools/json_value.h"
#include "transactions/posting.h"

namespace drav::ctl {
namespace {

namespace fsys = std::filesystem;

class HistoryAdopt : public DravctlTest {
 protected:
  // The demo in "first", with a run kept in its history; then the whole installation copied to
  // "copy", which is the current folder from then on.
  void SetUp() override {
    fsys::create_directory("first");
    fsys::current_path("first");
    makeDemo();
    ASSERT_TRUE(post("JULY.TRN", "JULY SALE").historyProblem.empty());
    fsys::current_path("..");
    fsys::copy("first", "copy", fsys::copy_options::recursive);
    fsys::remove("copy/DRAV.LCK");
    fsys::current_path("copy");
  }
  void TearDown() override { fsys::current_path(temp.path()); }

  // A transaction file of one charge to ADAMS, posted by the transactions program's posting.
  transactions::PostingResult post(const std::string& file, const char* what) {
    Transaction t;
    t.accountId = "ADAMS";
    t.date = "960710";
    t.description = what;
    t.amount = 12.5;
    t.summaryCategory = 9;
    t.category = 1;
    test::FixtureBuilder fixture(fs);
    fixture.dataPath = "DATA/";
    fixture.transactions(file, {t});
    SummaryCategories summary;
    loadSummaryCategories(fs, "DATA/SUMMARY.CAT", summary);
    return transactions::postTransactions(
        fs, {"DATA/" + file, "DATA/CUSTOMER.MAS", "DATA/TRANS.CAT", "DATA/SUMMARY.CAT"}, 1,
        transactions::kPostAll, 'A', summary);
  }

  void changeStore(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open("DATA/HISTORY.DB", &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
};

TEST_F(HistoryAdopt, ACopiedInstallationKeepsItsHistoryOnceAdopted) {
  // The copy's store names the folder it was made in: no run keeps history in it.
  const std::string store = test::fileBytes("DATA/HISTORY.DB");
  transactions::PostingResult refused = post("AUGUST.TRN", "REFUSED SALE");
  EXPECT_TRUE(refused.aborted());
  EXPECT_NE(refused.historyProblem.find("made for another installation"), std::string::npos)
      << refused.historyProblem;
  EXPECT_NE(refused.historyProblem.find("dravctl history adopt"), std::string::npos);
  EXPECT_EQ(test::fileBytes("DATA/HISTORY.DB"), store);

  ASSERT_EQ(run({"history", "adopt"}), 0) << err.str();
  EXPECT_NE(out.str().find("adopted DATA/HISTORY.DB, made for installation "), std::string::npos)
      << out.str();

  // Runs keep history again; what was kept before the copy is still there, and the chain holds.
  ASSERT_TRUE(post("AUGUST.TRN", "AUGUST SALE").historyProblem.empty());
  ASSERT_EQ(run({"history", "ADAMS"}), 0) << err.str();
  EXPECT_NE(out.str().find("AUGUST.TRN record 1  AUGUST SALE"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("JULY.TRN record 1  JULY SALE"), std::string::npos);
  ASSERT_EQ(run({"log", "--verify"}), 0) << out.str() << err.str();

  // The audit record of the adoption, between the two postings, names the identity it had.
  ASSERT_EQ(run({"log", "--json"}), 0) << err.str();
  test::JsonValue json;
  std::string problem;
  ASSERT_TRUE(test::JsonReader::read(out.str(), json, problem)) << problem;
  ASSERT_EQ(json["records"].items.size(), 3u) << out.str();
  EXPECT_EQ(json["records"].items[0]["run"].text, "posting");
  const std::string adopted = json["records"].items[1]["run"].text;
  EXPECT_EQ(adopted.rfind("history adopted from ", 0), 0u) << adopted;
  EXPECT_EQ(json["records"].items[2]["run"].text, "posting");
  const fsys::path first = temp.path() / "first";
  struct stat folder {};
  ASSERT_EQ(::stat(first.c_str(), &folder), 0);
  EXPECT_EQ(adopted, "history adopted from " + std::to_string(folder.st_dev) + ":" +
                         std::to_string(folder.st_ino));

  // Adopted once, a second adoption has nothing to do and changes nothing.
  const std::string now = test::fileBytes("DATA/HISTORY.DB");
  ASSERT_EQ(run({"history", "adopt"}), 0) << err.str();
  EXPECT_NE(out.str().find("this installation's already"), std::string::npos) << out.str();
  EXPECT_EQ(test::fileBytes("DATA/HISTORY.DB"), now);

  // The installation it came from is untouched and keeps its own history.
  fsys::current_path(first);
  EXPECT_TRUE(post("SEPTEMBER.TRN", "FIRST STILL KEEPS").historyProblem.empty());
}

TEST_F(HistoryAdopt, AStoreThatIsNotSoundOrNotOursIsRefused) {
  const struct {
    const char* what;
    std::function<void()> make;
    std::string says;
  } cases[] = {
      {"no store", [] { fsys::remove("DATA/HISTORY.DB"); },
       "there is no history to adopt"},
      {"an empty file",
       [this] { ASSERT_TRUE(replaceFile(fs, "DATA/HISTORY.DB", "")); },
       "there is no history to adopt"},
      {"another program's database",
       [this] {
         fsys::remove("DATA/HISTORY.DB");
         changeStore("CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES ('hello');");
       },
       "is damaged or no history store"},
      {"a history store of another kind",
       [this] { changeStore("UPDATE meta SET value = 'other 9' WHERE key = 'format'"); },
       "is a history store of another kind (\"other 9\")"},
      {"not a database",
       [this] {
         ASSERT_TRUE(replaceFile(fs, "DATA/HISTORY.DB", std::string(8192, 'x')));
       },
       "is damaged or no history store"},
      {"a damaged page",
       [this] {
         std::string bytes = test::fileBytes("DATA/HISTORY.DB");
         // The third page, of the size the store's header gives.
         ASSERT_GT(bytes.size(), 18u);
         const std::size_t page = static_cast<unsigned char>(bytes[16]) << 8 |
                                  static_cast<unsigned char>(bytes[17]);
         ASSERT_GT(bytes.size(), 3 * page);
         for (std::size_t i = 2 * page + 8; i < 3 * page; ++i) bytes[i] = '\x5A';
         ASSERT_TRUE(replaceFile(fs, "DATA/HISTORY.DB", bytes));
       },
       "is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fsys::current_path(temp.path());
    fsys::remove_all("copy");
    fsys::copy("first", "copy", fsys::copy_options::recursive);
    fsys::remove("copy/DRAV.LCK");
    fsys::current_path("copy");
    c.make();
    const bool there = fsys::exists("DATA/HISTORY.DB");
    const std::string before = there ? test::fileBytes("DATA/HISTORY.DB") : "";
    EXPECT_EQ(run({"history", "adopt"}), 1);
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("it is not adopted, and nothing was changed"), std::string::npos)
        << err.str();
    EXPECT_EQ(fsys::exists("DATA/HISTORY.DB"), there);
    if (there) EXPECT_EQ(test::fileBytes("DATA/HISTORY.DB"), before);
  }
}

TEST_F(HistoryAdopt, AnInstallationAnotherProgramHoldsIsRefused) {
  const std::string store = test::fileBytes("DATA/HISTORY.DB");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const std::string folder = fsys::current_path().string();
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    takeInstallationLock(folder, "DRAVTMU3");
    char done = 1;
    if (::write(ready[1], &done, 1) != 1) _exit(1);
    ::pause();
    _exit(0);
  }
  char done = 0;
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  EXPECT_EQ(run({"history", "adopt"}), 1);
  EXPECT_NE(err.str().find("is in use by DRAVTMU3"), std::string::npos) << err.str();
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(test::fileBytes("DATA/HISTORY.DB"), store);

  // Free again, it is adopted.
  EXPECT_EQ(run({"history", "adopt"}), 0) << err.str();
}

TEST_F(HistoryAdopt, WrongRequestsAreTold) {
  EXPECT_EQ(run({"history", "adopt", "now"}), 2);
  EXPECT_NE(err.str().find("history adopt takes no more words: 'now'"), std::string::npos)
      << err.str();
  EXPECT_EQ(run({"history", "adopt", "--json"}), 2);
  EXPECT_NE(err.str().find("history adopt takes no options"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace drav::ctl
