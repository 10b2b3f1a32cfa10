// Option 8 of the utility menu: statements by e-mail. The page "Customer E-mail Addresses" keeps
// an account's addresses and how its statements go out, in the address book beside the data
// files (never in CUSTOMER.MAS); "Mail Settings" shows the way out DRAV.CFG sets.
#include <optional>
#include <string>
#include <vector>

#include "common/text/text.h"
#include "common/data/account_file.h"
#include "common/data/local_settings.h"
#include "common/data/mail_store.h"
#include "utility/screen_parts.h"
#include "utility/utility_screens.h"

namespace drav::utility {
namespace {

constexpr int kAddressRows = 3;  // addresses a page holds
constexpr int kAddressWidth = 50;

// The account's name by its squeezed ID, read from CUSTOMER.MAS; none when it is not on file.
std::optional<std::string> accountName(UtilityState& state, const std::string& id) {
  std::string bytes;
  const std::string path = state.dataFile(kAccountFileName);
  if (!state.files().exists(path) || !readWholeFile(state.files(), path, bytes)) return std::nullopt;
  for (std::size_t at = 0; at + kAccountRecordLength <= bytes.size(); at += kAccountRecordLength) {
    const Account account = decodeAccount(std::string_view(bytes).substr(at, kAccountRecordLength));
    if (account.squeezedId() == id) return trim(account.name);
  }
  return std::nullopt;
}

std::unique_ptr<MailStore> openStore(UtilityState& state) {
  std::string problem;
  auto store = openMailStore(PosixFileSystem::resolve(state.dataFile(kMailStoreFileName)), problem);
  if (!store) tell(state.console, problem);
  return store;
}

char deliveryLetter(StatementDelivery d) {
  return d == StatementDelivery::Paper ? 'P' : d == StatementDelivery::Both ? 'B' : 'E';
}

// Asks for an address until it is empty or has the form of one; none on ESC.
std::optional<std::string> readAddress(Console& console, int row, const std::string& current) {
  for (;;) {
    console.write(row, 9, "Address " + std::to_string(row - 10) + ": ");
    const TextResult answer = offerText(console, {row, 21, kAddressWidth}, current);
    if (answer.escaped) return std::nullopt;
    const std::string address = trim(answer.text);
    const std::string problem = addressProblem(address);
    if (address.empty() || problem.empty()) return address;
    tell(console, "That address " + problem);
  }
}

// One account's entry on the page; false when the operator leaves the page.
bool editOneAccount(UtilityState& state, MailStore& store) {
  Console& console = state.console;
  startFormScreen(console, "CUSTOMER E-MAIL ADDRESSES");
  console.write(5, 9, "Account ID: ");
  const TextResult typed = textEditor(console, {5, 21, 12});
  const std::string id = squeeze(upperCaseId(typed.text));
  if (typed.escaped || id.empty()) return false;
  const std::optional<std::string> name = accountName(state, id);
  if (!name) {
    tell(console, "There is no account " + id + " on file");
    return true;
  }
  console.write(7, 9, "Name: " + *name);
  const std::optional<MailRecipient> kept = store.recipient(id);
  MailRecipient entry = kept.value_or(MailRecipient{id, StatementDelivery::Email, {}});
  TextResult how;
  for (;;) {
    how = letterQuestion(console, 9, 9, "Statements by (E=E-MAIL, P=PAPER, B=BOTH): ",
                         std::string(1, deliveryLetter(entry.delivery)));
    if (how.escaped) return true;
    if (how.text == "E" || how.text == "P" || how.text == "B") break;
  }
  entry.delivery = how.text == "P"   ? StatementDelivery::Paper
                   : how.text == "B" ? StatementDelivery::Both
                                     : StatementDelivery::Email;
  std::vector<std::string> addresses;
  for (int k = 0; k < kAddressRows; ++k) {
    const std::string current = k < static_cast<int>(entry.addresses.size()) ? entry.addresses[k] : "";
    const std::optional<std::string> address = readAddress(console, 11 + k, current);
    if (!address) return true;
    if (!address->empty()) addresses.push_back(*address);
  }
  entry.addresses = addresses;
  if (takesEmail(entry.delivery) && entry.addresses.empty()) {
    tell(console, "Statements by e-mail need an address; nothing was saved");
    return true;
  }
  if (!saveQuestion(console)) return true;
  if (!store.put({entry})) tell(console, store.problem());
  return true;
}

void customerAddresses(UtilityState& state) {
  std::unique_ptr<MailStore> store = openStore(state);
  if (!store) return;
  while (editOneAccount(state, *store)) {
  }
}

void mailSettings(UtilityState& state) {
  Console& console = state.console;
  const LocalSettings local = loadLocalSettings(state.files(), kLocalSettingsFileName);
  startFormScreen(console, "MAIL SETTINGS");
  int row = 5;
  for (const LocalSetting& setting : localSettings()) {
    if (!setting.name.starts_with("mail-") || row > 20) continue;
    const std::string value = describeLocalSetting(local, setting.name);
    console.write(row++, 9, fitWidth(std::string(setting.name), 22) + " " + value.substr(0, 42));
  }
  console.write(23, 9, "Change with dravctl set NAME=VALUE. Key to CONTINUE ...");
  console.waitForKey();
}

}  // namespace

void emailStatements(UtilityState& state) {
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.frame);
    console.clear();
    console.boxedFrame(6, 17, 20, 55);
    console.setColour(console.colours.text);
    console.write(8, 27, "E-MAIL STATEMENTS");
    console.write(10, 27, "0 - Return to Utility Menu");
    console.write(11, 27, "1 - Customer E-mail Addresses");
    console.write(12, 27, "2 - Mail Settings");
    console.write(15, 28, "Option: ");
    console.locate(15, 36);
    const TextResult answer = defaultTextEditor(console, "0", 1);
    if (answer.escaped || answer.text == "0") return;
    if (answer.text == "1") customerAddresses(state);
    if (answer.text == "2") mailSettings(state);
  }
}

}  // namespace drav::utility
