#pragma once
// Writes fixture data files in a few lines:
//   fixture.systemFile([](SystemRecord& r) { r.accountNoun = "client  "; });
//   fixture.accounts({account("AB12", "Ann Brown"), account("CD34")});
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/system_file.h"
#include "common/data/transaction_file.h"

namespace drav::test {

// A system record with ordinary settings: colour display, date order "A", "$", noun customer,
// empty data path, form code blank, tax rate 0.
drav::SystemRecord defaultSystemRecord();
// An active account with the given ID and name and everything else blank or zero.
drav::Account account(const std::string& id, const std::string& name = "");
// A category with the given description, price and summary category, not taxable, no automatic
// billing, pending flag "1".
drav::TransactionCategory category(const std::string& description, double unitPrice,
                                   int summaryCategory);
// Summary categories named "CATEGORY n", amounts 0, flags "N".
drav::SummaryCategories summaryCategories();

class FixtureBuilder {
 public:
  explicit FixtureBuilder(drav::FileSystem& fs) : fs_(fs) {}

  // DRAV.SYS in the current folder; `change` adjusts the default record first.
  void systemFile(const std::function<void(drav::SystemRecord&)>& change = {});
  // Files in the data folder (the data path of the last system file written, "" by default).
  void accounts(const std::vector<drav::Account>& accounts);
  void summary(const drav::SummaryCategories& tables = summaryCategories());
  void categories(const std::vector<drav::TransactionCategory>& categories);
  // Records numbered 1.. in order.
  void transactions(const std::string& fileName, const std::vector<drav::Transaction>& records);
  // Any file, as raw bytes.
  void raw(const std::string& path, const std::string& bytes);

  std::string dataPath;  // prefix for data files

 private:
  drav::FileSystem& fs_;
};

}  // namespace drav::test
