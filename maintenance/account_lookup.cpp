// Reading an ID, looking the account up and showing it, and writing it back.
#include "maintenance/account_lookup.h"

#include "common/console/editors.h"
#include "common/text/text.h"
#include "common/data/random_file.h"
#include "maintenance/account_form.h"

namespace drav::maintenance {

// "ab 12" becomes "AB12". The add screen stores this result as the new account's ID, so stored IDs
// and search keys must keep the same form.
std::string searchKey(std::string_view typed) {
  return squeeze(upperCaseId(typed));
}

IdAnswer readId(MaintenanceState& state) {
  for (;;) {
    const TextResult typed = textEditor(state.console, {4, 26, 12});
    if (typed.escaped) return {true, {}};
    // Blanks only are an answer: their search key is empty.
    if (!typed.text.empty()) return {false, searchKey(typed.text)};
  }
}

void showIdMessage(MaintenanceState& state, const std::string& message) {
  Console& console = state.console;
  // Messages about an ID come right after an editor and stay in its bright colour.
  console.setColour(console.colours.bright);
  console.clear();
  console.locate(6, 22);
  console.bell();
  console.print(message);
  console.write(7, 22, "Any Key to Continue ...");
  console.locate(7, 52);
  console.showCursor(true);
  console.waitForKey();
}

void showTornFile(MaintenanceState& state, const std::string& path) {
  Console& console = state.console;
  console.setColour(console.colours.bright);
  console.clear();
  console.locate(6, 22);
  console.bell();
  console.print(tornFileText(path));
  console.write(7, 22, std::string(kTornFileRepair) + ".");
  console.write(8, 22, "Any Key to Continue ...");
  console.locate(8, 52);
  console.showCursor(true);
  console.waitForKey();
}

// Each round redraws the form because the not-on-file message clears the whole screen. ESC returns
// before the search, leaving the working account and found position untouched.
IdAnswer lookUpAndShow(MaintenanceState& state, const std::string& title, bool suppressInactive) {
  Console& console = state.console;
  for (;;) {
    drawForm(state);
    console.setColour(console.colours.text);
    console.write(1, centreColumn(title), title);
    console.write(23, 13, "ESC to EXIT");
    const IdAnswer id = readId(state);
    if (id.escaped) return id;

    AccountSearch search = state.accounts().search(id.key);
    // Both are overwritten before the result is tested, so after a miss they no longer belong to
    // the previous account; callers use them only when the answer is not escaped.
    state.account = std::move(search.account);
    state.foundPosition = search.recordNumber;
    if (!search.found) {
      showIdMessage(state, state.settings.NOUN + " " + id.key + " NOT ON FILE!");
      continue;
    }
    // An inactive account is still loaded and its key returned, so a caller that suppresses it
    // must test the status itself, as the change screen does.
    if (!(suppressInactive && state.account.status == "I")) showAccount(state, id.key);
    return id;
  }
}

// Relies on the position left by the last successful lookup, so records must not move in between.
// The torn-file check comes first, so no write is tried on such a file.
bool writeBack(MaintenanceState& state, const std::string& key) {
  if (!state.accounts().whole()) {
    showTornFile(state, state.accounts().path());
    return false;
  }
  if (state.accounts().write(state.foundPosition, state.account)) return true;
  showIdMessage(state, state.settings.NOUN + " " + key + " COULD NOT BE SAVED!");
  return false;
}

}  // namespace drav::maintenance
