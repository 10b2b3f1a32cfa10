#pragma once
// The record-number field of the delete and edit screens, and the write back of a changed record.
#include "common/console/console.h"
#include "common/console/editors.h"
#include "common/data/transaction_file.h"

namespace drav::transactions {

enum class Choice { Escaped, NotFound, Found };

// Offers `current` in `field` until a number other than 0 is typed and reads that record into
// `record` (its number set). A number past `lastRecordNumber` or a record that cannot be read is
// not found: the message is shown and the last record becomes current again. A found record
// becomes current.
Choice chooseRecord(Console& console, TransactionFile& file, FieldPosition field,
                    int lastRecordNumber, int& current, Transaction& record);

// Says on the message line that `path` ends in a torn record and is written to by nothing.
void tellTornFile(Console& console, const std::string& path);

// Writes the record back at its own number; a file that is not whole is refused; false when it could not be written, which has been
// said on the message line.
bool writeBack(Console& console, TransactionFile& file, const Transaction& record);

}  // namespace drav::transactions
