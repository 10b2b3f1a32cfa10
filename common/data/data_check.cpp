#include "common/data/data_check.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <functional>
#include <optional>
#include <memory>
#include <set>

#include "common/text/text.h"
#include "common/data/account_file.h"
#include "common/data/billing_summary_file.h"
#include "common/data/category_files.h"
#include "common/data/local_settings.h"
#include "common/data/random_file.h"
#include "common/data/record_codec.h"
#include "common/data/system_file.h"
#include "common/data/transaction_file.h"

namespace drav {
namespace {

// A damaged 32,767-record file would otherwise give tens of thousands of lines.
constexpr std::size_t kListedPerFile = 50;

std::string quoted(std::string_view bytes) {
  return "\"" + visibleBytes(bytes) + "\"";
}
std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// The findings of one file, listed up to a limit, then counted.
class Judge {
 public:
  Judge(CheckResult& result, std::string file) : result_(result), file_(std::move(file)) {
    result_.files.push_back(file_);
  }
  ~Judge() {
    if (unlisted_ > 0)
      result_.findings.push_back(
          {file_, 0, "", "and " + std::to_string(unlisted_) + " more findings not listed"});
  }
  void add(long record, std::string_view field, const std::string& problem) {
    note({file_, record, std::string(field), problem, false});
  }
  // A value the field's screen takes: the check is no stricter than the screen.
  void warn(long record, std::string_view field, const std::string& problem) {
    note({file_, record, std::string(field), problem, true});
  }
  CheckResult& result() { return result_; }

 private:
  void note(Finding finding) {
    if (listed_ == kListedPerFile) {
      ++unlisted_;
      return;
    }
    ++listed_;
    result_.findings.push_back(std::move(finding));
  }

  CheckResult& result_;
  std::string file_;
  std::size_t listed_ = 0, unlisted_ = 0;
};

// The account IDs on file, squeezed (12 bytes at most, as stored): gathered in one list, then
// found by an open-addressed table that holds the IDs themselves, built once the account file is
// read. A look-up touches one slot of the table, no string, and allocates nothing.
class AccountIds {
 public:
  void add(std::string_view id) { keys_.push_back(Key::of(id)); }
  void seal() {
    std::size_t size = 16;
    while (size < 2 * keys_.size()) size *= 2;
    slots_.assign(size, Key{});
    for (const Key& key : keys_) {
      std::size_t at = key.hash() & (size - 1);
      while (slots_[at].used && !(slots_[at] == key)) at = (at + 1) & (size - 1);
      slots_[at] = key;
    }
    keys_ = {};
  }
  bool has(std::string_view id) const {
    if (slots_.empty() || id.size() > kLongest) return false;
    const Key key = Key::of(id);
    for (std::size_t at = key.hash() & (slots_.size() - 1); slots_[at].used;
         at = (at + 1) & (slots_.size() - 1))
      if (slots_[at] == key) return true;
    return false;
  }

 private:
  static constexpr std::size_t kLongest = 12;
  // An ID in 16 bytes: its bytes zero-padded, its length, and whether the slot is taken.
  struct Key {
    std::array<char, kLongest> bytes{};
    std::uint8_t size = 0;
    bool used = false;
    static Key of(std::string_view id) {
      Key key;
      key.size = static_cast<std::uint8_t>(std::min(id.size(), kLongest));
      std::memcpy(key.bytes.data(), id.data(), key.size);
      key.used = true;
      return key;
    }
    std::size_t hash() const {
      std::uint64_t high, low = 0;
      std::memcpy(&high, bytes.data(), 8);
      std::memcpy(&low, bytes.data() + 8, 4);
      std::uint64_t h = (high ^ (low << 8) ^ size) * 0x9E3779B97F4A7C15u;
      h ^= (low + h) >> 29;
      h *= 0xBF58476D1CE4E5B9u;
      return static_cast<std::size_t>(h ^ (h >> 32));
    }
    bool operator==(const Key& other) const {
      return size == other.size && bytes == other.bytes;
    }
  };
  std::vector<Key> keys_;
  std::vector<Key> slots_;
};

struct Context {
  FileSystem& fs;
  CheckResult& result;
  std::string dataPath;
  char dateOrder = 'A';
  AccountIds accountIds;
  bool accountsRead = false;
  int categoryCount = -1;  // -1: the category file could not be read
  CheckReads* reads = nullptr;
};

// The text and number fields of a record, picked once per file: the rules below look at every
// record of every file.
struct FieldLists {
  std::vector<FieldSpec> texts, numbers;
  std::vector<unsigned char> textBytes;  // 1 at each byte of a text field that is judged
  explicit FieldLists(std::span<const FieldSpec> fields) {
    for (const FieldSpec& field : fields) {
      if (field.encoding == Encoding::Text && field.name != "reserved") {
        texts.push_back(field);
        const auto end = static_cast<std::size_t>(field.offset + field.width);
        if (textBytes.size() < end) textBytes.resize(end, 0);
        std::fill_n(textBytes.begin() + field.offset, field.width, 1);
      }
      if (field.encoding == Encoding::Double || field.encoding == Encoding::Single) {
        numbers.push_back(field);
        numbersEnd = std::max(numbersEnd, static_cast<std::size_t>(field.offset + field.width));
      }
    }
  }
  std::size_t numbersEnd = 0;  // the end of the last number field
};

void judgeTexts(const FieldLists& fields, std::string_view bytes, long n, Judge& judge) {
  // The whole record first, in one loop the compiler does many bytes at a time; the fields only
  // when some text byte is a control character.
  const std::size_t length = std::min(bytes.size(), fields.textBytes.size());
  unsigned char any = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    any |= static_cast<unsigned char>(fields.textBytes[i] & ((c < 32) | (c == 127)));
  }
  if (any == 0) return;
  for (const FieldSpec& field : fields.texts) {
    const std::string_view text =
        bytes.substr(static_cast<std::size_t>(field.offset), static_cast<std::size_t>(field.width));
    if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 32 || c == 127; }))
      judge.add(n, field.name, quoted(text) + " holds control characters");
  }
}

// Whether every number field of a whole record is finite, by its exponent bits alone: the
// common case, told without decoding a number.
bool allFinite(const FieldLists& fields, std::string_view bytes) {
  if constexpr (std::endian::native != std::endian::little) return false;
  if (bytes.size() < fields.numbersEnd) return false;
  for (const FieldSpec& field : fields.numbers) {
    const char* at = bytes.data() + field.offset;
    if (field.encoding == Encoding::Double) {
      std::uint64_t bits;
      std::memcpy(&bits, at, sizeof bits);
      if ((bits & 0x7FF0000000000000u) == 0x7FF0000000000000u) return false;
    } else {
      std::uint32_t bits;
      std::memcpy(&bits, at, sizeof bits);
      if ((bits & 0x7F800000u) == 0x7F800000u) return false;
    }
  }
  return true;
}

void judgeNumbers(const FieldLists& fields, std::string_view bytes, long n, Judge& judge) {
  if (allFinite(fields, bytes)) return;
  for (const FieldSpec& field : fields.numbers) {
    const std::optional<double> value = floatingField(field, bytes);
    if (value && !std::isfinite(*value)) judge.add(n, field.name, number(*value) + " is no number");
  }
}

// The 12 bytes of a stored account ID as the check judges them, in one pass and no allocation:
// as the decoder reads them (a zero byte is a blank), squeezed of their blanks, and whether
// blanks stand between its characters or upperCaseId would change one of them.
class StoredId {
 public:
  explicit StoredId(std::string_view record) {
    static const std::array<bool, 256> kLowerCase = [] {
      std::array<bool, 256> lower{};
      for (int c = 0; c < 256; ++c) {
        const std::string one(1, static_cast<char>(c));
        lower[static_cast<std::size_t>(c)] = upperCaseId(one) != one;
      }
      return lower;
    }();
    bool blankAfterText = false;
    for (std::size_t i = 0; i < kWidth; ++i) {
      const char c = i < record.size() && record[i] != '\0' ? record[i] : ' ';
      stored_[i] = c;
      if (c == ' ') {
        blankAfterText = size_ > 0;
        continue;
      }
      innerBlank_ = innerBlank_ || blankAfterText;
      lowerCase_ = lowerCase_ || kLowerCase[static_cast<unsigned char>(c)];
      squeezed_[size_++] = c;
    }
  }
  std::string_view stored() const { return {stored_.data(), kWidth}; }
  std::string_view squeezed() const { return {squeezed_.data(), size_}; }
  // What squeeze(trim(...)) and upperCaseId would change: the ID as stored is not as searched.
  bool notAsSearched() const { return innerBlank_ || lowerCase_; }

 private:
  static constexpr std::size_t kWidth = 12;
  std::array<char, kWidth> stored_{};
  std::array<char, kWidth> squeezed_{};
  std::size_t size_ = 0;
  bool innerBlank_ = false, lowerCase_ = false;
};

// A one-byte text field as the record's decoder reads it: a zero byte is a blank.
char byteField(std::string_view record, std::size_t offset) {
  return record[offset] == '\0' ? ' ' : record[offset];
}

// The records of a file handed to `take(n, bytes)` in order, read a block at a time into one
// buffer; the length judged first. Every byte of the file read, a torn last record too, goes to
// `reads`. False when the file cannot be read.
template <typename Take, typename Counted>
bool eachRecord(Context& c, const std::string& path, int length, Judge& judge, Take take,
                Counted counted) {
  std::unique_ptr<FileHandle> file = c.fs.open(path, OpenMode::Read);
  if (!file) {
    judge.add(0, "", c.fs.exists(path) ? "cannot be read" : "missing");
    return false;
  }
  const std::int64_t size = file->size();
  const std::int64_t whole = size / length;
  if (size % length != 0)
    judge.add(static_cast<long>(whole) + 1, "",
              "torn last record: " + std::to_string(size % length) + " of " +
                  std::to_string(length) + " bytes (the file is " + std::to_string(size) +
                  " bytes)");
  if (whole > kMaxRecords)
    judge.add(0, "", std::to_string(whole) + " records, more than " + std::to_string(kMaxRecords));
  counted(whole);
  const auto bytes = static_cast<std::size_t>(length);
  const std::int64_t perRead = std::max(1, checkRecordsPerRead());
  std::string block(static_cast<std::size_t>(std::min(perRead, std::max<std::int64_t>(whole, 1))) *
                        bytes,
                    '\0');
  std::int64_t hashed = 0;
  bool complete = true;
  for (std::int64_t first = 1; first <= whole; first += perRead) {
    const std::int64_t count = std::min(perRead, whole - first + 1);
    const std::size_t wanted = static_cast<std::size_t>(count) * bytes;
    const std::size_t got =
        file->readAt((first - 1) * length, std::span<char>(block.data(), wanted));
    // A file cut short while read: the records past its end read as zero bytes.
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(got), block.end(), '\0');
    const std::string_view records(block.data(), wanted);
    if (c.reads && complete) c.reads->block(path, records.substr(0, got));
    hashed += static_cast<std::int64_t>(got);
    complete = complete && got == wanted;
    for (std::int64_t i = 0; i < count; ++i)
      take(static_cast<long>(first + i), records.substr(static_cast<std::size_t>(i) * bytes, bytes));
  }
  if (c.reads) {
    // The torn tail is no record, but it is the file's.
    if (complete && size > hashed) {
      std::string tail(static_cast<std::size_t>(size - hashed), '\0');
      const std::size_t got = file->readAt(hashed, std::span<char>(tail.data(), tail.size()));
      c.reads->block(path, std::string_view(tail).substr(0, got));
      hashed += static_cast<std::int64_t>(got);
    }
    c.reads->finished(path, hashed, complete && hashed == size);
  }
  judge.result().records += static_cast<long>(whole);
  return true;
}

template <typename Take>
bool eachRecord(Context& c, const std::string& path, int length, Judge& judge, Take take) {
  return eachRecord(c, path, length, judge, take, [](std::int64_t) {});
}


void judgeChoice(std::string_view value, std::string_view allowed, long n, std::string_view field,
                 Judge& judge) {
  if (value.size() == 1 && allowed.find(value[0]) != std::string_view::npos) return;
  std::string list;
  for (std::size_t i = 0; i < allowed.size(); ++i)
    list += (i == 0 ? "" : i + 1 == allowed.size() ? " or " : ", ") + quoted(allowed.substr(i, 1));
  judge.add(n, field, quoted(value) + " is not " + list);
}

int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year % 4 == 0) return 29;
  return kDays[month - 1];
}

bool twoDigits(std::string_view text, int& value) {
  if (text.size() != 2 || !std::isdigit(static_cast<unsigned char>(text[0])) ||
      !std::isdigit(static_cast<unsigned char>(text[1])))
    return false;
  value = (text[0] - '0') * 10 + (text[1] - '0');
  return true;
}

bool realDate(int yy, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(yy, month);
}

// YYMMDD followed by two blanks, a day that exists.
std::string transactionDateProblem(std::string_view field) {
  int yy = 0, mm = 0, dd = 0;
  if (field.substr(6) != "  " || !twoDigits(field.substr(0, 2), yy) ||
      !twoDigits(field.substr(2, 2), mm) || !twoDigits(field.substr(4, 2), dd))
    return quoted(field) + " is not a date (six digits YYMMDD and two blanks)";
  if (!realDate(yy, mm, dd)) return quoted(field) + " is no day of the calendar";
  return "";
}

// MM/DD/YY or DD/MM/YY by the date order, or blank. The account form takes any text of 8 here,
// so what is told is a warning.
std::string paymentDateProblem(std::string_view field, char dateOrder) {
  if (field.find_first_not_of(' ') == std::string_view::npos) return "";
  constexpr std::string_view kScreenTakesIt = " (the account form takes any text here)";
  int first = 0, second = 0, yy = 0;
  if (field[2] != '/' || field[5] != '/' || !twoDigits(field.substr(0, 2), first) ||
      !twoDigits(field.substr(3, 2), second) || !twoDigits(field.substr(6, 2), yy))
    return quoted(field) + " is not a date" + std::string(kScreenTakesIt);
  const bool monthFirst = dateOrder == 'A';
  if (!realDate(yy, monthFirst ? first : second, monthFirst ? second : first))
    return quoted(field) + " is no day of the calendar" + std::string(kScreenTakesIt);
  return "";
}

// Whole number in [low, high]; "" when it is, else what is wrong.
std::string wholeInRange(double value, double low, double high) {
  if (!std::isfinite(value) || value != std::floor(value) || value < low || value > high)
    return number(value) + " is not a whole number from " + number(low) + " to " + number(high);
  return "";
}


void checkSystem(Context& c, const std::string& bytes) {
  Judge judge(c.result, kSystemFileName);
  if (static_cast<int>(bytes.size()) < kSystemRecordLength) {
    judge.add(1, "",
              "length " + std::to_string(bytes.size()) + " is shorter than the " +
                  std::to_string(kSystemRecordLength) + "-byte system record");
    return;
  }
  c.result.records += 1;
  const FieldLists fields(systemRecordFields());
  judgeTexts(fields, bytes, 1, judge);
  judgeNumbers(fields, bytes, 1, judge);
  const SystemRecord r = decodeSystemRecord(bytes);
  judgeChoice(r.displayMode, "CM", 1, "display mode", judge);
  judgeChoice(r.omitHeading, "YN", 1, "omit company heading flag", judge);
  if (r.formCode != " " && !(r.formCode[0] >= 'A' && r.formCode[0] <= 'Z'))
    judge.add(1, "statement form code", quoted(r.formCode) + " is neither a letter A-Z nor blank");
  // The programs read "A" as month first and any other value as day first.
  if (r.dateOrder != "A" && r.dateOrder != "E")
    judge.warn(1, "date order", quoted(r.dateOrder) + " is read as day first (\"A\" is month first)");
  if (auto p = wholeInRange(r.lastStatementNumber, 0, 999999); !p.empty())
    judge.add(1, "last statement number", p);
  const struct {
    const char* name;
    double value, high;
  } ranges[] = {{"sales tax rate", r.salesTaxRate, 1},
                {"minimum payment rate", r.minimumPaymentRate, 1},
                {"minimum payment amount", r.minimumPaymentAmount, 999999.99}};
  for (const auto& range : ranges)
    if (std::isfinite(range.value) && (range.value < 0 || range.value > range.high))
      judge.add(1, range.name, number(range.value) + " is outside 0 to " + number(range.high));
}

void checkLocalSettings(Context& c) {
  std::vector<std::string> lines;
  if (!readTextLines(c.fs, kLocalSettingsFileName, lines)) return;
  Judge judge(c.result, kLocalSettingsFileName);
  std::vector<UnsoundSetting> unsound;
  decodeLocalSettings(lines, &unsound);
  for (const UnsoundSetting& setting : unsound) judge.add(setting.line, "", setting.message);
}

// Only the fields the rules read are decoded, each as the record's decoder reads it; every one
// is short enough to need no allocation.
void checkAccounts(Context& c) {
  const std::string path = c.dataPath + kAccountFileName;
  Judge judge(c.result, path);
  const FieldLists fields(accountRecordFields());
  std::string previous;
  c.accountsRead = eachRecord(c, path, kAccountRecordLength, judge, [&](long n,
                                                                        std::string_view record) {
    judgeTexts(fields, record, n, judge);
    judgeNumbers(fields, record, n, judge);
    const StoredId storedId(record);
    const std::string_view id = storedId.squeezed();
    if (id.empty())
      judge.add(n, "account ID", "is blank");
    else if (storedId.notAsSearched())
      judge.add(n, "account ID", quoted(storedId.stored()) + " holds blanks or lower-case letters");
    // Compared byte by byte, as the account search bisects.
    if (n > 1 && id == previous)
      judge.add(n, "account ID", quoted(id) + " repeats the record before");
    else if (n > 1 && id < previous)
      judge.add(n, "account ID",
                quoted(id) + " comes before " + quoted(previous) +
                    " of the record before: the file is not sorted");
    previous = id;
    c.accountIds.add(id);
    const char taxExempt = byteField(record, 160), status = byteField(record, 224);
    judgeChoice(std::string_view(&taxExempt, 1), "YN ", n, "tax exempt", judge);
    judgeChoice(std::string_view(&status, 1), "AI", n, "status", judge);
    char paymentDate[8];
    for (std::size_t i = 0; i < sizeof paymentDate; ++i) paymentDate[i] = byteField(record, 193 + i);
    if (auto p = paymentDateProblem({paymentDate, sizeof paymentDate}, c.dateOrder); !p.empty())
      judge.warn(n, "payment date", p);
    // The form's rate takes no sign but up to six digits before its point.
    const double monthlyFinanceCharge = getDouble(record, 216);
    if (std::isfinite(monthlyFinanceCharge) && monthlyFinanceCharge < 0)
      judge.add(n, "monthly finance charge",
                number(monthlyFinanceCharge) + " is below 0 (a rate per month)");
    else if (std::isfinite(monthlyFinanceCharge) && monthlyFinanceCharge > 1)
      judge.warn(n, "monthly finance charge",
                 number(monthlyFinanceCharge) +
                     " is above 1, more than the balance each month (the account form takes it)");
  });
  c.accountIds.seal();
}

void checkCategories(Context& c) {
  const std::string path = c.dataPath + kCategoryFileName;
  Judge judge(c.result, path);
  const FieldLists fields(categoryRecordFields());
  int count = 0;
  const bool read = eachRecord(c, path, kCategoryRecordLength, judge, [&](long n,
                                                                          std::string_view record) {
    ++count;
    const TransactionCategory t = decodeCategory(record);
    judgeTexts(fields, record, n, judge);
    judgeNumbers(fields, record, n, judge);
    const std::string summary(record.substr(52, 3));
    if (auto p = wholeInRange(t.summaryCategory, 1, kSummaryCategories); !p.empty())
      judge.add(n, "summary category number", quoted(summary) + ": " + p);
    judgeChoice(t.taxable, "YN ", n, "taxable flag", judge);
    judgeChoice(t.autoBilling, "YN ", n, "automatic billing flag", judge);
    judgeChoice(t.pendingFlag, "01", n, "automatic billing pending flag", judge);
    // A day outside 0 to 27 is read, and written back, as day 1.
    if (auto p = wholeInRange(getInt16(record, 77), 0, 27); !p.empty())
      judge.warn(n, "automatic billing day", p + "; it is read as day 1");
    const std::string account = squeeze(t.autoAccountId);
    if (t.autoBilling == "Y" && c.accountsRead && !c.accountIds.has(account))
      judge.add(n, "automatic billing account ID", quoted(account) + " is not on file");
  });
  if (read) c.categoryCount = count;
}

void checkSummary(Context& c) {
  const std::string path = c.dataPath + kSummaryFileName;
  Judge judge(c.result, path);
  const FieldLists fields(summaryRecordFields());
  // The count is told before the records' findings.
  const auto counted = [&](std::int64_t count) {
    if (count != kSummaryCategories)
      judge.add(0, "",
                std::to_string(count) + " records; the file holds exactly " +
                    std::to_string(kSummaryCategories));
  };
  eachRecord(
      c, path, kSummaryRecordLength, judge,
      [&](long n, std::string_view record) {
        judgeTexts(fields, record, n, judge);
        judgeNumbers(fields, record, n, judge);
        judgeChoice(record.substr(28, 1), "UN", n, "summary update flag", judge);
      },
      counted);
}

void checkTransactions(Context& c, const std::string& path, bool workFile) {
  Judge judge(c.result, path);
  const FieldLists fields(transactionRecordFields());
  eachRecord(c, path, kTransactionRecordLength, judge, [&](long n, std::string_view record) {
    judgeTexts(fields, record, n, judge);
    judgeNumbers(fields, record, n, judge);
    // The sort work file holds the records in account order under their own numbers.
    const int recordNumber = getInt16(record, 20);
    if (!workFile && n <= kMaxRecords && recordNumber != n)
      judge.add(n, "record number", std::to_string(recordNumber) + " is not the record's place");
    const char flags[] = {byteField(record, kPostedFlagOffset), byteField(record, kBilledFlagOffset),
                          byteField(record, kDeletedFlagOffset)};
    const char* names[] = {"posted flag", "billed flag", "deleted flag"};
    for (int k = 0; k < 3; ++k) judgeChoice(std::string_view(&flags[k], 1), "01", n, names[k], judge);
    if (auto p = transactionDateProblem(record.substr(12, 8)); !p.empty())
      judge.add(n, "transaction date", p);
    const StoredId storedId(record);
    const std::string_view account = storedId.squeezed();
    if (c.accountsRead && !c.accountIds.has(account))
      judge.add(n, "account ID", quoted(account) + " is not on file");
    const float summaryCategory = getSingle(record, 98), category = getSingle(record, 110);
    if (auto p = wholeInRange(summaryCategory, 1, kSummaryCategories); !p.empty())
      judge.add(n, "summary category", p);
    // Category 0 is a late charge, which no category stands for.
    if (c.categoryCount >= 0)
      if (auto p = wholeInRange(category, 0, c.categoryCount); !p.empty())
        judge.add(n, "transaction category",
                  p + " (" + std::to_string(c.categoryCount) + " categories are on file)");
  });
}

void checkTotals(Context& c, const std::string& path) {
  Judge judge(c.result, path);
  // Its length is judged; no more than the totals' own bytes are read.
  auto file = c.fs.open(path, OpenMode::Read);
  if (!file) {
    judge.add(0, "", "cannot be read");
    return;
  }
  const std::int64_t length = file->size();
  std::string bytes(static_cast<std::size_t>(
                        std::min<std::int64_t>(length, kBillingSummaryRecordLength)),
                    '\0');
  bytes.resize(file->readAt(0, std::span<char>(bytes.data(), bytes.size())));
  if (length != kBillingSummaryRecordLength)
    judge.add(0, "",
              "length " + std::to_string(length) + " is not the " +
                  std::to_string(kBillingSummaryRecordLength) + " bytes of 23 totals");
  c.result.records += 1;
  for (int k = 1; k <= kSummaryCategories && k * 8 <= static_cast<int>(bytes.size()); ++k)
    if (!std::isfinite(getDouble(bytes, 8 * (k - 1))))
      judge.add(1, "total " + std::to_string(k),
                number(getDouble(bytes, 8 * (k - 1))) + " is no number");
}

}  // namespace

CheckResult checkInstallation(FileSystem& fs, CheckReads* reads) {
  CheckResult result;
  Context c{fs, result, "", 'A', {}, false, -1, reads};
  std::string system;
  if (!readWholeFile(fs, kSystemFileName, system)) {
    Judge(result, kSystemFileName).add(0, "", "missing: this is no installation folder");
    return result;
  }
  checkSystem(c, system);
  const SystemRecord record = decodeSystemRecord(system);
  c.dataPath = squeeze(record.dataPathField);
  for (char& ch : c.dataPath)
    if (ch == '\\') ch = '/';
  c.dateOrder = record.dateOrder.empty() ? 'A' : record.dateOrder[0];
  checkLocalSettings(c);

  checkAccounts(c);
  checkCategories(c);
  checkSummary(c);
  std::vector<std::string> names = fs.list(c.dataPath);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = c.dataPath + name;
    if (endsWithUpperCase(name, ".TRN"))
      checkTransactions(c, path, false);
    else if (endsWithUpperCase(name, ".SR1"))
      checkTransactions(c, path, true);
    else if (endsWithUpperCase(name, ".BSM") || upperCase(name) == kBillingSummaryFileName)
      checkTotals(c, path);
  }
  return result;
}

int& checkRecordsPerRead() {
  static int records = 1024;
  return records;
}

std::size_t CheckResult::warnings() const {
  return static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return f.warning; }));
}

std::string describeFinding(const Finding& f) {
  std::string line = f.file + ": ";
  if (f.record > 0) line += "record " + std::to_string(f.record) + ": ";
  if (!f.field.empty()) line += f.field + ": ";
  return line + (f.warning ? "warning: " : "") + f.problem;
}

std::string describeSummary(const CheckResult& result) {
  std::set<std::string> files;
  for (const Finding& f : result.findings)
    if (!f.warning) files.insert(f.file);
  std::string line = "checked " + std::to_string(result.files.size()) + " files, " +
                     std::to_string(result.records) + " records: ";
  const std::size_t warnings = result.warnings();
  const std::size_t errors = result.findings.size() - warnings;
  if (errors == 0)
    line += "no findings";
  else
    line += std::to_string(errors) + " finding" + (errors == 1 ? "" : "s") + " in " +
            std::to_string(files.size()) + " file" + (files.size() == 1 ? "" : "s");
  if (warnings > 0)
    line += ", " + std::to_string(warnings) + " warning" + (warnings == 1 ? "" : "s");
  return line;
}

namespace {
std::string jsonText(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}
}  // namespace

std::string checkResultJson(const CheckResult& result) {
  std::string json = "{\"clean\": " + std::string(result.clean() ? "true" : "false") +
                     ", \"records\": " + std::to_string(result.records) + ", \"files\": [";
  for (std::size_t i = 0; i < result.files.size(); ++i)
    json += (i ? ", " : "") + jsonText(result.files[i]);
  json += "], \"findings\": [";
  for (std::size_t i = 0; i < result.findings.size(); ++i) {
    const Finding& f = result.findings[i];
    json += std::string(i ? ", " : "") + "{\"file\": " + jsonText(f.file) +
            ", \"record\": " + (f.record > 0 ? std::to_string(f.record) : "null") +
            ", \"field\": " + (f.field.empty() ? "null" : jsonText(f.field)) +
            ", \"problem\": " + jsonText(f.problem) +
            ", \"warning\": " + (f.warning ? "true" : "false") + "}";
  }
  return json + "]}\n";
}

}  // namespace drav
