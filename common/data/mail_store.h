#pragma once
// What statements by e-mail keep between runs: the address book (per account, its addresses and
// how its statements go out) and the sending log (every message tried: account, statement
// number, address, when, and the server's answer). Never in CUSTOMER.MAS, whose records keep
// their layout. Callers see only these two small interfaces; beneath, both are tables of the
// history store (HISTORY.DB), so they are kept with the history, and every change is a unit of
// work of its own on the file system given.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/mail_address.h"
#include "common/text/calendar.h"
#include "common/platform/file_system.h"

namespace drav {

// One account's entry: its squeezed ID, how it takes statements, its addresses in order.
struct MailRecipient {
  std::string account;
  StatementDelivery delivery = StatementDelivery::Email;
  std::vector<std::string> addresses;
};

class AddressBook {
 public:
  virtual ~AddressBook() = default;
  // Every entry, in account order.
  virtual std::vector<MailRecipient> recipients() = 0;
  virtual std::optional<MailRecipient> recipient(std::string_view account) = 0;
  // Adds or replaces the entries, all or none.
  virtual bool put(const std::vector<MailRecipient>& entries) = 0;
  virtual bool remove(std::string_view account) = 0;
  // Why the last call failed.
  virtual const std::string& problem() const = 0;
};

enum class SendState {
  Sending,  // handed to the server; no answer recorded (the run was cut short)
  Sent,     // the server accepted it
  Failed,   // refused, or never reached the server
};
std::string_view sendStateWord(SendState state);
// A log entry's time as the entries keep it: "1996-07-04 10:15:00".
std::string sendingLogTime(const Moment& moment);

struct SendingEntry {
  long long id = 0;
  std::string account;
  long long statement = 0;
  std::string address;
  SendState state = SendState::Sending;
  std::string when;    // local time, "1996-07-04 10:15:00"
  std::string answer;  // the server's last answer, or why it was not reached
};

class SendingLog {
 public:
  virtual ~SendingLog() = default;
  // The newest entry for that message, when it was ever tried.
  virtual std::optional<SendingEntry> latest(std::string_view account, long long statement,
                                             std::string_view address) = 0;
  // Written (and on the disk) before the message is handed over; 0 when it could not be.
  virtual long long begin(std::string_view account, long long statement,
                          std::string_view address, std::string_view when) = 0;
  // The outcome of the entry `begin` made, on the disk before the next message is handed over.
  virtual bool end(long long id, SendState state, std::string_view when,
                   std::string_view answer) = 0;
  // Every entry, oldest first.
  virtual std::vector<SendingEntry> entries() = 0;
  virtual const std::string& problem() const = 0;
};

class MailStore : public AddressBook, public SendingLog {
 public:
  const std::string& problem() const override = 0;
};

// The store in the history of the data path ("DATA/"), through `fs` (the file engine in the
// programs; kept, not owned). Null with `problem` when the history cannot be read or is refused.
// No unit of work may be open on `fs` while the store writes: each change opens its own.
std::unique_ptr<MailStore> openMailStore(FileSystem& fs, const std::string& dataPath,
                                         std::string& problem);

}  // namespace drav
