#pragma once
// The way out for statements by e-mail: one message handed to a mail server or a local mail
// program, and what came back. The real transports (common/program/mail_way_out.h, over
// common/platform/real/mail_smtp.h) build the MIME message with a mail library and send it over
// SMTP or through sendmail; MemoryMailTransport keeps the messages for the tests.
#include <set>
#include <string>
#include <vector>

namespace drav {

struct MailAttachment {
  std::string fileName;  // "AB12-101.pdf"
  std::string contentType = "application/pdf";
  std::string bytes;
};

// Every text is UTF-8; the addresses were checked for form (mail_address) before.
struct MailMessage {
  std::string from;
  std::string to;
  std::string subject;  // one line
  std::string body;
  MailAttachment attachment;
};

struct MailDelivery {
  enum class Outcome {
    Accepted,     // the server (or the mail program) took the message
    Refused,      // the server said no to this message; the next may go
    Unreachable,  // the way out does not work (no server, no login, no program): stop trying
    Uncertain,    // handed over whole, but no answer came in time: it may have gone
  };
  Outcome outcome = Outcome::Unreachable;
  std::string answer;  // the server's last answer, or what went wrong
};

// A mail server to submit to, as the real SMTP transport needs it.
struct SmtpServer {
  enum class Security { StartTls, Tls, None };
  std::string host;
  int port = 587;
  Security security = Security::StartTls;
  std::string user;      // "" logs in not at all
  std::string password;  // kept in memory only
  int timeLimit = 30;    // seconds the server may take to answer
};

class MailTransport {
 public:
  virtual ~MailTransport() = default;
  virtual MailDelivery send(const MailMessage& message) = 0;
};

// Keeps what it is given; refuses the addresses in `refused`; reaches nothing while `down`.
class MemoryMailTransport : public MailTransport {
 public:
  MailDelivery send(const MailMessage& message) override {
    if (down) return {MailDelivery::Outcome::Unreachable, "connection refused"};
    if (refused.count(message.to)) return {MailDelivery::Outcome::Refused, "550 no such user"};
    messages.push_back(message);
    return {MailDelivery::Outcome::Accepted, "250 OK"};
  }

  std::vector<MailMessage> messages;
  std::set<std::string> refused;
  bool down = false;
};

}  // namespace drav
