#pragma once
// Transaction files *.TRN: 117-byte records, numbered from 1, with three inverted status flags
// ("1" = not yet, "0" = done).
#include <cstdint>
#include <optional>
#include <string>

#include "common/data/record_codec.h"
#include "common/platform/file_system.h"

namespace drav {

constexpr int kTransactionRecordLength = 117;
// Where the three status flags stand in a record.
constexpr int kPostedFlagOffset = 114;
constexpr int kBilledFlagOffset = 115;
constexpr int kDeletedFlagOffset = 116;

struct Transaction {
  std::string accountId;    // 12
  std::string date;         // YYMMDD (stored followed by two blanks; read trimmed)
  int recordNumber = 0;     // the record's own position
  std::string description;  // 30
  std::string comment;      // 30
  double amount = 0;
  double salesTax = 0;
  float summaryCategory = 0;  // 1..23
  double quantity = 0;
  float category = 0;  // record number in TRANS.CAT; 0 for late charges
  char posted = '1';
  char billed = '1';
  char deleted = '1';
};

Transaction decodeTransaction(std::string_view bytes);
// The same into a record read before, whose texts keep their room: every field is set, the
// record number too (a loop over a file allocates nothing per record).
void decodeTransactionInto(std::string_view bytes, Transaction& transaction);
// The record number field is written as `recordNumber`.
std::string encodeTransaction(const Transaction& transaction, int recordNumber);
// The first amount, quantity or category number of the record no run may compute with (see
// NumberRange).
std::optional<NumberFault> unsoundNumber(const Transaction& transaction);
// The layout of the record, field by field (13 rows).
std::span<const FieldSpec> transactionRecordFields();

// Each read or write opens the file and closes it again.
class TransactionFile {
 public:
  TransactionFile(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  bool exists();
  // False when the file ends in a torn record: nothing may write to it until it is repaired.
  bool whole();
  int count();
  bool read(int n, Transaction& transaction);
  // Writes record n with its record number field set to n; n = count + 1 appends.
  // Refused (false) past 32,767 records.
  bool write(int n, const Transaction& transaction);

 private:
  FileSystem& fs_;
  std::string path_;
};

enum class TransactionKind : std::uint8_t { Payment, Credit, Charge };
// 1-6 payments, 23 credits, everything else a charge.
TransactionKind kindOf(int summaryCategory);

// The typed name cleaned: trimmed, upper-cased, cut at the first ".", blanks removed; empty when
// nothing is left. Only characters that may stand in a file name of the data folder are kept.
std::string cleanTransactionFileName(std::string_view typed);

}  // namespace drav
