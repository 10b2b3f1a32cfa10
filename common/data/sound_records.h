#pragma once
// The data files read record by record as the exports and the aged list read them: a record
// whose numbers are no numbers (NaN, infinity) or beyond what the field holds, and a torn last
// record, are left out, each with a finding in the words of dravctl check.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/account_file.h"
#include "common/data/data_check.h"
#include "common/data/outcome.h"
#include "common/data/record_codec.h"
#include "common/data/system_file.h"
#include "common/data/transaction_file.h"
#include "common/platform/file_system.h"

namespace drav {

// Records read in one read; a setting so that tests reach the block's edges with small files.
int& exportRecordsPerRead();

// The largest size a stored number may have and be read: the nine whole digits the account
// import reads, far beyond what the screens can enter.
inline constexpr double kLargestExported = 999999999.99;

// False, with the finding, when `value` is no number or beyond kLargestExported.
bool judgeNumber(const std::string& file, long record, std::string_view field, double value,
                 std::vector<Finding>& leftOut);
// Every double and single of a record judged by its layout; false when one is unsound.
bool judgeNumbers(std::span<const FieldSpec> fields, std::string_view bytes,
                  const std::string& file, long record, std::vector<Finding>& leftOut);

// An amount in whole cents (0 for no number); a stored single as a whole number, within 16 bits.
long long cents(double amount);
int wholeNumber(float value);

using RecordTaker = std::function<void(long number, std::string_view bytes)>;

// Hands every whole record of a file to `take` in order, read a block at a time; a torn last
// record is left out with a finding, told before any of the records' own.
Outcome eachRecord(FileSystem& fs, const std::string& path, int length,
                   std::vector<Finding>& leftOut, const RecordTaker& take);

// Every account whose numbers are sound; `findings` null reads them again without telling what
// was told on the first pass.
Outcome eachAccount(FileSystem& fs, const Settings& settings, std::vector<Finding>* findings,
                    const std::function<void(const Account&)>& take);

// The stored amount signed as it moves the account's total: charges as they are, payments and
// credits taken off (a credit whatever its stored sign).
long long signedAmount(const Transaction& t);
// The sales tax posting added to the account's total: a charge's, in cents.
long long chargedTax(const Transaction& t);
// What posting did to the account's total: the signed amount and the charged tax.
long long effectOnTotal(const Transaction& t);

// A record that is posted and not deleted, with its numbers sound; null otherwise.
std::optional<Transaction> postedRecord(std::string_view bytes, const std::string& path,
                                        long number, std::vector<Finding>& leftOut);

// The transaction file names of the data folder (NAME.TRN), sorted.
std::vector<std::string> transactionFiles(FileSystem& fs, const Settings& settings);

}  // namespace drav
