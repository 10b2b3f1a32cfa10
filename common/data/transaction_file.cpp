#include "common/data/transaction_file.h"

#include "common/text/text.h"
#include "common/data/random_file.h"

namespace drav {
namespace {

using T = Transaction;
using E = Encoding;

constexpr std::array<FieldBinding<T>, 13> kTransactionBindings{{
    {{"account ID", 0, 12, E::Text}, &T::accountId},
    {{"transaction date", 12, 8, E::Text}, &T::date},
    {{"record number", 20, 2, E::Int16}, &T::recordNumber},
    {{"description", 22, 30, E::Text}, &T::description},
    {{"comment", 52, 30, E::Text}, &T::comment},
    {{"amount", 82, 8, E::Double}, &T::amount},
    {{"sales tax", 90, 8, E::Double}, &T::salesTax},
    {{"summary category", 98, 4, E::Single}, &T::summaryCategory},
    {{"quantity", 102, 8, E::Double}, &T::quantity},
    {{"transaction category", 110, 4, E::Single}, &T::category},
    {{"posted flag", kPostedFlagOffset, 1, E::Text}, &T::posted},
    {{"billed flag", kBilledFlagOffset, 1, E::Text}, &T::billed},
    {{"deleted flag", kDeletedFlagOffset, 1, E::Text}, &T::deleted},
}};
constexpr auto kTransactionFields = fieldSpecs(kTransactionBindings);
static_assert(kTransactionFields[2].name == "record number");
static_assert(recordLengthOf(kTransactionFields) == kTransactionRecordLength);
static_assert(fieldsContiguous(kTransactionFields));
static_assert(bindingsMatchEncodings(kTransactionBindings));

// Characters that may stand in a transaction file's name besides letters and digits.
constexpr std::string_view kNameSymbols = "_-$~!#%&'()@^{}";

bool nameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         kNameSymbols.find(c) != std::string_view::npos;
}

}  // namespace

std::span<const FieldSpec> transactionRecordFields() {
  return kTransactionFields;
}

Transaction decodeTransaction(std::string_view bytes) {
  Transaction transaction;
  decodeTransactionInto(bytes, transaction);
  return transaction;
}

void decodeTransactionInto(std::string_view bytes, Transaction& transaction) {
  decodeFields(kTransactionBindings, bytes, transaction);
  // The date is stored as YYMMDD and two blanks.
  const std::size_t end = transaction.date.find_last_not_of(' ');
  transaction.date.resize(end == std::string::npos ? 0 : end + 1);
}

std::string encodeTransaction(const Transaction& transaction, int recordNumber) {
  // The record's own number in place of the one it holds, without copying its texts.
  std::string bytes = encodeFields(kTransactionBindings, transaction);
  putField(bytes, kTransactionFields[2], recordNumber);
  return bytes;
}

std::optional<NumberFault> unsoundNumber(const Transaction& transaction) {
  return unsoundMember(kTransactionBindings, transaction);
}

bool TransactionFile::exists() {
  return fs_.exists(path_);
}

bool TransactionFile::whole() {
  return wholeRecords(fs_, path_, kTransactionRecordLength);
}

int TransactionFile::count() {
  // Counting never creates the file: whether it exists is the caller's question.
  auto file = RandomFile::open(fs_, path_, kTransactionRecordLength, OpenMode::Read);
  return file ? file->clampedCount() : 0;
}

bool TransactionFile::read(int n, Transaction& transaction) {
  if (n < 1) return false;
  auto file = RandomFile::open(fs_, path_, kTransactionRecordLength, OpenMode::Read);
  if (!file) return false;
  transaction = decodeTransaction(file->read(n));
  return true;
}

bool TransactionFile::write(int n, const Transaction& transaction) {
  // Records are replaced in place or appended one past the end; a gap would leave records
  // whose number field does not match their place. A refused write creates no file.
  if (n < 1 || n > kMaxRecords || n > count() + 1) return false;
  auto file = RandomFile::open(fs_, path_, kTransactionRecordLength, OpenMode::ReadWrite);
  return file && file->write(n, encodeTransaction(transaction, n));
}

TransactionKind kindOf(int summaryCategory) {
  if (summaryCategory >= 1 && summaryCategory <= 6) return TransactionKind::Payment;
  if (summaryCategory == 23) return TransactionKind::Credit;
  return TransactionKind::Charge;
}

std::string cleanTransactionFileName(std::string_view typed) {
  const std::string text = upperCase(trim(typed.substr(0, 8)));
  std::string name;
  for (char c : text) {
    if (c == '.') break;  // any extension typed is dropped
    // Blanks go; so does anything that could lead out of the data folder or is no name character.
    if (nameCharacter(c)) name += c;
  }
  return name;
}

}  // namespace drav
