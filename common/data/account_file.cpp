/*
 * Maps the 302 bytes of an account record to Account and back, and reads, writes and searches the
 * file of them. One table, kAccountBindings, drives the decoding, the encoding, the check of the
 * numbers and the layout given to other code. A posting takes a shorter way: readBalances picks
 * eight fields out of the bytes and storeBalances patches them back. AccountFile keeps no file
 * open between calls: count, read, write, append and search each open the path afresh, and record
 * numbers run from 1.
 */
#include "common/data/account_file.h"

#include <stdexcept>
#include <cmath>
#include <cstring>

#include "common/text/text.h"
#include "common/data/random_file.h"

namespace drav {
namespace {

using A = Account;
using E = Encoding;

// Each row gives offset, width and encoding, then the member it fills. An offset is the sum of the
// widths above it: 12 + 30 = 42 for address 1. The reserved row has no member, so its bytes do not
// survive a decode and encode.
constexpr std::array<FieldBinding<A>, 22> kAccountBindings{{
    {{"account ID", 0, 12, E::Text}, &A::id},
    {{"name", 12, 30, E::Text}, &A::name},
    {{"address 1", 42, 27, E::Text}, &A::address1},
    {{"address 2", 69, 27, E::Text}, &A::address2},
    {{"city", 96, 25, E::Text}, &A::city},
    {{"state", 121, 15, E::Text}, &A::state},
    {{"ZIP", 136, 10, E::Text}, &A::zip},
    {{"telephone", 146, 14, E::Text}, &A::telephone},
    {{"tax exempt", 160, 1, E::Text}, &A::taxExempt},
    {{"charges", 161, 8, E::Double}, &A::charges},
    {{"present balance", 169, 8, E::Double}, &A::presentBalance},
    {{"past due", 177, 8, E::Double}, &A::pastDue},
    {{"YTD", 185, 8, E::Double}, &A::ytd},
    {{"payment date", 193, 8, E::Text}, &A::paymentDate},
    {{"check no", 201, 7, E::Text}, &A::checkNo},
    {{"last payment", 208, 8, E::Double}, &A::lastPayment},
    {{"monthly finance charge", 216, 8, E::Double, NumberRange::Rate}, &A::monthlyFinanceCharge},
    {{"status", 224, 1, E::Text}, &A::status},
    {{"contact", 225, 15, E::Text}, &A::contact},
    {{"payments", 240, 8, E::Double}, &A::payments},
    {{"reference", 248, 30, E::Text}, &A::reference},
    {{"reserved", 278, 24, E::Text}},
}};
constexpr auto kAccountFields = fieldSpecs(kAccountBindings);
static_assert(recordLengthOf(kAccountFields) == kAccountRecordLength);
static_assert(fieldsContiguous(kAccountFields));
static_assert(bindingsMatchEncodings(kAccountBindings));
// The ID has to stay the first row: the search and firstUnsoundAccount find it through this.
constexpr FieldSpec kId = kAccountFields[0];

}  // namespace

std::span<const FieldSpec> accountRecordFields() {
  return kAccountFields;
}

const FieldSpec& accountField(std::string_view name) {
  for (const FieldSpec& field : kAccountFields)
    if (field.name == name) return field;
  throw std::logic_error("no account field named " + std::string(name));
}

std::string Account::squeezedId() const {
  return squeeze(id);
}

Account decodeAccount(std::string_view bytes) {
  Account account;
  decodeFields(kAccountBindings, bytes, account);
  return account;
}

std::string encodeAccount(const Account& account) {
  return encodeFields(kAccountBindings, account);
}

std::optional<NumberFault> unsoundNumber(const Account& account) {
  return unsoundMember(kAccountBindings, account);
}

namespace {

// The layout rows of the balances, looked up by their names once.
struct BalanceFields {
  FieldSpec charges = accountField("charges"), presentBalance = accountField("present balance"),
            pastDue = accountField("past due"), ytd = accountField("YTD"),
            paymentDate = accountField("payment date"), checkNo = accountField("check no"),
            lastPayment = accountField("last payment"), payments = accountField("payments");
};

// Built at the first call and shared from then on. A name missing from the layout throws
// std::logic_error at that call, not when the program is built.
const BalanceFields& balanceFields() {
  static const BalanceFields fields;
  return fields;
}

}  // namespace

AccountBalances readBalances(std::string_view bytes) {
  const BalanceFields& f = balanceFields();
  AccountBalances balances;
  getField(bytes, f.charges, balances.charges);
  getField(bytes, f.presentBalance, balances.presentBalance);
  getField(bytes, f.pastDue, balances.pastDue);
  getField(bytes, f.ytd, balances.ytd);
  getField(bytes, f.paymentDate, balances.paymentDate);
  getField(bytes, f.checkNo, balances.checkNo);
  getField(bytes, f.lastPayment, balances.lastPayment);
  getField(bytes, f.payments, balances.payments);
  return balances;
}

void storeBalances(std::span<char> bytes, const AccountBalances& balances) {
  if (bytes.size() != static_cast<std::size_t>(kAccountRecordLength))
    throw std::logic_error("storeBalances needs one whole account record");
  // This goes first, over the record as it was read; the new balances are then written over the
  // result.
  normaliseFields(kAccountBindings, bytes);
  const BalanceFields& f = balanceFields();
  // Writes the eight bytes of the double lowest first, whatever the byte order of the machine:
  // 1.0, with the bits 3FF0000000000000 in hex, becomes six zero bytes, F0, 3F.
  auto putDoubleAt = [&](const FieldSpec& field, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) bytes[static_cast<std::size_t>(field.offset + i)] =
        static_cast<char>((bits >> (8 * i)) & 0xff);
  };
  // Fills the whole width, so nothing of a longer old text is left behind: in the 7 bytes of the
  // check number "101" gets four blanks, and "12345678" is cut to "1234567".
  auto putTextAt = [&](const FieldSpec& field, std::string_view text) {
    const auto width = static_cast<std::size_t>(field.width);
    const std::size_t kept = std::min(text.size(), width);
    char* at = bytes.data() + field.offset;
    std::copy_n(text.data(), kept, at);
    std::fill(at + kept, at + width, ' ');
  };
  putDoubleAt(f.charges, balances.charges);
  putDoubleAt(f.presentBalance, balances.presentBalance);
  putDoubleAt(f.pastDue, balances.pastDue);
  putDoubleAt(f.ytd, balances.ytd);
  putTextAt(f.paymentDate, balances.paymentDate);
  putTextAt(f.checkNo, balances.checkNo);
  putDoubleAt(f.lastPayment, balances.lastPayment);
  putDoubleAt(f.payments, balances.payments);
}

std::optional<RecordFault> firstUnsoundAccount(FileSystem& fs, const std::string& path) {
  auto file = RandomFile::open(fs, path, kAccountRecordLength, OpenMode::Read);
  if (!file) return std::nullopt;
  const int count = file->clampedCount();
  SequentialRecords records(*file);
  for (int n = 1; n <= count; ++n) {
    const std::string_view record = records.record(n);
    if (auto bad = unsoundNumber(kAccountFields, record))
      return recordFault(path, n, squeeze(getText(record, kId.offset, kId.width)), *bad);
  }
  return std::nullopt;
}

bool AccountFile::exists() {
  return fs_.exists(path_);
}

bool AccountFile::whole() {
  return wholeRecords(fs_, path_, kAccountRecordLength);
}

int AccountFile::count() {
  auto file = RandomFile::open(fs_, path_, kAccountRecordLength, OpenMode::Append);
  return file ? file->clampedCount() : 0;
}

// True says that the file opened and the account was filled; n is checked here only from below, so
// a caller keeps it within count().
bool AccountFile::read(int n, Account& account) {
  if (n < 1) return false;
  auto file = RandomFile::open(fs_, path_, kAccountRecordLength, OpenMode::Read);
  if (!file) return false;
  account = decodeAccount(file->read(n));
  return true;
}

// With 10 records on file, n may be 1 to 10 to replace one or 11 to add one; 12 is refused. The
// order of the accounts is the caller's to keep.
bool AccountFile::write(int n, const Account& account) {
  if (n < 1 || n > kMaxRecords) return false;
  auto file = RandomFile::open(fs_, path_, kAccountRecordLength, OpenMode::ReadWrite);
  // A record beyond the one after the last would leave a gap of empty records.
  return file && n <= file->count() + 1 && file->write(n, encodeAccount(account));
}

// Adds at the end without comparing IDs, though the search relies on ascending order.
bool AccountFile::append(const Account& account) {
  auto file = RandomFile::open(fs_, path_, kAccountRecordLength, OpenMode::ReadWrite);
  if (!file) return false;
  const std::int64_t count = file->count();
  // Record numbers are 16-bit wherever they are kept: the file ends at 32,767 accounts.
  if (count >= kMaxRecords) return false;
  return file->write(count + 1, encodeAccount(account));
}

Bisection bisectAccounts(int count, const std::function<int(int n)>& order) {
  return bisectAccountsBy(count, order);
}

AccountSearch AccountFile::search(const std::string& key) {
  AccountSearch search;
  auto file = RandomFile::open(fs_, path_, kAccountRecordLength, OpenMode::Read);
  if (!file) return search;
  // Each probe looks at the ID alone; the whole record is decoded once, for the last one read.
  // std::string compares bytes as unsigned characters, and a beginning is the smaller.
  std::string last;
  // For the IDs A, B, C, D, E and the key BB the probes are 1, 5, 3 and 2: E and C come after the
  // key, and B before it leaves no record between. The search ends unmatched at record 2, and
  // `last` holds that record's bytes.
  const Bisection bisection = bisectAccounts(file->clampedCount(), [&](int n) {
    search.probes.push_back(n);
    last = file->read(n);
    const int order = squeeze(getText(last, kId.offset, kId.width)).compare(key);
    return (order > 0) - (order < 0);
  });
  // Number 0 means an empty file: nothing was read, so there is nothing in `last` to decode.
  if (bisection.recordNumber == 0) return search;
  search.found = bisection.found;
  search.recordNumber = bisection.recordNumber;
  search.account = decodeAccount(last);
  return search;
}

}  // namespace drav
