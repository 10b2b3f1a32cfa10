// The Mail Settings page: the mail settings of DRAV.CFG as numbered items, each typed value put
// through the checks dravctl set uses (giveLocalAssignment), the file saved whole through its one
// writer. ESC at the item question leaves with DRAV.CFG as it was.
#include "utility/mail_settings_page.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/data/local_settings.h"
#include "utility/screen_parts.h"

namespace drav::utility {
namespace {

struct MailItem {
  std::string_view setting;  // its name in DRAV.CFG and for dravctl set
  std::string_view label;
  int width;  // of a fresh entry; a longer value held is offered whole
  std::string_view hint;
};

constexpr int kShort = 8;
constexpr int kText = 64;
constexpr int kLong = 160;

// clang-format off
constexpr std::array<MailItem, 12> kItems{{
  {"mail-way",              "Sent By",           kShort, "smtp: to a mail server; sendmail: a mail program on this machine"},
  {"mail-sendmail",         "Sendmail Program",  kLong,  "the program and its arguments, started without a shell"},
  {"mail-server",           "Mail Server",       kText,  "the mail server's host name or address (mail.example.com)"},
  {"mail-port",             "Server Port",       5,      "1 to 65535; 0: the standard one (587 starttls, 465 tls, 25 none)"},
  {"mail-security",         "Security",          kShort, "starttls or tls; none only to a mail server on this machine"},
  {"mail-user",             "Login Name",        kText,  "the name the mail server knows you by; empty: no login"},
  {"mail-password-command", "Password Command",  kLong,  "a program whose first line of output is the password"},
  {"mail-password-file",    "Password File",     kLong,  "only you may read it (chmod 600); its first line is the password"},
  {"mail-time-limit",       "Answer Time Limit", 3,      "seconds the mail server may take to answer, 1 to 600"},
  {"mail-from",             "Sender's Address",  kText,  "the address the statements come from (accounts@example.com)"},
  {"mail-subject",          "Subject",           kLong,  "one line; {name} {account} {number} {date} {amount} filled in"},
  {"mail-body",             "Message Text",      kLong,  "the same filled in; \\n starts a new line"},
}};
// clang-format on

constexpr int kItemCount = static_cast<int>(kItems.size());
constexpr int kFirstItemRow = 5;
constexpr int kLabelCol = 10;
constexpr int kValueCol = 36;
constexpr int kValueWidth = 39;  // to column 74, inside the frame
constexpr int kFrameEnd = 74;
constexpr int kNoteRow = 18;
constexpr int kHintRow = 19;
constexpr int kKeysRow = 21;
constexpr int kQuestionRow = 23;
constexpr int kQuestionCol = 13;
// The most an entry may hold: from the last item's row it reaches row 20, above the questions.
constexpr std::size_t kLongestEntry = 320;

const MailItem& itemOf(int item) {
  return kItems[static_cast<std::size_t>(item - 1)];
}
int rowOf(int item) {
  return kFirstItemRow + item - 1;
}

// What the page shows of a value: as DRAV.CFG holds it, the standard port named, a value too
// long for the row cut with "...".
std::string shownValue(const LocalSettings& settings, const MailItem& item) {
  std::string value = localSettingValue(settings, item.setting);
  if (item.setting == "mail-port" && settings.mail.port == 0)
    value += " (the standard " + std::to_string(settings.mail.portInUse()) + ")";
  if (value.size() > static_cast<std::size_t>(kValueWidth))
    value = value.substr(0, kValueWidth - 3) + "...";
  return value;
}

void showValue(UtilityState& state, const LocalSettings& settings, int item) {
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.write(rowOf(item), kValueCol, std::string(kValueWidth, ' '));
  console.setColour(console.colours.bright);
  console.write(rowOf(item), kValueCol, shownValue(settings, itemOf(item)));
}

void drawPage(UtilityState& state, const LocalSettings& settings) {
  Console& console = state.console;
  startFormScreen(console, "MAIL SETTINGS");
  for (int item = 1; item <= kItemCount; ++item) {
    console.setColour(console.colours.text);
    // Two-digit numbers start a column to the left, so that the labels line up.
    console.write(rowOf(item), item < 10 ? kLabelCol : kLabelCol - 1,
                  std::to_string(item) + ". " + std::string(itemOf(item).label) + ":");
    showValue(state, settings, item);
  }
  console.setColour(console.colours.text);
  console.write(kNoteRow, kLabelCol, "The password is never typed here: 7 or 8 says where it is read.");
  console.write(kKeysRow, kLabelCol, "0 or ENTER: done, then S to save; ESC: leave without saving");
}

struct MailForm {
  LocalSettings settings;  // as read, with the values taken so far
  bool changed = false;
};

// One item: the value held is offered; a new one is checked as dravctl set checks it and taken,
// or refused on the message line and asked again. ESC puts the value back as it was.
void editItem(UtilityState& state, MailForm& form, int item) {
  Console& console = state.console;
  const MailItem& place = itemOf(item);
  const std::string offered = localSettingValue(form.settings, place.setting);
  if (offered.size() > kLongestEntry)
    return tell(console, "This value is too long to change here; dravctl set " +
                             std::string(place.setting) + "=... changes it");
  const int width = std::max(place.width, static_cast<int>(offered.size()));
  showHint(console, kHintRow, place.hint);
  bool again = false;  // asked again after a refusal
  for (;;) {
    console.setColour(console.colours.text);
    console.write(rowOf(item), kValueCol, std::string(kValueWidth, ' '));
    const TextResult typed = offerText(console, {rowOf(item), kValueCol, width}, offered, again);
    // A value kept as offered stays as it is.
    if (typed.escaped || typed.text == offered) break;
    const Outcome given =
        giveLocalAssignment(form.settings, std::string(place.setting) + "=" + typed.text);
    if (given.ok()) {
      form.changed = true;
      break;
    }
    refuseValue(console, given.message, kQuestionRow, kQuestionCol, "Item " + std::to_string(item));
    again = true;
  }
  if (again) clearQuestionRow(console, kQuestionRow, kQuestionCol);
  // A long entry runs on over the rows below and the frame: the page is drawn again.
  if (kValueCol + width - 1 > kFrameEnd) {
    drawPage(state, form.settings);
  } else {
    showValue(state, form.settings, item);
    showHint(console, kHintRow, "");
  }
}

// Items until 0 or ENTER (true) or ESC (false).
bool editItems(UtilityState& state, MailForm& form) {
  Console& console = state.console;
  for (;;) {
    itemPrompt(console);
    const ItemAnswer answer = readItemNumber(console, kQuestionRow, 40);
    if (answer.escaped) return false;
    if (!answer.pagingKey.empty() || answer.item > kItemCount) continue;
    if (answer.item == 0) return true;
    editItem(state, form, answer.item);
  }
}

// DRAV.CFG written whole through its one writer; a failure leaves the file as it was and says so.
bool save(UtilityState& state, const MailForm& form) {
  if (saveLocalSettings(state.files(), form.settings)) return true;
  tell(state.console, notWrittenMessage(kLocalSettingsFileName, state.files().lastError()));
  return false;
}

}  // namespace

void mailSettingsPage(UtilityState& state) {
  MailForm form;
  form.settings = loadLocalSettings(state.files(), kLocalSettingsFileName);
  if (!form.settings.problem.empty()) return tell(state.console, form.settings.problem);
  drawPage(state, form.settings);
  for (;;) {
    if (!editItems(state, form) || !form.changed) return;
    if (!saveQuestion(state.console, kQuestionRow, kQuestionCol)) return;
    if (save(state, form)) return;
  }
}

}  // namespace drav::utility
