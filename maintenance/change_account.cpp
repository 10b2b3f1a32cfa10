// The change screen: an active account's items edited one by one, then saved or discarded.
// The ID is never changed, so the file stays sorted.
#include <cmath>
#include <string>

#include "common/console/editors.h"
#include "common/text/money.h"
#include "common/text/text.h"
#include "maintenance/account_form.h"
#include "maintenance/account_lookup.h"
#include "maintenance/account_screens.h"

namespace drav::maintenance {
namespace {

// In the bright colour the ID's editor left, like the other messages about an ID.
void refuseInactive(MaintenanceState& state, const std::string& key) {
  Console& console = state.console;
  console.setColour(console.colours.bright);
  console.clear();
  const std::string first = state.settings.Noun + " " + key + " is INACTIVE ";
  const std::string second = "An INACTIVE record CANNOT be changed";
  console.locate(6, centreColumn(first));
  console.bell();
  console.print(first);
  console.write(7, centreColumn(second), second);
  console.write(9, 25, "key to CONTINUE");
  console.locate(9, 40);
  console.waitForKey();
}

// Asks for items until 0 (or ENTER); ESC abandons the changes. The change screen's questions
// stand in the bright colour that showing the account and every editor leave set.
Outcome editItems(MaintenanceState& state) {
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.bright);
    console.write(23, 13, std::string(55, ' '));
    console.write(23, 13, "Item to Change (0 = DONE): ");
    console.locate(23, 40);
    const TextResult typed = defaultTextEditor(console, "0", 2);
    if (typed.escaped) return Outcome::Escaped;
    const double value = numericValue(typed.text);
    if (value == 0) return Outcome::Done;
    if (value > kFormItems || value == 15) continue;
    // A value that rounds below 1 names no item; item 1 and item 15 (from 14.6) are handled
    // by the form.
    const int item = static_cast<int>(std::nearbyint(value));
    if (item < 1) continue;
    if (editItem(state, item) == Outcome::Escaped) return Outcome::Escaped;
  }
}

void saveQuestion(MaintenanceState& state, const std::string& key) {
  Console& console = state.console;
  console.setColour(console.colours.bright);
  console.write(23, 20, std::string(48, ' '));
  console.write(23, 13, "S to SAVE, A to ABORT: ");
  const TextResult typed = defaultTextEditor(console, "S", 1);
  if (!typed.escaped && upperCase(typed.text) == "S") writeBack(state, key);
}

}  // namespace

void changeAccounts(MaintenanceState& state) {
  const std::string& NOUN = state.settings.NOUN;
  for (;;) {
    const IdAnswer id = lookUpAndShow(state, "CHANGE " + NOUN + " DATA", true);
    if (id.escaped) return;
    if (!state.account.active()) {
      refuseInactive(state, id.key);
      return;
    }
    if (editItems(state) == Outcome::Escaped) return;
    saveQuestion(state, id.key);
  }
}

}  // namespace drav::maintenance
