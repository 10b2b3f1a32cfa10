#pragma once
// The operations of the utility menu. Each returns when its screen is finished or abandoned; the
// menu is then drawn again.
#include <string>

#include "utility/utility_state.h"

namespace drav::utility {

void systemSettings(UtilityState& state);
void chargeCodes(UtilityState& state);
void summaryCategories(UtilityState& state);
// Every data file read and judged; the findings a screenful at a time.
void checkDataFiles(UtilityState& state);
// The snapshots listed; one taken now, or one put back.
void backups(UtilityState& state);
// The accounts aged as of a day asked, a page at a time, with their totals; printed on request.
void agedReceivables(UtilityState& state);
// An account's statements and transactions across periods and years; a statement reprinted.
void accountHistory(UtilityState& state);
// Statements by e-mail: the customers' addresses and the mail settings.
void emailStatements(UtilityState& state);

// SUMMARY.CAT, offered with the standard categories when there is none; false when there is
// still none.
bool ensureSummaryFile(UtilityState& state);

// Started without DRAV.SYS: offers a new one with the standard settings and its form. True when
// it was saved; the settings are then loaded.
bool newSystemFile(UtilityState& state);

}  // namespace drav::utility
