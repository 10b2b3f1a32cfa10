#pragma once
// What the appending runs (automatic and late charges) show when they cannot append further.
#include "common/console/console.h"
#include "transactions/automatic_charges.h"

namespace drav::transactions {

// A full or unwritable transaction file: a message centred on row 7, then a key wait. What was
// appended before stays in the file. Nothing is shown for the other stops.
void showAppendStop(Console& console, AppendStop stop);

}  // namespace drav::transactions
