// What an address must look like before it is kept or sent to, the mail settings of DRAV.CFG,
// and the texts filled in for a statement: nothing that could break a header line gets through.
#include <gtest/gtest.h>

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

TEST(MailStoreFile, AddressesAndTheLogAreKeptAcrossOpenings) {
  test::TempFolder folder;
  std::string problem;
  {
    auto store = openMailStore(kMailStoreFileName, problem);
    ASSERT_TRUE(store) << problem;
    ASSERT_TRUE(store->put({{"AB12", StatementDelivery::Both, {"a@example.com", "b@example.com"}},
                            {"CD34", StatementDelivery::Paper, {}}}));
    const long long id = store->begin("AB12", 101, "a@example.com", "1996-07-04");
    ASSERT_NE(id, 0);
    ASSERT_TRUE(store->end(id, SendState::Sent, "1996-07-04", "250 OK"));
    // Put again: the account's entry is replaced, not added to.
    ASSERT_TRUE(store->put({{"AB12", StatementDelivery::Email, {"c@example.com"}}}));
  }
  auto store = openMailStore(kMailStoreFileName, problem);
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

  // A file that is no store is refused with its name.
  ASSERT_TRUE(replaceFile(*std::make_unique<PosixFileSystem>(), "NOT.DB", std::string(4096, 'x')));
  EXPECT_FALSE(openMailStore("NOT.DB", problem));
  EXPECT_NE(problem.find("NOT.DB"), std::string::npos) << problem;
}

}  // namespace
}  // namespace drav
