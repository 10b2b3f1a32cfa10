#pragma once
// What the maintenance program keeps for its whole run, handed to every screen.
#include <string>

#include "common/console/console.h"
#include "common/data/account_file.h"
#include "common/data/system_file.h"
#include "common/platform/platform.h"

namespace drav::maintenance {

struct MaintenanceState {
  MaintenanceState(Platform& p) : platform(p), console(p.terminal) {}

  Platform& platform;
  Console console;
  Settings settings;

  std::string masterFileName;  // data path + CUSTOMER.MAS
  int accountCount = 0;        // recounted every time the menu is entered
  bool accountsAdded = false;  // the add screen saved an account: sort when it is left

  // City, state and ZIP of the account last typed on the add screen, offered for the next one;
  // emptied while the menu waits for an option.
  std::string carryOverCity, carryOverState, carryOverZip;

  // The working account the form shows and edits, and the position of the record read last.
  Account account;
  int foundPosition = 0;

  AccountFile accounts() { return AccountFile(platform.files, masterFileName); }
};

}  // namespace drav::maintenance
