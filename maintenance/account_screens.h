#pragma once
// The operations of the maintenance menu. Each returns when its screen is finished or abandoned;
// the menu is then entered again.
#include "maintenance/maintenance_state.h"

namespace drav::maintenance {

void addAccounts(MaintenanceState& state);
void viewAccounts(MaintenanceState& state);
void changeAccounts(MaintenanceState& state);
void makeInactive(MaintenanceState& state);
void makeActive(MaintenanceState& state);

}  // namespace drav::maintenance
