/*
 * Picks a record by its typed number and writes a changed one back; the number the first step
 * stores in the record is where the second writes.
 */
#include "transactions/record_choice.h"

#include "common/data/random_file.h"

namespace drav::transactions {

Choice chooseRecord(Console& console, TransactionFile& file, FieldPosition field,
                    int lastRecordNumber, int& current, Transaction& record) {
  RecordNumberResult chosen;
  do {
    chosen = recordNumberEditor(console, field, current);
    if (chosen.escaped) return Choice::Escaped;
  } while (chosen.number == 0);

  // The limit is tested first, so a number past it is refused without a read, even if the file
  // holds such a record.
  if (chosen.number > lastRecordNumber || !file.read(chosen.number, record)) {
    messageLine(console, "RECORD NOT FOUND ... Key to CONTINUE");
    current = lastRecordNumber;
    return Choice::NotFound;
  }
  record.recordNumber = chosen.number;
  current = chosen.number;
  return Choice::Found;
}

void tellTornFile(Console& console, const std::string& path) {
  messageLine(console, tornFileLine(path) + " ... Key to CONTINUE");
}

bool writeBack(Console& console, TransactionFile& file, const Transaction& record) {
  // Tested before the write, so a file ending in a torn record stays untouched.
  if (!file.whole()) {
    tellTornFile(console, file.path());
    return false;
  }
  if (file.write(record.recordNumber, record)) return true;
  messageLine(console, "THE RECORD COULD NOT BE WRITTEN ... Key to CONTINUE");
  return false;
}

}  // namespace drav::transactions
