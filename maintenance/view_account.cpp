// The view screen: accounts shown one after another, inactive ones with a warning.
#include <algorithm>
#include <string>

#include "maintenance/account_lookup.h"
#include "maintenance/account_screens.h"

namespace drav::maintenance {

void viewAccounts(MaintenanceState& state) {
  Console& console = state.console;
  const std::string& NOUN = state.settings.NOUN;
  for (;;) {
    const IdAnswer id = lookUpAndShow(state, "VIEW " + NOUN + " DATA", false);
    if (id.escaped) return;
    if (!state.account.active()) {
      // Not centred: the warning ends in column 39.
      const std::string warning = NOUN + " " + id.key + " IS INACTIVE";
      console.setColour(console.colours.bright);
      console.locate(24, std::max(1, 40 - static_cast<int>(warning.size())));
      console.bell();
      console.print(warning);
    }
    console.setColour(console.colours.text);
    console.write(23, 13, "ESC to QUIT, ENTER for more: ");
    console.locate(23, 42);
    console.waitForKey();
    if (console.escapeFlag()) return;
  }
}

}  // namespace drav::maintenance
