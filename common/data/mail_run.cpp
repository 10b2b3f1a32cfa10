/*
 * Plans which statements go out by e-mail and which are printed, then sends the planned messages
 * one after another. Planning consults the address book and the sending log; sending writes that
 * log before and after each handover, so a later plan can tell what was sent, what failed and what
 * is in doubt. The plan points into the caller's statements, which must stay alive and unmoved
 * until sending is done. The first problem that would affect the whole run fills the stop reason,
 * and the remaining messages are then counted but not tried.
 */
#include "common/data/mail_run.h"

#include "common/text/text.h"

namespace drav {
namespace {

// The log is asked for this account, number and address together, so a newly added address still
// gets a statement that another address already has. An entry left at Sending may or may not have
// arrived and is not repeated unless resend is set; a Failed one is tried again.
PlannedMessage::Kind kindFromLog(SendingLog& log, const MailStatement& statement,
                                 const std::string& address, bool resend) {
  if (resend) return PlannedMessage::Kind::Send;
  const std::optional<SendingEntry> last = log.latest(statement.accountId, statement.number, address);
  if (!last) return PlannedMessage::Kind::Send;
  switch (last->state) {
    case SendState::Sent:
      return PlannedMessage::Kind::AlreadySent;
    case SendState::Sending:
      return PlannedMessage::Kind::Uncertain;
    case SendState::Failed:
      break;
  }
  return PlannedMessage::Kind::Send;
}

// A subject is one line whatever the template or the values hold.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

int MailPlan::toSend() const {
  int count = 0;
  for (const PlannedMessage& m : messages) count += m.kind == PlannedMessage::Kind::Send;
  return count;
}

MailPlan planMailing(const std::vector<MailStatement>& statements, AddressBook& book,
                     SendingLog& log, const std::set<std::string>& only, bool resend) {
  MailPlan plan;
  for (const MailStatement& statement : statements) {
    // An empty set means no restriction.
    if (!only.empty() && !only.count(statement.accountId)) continue;
    const std::optional<MailRecipient> entry = book.recipient(statement.accountId);
    // An account missing from the book, or one that wants e-mail but has no address, is printed
    // instead, even when its delivery is Email alone.
    if (!entry || (takesEmail(entry->delivery) && entry->addresses.empty())) {
      plan.withoutAddress.push_back(&statement);
      plan.forPrinting.push_back(&statement);
      continue;
    }
    if (takesPaper(entry->delivery)) plan.forPrinting.push_back(&statement);
    if (!takesEmail(entry->delivery)) {
      ++plan.paperOnly;
      continue;
    }
    // One message per address: a statement for two addresses makes two messages, each with its own
    // log entry and outcome.
    for (const std::string& address : entry->addresses)
      plan.messages.push_back({&statement, address, kindFromLog(log, statement, address, resend)});
  }
  return plan;
}

MailMessage statementMessage(const MailContext& context, const MailStatement& statement,
                             const std::string& address, std::string pdf) {
  StatementFacts facts;
  auto name = context.names.find(statement.accountId);
  // An account without a name entry is addressed by its ID.
  facts.name = name == context.names.end() ? statement.accountId : trim(name->second);
  facts.accountId = statement.accountId;
  facts.number = statement.number;
  facts.date = statement.date;
  facts.amountDue = trim(context.currency) + statement.amountDue;
  MailMessage message;
  message.from = context.settings.from;
  message.to = address;
  // Flattened after filling, because a \n in the template has become a real line break by then.
  message.subject = oneLine(fillMailTemplate(context.settings.subject, facts));
  message.body = fillMailTemplate(context.settings.body, facts);
  message.attachment = {statementAttachmentName(statement), "application/pdf", std::move(pdf)};
  return message;
}

MailRunResult sendPlan(const MailPlan& plan, const MailContext& context,
                       MailTransport& transport, SendingLog& log) {
  MailRunResult result;
  // These are statements, while the loop below adds messages that were already sent or are in
  // doubt.
  result.skipped = static_cast<int>(plan.withoutAddress.size()) + plan.paperOnly;
  const int count = plan.toSend();
  int place = 0;
  for (const PlannedMessage& planned : plan.messages) {
    if (planned.kind != PlannedMessage::Kind::Send) {
      ++result.skipped;
      continue;
    }
    const MailStatement& statement = *planned.statement;
    // Tested after the kind, so once the run has stopped, messages that were not due still count
    // as skipped rather than not tried.
    if (!result.stopped.empty()) {
      ++result.notTried;
      continue;
    }
    if (context.progress) context.progress(++place, count, planned);
    std::string pdf, problem;
    // Made before the log entry is opened, so a PDF that fails leaves no trace of a sending.
    if (!context.pdfOf(statement, pdf, problem)) {
      result.stopped = "the PDF of statement " + std::to_string(statement.number) +
                       " cannot be made: " + problem;
      ++result.notTried;
      continue;
    }
    const MailMessage message = statementMessage(context, statement, planned.address, std::move(pdf));
    // On the disk before the server sees it: a run cut short leaves it as handed over.
    const long long id =
        log.begin(statement.accountId, statement.number, planned.address, context.now());
    // An id of 0 means the entry could not be written; the message is held back, since sending it
    // unrecorded could lead to a second copy later.
    if (id == 0) {
      result.stopped = log.problem();
      ++result.notTried;
      continue;
    }
    const MailDelivery delivery = transport.send(message);
    // Refused and Unreachable both stay Failed and are due again in the next plan. Uncertain is
    // logged as Sending, the same state an interrupted run leaves, so the next plan reports it as
    // uncertain.
    SendState state = SendState::Failed;
    if (delivery.outcome == MailDelivery::Outcome::Accepted) state = SendState::Sent;
    if (delivery.outcome == MailDelivery::Outcome::Uncertain) state = SendState::Sending;
    if (!log.end(id, state, context.now(), delivery.answer)) {
      result.stopped = log.problem();
      // An accepted message has gone out whether or not the log could note it, so it still counts
      // as sent.
      if (state == SendState::Sent) ++result.sent;
      continue;
    }
    switch (delivery.outcome) {
      case MailDelivery::Outcome::Accepted:
        ++result.sent;
        break;
      case MailDelivery::Outcome::Uncertain:
        ++result.uncertain;
        result.failures.push_back(
            {statement.accountId, statement.number, planned.address, delivery.answer});
        break;
      case MailDelivery::Outcome::Refused:
      case MailDelivery::Outcome::Unreachable:
        ++result.failed;
        result.failures.push_back(
            {statement.accountId, statement.number, planned.address, delivery.answer});
        // An unreachable server would fail the remaining messages too, so the run ends here; a
        // refusal concerns this message and the next one is tried.
        if (delivery.outcome == MailDelivery::Outcome::Unreachable) result.stopped = delivery.answer;
        break;
    }
  }
  return result;
}

}  // namespace drav
