// Option 8 of the utility menu: statements by e-mail. The page "Customer E-mail Addresses" keeps
// an account's addresses and how its statements go out, in the address book of the history
// (never in CUSTOMER.MAS); "Mail Settings" (mail_settings_page.cpp) changes the way out DRAV.CFG
// sets; "Send Statements" e-mails a bill disk file's statements as dravctl mail send does.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/text/cp437.h"
#include "common/text/text.h"
#include "common/data/account_file.h"
#include "common/data/local_settings.h"
#include "common/data/mail_run.h"
#include "common/data/mail_statements.h"
#include "common/data/mail_store.h"
#include "common/data/printer_stream.h"
#include "common/data/system_file.h"
#include "common/platform/plain_file.h"
#include "common/program/mail_way_out.h"
#include "utility/mail_settings_page.h"
#include "utility/screen_parts.h"
#include "utility/utility_screens.h"

namespace drav::utility {
namespace {

// They take rows 11 to 13: editOneAccount adds k to 11, and readAddress gets the number in its
// label from the row.
constexpr int kAddressRows = 3;  // addresses a page holds
// From column 21 a field ends at column 70, inside the form frame that closes at column 75.
constexpr int kAddressWidth = 50;

// Null means the reason has already been told, so callers just return without a message of their
// own.
std::unique_ptr<MailStore> openStore(UtilityState& state) {
  std::string problem;
  auto store = openMailStore(state.files(), state.settings.dataPath, problem);
  if (!store) tell(state.console, problem);
  return store;
}

// The reverse of the choice editOneAccount makes from the typed letter; a change to the letters
// must be made in both places.
char deliveryLetter(StatementDelivery d) {
  return d == StatementDelivery::Paper ? 'P' : d == StatementDelivery::Both ? 'B' : 'E';
}

// Asks for an address until it is empty or has the form of one; none on ESC.
std::optional<std::string> readAddress(Console& console, int row, const std::string& current) {
  // The two ways out differ: none (ESC) makes the caller abandon the whole entry, while an empty
  // string just leaves this address out. For row 11 the label reads "Address 1: ".
  for (;;) {
    console.write(row, 9, "Address " + std::to_string(row - 10) + ": ");
    const TextResult answer = offerText(console, {row, 21, kAddressWidth}, current);
    if (answer.escaped) return std::nullopt;
    const std::string address = trim(answer.text);
    const std::string problem = addressProblem(address);
    // An empty answer is accepted whatever addressProblem says of it; that is how an address is
    // removed.
    if (address.empty() || problem.empty()) return address;
    // The text of addressProblem continues this sentence, so it has to read on after "That address
    // ".
    tell(console, "That address " + problem);
  }
}

// One account's entry on the page; false when the operator leaves the page.
bool editOneAccount(UtilityState& state, MailStore& store) {
  Console& console = state.console;
  startFormScreen(console, "CUSTOMER E-MAIL ADDRESSES");
  const AccountAnswer account = askAccount(state);
  if (account.left) return false;
  // askAccount has already told that the ID is not on file; true makes customerAddresses start a
  // blank page for the next ID.
  if (!account.name) return true;
  const std::string& id = account.id;
  const std::optional<MailRecipient> kept = store.recipient(id);
  // An account without an entry starts with e-mail delivery and no addresses, so E is offered for
  // it.
  MailRecipient entry = kept.value_or(MailRecipient{id, StatementDelivery::Email, {}});
  TextResult how;
  // Any letter but E, P or B asks again. Small letters pass too, since letterQuestion upper-cases
  // the answer.
  for (;;) {
    how = letterQuestion(console, 9, 9, "Statements by (E=E-MAIL, P=PAPER, B=BOTH): ",
                         std::string(1, deliveryLetter(entry.delivery)));
    if (how.escaped) return true;
    if (how.text == "E" || how.text == "P" || how.text == "B") break;
  }
  entry.delivery = how.text == "P"   ? StatementDelivery::Paper
                   : how.text == "B" ? StatementDelivery::Both
                                     : StatementDelivery::Email;
  // The list is built anew from the rows that are not empty, so a gap closes up: with row 2 of
  // three cleared, the address of row 3 becomes the second.
  std::vector<std::string> addresses;
  for (int k = 0; k < kAddressRows; ++k) {
    const std::string current = k < static_cast<int>(entry.addresses.size()) ? entry.addresses[k] : "";
    const std::optional<std::string> address = readAddress(console, 11 + k, current);
    // ESC at any address drops the letter and the addresses typed so far; the store is not touched
    // before put below.
    if (!address) return true;
    if (!address->empty()) addresses.push_back(*address);
  }
  entry.addresses = addresses;
  // Checked before the save question. An entry for paper alone may be saved without an address.
  if (takesEmail(entry.delivery) && entry.addresses.empty()) {
    tell(console, "Statements by e-mail need an address; nothing was saved");
    return true;
  }
  if (!saveQuestion(console)) return true;
  if (!store.put({entry})) tell(console, store.problem());
  return true;
}

// One store is opened for the whole visit and serves every account entered until editOneAccount
// returns false.
void customerAddresses(UtilityState& state) {
  std::unique_ptr<MailStore> store = openStore(state);
  if (!store) return;
  while (editOneAccount(state, *store)) {
  }
}

// ---- Send Statements ----

constexpr int kFileWidth = 40;
// The counts of showResult go one row below, so the last progress line stays visible above them.
constexpr int kProgressRow = 14;
// Rows 17 to 21 hold five failures; row 22 is the bottom of the frame and row 23 holds the key
// prompt.
constexpr int kFirstFailureRow = 17;
constexpr int kLastFailureRow = 21;

// Each byte becomes one to three UTF-8 bytes; no four-byte form is needed, as every CP437
// character lies below U+10000. Example: byte 0x82 is U+00E9, which gives 0xC0 | 3 = 0xC3 and 0x80
// | 0x29 = 0xA9.
std::string utf8Of(std::string_view cp437) {
  std::string text;
  // Unsigned, so that bytes from 0x80 up do not turn negative where char is signed.
  for (unsigned char byte : cp437) {
    const char32_t c = cp437ToUnicode(byte);
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

// Every account's name (UTF-8, for the messages) by its squeezed ID.
std::map<std::string, std::string> accountNames(UtilityState& state) {
  std::map<std::string, std::string> names;
  std::string bytes;
  const std::string path = state.dataFile(kAccountFileName);
  // A missing or unreadable file gives an empty map and no message; sending goes on without the
  // names.
  if (!state.files().exists(path) || !readWholeFile(state.files(), path, bytes)) return names;
  // Only whole records are decoded; a shorter remainder at the end of the file is passed over.
  for (std::size_t at = 0; at + kAccountRecordLength <= bytes.size(); at += kAccountRecordLength) {
    const Account account = decodeAccount(std::string_view(bytes).substr(at, kAccountRecordLength));
    // Where two records share a squeezed ID, the later one's name stands.
    names[account.squeezedId()] = trim(utf8Of(account.name));
  }
  return names;
}

// The statements of the bill disk file `name` and its register; a problem is told, none given.
std::optional<std::vector<MailStatement>> readBillDiskFile(UtilityState& state,
                                                           const std::string& name) {
  const std::string registerName = registerFileFor(name);
  if (registerName.empty()) {
    tell(state.console, name + " is not a bill disk file: its name does not end in .BLL");
    return std::nullopt;
  }
  std::string bill, reg;
  // The pairs hold pointers, so the loop fills bill and reg themselves. The bill comes first, and
  // the first file that fails ends the reading.
  for (const auto& [file, bytes] : {std::pair{&name, &bill}, std::pair{&registerName, &reg}}) {
    const std::string refused = notPlainFile(PosixFileSystem::resolve(*file), *file);
    // A refusal ends the test here, so a file that is not plain is never opened by this loop.
    if (!refused.empty() || !state.files().exists(*file) ||
        !readWholeFile(state.files(), *file, *bytes)) {
      tell(state.console, refused.empty() ? "Cannot read " + *file : refused);
      return std::nullopt;
    }
  }
  MailStatements read = mailStatements(bill, reg, name, registerName);
  if (!read.problem.empty()) {
    tell(state.console, read.problem);
    return std::nullopt;
  }
  // The move is needed: a member of a local object is not moved by a plain return, and the whole
  // list would be copied.
  return std::move(read.statements);
}

// Labels are fitted to 28 characters, so on the plan page, written from column 9, the counts all
// begin at column 37.
std::string countLine(const char* what, std::size_t count) {
  return fitWidth(what, 28) + std::to_string(count);
}

// What the plan holds, from row 7; true when the operator goes on to send.
bool showPlan(Console& console, const MailPlan& plan) {
  std::size_t sentBefore = 0;
  // Each comparison adds 0 or 1: of 10 messages with 7 of kind Send, 3 count as sent before.
  for (const PlannedMessage& m : plan.messages) sentBefore += m.kind != PlannedMessage::Kind::Send;
  console.write(7, 9, countLine("Messages to send:", static_cast<std::size_t>(plan.toSend())));
  console.write(8, 9, countLine("Sent before, not again:", sentBefore));
  console.write(9, 9, countLine("Without an e-mail address:", plan.withoutAddress.size()));
  console.write(10, 9, countLine("For printing:", plan.forPrinting.size()));
  if (plan.toSend() == 0) {
    tell(console, "There is nothing to send");
    return false;
  }
  // N is offered, so ENTER alone sends nothing; only a typed Y goes on, and other letters ask
  // again.
  for (;;) {
    const TextResult answer = letterQuestion(console, 12, 9, "Send them now (Y/N)? ", "N");
    if (answer.escaped || answer.text == "N") return false;
    if (answer.text == "Y") return true;
  }
}

void showResult(Console& console, const MailRunResult& result) {
  std::string counts = "Sent " + std::to_string(result.sent) + ", failed " +
                       std::to_string(result.failed) + ", skipped " +
                       std::to_string(result.skipped);
  // These two counts appear only when they are not zero, which keeps the usual line short.
  if (result.uncertain > 0) counts += ", without an answer " + std::to_string(result.uncertain);
  if (result.notTried > 0) counts += ", not tried " + std::to_string(result.notTried);
  console.write(kProgressRow + 1, 9, fitWidth(counts, 66));
  int row = kFirstFailureRow;
  for (const MailFailure& f : result.failures) {
    // Failures past the fifth are not listed.
    if (row > kLastFailureRow) break;
    console.write(row++, 9, fitWidth(f.account + " " + std::to_string(f.statement) + " " +
                                         f.address + ": " + f.answer, 66));
  }
  // tell waits for a key of its own, so after a stopped run the operator presses one key here and
  // another below.
  if (!result.stopped.empty()) tell(console, "Sending stopped: " + result.stopped);
  console.write(23, 9, "Key to CONTINUE ...");
  console.waitForKey();
}

// The file is read, the plan made and the operator asked before the mail settings are loaded and
// the transport opened. Each step that fails tells why and returns, so nothing is sent unless all
// of them succeed.
void sendStatements(UtilityState& state) {
  Console& console = state.console;
  startFormScreen(console, "SEND STATEMENTS");
  console.write(5, 9, "Bill disk file: ");
  const TextResult typed = textEditor(console, {5, 25, kFileWidth});
  const std::string name = trim(typed.text);
  if (typed.escaped || name.empty()) return;
  const std::optional<std::vector<MailStatement>> statements = readBillDiskFile(state, name);
  if (!statements) return;
  std::unique_ptr<MailStore> store = openStore(state);
  if (!store) return;
  const MailPlan plan = planMailing(*statements, *store, *store, {}, false);
  // planMailing hands back just a plan, so the store's problem is looked at here, before its
  // counts are shown.
  if (!store->problem().empty()) return tell(console, store->problem());
  if (!showPlan(console, plan)) return;

  // Read anew for each sending, so what the Mail Settings page has just saved applies without a
  // restart.
  const LocalSettings local = loadLocalSettings(state.files(), kLocalSettingsFileName);
  if (!local.problem.empty()) return tell(console, local.problem);
  std::string problem;
  std::unique_ptr<MailTransport> transport = openMailTransport(local.mail, problem);
  if (!transport) return tell(console, problem + "; nothing was sent");
  const int lines = installationFormLength(state.files(), kSystemFileName);
  PrinterRoute route;
  parsePrinterRoute(local.printer, route);
  // The paper size is taken from the printer setting only when that names a PDF; any other kind of
  // printer gives Letter.
  const Paper paper = route.kind == PrinterKind::Pdf ? route.paper : Paper::Letter;
  // The functions below hold references to locals such as lines, paper and console, so the context
  // must not outlive this call; it is used up by sendPlan at the end.
  const MailContext context{
      local.mail, trim(state.settings.record.currency), accountNames(state),
      [&](const MailStatement& s, std::string& pdf, std::string& why) {
        return statementPdf(s.printed, lines, paper, pdf, why);
      },
      [&] { return sendingLogTime(state.platform.clock.now()); },
      [&](int place, int count, const PlannedMessage& m) {
        console.write(kProgressRow, 9,
                      fitWidth("Sending " + std::to_string(place) + " of " +
                                   std::to_string(count) + ": " + m.statement->accountId + " to " +
                                   m.address,
                               66));
        // Shows the line at once: no key is waited for between messages.
        console.present();
      }};
  showResult(console, sendPlan(plan, context, *transport, *store));
}

}  // namespace

// The menu is drawn again on each pass, because the pages clear the screen. An option other than 0
// to 3 matches no branch and just brings the menu back.
void emailStatements(UtilityState& state) {
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.frame);
    console.clear();
    console.boxedFrame(6, 17, 20, 59);  // wide enough for its longest line
    console.setColour(console.colours.text);
    console.write(8, 27, "E-MAIL STATEMENTS");
    console.write(10, 27, "0 - Return to Utility Menu");
    console.write(11, 27, "1 - Customer E-mail Addresses");
    console.write(12, 27, "2 - Mail Settings");
    console.write(13, 27, "3 - Send Statements");
    console.write(15, 28, "Option: ");
    console.locate(15, 36);
    // "0" is offered, so ENTER alone leaves as ESC does.
    const TextResult answer = defaultTextEditor(console, "0", 1);
    if (answer.escaped || answer.text == "0") return;
    if (answer.text == "1") customerAddresses(state);
    if (answer.text == "2") mailSettingsPage(state);
    if (answer.text == "3") sendStatements(state);
  }
}

}  // namespace drav::utility
