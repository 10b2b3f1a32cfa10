#pragma once
// The account form of 21 numbered items that every one-account screen shows: its frame and
// labels, how each item is typed when an account is added, edited when it is changed, and shown.
// The form works on the state's working account.
#include <string>

#include "maintenance/maintenance_state.h"

namespace drav::maintenance {

constexpr int kFormItems = 21;

enum class Outcome { Done, Escaped };

// On the add screen items are typed in their normal order (with the carry-over values and the
// tax exempt default) or typed again through the "change" choice (plain text editor).
enum class EntryOrder { Normal, Retype };

// Clears the screen and draws the frame and the 21 labels, every item empty.
void drawForm(MaintenanceState& state);

// Types item 2 to 21 anew into the working account (adding an account). Item 1 does nothing and
// item 15 shows the total again.
Outcome enterItem(MaintenanceState& state, int item, EntryOrder order);

// Offers the working account's value of the item and lets the operator keep or replace it
// (changing an account). Item 1 does nothing, item 15 shows the total again.
Outcome editItem(MaintenanceState& state, int item);

// Writes every item of the working account into its place; item 1 shows `shownId`.
void showAccount(MaintenanceState& state, const std::string& shownId);

// Item 15: charges + present balance + past due, never stored.
void showTotal(MaintenanceState& state);

}  // namespace drav::maintenance
