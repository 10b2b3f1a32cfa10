#pragma once
// The page "Mail Settings" of option 8: every mail setting of DRAV.CFG on one numbered form,
// each value checked as dravctl set checks it, and the file written whole on S. The password is
// never asked or shown: only where it is read from (a program or a file) is set here.
#include "utility/utility_state.h"

namespace drav::utility {

void mailSettingsPage(UtilityState& state);

}  // namespace drav::utility
