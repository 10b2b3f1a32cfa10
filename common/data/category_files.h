#pragma once
// The summary category file SUMMARY.CAT (exactly 23 records of 29 bytes) and the transaction
// category file TRANS.CAT (201-byte records).
#include <array>
#include <optional>
#include <string>

#include "common/data/record_codec.h"
#include "common/platform/file_system.h"

namespace drav {

constexpr int kSummaryRecordLength = 29;
constexpr int kSummaryCategories = 23;
constexpr int kCategoryRecordLength = 201;
inline constexpr const char* kSummaryFileName = "SUMMARY.CAT";
inline constexpr const char* kCategoryFileName = "TRANS.CAT";

// Three tables indexed 1 to 23 (index 0 unused).
struct SummaryCategories {
  std::array<std::string, 24> names{};
  std::array<double, 24> amounts{};
  std::array<std::string, 24> updateFlags{};
};

// False (the not-found flag) when the file does not exist.
bool loadSummaryCategories(FileSystem& fs, const std::string& path, SummaryCategories& tables);
bool storeSummaryCategories(FileSystem& fs, const std::string& path,
                            const SummaryCategories& tables);
// Replaces only the name bytes of the 23 records (names cut or padded to 20); amounts, flags and
// the names not given stay byte for byte. `names` is indexed 1 to 23; an entry without a value
// keeps its name. False, with nothing written, unless the file is exactly 23 records long.
bool storeSummaryNames(FileSystem& fs, const std::string& path,
                       const std::array<std::optional<std::string>, 24>& names);

struct TransactionCategory {
  std::string description;  // 30
  double unitPrice = 0;
  std::string taxable;        // "Y": sales tax applies
  std::string autoBilling;    // "Y": charged by the automatic charges run
  std::string autoAccountId;  // 12
  float summaryCategory = 0;  // stored as the decimal text of the number, 3 characters
  float postedCount = 0;
  double postedAmount = 0;
  double postedQuantity = 0;
  std::string autoStatus;      // "A": the automatic charge is made
  std::string pendingFlag;     // "1": still to be made this period
  int autoBillingDay = 0;      // 0..27; outside that read as 1
  std::string tail;            // bytes 77..200 exactly as read (kept by the receivables rewrite)
  std::string unitPriceBytes;  // the 8 stored bytes of the unit price
};

// Which program rewrites a category: the transactions program writes the billing day and 122
// blanks; the receivables program writes bytes 77..200 back exactly as it read them; the utility
// writes the billing day and keeps the reserved bytes 79..200 as read (blanks for a new record).
enum class CategoryWriter { Transactions, Receivables, Utility };

class CategoryFile {
 public:
  CategoryFile(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  bool exists();
  int count();
  bool read(int n, TransactionCategory& category);
  bool write(int n, const TransactionCategory& category, CategoryWriter writer);
  // The utility's write of one whole record (a new one as record count + 1), flushed to disk
  // before it returns; refused past record 32,767.
  bool save(int n, const TransactionCategory& category);

 private:
  FileSystem& fs_;
  std::string path_;
};

TransactionCategory decodeCategory(std::string_view bytes);
std::string encodeCategory(const TransactionCategory& category, CategoryWriter writer);
// The layouts, field by field: the summary record (3 rows) and the category record (13 rows).
std::span<const FieldSpec> summaryRecordFields();
std::span<const FieldSpec> categoryRecordFields();

// One page of the category lookup list: entries 1 to 20 (index 0 unused).
struct CategoryPage {
  std::array<std::string, 21> description{};
  std::array<std::string, 21> unitPriceBytes{};
  std::array<std::string, 21> taxable{};
  std::array<std::string, 21> autoBilling{};
};
// Page p holds categories 20p-19 to 20p.
CategoryPage loadCategoryPage(FileSystem& fs, const std::string& path, int page, int categoryCount);
inline int categoryPageCount(int categoryCount) {
  return (categoryCount + 19) / 20;
}
// The page after a paging key of the category list (PgUp, PgDn, Home, End, Ctrl+PgUp,
// Ctrl+PgDn, Up, Down); the same page when the key does nothing there or is no paging key.
int pageAfterKey(const std::string& key, int page, int pageCount);
bool isPagingKey(const std::string& key);

}  // namespace drav
