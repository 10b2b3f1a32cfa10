// The add screen: new accounts typed one after another, each saved at the end of the file; the
// file is sorted again whenever the screen is left after a save.
#include <cmath>
#include <string>

#include "common/console/editors.h"
#include "common/text/text.h"
#include "common/data/random_file.h"
#include "maintenance/account_form.h"
#include "maintenance/account_lookup.h"
#include "maintenance/account_screens.h"
#include "maintenance/account_sort.h"

namespace drav::maintenance {
namespace {

enum class Next { NextAccount, Leave };

// The bisection of the account search over records 1 to `last` only.
bool foundAmongSorted(AccountFile& file, const std::string& key, int last) {
  int low = 1, high = last;
  Account probe;
  while (low <= high) {
    const int middle = static_cast<int>(std::nearbyint((low + high) / 2.0));
    if (!file.read(middle, probe)) return false;
    const int order = probe.squeezedId().compare(key);
    if (order == 0) return true;
    if (order > 0) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return false;
}

// Accounts saved during this visit stand at the end of the file in the order typed, so the
// search alone can miss them and, with them behind the sorted records, accounts of the sorted
// part too. Those records are searched apart and the new ones read one by one.
bool alreadyOnFile(MaintenanceState& state, const std::string& key, int sortedCount) {
  AccountFile file = state.accounts();
  if (file.search(key).found) return true;
  if (state.accountCount <= sortedCount) return false;
  if (foundAmongSorted(file, key, sortedCount)) return true;
  Account saved;
  for (int n = sortedCount + 1; n <= state.accountCount; ++n)
    if (file.read(n, saved) && saved.squeezedId() == key) return true;
  return false;
}

void drawAddScreen(MaintenanceState& state) {
  Console& console = state.console;
  drawForm(state);
  console.setColour(console.colours.text);
  console.write(1, 32, "ADD NEW " + state.settings.NOUN);
  console.write(23, 13, "ESC to EXIT");
}

// Items 2 to 21 in their normal order; item 15 is not typed (the total follows item 14).
Outcome enterNewAccount(MaintenanceState& state) {
  for (int item = 2; item <= kFormItems; ++item) {
    if (item == 15) continue;
    if (enterItem(state, item, EntryOrder::Normal) == Outcome::Escaped) return Outcome::Escaped;
  }
  return Outcome::Done;
}

// "C" at the save question: one item typed again. The question stays in the bright colour
// the save question's editor left.
Outcome changeOneItem(MaintenanceState& state) {
  Console& console = state.console;
  console.setColour(console.colours.bright);
  console.write(23, 13, std::string(55, ' '));
  console.write(23, 13, "Item to change (0 = DONE): ");
  const AmountResult answer =
      amountEditor(console, Flavour::Maintenance, {23, 40, 2, 40, AmountMode::Integer},
                   state.settings.record.currency);
  if (answer.escaped) return Outcome::Escaped;
  const double item = answer.number;
  if (item == 0 || item > kFormItems) return Outcome::Done;
  return enterItem(state, static_cast<int>(item), EntryOrder::Retype);
}

// The new record goes at account count + 1; the formats hold 16-bit record numbers, so a full
// file refuses it with a message and nothing is written.
bool saveNewAccount(MaintenanceState& state, const std::string& key) {
  state.account.status.assign(1, 'A');
  const int position = state.accountCount + 1;
  const std::string& NOUN = state.settings.NOUN;
  if (position > kMaxRecords) {
    showIdMessage(state, NOUN + " FILE IS FULL (32767) - " + key + " NOT SAVED!");
    return false;
  }
  if (!state.accounts().whole()) {
    showTornFile(state, state.accounts().path());
    return false;
  }
  if (!state.accounts().write(position, state.account)) {
    showIdMessage(state, NOUN + " " + key + " COULD NOT BE SAVED!");
    return false;
  }
  state.accountsAdded = true;
  state.accountCount = position;
  return true;
}

// S to save, C to change an item, A (or ESC) to abort and leave the screen.
Next saveQuestion(MaintenanceState& state, const std::string& key) {
  Console& console = state.console;
  for (;;) {
    console.setColour(console.colours.text);
    console.write(23, 13, "S to SAVE, C to CHANGE, A to ABORT: ");
    console.locate(23, 48);
    const TextResult typed = defaultTextEditor(console, "S", 1);
    const std::string answer = upperCase(typed.text);
    if (typed.escaped || answer == "A") return Next::Leave;
    if (answer == "C") {
      if (changeOneItem(state) == Outcome::Escaped) return Next::Leave;
    } else if (answer == "S") {
      return saveNewAccount(state, key) ? Next::NextAccount : Next::Leave;
    }
  }
}

// One new account from its ID to the save question.
Next addOneAccount(MaintenanceState& state, int sortedCount) {
  for (;;) {
    drawAddScreen(state);
    const IdAnswer id = readId(state);
    if (id.escaped) return Next::Leave;
    if (alreadyOnFile(state, id.key, sortedCount)) {
      showIdMessage(state, state.settings.NOUN + " " + id.key + " ALREADY ON FILE!");
      continue;
    }
    showValue(state.console, {4, 26, 12}, id.key);
    state.account = Account{};
    state.account.id = id.key;
    if (enterNewAccount(state) == Outcome::Escaped) return Next::Leave;
    return saveQuestion(state, id.key);
  }
}

}  // namespace

void addAccounts(MaintenanceState& state) {
  // The file is sorted when the screen begins; what is saved here follows unsorted.
  const int sortedCount = state.accountCount;
  while (addOneAccount(state, sortedCount) == Next::NextAccount) {
  }
  // Every way out passes here, so the file is sorted whenever accounts were saved.
  if (state.accountsAdded) sortAccounts(state);
  state.accountsAdded = false;
}

}  // namespace drav::maintenance
