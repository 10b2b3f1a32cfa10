/*
 * Walks fixed-length record files in blocks and passes on the records that can be read as money,
 * turning their amounts into signed whole cents. eachRecord does the reading and reports a torn
 * tail; eachAccount adds the number check on top of it, and postedRecord applies the same check to
 * one transaction at a time. Findings gather in a list the caller owns, so a bad record costs a
 * line there and not the run. Amounts are rounded to cents one record at a time, so sums built
 * from them are exact.
 */
#include "common/data/sound_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/data/random_file.h"
#include "common/text/text.h"

namespace drav {
namespace {

// NaN and the infinities are spelled out here because printf leaves their spelling to the C
// library. Seventeen significant digits identify a double exactly, so 0.1 shows as
// 0.10000000000000001.
std::string shownNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

}  // namespace

int& exportRecordsPerRead() {
  static int records = 1024;
  return records;
}

bool judgeNumber(const std::string& file, long record, std::string_view field, double value,
                 std::vector<Finding>& leftOut) {
  // The size is compared without its sign, so -999999999.99 passes just as 999999999.99 does.
  if (std::isfinite(value) && std::fabs(value) <= kLargestExported) return true;
  const std::string why =
      std::isfinite(value) ? " is beyond what the field holds (999999999.99)" : " is no number";
  leftOut.push_back(
      {file, record, std::string(field), shownNumber(value) + why + "; the record is left out"});
  return false;
}

bool judgeNumbers(std::span<const FieldSpec> fields, std::string_view bytes,
                  const std::string& file, long record, std::vector<Finding>& leftOut) {
  // The &= does not short-circuit: judging goes on after a bad field, so a record with two bad
  // numbers gets two findings.
  bool sound = true;
  for (const FieldSpec& field : fields) {
    if (field.encoding == Encoding::Double)
      sound &= judgeNumber(file, record, field.name, getDouble(bytes, field.offset), leftOut);
    else if (field.encoding == Encoding::Single)
      sound &= judgeNumber(file, record, field.name, getSingle(bytes, field.offset), leftOut);
  }
  return sound;
}

// Rounding, not cutting, matters here: 19.99 * 100 comes out just under 1999 in a double, and a
// plain cast would lose a cent. Halves round away from zero.
long long cents(double amount) {
  return std::isfinite(amount) ? std::llround(amount * 100) : 0;
}

int wholeNumber(float value) {
  if (!std::isfinite(value)) return 0;
  // The clamp comes before the cast because converting a float outside int's range is undefined.
  return static_cast<int>(std::clamp(std::nearbyint(value), -32768.0f, 32767.0f));
}

Outcome eachRecord(FileSystem& fs, const std::string& path, int length,
                   std::vector<Finding>& leftOut, const RecordTaker& take) {
  std::optional<RandomFile> file = RandomFile::open(fs, path, length, OpenMode::Read);
  if (!file) return Outcome::failed("cannot read " + path);
  const std::int64_t bytes = file->byteLength();
  // With 100-byte records, 1050 bytes hold 10 whole ones, and the 50 left over are reported as
  // record 11.
  const std::int64_t whole = bytes / length;
  if (const std::int64_t torn = bytes % length; torn != 0)
    leftOut.push_back({path, static_cast<long>(whole + 1), "",
                       "torn: " + std::to_string(torn) + " of its " + std::to_string(length) +
                           " bytes; the record is left out"});
  const auto size = static_cast<std::size_t>(length);
  // At least one record a read, or a setting of 0 would keep the loop from moving on.
  const std::int64_t perRead = std::max(1, exportRecordsPerRead());
  for (std::int64_t first = 1; first <= whole; first += perRead) {
    // The last read takes what is left: 2500 records at 1024 a read go as 1024, 1024 and 452. The
    // views given to `take` point into this block and die with it, so a taker that keeps bytes
    // must copy them.
    const std::int64_t count = std::min(perRead, whole - first + 1);
    const std::string block = file->readBlock(first, count);
    for (std::int64_t i = 0; i < count; ++i)
      take(static_cast<long>(first + i),
           std::string_view(block).substr(static_cast<std::size_t>(i) * size, size));
  }
  return Outcome::done();
}

Outcome eachAccount(FileSystem& fs, const Settings& settings, std::vector<Finding>* findings,
                    const std::function<void(const Account&)>& take) {
  const std::string path = settings.dataFile(kAccountFileName);
  // Stands in for the caller's list when there is none, so the checks run the same way on both
  // passes.
  std::vector<Finding> untold;
  std::vector<Finding>& leftOut = findings ? *findings : untold;
  return eachRecord(fs, path, kAccountRecordLength, leftOut,
                    [&](long number, std::string_view bytes) {
                      if (judgeNumbers(accountRecordFields(), bytes, path, number, leftOut))
                        take(decodeAccount(bytes));
                    });
}

long long signedAmount(const Transaction& t) {
  switch (kindOf(wholeNumber(t.summaryCategory))) {
    case TransactionKind::Charge:
      return cents(t.amount);
    case TransactionKind::Credit:
      // A credit stored as 5.00 or as -5.00 gives -500 either way; a payment below simply has its
      // sign turned.
      return -std::llabs(cents(t.amount));
    case TransactionKind::Payment:
      return -cents(t.amount);
  }
  return 0;
}

long long chargedTax(const Transaction& t) {
  return kindOf(wholeNumber(t.summaryCategory)) == TransactionKind::Charge ? cents(t.salesTax) : 0;
}

long long effectOnTotal(const Transaction& t) {
  // A charge of 100.00 with 6.25 tax gives 10000 + 625 = 10625; for payments and credits the tax
  // part is 0.
  return signedAmount(t) + chargedTax(t);
}

std::optional<Transaction> postedRecord(std::string_view bytes, const std::string& path,
                                        long number, std::vector<Finding>& leftOut) {
  Transaction t = decodeTransaction(bytes);
  // In both flags '0' means yes. They are tested before the numbers, so an unposted or deleted
  // record with bad numbers leaves no finding.
  if (t.posted != '0' || t.deleted == '0') return std::nullopt;
  if (!judgeNumbers(transactionRecordFields(), bytes, path, number, leftOut)) return std::nullopt;
  return t;
}

std::vector<std::string> transactionFiles(FileSystem& fs, const Settings& settings) {
  std::vector<std::string> names;
  for (const std::string& name : fs.list(settings.dataPath)) {
    const std::string upper = upperCase(name);
    // The ending matches in either case, but the name is returned as the folder spells it; a bare
    // ".TRN" is passed over.
    if (upper.size() > 4 && upper.substr(upper.size() - 4) == ".TRN") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace drav
