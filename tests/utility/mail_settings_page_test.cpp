// Option 8's Mail Settings page: every mail setting changed on numbered items, each value checked
// as dravctl set checks it (the same refusals, word for word), DRAV.CFG written whole on S and
// left byte for byte on ESC, ABORT or a failed write, and the password never asked or shown.
#include <sys/stat.h>

#include <sstream>

#include "common/data/local_settings.h"
#include "tests/utility/utility_fixture.h"
#include "tools/dravctl.h"

namespace drav::test {
namespace {

// A DRAV.CFG another run wrote, with a line this one does not know: kept as it is unless saved.
const std::string kSettingsFile =
    "printer=pdf:a4\r\nsnapshots=5\r\nmail-server=old.example.com\r\nmail-colour=blue\r\n";

class MailSettingsPage : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    h.fixture.raw("DRAV.CFG", kSettingsFile);
  }
  // A run from the menu into the page and on with `keys`; true when it waits for more.
  bool pageAfter(const std::string& keys) {
    h.typeText("8" ENTER "2" ENTER + keys);
    return waits();
  }
  LocalSettings saved() {
    PosixFileSystem disk;
    return loadLocalSettings(disk, "DRAV.CFG");
  }
  // The message line's text over its two rows, without the key prompt.
  std::string told() const {
    std::string text = message();
    const std::string second = trim(h.row(2));
    if (second != "MAIL SETTINGS") text += " " + second;
    const std::size_t end = text.find(" ... Key to CONTINUE");
    return end == std::string::npos ? text : text.substr(0, end);
  }
  // dravctl on this installation; its error's text without "dravctl: " and the advice after it.
  int dravctl(const std::vector<std::string>& args, std::string* problem = nullptr) {
    std::ostringstream out, err;
    const int status = ctl::runDravctl(args, out, err, Date{1996, 7, 4});
    if (problem) {
      const std::string text = err.str();
      *problem = text.substr(text.find(": ") + 2, text.find('\n') - text.find(": ") - 2);
    }
    shown = out.str();
    return status;
  }
  void secretFile(const std::string& path, mode_t mode) {
    h.fixture.raw(path, "hunter2\n");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  }
  std::string shown;  // what the last dravctl printed
};

TEST_F(MailSettingsPage, EveryMailSettingIsANumberedItemWithTheValueHeld) {
  ASSERT_TRUE(pageAfter(""));
  EXPECT_EQ(h.text(2, 34, 13), "MAIL SETTINGS");
  const struct {
    int row, col;
    std::string label, value;
  } items[] = {
      {5, 10, "1. Sent By:", "smtp"},
      {6, 10, "2. Sendmail Program:", "/usr/sbin/sendmail -i -t"},
      {7, 10, "3. Mail Server:", "old.example.com"},
      {8, 10, "4. Server Port:", "0 (the standard 587)"},
      {9, 10, "5. Security:", "starttls"},
      {10, 10, "6. Login Name:", ""},
      {11, 10, "7. Password Command:", ""},
      {12, 10, "8. Password File:", ""},
      {13, 10, "9. Answer Time Limit:", "30"},
      {14, 9, "10. Sender's Address:", ""},
      {15, 9, "11. Subject:", "Statement {number} for {name}"},
      // Cut to the row, as much as it holds and "..." to say it goes on.
      {16, 9, "12. Message Text:", MailSettings().body.substr(0, 36) + "..."},
  };
  for (const auto& item : items) {
    EXPECT_EQ(h.text(item.row, item.col, static_cast<int>(item.label.size())), item.label);
    std::string shownRow = item.value;  // the value's 39 columns, up to the frame
    shownRow.resize(39, ' ');
    EXPECT_EQ(h.text(item.row, 36, 39), shownRow) << item.label;
  }
  EXPECT_EQ(h.fg(7, 36), 15);  // values bright
  EXPECT_EQ(h.text(23, 13, 27), "Item to Change (0 = DONE): ");
  EXPECT_NE(h.picture().find("The password is never typed here"), std::string::npos);
}

TEST_F(MailSettingsPage, EachKindOfItemIsChangedAndSavedWhole) {
  secretFile("mail.pw", 0600);
  // Words in any case, numbers, a host, a login, a program, a file, an address, templates, and a
  // value emptied (the server) with a key that starts a fresh entry.
  ASSERT_TRUE(pageAfter("1" ENTER "SENDMAIL" ENTER "2" ENTER "/usr/lib/sendmail -t" ENTER
                        "4" ENTER "2525" ENTER "5" ENTER "tls" ENTER "6" ENTER "accounts" ENTER
                        "7" ENTER "pass show office/mail" ENTER "8" ENTER "mail.pw" ENTER
                        "9" ENTER "45" ENTER "10" ENTER "bills@acme.example" ENTER
                        "11" ENTER "Your statement {number}" ENTER
                        "12" ENTER "Dear {name},\\nplease find it attached." ENTER
                        "3" ENTER BACKSPACE ENTER "0" ENTER "S" ENTER));
  EXPECT_EQ(h.text(8, 27, 17), "E-MAIL STATEMENTS");  // back on the option's menu
  const LocalSettings now = saved();
  const MailSettings& mail = now.mail;
  EXPECT_EQ(mail.way, MailWay::Sendmail);
  EXPECT_EQ(mail.sendmail, "/usr/lib/sendmail -t");
  EXPECT_EQ(mail.server, "");
  EXPECT_EQ(mail.port, 2525);
  EXPECT_EQ(mail.security, MailSecurity::Tls);
  EXPECT_EQ(mail.user, "accounts");
  EXPECT_EQ(mail.passwordCommand, "pass show office/mail");
  EXPECT_EQ(mail.passwordFile, "mail.pw");
  EXPECT_EQ(mail.timeLimit, 45);
  EXPECT_EQ(mail.from, "bills@acme.example");
  EXPECT_EQ(mail.subject, "Your statement {number}");
  EXPECT_EQ(mail.body, "Dear {name},\\nplease find it attached.");
  // The settings the page does not show are kept; the password is nowhere in the file.
  EXPECT_EQ(now.printer, "pdf:a4");
  EXPECT_EQ(now.snapshotsKept, 5);
  EXPECT_EQ(fileBytes("DRAV.CFG").find("hunter2"), std::string::npos);
}

TEST_F(MailSettingsPage, TheValueTypedIsShownAndThePasswordNever) {
  secretFile("mail.pw", 0600);
  ASSERT_TRUE(pageAfter("8" ENTER "mail.pw" ENTER "4" ENTER "465" ENTER));
  EXPECT_EQ(h.text(12, 36, 8), "mail.pw ");
  EXPECT_EQ(h.text(8, 36, 4), "465 ");
  EXPECT_EQ(h.picture().find("hunter2"), std::string::npos);
}

TEST_F(MailSettingsPage, AValueDravctlRefusesIsRefusedInTheSameWordsAndAskedAgain) {
  secretFile("open.pw", 0644);
  const struct {
    int item;
    std::string setting, value;
    std::string why;  // a word of the reason the operator must read
  } cases[] = {
      {4, "mail-port", "abc", "port"},
      {4, "mail-port", "70000", "port"},
      {10, "mail-from", "ann@example", "dot"},
      {10, "mail-from", "Ann <ann@example.com>", "blank"},
      {10, "mail-from", "ann@example.com:bcc", "ann@example.com:bcc"},  // a colon: a header
      {11, "mail-subject", "Statement\\nBcc: all@example.com", "line"},
      {11, "mail-subject", "Statement {balance}", "{balance}"},
      {8, "mail-password-file", "open.pw", "others"},
      {8, "mail-password-file", "missing.pw", "cannot be read"},
      {8, "mail-password-file", ".", "plain file"},
      {5, "mail-security", "ssl", "starttls"},
      {1, "mail-way", "pigeon", "sendmail"},
      {9, "mail-time-limit", "0", "seconds"},
      {7, "mail-password-command", "\"pass show", "quote"},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_EQ(dravctl({"set", c.setting + "=" + c.value}, &problem), 2) << c.value;
    ASSERT_FALSE(problem.empty()) << c.value;
    ASSERT_TRUE(pageAfter(std::to_string(c.item) + ENTER + c.value + ENTER)) << c.value;
    const std::string screen = told();
    EXPECT_NE(screen.find(c.why), std::string::npos) << screen;
    // The same check gives the same reason; the screen puts its first letter in upper case.
    EXPECT_EQ(screen.substr(1), problem.substr(1)) << c.value;
    ASSERT_TRUE(pageAfter(std::to_string(c.item) + ENTER + c.value + ENTER "x"));
    const std::string again = "Item " + std::to_string(c.item) + ": type it again";
    EXPECT_EQ(h.text(23, 13, static_cast<int>(again.size())), again);
    EXPECT_EQ(fileBytes("DRAV.CFG"), kSettingsFile) << c.value;
  }
}

TEST_F(MailSettingsPage, EscapeOrAbortLeavesDravCfgByteForByte) {
  for (const std::string leave : {ESC, "0" ENTER "A" ENTER}) {
    ASSERT_TRUE(pageAfter("3" ENTER "new.example.com" ENTER "4" ENTER "25" ENTER + leave));
    EXPECT_EQ(h.text(8, 27, 17), "E-MAIL STATEMENTS");
    EXPECT_EQ(fileBytes("DRAV.CFG"), kSettingsFile);
  }
  // ESC in an entry puts the value back; nothing changed, nothing is asked or written.
  ASSERT_TRUE(pageAfter("3" ENTER "x" ESC));
  EXPECT_EQ(h.text(7, 36, 16), "old.example.com ");
  ASSERT_TRUE(pageAfter("3" ENTER "x" ESC "0" ENTER));
  EXPECT_EQ(h.text(8, 27, 17), "E-MAIL STATEMENTS");
  EXPECT_EQ(fileBytes("DRAV.CFG"), kSettingsFile);
}

TEST_F(MailSettingsPage, AFailedSaveSaysWhyAndLeavesDravCfgAsItWas) {
  const std::string keys = "3" ENTER "new.example.com" ENTER "0" ENTER "S" ENTER;
  const struct {
    FileError kind;
    bool atRename;
    std::string message;
  } cases[] = {
      {FileError::DiskFull, false, "The disk is full: DRAV.CFG cannot be written"},
      {FileError::Other, true, "DRAV.CFG cannot be written"},
  };
  for (const auto& c : cases) {
    h.files.failKind = c.kind;
    (c.atRename ? h.files.failRenameAt : h.files.failWriteAt) =
        (c.atRename ? h.files.renames : h.files.writes) + 1;
    ASSERT_TRUE(pageAfter(keys)) << c.message;
    EXPECT_EQ(message(), c.message + " ... Key to CONTINUE");
    EXPECT_EQ(fileBytes("DRAV.CFG"), kSettingsFile) << c.message;
    EXPECT_FALSE(fileExists("DRAV.CFG.new"));
    h.files.failWriteAt = h.files.failRenameAt = 0;
  }
  // Back at the items with the change still on the page, to save again or leave.
  h.files.failRenameAt = h.files.renames + 1;
  ASSERT_TRUE(pageAfter(keys + "x"));
  EXPECT_EQ(h.text(23, 13, 27), "Item to Change (0 = DONE): ");
  EXPECT_EQ(h.text(7, 36, 16), "new.example.com ");
}

TEST_F(MailSettingsPage, ALongValueIsOfferedWholeAndThePageDrawnAgainAfter) {
  const std::string body = "Dear {name},\\n\\nYour statement {number} of {date} is attached.\\n"
                           "Amount now due: {amount}.\\n";  // what a new installation says
  ASSERT_TRUE(pageAfter("12" ENTER));
  EXPECT_EQ(h.text(16, 36, 45) + h.text(17, 1, 80).substr(0, body.size() - 45), body);
  ASSERT_TRUE(pageAfter("12" ENTER ENTER));
  // The frame whole again, and nothing of the entry left outside it.
  EXPECT_EQ(h.text(17, 75, 1), h.text(18, 75, 1));
  EXPECT_EQ(h.text(17, 7, 1), h.text(18, 7, 1));
  EXPECT_EQ(h.text(17, 1, 6), std::string(6, ' '));
  EXPECT_EQ(h.text(16, 36, 39), body.substr(0, 36) + "...");
}

TEST_F(MailSettingsPage, ThePageAndDravctlSetReadWhatTheOtherWrote) {
  ASSERT_EQ(dravctl({"set", "mail-from=office@acme.example", "mail-port=587"}), 0);
  ASSERT_TRUE(pageAfter(""));
  EXPECT_EQ(h.text(14, 36, 21), "office@acme.example  ");
  EXPECT_EQ(h.text(8, 36, 4), "587 ");

  ASSERT_TRUE(pageAfter("3" ENTER "smtp.acme.example" ENTER "5" ENTER "none" ENTER "0" ENTER
                        "S" ENTER));
  ASSERT_EQ(dravctl({"show"}), 0);
  // dravctl show's lines: the name in 24 columns, then the value.
  auto line = [](std::string name, const std::string& value) {
    name.resize(24, ' ');
    return "\n  " + name + value;
  };
  EXPECT_NE(shown.find(line("mail-server", "\"smtp.acme.example\"")), std::string::npos) << shown;
  EXPECT_NE(shown.find(line("mail-security", "none")), std::string::npos) << shown;
  EXPECT_NE(shown.find(line("mail-from", "\"office@acme.example\"")), std::string::npos) << shown;
}

}  // namespace
}  // namespace drav::test
