// dravctl mail send against a real mail server on the loopback address (aiosmtpd, started and
// stopped by each test): the statements a billing run wrote reach their addresses with their
// PDFs, a refused recipient fails alone and is sent by the next run, a server that is down or
// silent fails with a clear message and nothing logged as sent, and a run killed in the middle
// leaves a log that says exactly what the server took.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

#include "common/data/bill_disk_file.h"
#include "common/data/local_settings.h"
#include "common/data/mail_store.h"
#include "tests/receivables/billing_fixture.h"
#include "tools/dravctl.h"
#include "utility/utility.h"

extern char** environ;

namespace drav::ctl {
namespace {

namespace fsys = std::filesystem;
using test::posted;

const std::string kServerScript =
    (fsys::path(__FILE__).parent_path().parent_path() / "support" / "mail_server.py").string();

std::string output(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  ::pclose(pipe);
  return text;
}

// The words of each line of a text that holds any, one line each: how a reader sees a page.
std::string words(std::string_view text) {
  std::string shown, line;
  auto end = [&] {
    std::istringstream in(line);
    std::string word, joined;
    while (in >> word) joined += (joined.empty() ? "" : " ") + word;
    if (!joined.empty()) shown += joined + "\n";
    line.clear();
  };
  for (char c : text) {
    if (c == '\n' || c == '\f')
      end();
    else if (c != '\r')
      line += c;
  }
  end();
  return shown;
}

// The test server in its own process, stopped on leaving.
class MailServer {
 public:
  explicit MailServer(std::vector<std::string> options = {}) {
    fsys::remove_all(folder_);
    fsys::create_directories(folder_);
    std::vector<std::string> args = {"/usr/bin/python3", kServerScript, folder_};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!fsys::exists(folder_ + "/port") && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    port_ = test::fileBytes(folder_ + "/port");
    EXPECT_FALSE(port_.empty()) << "the test mail server did not start";
  }
  ~MailServer() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::string& port() const { return port_; }
  // The messages taken so far, in order.
  std::vector<std::string> messages() const {
    std::vector<std::string> files;
    for (int n = 1; fsys::exists(folder_ + "/" + std::to_string(n) + ".eml"); ++n)
      files.push_back(folder_ + "/" + std::to_string(n) + ".eml");
    return files;
  }
  bool dataStarted() const { return fsys::exists(folder_ + "/data-started"); }

 private:
  std::string folder_ = "server";
  pid_t pid_ = -1;
  std::string port_;
};

// A message read back by Python's mail parser.
struct ReadMessage {
  std::string envelopeTo, to, subject, headers, fileName, contentType, body, pdfText;
};
ReadMessage readBack(const std::string& file) {
  const std::string lines = output("/usr/bin/python3 " + kServerScript + " --read " + file + " got.pdf");
  std::istringstream in(lines);
  ReadMessage m;
  for (std::string* field : {&m.envelopeTo, &m.to, &m.subject, &m.headers, &m.fileName,
                             &m.contentType, &m.body})
    std::getline(in, *field);
  m.pdfText = output("pdftotext -layout got.pdf - 2>&1");
  return m;
}

// Three accounts billed to disk in one run, with the addresses of two in the address book.
class MailSend : public test::BillingFixture {
 protected:
  void SetUp() override {
    accounts = {ann(), test::account("CD34", "CARL DAVIS"), test::account("EF56", "EVE FOX")};
    transactions = {posted("AB12", "960702", "HARDWARE", 25.00, 9),
                    posted("CD34", "960701", "PARTS", 3.00, 9),
                    posted("EF56", "960701", "NAILS", 7.50, 9)};
    const receivables::BillingPassResult billed = bill();
    ASSERT_EQ(billed.statements, 3);
    statements = billDiskStatements(test::fileBytes("MAY.BLL")).statements;
    ASSERT_EQ(statements.size(), 3u);
    writeCsv("id,delivery,addresses\r\nAB12,email,ann@example.com\r\n"
             "CD34,both,carl@example.com\r\nEF56,paper,\r\n");
    ASSERT_EQ(runApart({"mail", "addresses", "import", "book.csv"}), 0) << err.str();
  }

  void writeCsv(const std::string& text) {
    ASSERT_TRUE(replaceFile(disk, "book.csv", text));
  }
  void setUp(const std::string& port, int timeLimit = 10) {
    LocalSettings local;
    for (const std::string& line : std::vector<std::string>{"mail-server=127.0.0.1", "mail-port=" + port, "mail-security=none",
          "mail-from=accounts@acme.example", "mail-time-limit=" + std::to_string(timeLimit)})
      ASSERT_TRUE(setLocalAssignment(local, line).ok()) << line;
    ASSERT_TRUE(saveLocalSettings(disk, local));
  }
  int run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return runDravctl(args, out, err, Date{1996, 7, 4});
  }
  // A run in a process of its own: the installation lock it takes ends with it, as a
  // dravctl run's does (this process would otherwise hold it against a child).
  int runApart(const std::vector<std::string>& args) {
    err.str("");
    const pid_t child = ::fork();
    if (child == 0) {
      std::ostringstream ignored, problems;
      const int code = runDravctl(args, ignored, problems, Date{1996, 7, 4});
      PosixFileSystem files;
      replaceFile(files, "apart.err", problems.str());
      ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string told;
    if (readWholeFile(disk, "apart.err", told)) err << told;
    removeIfPresent(disk, "apart.err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::vector<SendingEntry> log() {
    std::string problem;
    auto store = openMailStore(disk, "", problem);
    return store ? store->entries() : std::vector<SendingEntry>{};
  }
  int sentInLog() {
    int n = 0;
    for (const SendingEntry& e : log()) n += e.state == SendState::Sent;
    return n;
  }

  PosixFileSystem disk;
  std::vector<std::string> statements;  // as billing wrote them to disk: Ann's, Carl's, Eve's
  std::ostringstream out, err;
};

TEST_F(MailSend, EachAccountThatTakesEmailGetsItsStatementAsPdfOnceOnly) {
  MailServer server;
  setUp(server.port());
  ASSERT_EQ(run({"mail", "send", "MAY.BLL"}), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("sent 2, failed 0, skipped 1"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("[1/2] AB12 statement 101 to ann@example.com"), std::string::npos);
  // Eve takes paper, Carl both: both are listed for printing.
  EXPECT_NE(out.str().find("for printing:\n  CD34"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  EF56 "), std::string::npos);

  const std::vector<std::string> got = server.messages();
  ASSERT_EQ(got.size(), 2u);
  const struct {
    std::string to, subject, file;
    std::size_t statement;
  } expected[] = {{"ann@example.com", "Statement 101 for ANN BROWN", "AB12-101.pdf", 0},
                  {"carl@example.com", "Statement 102 for CARL DAVIS", "CD34-102.pdf", 1}};
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(expected[i].to);
    const ReadMessage m = readBack(got[i]);
    EXPECT_EQ(m.envelopeTo, expected[i].to);
    EXPECT_EQ(m.to, expected[i].to);
    EXPECT_EQ(m.subject, expected[i].subject);
    EXPECT_EQ(m.fileName, expected[i].file);
    EXPECT_EQ(m.contentType, "application/pdf");
    EXPECT_NE(m.body.find("Amount now due: $"), std::string::npos) << m.body;
    EXPECT_EQ(words(m.pdfText), words(statements[expected[i].statement]));
  }
  ASSERT_EQ(sentInLog(), 2);

  // The second run sends nothing; --resend sends again.
  ASSERT_EQ(run({"mail", "send", "MAY.BLL"}), 0) << err.str();
  EXPECT_NE(out.str().find("sending 0 messages"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("sent before, not sent again"), std::string::npos);
  EXPECT_EQ(server.messages().size(), 2u);
  ASSERT_EQ(run({"mail", "send", "MAY.BLL", "--resend", "--only", "AB12"}), 0) << err.str();
  EXPECT_EQ(server.messages().size(), 3u);
}

// The utility's Send Statements sends as dravctl mail send does, into the same sending log, with
// the plan before and the counts at the end.
TEST_F(MailSend, TheUtilitySendsTheStatementsOfTheBillDiskFileNamed) {
  MailServer server;
  setUp(server.port());
  h.type("8" ENTER "3" ENTER "MAY.BLL" ENTER "Y" ENTER);
  ASSERT_TRUE(h.waitsForKey(utility::run));
  EXPECT_EQ(h.text(7, 9, 29), "Messages to send:           2");
  EXPECT_EQ(h.text(10, 9, 29), "For printing:               2");
  EXPECT_NE(h.row(15).find("Sent 2, failed 0, skipped 1"), std::string::npos) << h.row(15);
  EXPECT_NE(h.row(23).find("Key to CONTINUE"), std::string::npos) << h.row(23);
  ASSERT_EQ(server.messages().size(), 2u);
  EXPECT_EQ(sentInLog(), 2);
  EXPECT_NE(log()[0].when.find(' '), std::string::npos) << log()[0].when;  // the time of day too

  // What the utility sent, dravctl does not send again.
  ASSERT_EQ(run({"mail", "send", "MAY.BLL"}), 0) << err.str();
  EXPECT_NE(out.str().find("sending 0 messages"), std::string::npos) << out.str();
  EXPECT_EQ(server.messages().size(), 2u);
}

// Both keep the time of day of the clock they are given in the log, in the one format.
TEST_F(MailSend, DravctlAndTheUtilityLogTheTimeOfDayOfTheClock) {
  MailServer server;
  setUp(server.port());
  h.clock.set({1996, 7, 4});
  h.clock.setTime({14, 5, 9});
  out.str("");
  ASSERT_EQ(runDravctl({"mail", "send", "MAY.BLL", "--only", "AB12"}, out, err, h.clock), 0)
      << out.str() << err.str();
  h.clock.setTime({16, 0, 30});
  h.type("8" ENTER "3" ENTER "MAY.BLL" ENTER "Y" ENTER);
  ASSERT_TRUE(h.waitsForKey(utility::run));
  const std::vector<SendingEntry> entries = log();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].account, "AB12");
  EXPECT_EQ(entries[0].when, "1996-07-04 14:05:09");
  EXPECT_EQ(entries[1].account, "CD34");
  EXPECT_EQ(entries[1].when, "1996-07-04 16:00:30");
}

// A name that is no bill disk file is told, and nothing is sent.
TEST_F(MailSend, TheUtilityRefusesWhatIsNoBillDiskFile) {
  MailServer server;
  setUp(server.port());
  h.type("8" ENTER "3" ENTER "CUSTOMER.MAS" ENTER);
  ASSERT_TRUE(h.waitsForKey(utility::run));
  EXPECT_NE(h.row(1).find("CUSTOMER.MAS is not a bill disk file"), std::string::npos) << h.row(1);
  EXPECT_TRUE(server.messages().empty());
}

TEST_F(MailSend, DryRunTellsWhoWouldGetWhatAndSendsNothing) {
  MailServer server;
  setUp(server.port());
  writeCsv("id,delivery,addresses\r\nAB12,email,ann@example.com; ann2@example.com\r\n");
  ASSERT_EQ(run({"mail", "addresses", "import", "book.csv"}), 0) << err.str();
  ASSERT_EQ(run({"mail", "send", "MAY.BLL", "--dry-run"}), 0) << err.str();
  EXPECT_NE(out.str().find("would send 3 messages"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  AB12          statement 101  $"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("to ann2@example.com"), std::string::npos);
  EXPECT_EQ(server.messages().size(), 0u);
  EXPECT_TRUE(log().empty());
}

TEST_F(MailSend, ARefusedRecipientFailsAloneAndTheRerunSendsOnlyIt) {
  {
    MailServer server({"--refuse", "carl@example.com"});
    setUp(server.port());
    EXPECT_EQ(run({"mail", "send", "MAY.BLL"}), 1);
    EXPECT_NE(out.str().find("sent 1, failed 1"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("failed: CD34 statement 102 to carl@example.com: 550"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(server.messages().size(), 1u);
    EXPECT_EQ(sentInLog(), 1);
  }
  MailServer server;
  setUp(server.port());
  ASSERT_EQ(run({"mail", "send", "MAY.BLL"}), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("sent 1, failed 0"), std::string::npos) << out.str();
  ASSERT_EQ(server.messages().size(), 1u);
  EXPECT_EQ(readBack(server.messages()[0]).to, "carl@example.com");
}

TEST_F(MailSend, AServerThatIsDownOrSilentFailsClearlyAndNothingIsLoggedAsSent) {
  {
    MailServer silent({"--silent"});
    setUp(silent.port(), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run({"mail", "send", "MAY.BLL"}), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    EXPECT_NE(err.str().find("gave no answer within 1 second"), std::string::npos) << err.str();
    EXPECT_NE(out.str().find("not tried 1"), std::string::npos) << out.str();
  }
  // The silent server's port, now closed: nothing listens there.
  EXPECT_EQ(run({"mail", "send", "MAY.BLL"}), 1);
  EXPECT_NE(err.str().find("sending stopped: the mail server at 127.0.0.1:"), std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("cannot be reached"), std::string::npos) << err.str();
  EXPECT_EQ(sentInLog(), 0);
}

TEST_F(MailSend, ARunKilledInTheMiddleLeavesALogOfExactlyWhatTheServerTook) {
  writeCsv("id,delivery,addresses\r\nEF56,email,eve@example.com\r\n");
  ASSERT_EQ(runApart({"mail", "addresses", "import", "book.csv"}), 0) << err.str();
  {
    // The first message is taken at once; the second's end waits, and the run is killed there.
    MailServer server({"--slow-data", "30", "--slow-from", "2"});
    setUp(server.port());
    const pid_t child = ::fork();
    if (child == 0) {
      std::ostringstream ignored;
      ::_exit(runDravctl({"mail", "send", "MAY.BLL"}, ignored, ignored, Date{1996, 7, 4}));
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!server.dataStarted() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(server.dataStarted());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(server.messages().size(), 1u);
  }
  // Ann's was taken; Carl's was handed over and no answer came: held as such, never sent twice
  // unasked; Eve's was not tried.
  const std::vector<SendingEntry> entries = log();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].account, "AB12");
  EXPECT_EQ(entries[0].state, SendState::Sent);
  EXPECT_EQ(entries[1].account, "CD34");
  EXPECT_EQ(entries[1].state, SendState::Sending);

  MailServer server;
  setUp(server.port());
  ASSERT_EQ(run({"mail", "send", "MAY.BLL"}), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("handed to the server before without its answer"), std::string::npos);
  ASSERT_EQ(server.messages().size(), 1u);
  EXPECT_EQ(readBack(server.messages()[0]).to, "eve@example.com");
}

TEST_F(MailSend, WhatIsNoBillDiskFileIsRefusedAndNothingSent) {
  MailServer server;
  setUp(server.port());
  ASSERT_TRUE(replaceFile(disk, "JUNK.BLL", "no statements here\r\n"));
  ASSERT_TRUE(replaceFile(disk, "JUNK.REG", ""));
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"mail", "send", "LPT1"}, "LPT1 is not a bill disk file"},
      {{"mail", "send", "JUNK.BLL"}, "JUNK.BLL holds no statements"},
      {{"mail", "send", "NONE.BLL"}, "NONE.BLL"},
      {{"mail", "send", "MAY.BLL", "--only", "ZZ99"}, "--only names ZZ99, no account on file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[2]);
    EXPECT_EQ(run(c.args), 1);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
  EXPECT_EQ(server.messages().size(), 0u);
  EXPECT_TRUE(log().empty());
}

TEST_F(MailSend, TheAddressCsvIsTakenWholeOrNotAtAll) {
  const struct {
    std::string csv, message;
  } cases[] = {
      {"id,delivery,addresses\r\nAB12,email,ann@example.com\r\nZZ99,email,z@example.com\r\n",
       "book.csv: row 3, column 1: id: no account ZZ99 in CUSTOMER.MAS"},
      {"id,delivery,addresses\r\nAB12,email,ann@example\r\n",
       "book.csv: row 2, column 3: addresses: \"ann@example\" has a domain without a dot"},
      {"id,delivery,addresses\r\nAB12,email,\"ann@example.com\r\nBcc: x@example.com\"\r\n",
       "row 2, column 3: addresses: \"ann@example.com\r\nBcc: x@example.com\" holds a line break"},
      {"id,delivery,addresses\r\nAB12,email,ann:x@example.com\r\n",
       "row 2, column 3: addresses: \"ann:x@example.com\" holds ':'"},
      {"id,delivery,addresses\r\nAB12,fax,ann@example.com\r\n",
       "row 2, column 2: delivery: \"fax\" is not email, paper or both"},
      {"id,delivery,addresses\r\nCD34,email,\r\n", "row 2, column 3: addresses: statements by email need an address"},
      {"id,delivery,addresses\r\nAB12,email,a@example.com\r\nab12,paper,\r\n",
       "row 3, column 1: id: AB12 stands on an earlier row too"},
      {"account,addresses\r\n", "book.csv: row 1, the first row must name the columns id,delivery,addresses"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.csv);
    writeCsv(c.csv);
    EXPECT_EQ(run({"mail", "addresses", "import", "book.csv"}), 1);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("nothing was imported"), std::string::npos);
  }
  // The book is as the fixture's import left it, and export gives back what import reads.
  ASSERT_EQ(run({"mail", "addresses", "export"}), 0) << err.str();
  EXPECT_EQ(out.str(), "id,delivery,addresses\r\nAB12,email,ann@example.com\r\n"
                       "CD34,both,carl@example.com\r\nEF56,paper,\r\n");
  ASSERT_EQ(run({"mail", "addresses", "--json"}), 0) << err.str();
  EXPECT_NE(out.str().find(R"({"id": "AB12", "name": "ANN BROWN", "delivery": "email", "addresses": ["ann@example.com"]})"),
            std::string::npos)
      << out.str();
}

}  // namespace
}  // namespace drav::ctl
