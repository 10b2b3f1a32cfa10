// What an address must look like before it is kept or sent to, the mail settings of DRAV.CFG,
// and the texts filled in for a statement: nothing that could break a header line gets through.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/data/history.h"
#include "common/data/local_settings.h"
#include "common/data/mail_address.h"
#include "common/data/mail_store.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

TEST(MailAddress, OnlyPlainAddressesAreTaken) {
  const struct {
    std::string address;
    bool sound;
  } cases[] = {
      {"ann@example.com", true},
      {"ann.brown+bills@mail.example.co.uk", true},
      {"o'neil@example.com", true},
      {"", false},
      {"ann", false},
      {"ann@example", false},                       // no dot in the domain
      {"@example.com", false},
      {"ann@@example.com", false},
      {"ann brown@example.com", false},
      {"ann@example.com\r\nBcc: all@example.com", false},  // a header injected
      {"ann@example.com,bob@example.com", false},    // a second recipient
      {"Ann <ann@example.com>", false},
      {"ann:x@example.com", false},
      {".ann@example.com", false},
      {"ann..b@example.com", false},
      {"ann@-example.com", false},
      {"ann@exa_mple.com", false},
      {"\xc3\xa4nn@example.com", false},
      {std::string(250, 'a') + "@example.com", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(addressProblem(c.address).empty(), c.sound) << c.address << ": "
                                                           << addressProblem(c.address);
}

TEST(MailTemplate, ValuesAreFilledInAndCannotBreakALine) {
  StatementFacts facts{"ANN\r\nBcc: x@example.com", "AB12", 101, "07/04/96", "$126.25"};
  EXPECT_EQ(fillMailTemplate("Statement {number} for {name}", facts),
            "Statement 101 for ANN  Bcc: x@example.com");
  EXPECT_EQ(fillMailTemplate("{account} {date}\\n{amount} {other}", facts),
            "AB12 07/04/96\n$126.25 {other}");
  EXPECT_EQ(templateProblem("Statement {number}"), "");
  EXPECT_NE(templateProblem("Statement {nummer}").find("names {nummer}"), std::string::npos);
  EXPECT_NE(templateProblem("a\nb").find("control character"), std::string::npos);
}

TEST(MailSettings, AreKeptInDravCfgAndThePasswordNever) {
  test::TempFolder folder;
  PosixFileSystem fs;
  LocalSettings settings;
  for (const char* line :
       {"mail-server=mail.example.com", "mail-port=2525", "mail-security=tls", "mail-user=acme",
        "mail-password-file=/home/acme/.mailpass", "mail-from=accounts@acme.example",
        "mail-subject=Your statement {number}"})
    ASSERT_TRUE(setLocalAssignment(settings, line).ok()) << line;
  ASSERT_TRUE(saveLocalSettings(fs, settings));
  const LocalSettings read = loadLocalSettings(fs);
  EXPECT_EQ(read.mail.server, "mail.example.com");
  EXPECT_EQ(read.mail.portInUse(), 2525);
  EXPECT_EQ(read.mail.security, MailSecurity::Tls);
  EXPECT_EQ(read.mail.passwordFile, "/home/acme/.mailpass");
  EXPECT_EQ(read.mail.from, "accounts@acme.example");
  EXPECT_EQ(read.mail.subject, "Your statement {number}");
  // An installation that sends no mail keeps its file as it was.
  EXPECT_EQ(encodeLocalSettings(LocalSettings{}), "printer=LPT1\r\nsnapshots=12\r\n");

  const struct {
    std::string line, message;
  } refused[] = {
      {"mail-password=secret", "never kept in DRAV.CFG"},
      {"mail-from=accounts", "has no @"},
      {"mail-from=a@example.com\rBcc: b@example.com", "control characters"},
      {"mail-server=mail.example.com/x", "is no host name"},
      {"mail-port=70000", "is not a port number"},
      {"mail-security=ssl", "is not starttls, tls or none"},
      {"mail-way=pigeon", "is not smtp or sendmail"},
      {"mail-subject=Statement {nummer}", "names {nummer}"},
      {"mail-time-limit=0", "from 1 to 600"},
  };
  for (const auto& c : refused) {
    LocalSettings trial;
    const Outcome set = setLocalAssignment(trial, c.line);
    EXPECT_FALSE(set.ok()) << c.line;
    EXPECT_NE(set.message.find(c.message), std::string::npos) << c.line << ": " << set.message;
    EXPECT_EQ(set.message.find("secret"), std::string::npos);
  }
}

// What an operator gives is checked beyond its text: the password file is looked at (in the
// installation's folder when the path is relative), and a subject cannot ask for a second line.
// A line read back from DRAV.CFG is spared those, so a file that changed since stays readable.
TEST(MailSettings, WhatAnOperatorGivesIsCheckedBeyondItsText) {
  test::TempFolder folder;
  PosixFileSystem fs;
  ASSERT_TRUE(fs.makeFolders("shop"));
  for (const auto& [name, mode] : {std::pair{"shop/own.pw", 0600}, std::pair{"shop/open.pw", 0640}}) {
    ASSERT_TRUE(replaceFile(fs, name, "hunter2\n"));
    ASSERT_EQ(::chmod(name, static_cast<mode_t>(mode)), 0);
  }
  LocalSettings settings;
  EXPECT_TRUE(giveLocalAssignment(settings, "mail-password-file=own.pw", "shop").ok());
  EXPECT_EQ(settings.mail.passwordFile, "own.pw");
  EXPECT_TRUE(giveLocalAssignment(settings, "mail-password-file=", "shop").ok());  // none
  const struct {
    std::string line, message;
  } refused[] = {
      {"mail-password-file=open.pw",
       "the mail-password-file open.pw may be read by others than its owner (mode 0640)"},
      {"mail-password-file=own.pw", "cannot be read"},  // not in the folder the tool stands in
      {"mail-subject=Statement {number}\\nBcc: all@example.com", "the subject is one line"},
      {"mail-port=x", "is not a port number"},  // and every check of the text
  };
  for (const auto& c : refused) {
    LocalSettings trial = settings;
    const Outcome given =
        giveLocalAssignment(trial, c.line, c.line.find("own.pw") != std::string::npos ? "" : "shop");
    EXPECT_FALSE(given.ok()) << c.line;
    EXPECT_NE(given.message.find(c.message), std::string::npos) << c.line << ": " << given.message;
    EXPECT_EQ(given.message.find("hunter2"), std::string::npos);
    EXPECT_EQ(encodeLocalSettings(trial), encodeLocalSettings(settings)) << c.line;
  }
  const LocalSettings read =
      decodeLocalSettings({"mail-password-file=open.pw", "mail-subject=A\\nB"});
  EXPECT_EQ(read.mail.passwordFile, "open.pw");
  EXPECT_EQ(read.mail.subject, "A\\nB");
}

// A file system that counts the units of work begun and committed on it.
class CountingUnits : public PosixFileSystem {
 public:
  bool beginUnit(const std::string& runName) override {
    names.push_back(runName);
    return true;
  }
  bool commitUnit() override {
    ++committed;
    return true;
  }
  std::vector<std::string> names;
  int committed = 0;
};

TEST(MailStoreFile, AddressesAndTheLogAreKeptInTheHistoryAcrossOpenings) {
  test::TempFolder folder;
  CountingUnits disk;
  std::string problem;
  {
    auto store = openMailStore(disk, "", problem);
    ASSERT_TRUE(store) << problem;
    EXPECT_TRUE(store->recipients().empty());  // no history yet: an empty book, not a fault
    EXPECT_TRUE(store->problem().empty()) << store->problem();
    EXPECT_FALSE(disk.exists(kHistoryFileName));  // reading makes no store
    ASSERT_TRUE(store->put({{"AB12", StatementDelivery::Both, {"a@example.com", "b@example.com"}},
                            {"CD34", StatementDelivery::Paper, {}}}))
        << store->problem();
    const long long id = store->begin("AB12", 101, "a@example.com", "1996-07-04");
    ASSERT_NE(id, 0) << store->problem();
    ASSERT_TRUE(store->end(id, SendState::Sent, "1996-07-04", "250 OK"));
    // Put again: the account's entry is replaced, not added to.
    ASSERT_TRUE(store->put({{"AB12", StatementDelivery::Email, {"c@example.com"}}}));
  }
  // One unit per change, each committed: the book twice, the log entry before and after.
  EXPECT_EQ(disk.names,
            (std::vector<std::string>{"mail addresses", "mail log", "mail log", "mail addresses"}));
  EXPECT_EQ(disk.committed, 4);
  EXPECT_TRUE(disk.exists(kHistoryFileName));
  EXPECT_FALSE(disk.exists("MAIL.DB"));

  // A run that keeps history afterwards finds the store sound and keeps the mail tables.
  {
    HistoryRun run(disk, "", "posting", {});
    ASSERT_TRUE(run.ready()) << run.problem();
    run.balances("period", Date{1996, 7, 31}, std::string(400, ' '));
    ASSERT_TRUE(run.finish()) << run.problem();
  }
  EXPECT_EQ(historyProblem(disk, ""), "");

  auto store = openMailStore(disk, "", problem);
  ASSERT_TRUE(store) << problem;
  const std::vector<MailRecipient> all = store->recipients();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].delivery, StatementDelivery::Email);
  EXPECT_EQ(all[0].addresses, std::vector<std::string>{"c@example.com"});
  EXPECT_EQ(all[1].account, "CD34");
  const auto latest = store->latest("AB12", 101, "a@example.com");
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->state, SendState::Sent);
  EXPECT_EQ(latest->answer, "250 OK");
  EXPECT_FALSE(store->latest("AB12", 102, "a@example.com"));
}

TEST(MailStoreFile, AHistoryThatIsNoStoreIsRefusedWithItsName) {
  test::TempFolder folder;
  PosixFileSystem disk;
  ASSERT_TRUE(replaceFile(disk, kHistoryFileName, std::string(4096, 'x')));
  std::string problem;
  EXPECT_FALSE(openMailStore(disk, "", problem));
  EXPECT_NE(problem.find(kHistoryFileName), std::string::npos) << problem;
}

// A change whose unit cannot begin writes nothing and says so.
TEST(MailStoreFile, AChangeWithoutItsUnitWritesNothing) {
  struct NoUnits : PosixFileSystem {
    bool beginUnit(const std::string&) override { return false; }
  };
  test::TempFolder folder;
  NoUnits disk;
  std::string problem;
  auto store = openMailStore(disk, "", problem);
  ASSERT_TRUE(store) << problem;
  EXPECT_EQ(store->begin("AB12", 101, "a@example.com", "1996-07-04"), 0);
  EXPECT_NE(store->problem().find("unit of work"), std::string::npos) << store->problem();
  EXPECT_FALSE(disk.exists(kHistoryFileName));
}

}  // namespace
}  // namespace drav
