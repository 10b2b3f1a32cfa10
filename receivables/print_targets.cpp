/*
 * Writes line ends, form feeds and statement separators to the targets in use, skipping a null
 * text.
 */
#include "receivables/print_targets.h"

#include "common/data/bill_disk_file.h"

namespace drav::receivables {

void PrintTargets::plainLineEnd() {
  for (Target* target : {&printer_, &disk_})
    if (target->out) target->out->append(kPrinterLineEnd);
  printer_.column = disk_.column = 1;
  ++lineCounter;
}

// Leaves the columns and lineCounter as they are; nothing in the class resets the counter.
void PrintTargets::formFeed() {
  for (Target* target : {&printer_, &disk_})
    if (target->out) target->out->push_back(kFormFeed);
}

void PrintTargets::diskSeparator() {
  if (!disk_.out) return;
  beginBillDiskStatement(*disk_.out);
  // After a separator at column 1, at(10) adds 8 blanks on the disk and 9 on the printer.
  ++disk_.column;
}

}  // namespace drav::receivables
