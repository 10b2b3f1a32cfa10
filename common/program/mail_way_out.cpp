/*
 * Turns the mail settings into a transport, and a printed statement into the bytes of a PDF.
 * openMailTransport checks the sender for both ways, then returns either the local mail program or
 * an SMTP transport; a setting it turns down gives null and a problem text. The local program runs
 * through CommandPrinter, so its problem texts are reworded for mail. statementPdf sends the
 * printed bytes through a page splitter into a PDF document and saves that to a string.
 */
#include "common/program/mail_way_out.h"

#include <chrono>

#include "common/data/mail_address.h"
#include "common/data/printed_pages.h"
#include "common/platform/real/mail_message.h"
#include "common/platform/real/mail_password.h"
#include "common/platform/real/mail_smtp.h"
#include "common/program/pdf_document.h"
#include "common/program/routed_printer.h"

namespace drav {
namespace {

using Outcome = MailDelivery::Outcome;

// A local mail program fed each message on its standard input, as the printer command is fed a
// job: delivered when it read all of it and ended with status 0.
class SendmailTransport final : public MailTransport {
 public:
  SendmailTransport(std::vector<std::string> command, int timeLimit)
      : command_(std::move(command)), timeLimit_(timeLimit) {}

  MailDelivery send(const MailMessage& message) override {
    CommandPrinter program(command_, std::chrono::seconds(timeLimit_));
    // When the job cannot begin, nothing has been written to the program, hence Unreachable; a
    // problem found after the message was written counts as Refused.
    if (!program.beginJob()) return {Outcome::Unreachable, mailProblem(program.problem())};
    program.write(mimeMessage(message, LineEnds::Unix));
    program.endJob();
    // Read only after endJob, so that a problem met while writing or ending the job is seen too.
    if (program.problem().empty()) return {Outcome::Accepted, command_[0] + " took the message"};
    return {Outcome::Refused, mailProblem(program.problem())};
  }

 private:
  // Swaps the opening words: "the printer command X" becomes "the mail program X". A text that
  // starts otherwise is passed on as it is.
  static std::string mailProblem(const std::string& printerProblem) {
    const std::string word = "the printer command ";
    return printerProblem.starts_with(word)
               ? "the mail program " + printerProblem.substr(word.size())
               : printerProblem;
  }
  std::vector<std::string> command_;
  int timeLimit_;
};

// Returns what is wrong, or an empty text. Without a user no password is read and `password` stays
// as it was.
std::string readPassword(const MailSettings& settings, std::string& password) {
  if (settings.user.empty()) return "";
  // Two sources are turned down rather than ranked, so no password is taken from a setting the
  // operator had forgotten.
  if (!settings.passwordCommand.empty() && !settings.passwordFile.empty())
    return "both mail-password-command and mail-password-file are set; keep one";
  PasswordRead read;
  if (!settings.passwordCommand.empty()) {
    std::vector<std::string> words;
    splitCommandWords(settings.passwordCommand, words);
    read = passwordFromCommand(words, settings.timeLimit);
  } else if (!settings.passwordFile.empty()) {
    read = passwordFromFile(settings.passwordFile);
  } else {
    return "mail-user is set but no password: set mail-password-command or mail-password-file";
  }
  password = read.password;
  return read.problem;
}

}  // namespace

std::unique_ptr<MailTransport> openMailTransport(const MailSettings& settings,
                                                 std::string& problem) {
  if (settings.from.empty()) {
    problem = "no sender is set: dravctl set mail-from=ADDRESS";
    return nullptr;
  }
  if (settings.way == MailWay::Sendmail) {
    std::vector<std::string> words;
    splitCommandWords(settings.sendmail, words);
    return std::make_unique<SendmailTransport>(words, settings.timeLimit);
  }
  if (settings.server.empty()) {
    problem = "no mail server is set: dravctl set mail-server=HOST";
    return nullptr;
  }
  // Tested before the password is read, so a connection that is turned down never runs the
  // password command.
  if (settings.security == MailSecurity::None && !isLoopbackHost(settings.server)) {
    problem = "mail-security=none sends statements unencrypted; it is allowed only to a server on "
              "this machine, not " + settings.server + " (set mail-security=starttls or tls)";
    return nullptr;
  }
  std::string password;
  // The assignment also empties a text left in `problem` by an earlier call when the password was
  // read well.
  if (problem = readPassword(settings, password); !problem.empty()) return nullptr;
  SmtpServer server;
  server.host = settings.server;
  server.port = settings.portInUse();
  server.security = settings.security == MailSecurity::Tls    ? SmtpServer::Security::Tls
                    : settings.security == MailSecurity::None ? SmtpServer::Security::None
                                                              : SmtpServer::Security::StartTls;
  server.user = settings.user;
  server.password = std::move(password);
  server.timeLimit = settings.timeLimit;
  return openSmtpTransport(server);
}

bool statementPdf(std::string_view printed, int formLength, Paper paper, std::string& pdf,
                  std::string& problem) {
  PdfPages document(paper);
  // The result of add can be ignored: after a failure the document takes no more pages, and saveTo
  // returns false with the problem kept.
  PageSplitter pages(formLength, [&](PrintedPage&& page) { document.add(page); });
  pages.feed(printed);
  pages.finish();
  const bool made = document.saveTo(pdf);
  problem = document.problem();
  return made;
}

}  // namespace drav
