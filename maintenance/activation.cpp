// Make inactive and make active: the account's status set after a Y at the question.
#include <string>

#include "common/console/editors.h"
#include "maintenance/account_lookup.h"
#include "maintenance/account_screens.h"

namespace drav::maintenance {
namespace {

struct StatusScreen {
  std::string title;
  std::string question;
  int questionCol;
  int answerCol;  // fixed: with an eight-letter noun the answer takes the question's last blank
  const char* status;
};

void changeStatus(MaintenanceState& state, const StatusScreen& screen) {
  Console& console = state.console;
  for (;;) {
    const IdAnswer id = lookUpAndShow(state, screen.title, false);
    if (id.escaped) return;
    console.setColour(console.colours.text);
    console.write(23, screen.questionCol, screen.question);
    console.locate(23, screen.answerCol);
    console.showCursor(true);
    const TextResult answer = defaultTextEditor(console, "Y", 1);
    if (answer.escaped) return;
    if (answer.text == "Y" || answer.text == "y") {
      state.account.status = screen.status;
      writeBack(state, id.key);
    }
  }
}

}  // namespace

void makeInactive(MaintenanceState& state) {
  const Settings& s = state.settings;
  changeStatus(state, {"MAKE " + s.NOUN + " INACTIVE",
                       "Make this " + s.noun + " INACTIVE (Y or N): ", 12, 49, "I"});
}

void makeActive(MaintenanceState& state) {
  const Settings& s = state.settings;
  changeStatus(state, {"MAKE " + s.NOUN + " ACTIVE",
                       "Make this " + s.noun + " ACTIVE (Y or N): ", 13, 48, "A"});
}

}  // namespace drav::maintenance
