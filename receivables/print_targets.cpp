#include "receivables/print_targets.h"

#include "common/data/bill_disk_file.h"

namespace drav::receivables {

void PrintTargets::text(std::string_view text) {
  for (Target* target : {&printer_, &disk_}) {
    if (!target->out) continue;
    target->out->append(text);
    target->column += static_cast<int>(text.size());
  }
}

void PrintTargets::at(int column, std::string_view text) {
  bool forced = false;
  for (Target* target : {&printer_, &disk_}) {
    if (!target->out) continue;
    if (target->column > column) {
      target->out->append(kPrinterLineEnd);
      target->column = 1;
      forced = true;
    }
    target->out->append(static_cast<std::size_t>(column - target->column), ' ');
    target->column = column;
  }
  if (forced) ++lineCounter;
  this->text(text);
}

void PrintTargets::lineEnd() {
  if (printer_.out) printer_.out->append(kPrinterLineEnd);
  if (disk_.out) endBillDiskLine(*disk_.out);
  printer_.column = disk_.column = 1;
  ++lineCounter;
}

void PrintTargets::plainLineEnd() {
  for (Target* target : {&printer_, &disk_})
    if (target->out) target->out->append(kPrinterLineEnd);
  printer_.column = disk_.column = 1;
  ++lineCounter;
}

void PrintTargets::formFeed() {
  for (Target* target : {&printer_, &disk_})
    if (target->out) target->out->push_back(kFormFeed);
}

void PrintTargets::diskSeparator() {
  if (!disk_.out) return;
  beginBillDiskStatement(*disk_.out);
  ++disk_.column;
}

}  // namespace drav::receivables
