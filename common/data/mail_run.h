#pragma once
// Sending a bill disk file's statements by e-mail, shared by dravctl mail send and the utility:
// the plan (who gets what, who was sent it before, who has no address, who gets paper), then
// one message per statement and address through the transport, each written in the sending log
// before it is handed over and again with the server's answer. A message the log holds as sent,
// or as handed over without an answer, is not sent again unless asked (resend).
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/data/local_settings.h"
#include "common/data/mail_statements.h"
#include "common/data/mail_store.h"
#include "common/platform/mail_transport.h"

namespace drav {

struct PlannedMessage {
  enum class Kind {
    Send,
    AlreadySent,  // the log holds it as sent
    Uncertain,    // the log holds it as handed over, without the server's answer
  };
  const MailStatement* statement = nullptr;
  std::string address;
  Kind kind = Kind::Send;
};

struct MailPlan {
  std::vector<PlannedMessage> messages;
  // Statements whose account takes e-mail but has no address, or is not in the address book.
  std::vector<const MailStatement*> withoutAddress;
  // Statements to print: the account takes paper (or both), or has no e-mail to go by.
  std::vector<const MailStatement*> forPrinting;
  int paperOnly = 0;  // statements of accounts that take paper alone
  int toSend() const;
};

// `only`, when not empty, names the accounts (squeezed IDs) whose statements are planned.
MailPlan planMailing(const std::vector<MailStatement>& statements, AddressBook& book,
                     SendingLog& log, const std::set<std::string>& only, bool resend);

struct MailFailure {
  std::string account;
  long long statement = 0;
  std::string address;
  std::string answer;
};

struct MailRunResult {
  int sent = 0, failed = 0, skipped = 0;
  int uncertain = 0;                  // handed over, no answer: logged as such
  int notTried = 0;                   // left when the run stopped
  std::vector<MailFailure> failures;  // refused or uncertain, with the answer
  std::string stopped;                // why the run stopped before the end ("" when it did not)
};

// What the messages need besides the plan.
struct MailContext {
  const MailSettings& settings;
  std::string currency;                            // the installation's currency symbol
  std::map<std::string, std::string> names;        // account ID to its name, UTF-8
  // The statement's PDF; false with a problem when it cannot be made.
  std::function<bool(const MailStatement&, std::string& pdf, std::string& problem)> pdfOf;
  std::function<std::string()> now;                // local time for the log
  // Told before each message: its place, the count, the account and address.
  std::function<void(int, int, const PlannedMessage&)> progress;
};

// The message of a statement to one address.
MailMessage statementMessage(const MailContext& context, const MailStatement& statement,
                             const std::string& address, std::string pdf);

MailRunResult sendPlan(const MailPlan& plan, const MailContext& context,
                       MailTransport& transport, SendingLog& log);

}  // namespace drav
