#pragma once
// The steps the one-account screens share: reading an ID, the messages about it, looking an
// account up and showing it, and writing the working account back.
#include <string>
#include <string_view>

#include "maintenance/maintenance_state.h"

namespace drav::maintenance {

// The ID as the file is searched and stored: upper case, every blank removed.
std::string searchKey(std::string_view typed);

struct IdAnswer {
  bool escaped = false;
  std::string key;  // the search key of the typed ID
};
// Reads the ID in item 1's place until something (blanks included) is typed, or ESC.
IdAnswer readId(MaintenanceState& state);

// A message about one ID on a cleared screen, then a wait for any key.
void showIdMessage(MaintenanceState& state, const std::string& message);
// The refusal to write to a file that ends in a torn record, and how to repair it.
void showTornFile(MaintenanceState& state, const std::string& path);

// Draws the form with its title, reads an ID and finds the account, saying so when it is not on
// file and asking again. Found: the working account and found position hold it and it is shown,
// unless it is inactive and `suppressInactive` is set.
IdAnswer lookUpAndShow(MaintenanceState& state, const std::string& title, bool suppressInactive);

// Writes the working account at its found position (the reserved field becomes blanks). A
// write that fails is said on the screen rather than passed over as if it had been made.
bool writeBack(MaintenanceState& state, const std::string& key);

}  // namespace drav::maintenance
