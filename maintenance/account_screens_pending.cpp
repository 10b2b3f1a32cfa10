// Placeholders until the account screens are built: each option shows the menu again.
#include "maintenance/account_screens.h"

namespace drav::maintenance {

void addAccounts(MaintenanceState&) {}
void viewAccounts(MaintenanceState&) {}
void changeAccounts(MaintenanceState&) {}
void makeInactive(MaintenanceState&) {}
void makeActive(MaintenanceState&) {}

}  // namespace drav::maintenance
