/*
 * Reads and writes the two category files through binding tables that tie each stored field to a
 * struct member. The summary file is loaded and stored as a whole, while transaction categories
 * are read and written one record at a time, each call opening the file anew. A decoded category
 * also carries raw stored bytes, which encodeCategory puts back according to the program that
 * writes. The paging functions at the end work on page numbers alone and touch no file.
 */
#include "common/data/category_files.h"

#include <algorithm>
#include <cmath>

#include "common/text/money.h"
#include "common/data/random_file.h"
#include "common/platform/terminal.h"

namespace drav {
namespace {

using E = Encoding;

// One summary category as it stands in its record.
struct SummaryRecord {
  std::string name;
  double amount = 0;
  std::string updateFlag;
};

// The asserts below hold this table to a gapless 29-byte record, so a changed width stops the
// build instead of shifting the fields on disk.
constexpr std::array<FieldBinding<SummaryRecord>, 3> kSummaryBindings{{
    {{"summary category name", 0, 20, E::Text}, &SummaryRecord::name},
    {{"summary amount", 20, 8, E::Double}, &SummaryRecord::amount},
    {{"summary update flag", 28, 1, E::Text}, &SummaryRecord::updateFlag},
}};
constexpr auto kSummaryFields = fieldSpecs(kSummaryBindings);
static_assert(recordLengthOf(kSummaryFields) == kSummaryRecordLength);
static_assert(fieldsContiguous(kSummaryFields));
static_assert(bindingsMatchEncodings(kSummaryBindings));

using C = TransactionCategory;

// The summary category number is a number kept as text: the record's own code fills it.
constexpr std::array<FieldBinding<C>, 13> kCategoryBindings{{
    {{"category description", 0, 30, E::Text}, &C::description},
    {{"unit price", 30, 8, E::Double}, &C::unitPrice},
    {{"taxable flag", 38, 1, E::Text}, &C::taxable},
    {{"automatic billing flag", 39, 1, E::Text}, &C::autoBilling},
    {{"automatic billing account ID", 40, 12, E::Text}, &C::autoAccountId},
    {{"summary category number", 52, 3, E::Text}},
    {{"posted count", 55, 4, E::Single}, &C::postedCount},
    {{"posted amount", 59, 8, E::Double}, &C::postedAmount},
    {{"posted quantity", 67, 8, E::Double}, &C::postedQuantity},
    {{"automatic billing status", 75, 1, E::Text}, &C::autoStatus},
    {{"automatic billing pending flag", 76, 1, E::Text}, &C::pendingFlag},
    {{"automatic billing day", 77, 2, E::Int16}, &C::autoBillingDay},
    {{"reserved", 79, 122, E::Text}},
}};
constexpr auto kCategoryFields = fieldSpecs(kCategoryBindings);
static_assert(recordLengthOf(kCategoryFields) == kCategoryRecordLength);
static_assert(fieldsContiguous(kCategoryFields));
static_assert(bindingsMatchEncodings(kCategoryBindings));

// Picked by row index: a row added or moved in kCategoryBindings shifts these, and the asserts
// above need not notice.
constexpr FieldSpec kSummaryNumber = kCategoryFields[5];
constexpr FieldSpec kUnitPrice = kCategoryFields[1];
// Bytes 77 to 200: what the receivables program does not map and writes back as it read them.
constexpr int kTailOffset = 77;
// 201 - 77 = 124 bytes: the 2 of the billing day, then the 122 reserved ones, which is why
// kReservedInTail comes to 2.
constexpr int kTailWidth = kCategoryRecordLength - kTailOffset;
// Bytes 79 to 200, the reserved field, within the tail.
constexpr FieldSpec kReserved = kCategoryFields[12];
constexpr int kReservedInTail = kReserved.offset - kTailOffset;

// Bytes exactly as stored (zero bytes included), zero bytes past the end of a short record.
std::string rawBytes(std::string_view bytes, int offset, int width) {
  // The start is held to the size because substr throws when it begins past the end; a record too
  // short for the field then yields zero bytes only.
  std::string raw(bytes.substr(std::min(bytes.size(), static_cast<std::size_t>(offset)),
                               static_cast<std::size_t>(width)));
  raw.resize(static_cast<std::size_t>(width), '\0');
  return raw;
}

}  // namespace

std::span<const FieldSpec> summaryRecordFields() {
  return kSummaryFields;
}
std::span<const FieldSpec> categoryRecordFields() {
  return kCategoryFields;
}

// The tables are filled only once the file is open, so a false result leaves them as the caller
// had them.
bool loadSummaryCategories(FileSystem& fs, const std::string& path, SummaryCategories& tables) {
  auto file = RandomFile::open(fs, path, kSummaryRecordLength, OpenMode::Read);
  if (!file) return false;
  // A short file reads its missing records as blanks and zeros.
  for (int n = 1; n <= kSummaryCategories; ++n) {
    SummaryRecord record;
    decodeFields(kSummaryBindings, file->read(n), record);
    tables.names[n] = record.name;
    tables.amounts[n] = record.amount;
    tables.updateFlags[n] = record.updateFlag;
  }
  return true;
}

bool storeSummaryCategories(FileSystem& fs, const std::string& path,
                            const SummaryCategories& tables) {
  std::string bytes;
  for (int n = 1; n <= kSummaryCategories; ++n)
    bytes += encodeFields(kSummaryBindings,
                          SummaryRecord{tables.names[n], tables.amounts[n], tables.updateFlags[n]});
  // The whole file at once: a failure leaves the old tables, never a torn file.
  return replaceFile(fs, path, bytes);
}

bool storeSummaryNames(FileSystem& fs, const std::string& path,
                       const std::array<std::optional<std::string>, 24>& names) {
  std::string bytes;
  if (!readWholeFile(fs, path, bytes)) return false;
  // The names are patched in place at computed offsets, which is right only for a file of exactly
  // 23 x 29 = 667 bytes.
  if (bytes.size() != static_cast<std::size_t>(kSummaryCategories * kSummaryRecordLength))
    return false;
  const FieldSpec name = kSummaryFields[0];
  for (int n = 1; n <= kSummaryCategories; ++n) {
    // An entry holding an empty string is not skipped: it blanks the stored name. Name 3 goes to
    // offset 2 x 29 = 58.
    if (!names[static_cast<std::size_t>(n)]) continue;
    putText(bytes, (n - 1) * kSummaryRecordLength + name.offset, name.width,
            *names[static_cast<std::size_t>(n)]);
  }
  return replaceFile(fs, path, bytes);
}

TransactionCategory decodeCategory(std::string_view bytes) {
  TransactionCategory category;
  decodeFields(kCategoryBindings, bytes, category);
  // The binding table has no member for this field, so its three characters are turned into the
  // number here.
  category.summaryCategory =
      static_cast<float>(numericValue(getText(bytes, kSummaryNumber.offset, kSummaryNumber.width)));
  // Only the member is corrected. The tail taken next comes from the stored bytes, so a stored day
  // of 31 reads as 1 while the tail still holds 31.
  if (category.autoBillingDay < 0 || category.autoBillingDay > 27) category.autoBillingDay = 1;
  category.tail = rawBytes(bytes, kTailOffset, kTailWidth);
  category.unitPriceBytes = rawBytes(bytes, kUnitPrice.offset, kUnitPrice.width);
  return category;
}

// Encodes the bound fields first and then lays the unbound or preserved bytes over them, so the
// order matters. For the receivables program a kept tail also covers the billing day, and a change
// to autoBillingDay does not reach the file. The price is written from unitPrice; unitPriceBytes
// is not used.
std::string encodeCategory(const TransactionCategory& category, CategoryWriter writer) {
  std::string bytes = encodeFields(kCategoryBindings, category);
  putText(bytes, kSummaryNumber.offset, kSummaryNumber.width,
          decimalText(category.summaryCategory));
  // A record read by the receivables program goes back with its unmapped bytes untouched; one
  // built in memory has none and is written as the transactions program writes it.
  if (writer == CategoryWriter::Receivables && !category.tail.empty())
    putText(bytes, kTailOffset, kTailWidth, category.tail);
  // The full 124 bytes are required because the reserved part is cut out from index 2. The day
  // just encoded stays, unlike in the receivables case.
  if (writer == CategoryWriter::Utility &&
      category.tail.size() == static_cast<std::size_t>(kTailWidth))
    putText(bytes, kReserved.offset, kReserved.width, category.tail.substr(kReservedInTail));
  return bytes;
}

bool CategoryFile::exists() {
  return fs_.exists(path_);
}

int CategoryFile::count() {
  auto file = RandomFile::open(fs_, path_, kCategoryRecordLength, OpenMode::Append);
  return file ? file->clampedCount() : 0;
}

// True means that the file was opened, not that record n exists; callers hold n against count().
// On false the category is untouched.
bool CategoryFile::read(int n, TransactionCategory& category) {
  if (n < 1) return false;
  auto file = RandomFile::open(fs_, path_, kCategoryRecordLength, OpenMode::Read);
  if (!file) return false;
  category = decodeCategory(file->read(n));
  return true;
}

bool CategoryFile::write(int n, const TransactionCategory& category, CategoryWriter writer) {
  if (n < 1 || n > kMaxRecords) return false;
  auto file = RandomFile::open(fs_, path_, kCategoryRecordLength, OpenMode::ReadWrite);
  return file && file->write(n, encodeCategory(category, writer));
}

// Success needs both the write and the flush, so false after a failed flush does not prove that
// the record is unchanged.
bool CategoryFile::save(int n, const TransactionCategory& category) {
  if (n < 1 || n > kMaxRecords) return false;
  auto file = RandomFile::open(fs_, path_, kCategoryRecordLength, OpenMode::ReadWrite);
  return file && file->write(n, encodeCategory(category, CategoryWriter::Utility)) && file->flush();
}

CategoryPage loadCategoryPage(FileSystem& fs, const std::string& path, int page,
                              int categoryCount) {
  CategoryPage entries;
  if (page < 1) return entries;
  auto file = RandomFile::open(fs, path, kCategoryRecordLength, OpenMode::Read);
  if (!file) return entries;
  const int first = 20 * page - 19;
  // The last page may be partly filled: with 47 categories page 3 reads records 41 to 47 into
  // entries 1 to 7, and entries 8 to 20 stay empty.
  const int last = std::min(20 * page, categoryCount);
  for (int r = first; r <= last; ++r) {
    const TransactionCategory category = decodeCategory(file->read(r));
    const auto entry = static_cast<std::size_t>(r - 20 * (page - 1));
    entries.description[entry] = category.description;
    entries.unitPriceBytes[entry] = category.unitPriceBytes;
    entries.taxable[entry] = category.taxable;
    entries.autoBilling[entry] = category.autoBilling;
  }
  return entries;
}

// Names the same keys that pageAfterKey handles; a key added to one belongs in the other too.
bool isPagingKey(const std::string& key) {
  return key == keys::kHome || key == keys::kEnd || key == keys::kPgUp || key == keys::kPgDn ||
         key == keys::kCtrlPgUp || key == keys::kCtrlPgDn || key == keys::kUp || key == keys::kDown;
}

// Computes the target page from the key alone and keeps it between 1 and pageCount when the given
// page is in that range. Home, PgUp and the other backward keys do nothing on the first page, the
// forward keys nothing on the last.
int pageAfterKey(const std::string& key, int page, int pageCount) {
  const int p = page, n = pageCount;
  if (n <= 1) return p;  // a single page (or none) never turns
  const bool first = p <= 1, last = p >= n;
  // With the default rounding mode, halves go to the even number: Up from page 5 leads to 2 (2.5)
  // but from page 7 to 4 (3.5). Integer division would give 3 for the latter.
  auto half = [](int value) { return static_cast<int>(std::nearbyint(value / 2.0)); };
  if (key == keys::kHome) return first ? p : 1;
  if (key == keys::kEnd) return last ? p : n;
  if (key == keys::kPgUp) return first ? p : p - 1;
  if (key == keys::kPgDn) return last ? p : p + 1;
  if (key == keys::kCtrlPgUp) return first ? p : (p <= 5 ? 1 : p - 5);
  if (key == keys::kCtrlPgDn) return last ? p : std::min(p + 5, n);
  if (key == keys::kUp) return first ? p : half(p);
  // Goes to the middle between here and the last page: from page 4 of 10 to page 7.
  if (key == keys::kDown) return last ? p : half(n + p);
  return p;
}

}  // namespace drav
