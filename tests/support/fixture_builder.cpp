/*
 * Builds default records in memory and encodes them into the data files that the programs under
 * test read. The list methods join their encoded records into one string and replace the whole
 * file through raw, while summary stores its tables through the file system given to the
 * constructor. Call systemFile first when the data path is not empty, because it sets the dataPath
 * that the other methods put before their file names.
 */
#include "tests/support/fixture_builder.h"

#include <fstream>

#include "common/text/text.h"

namespace drav::test {

drav::SystemRecord defaultSystemRecord() {
  drav::SystemRecord r;
  r.companyName = "ACME SUPPLY CO.";
  r.address1 = "100 MAIN STREET";
  r.city = "SPRINGFIELD";
  r.state = "IL";
  r.zip = "62701";
  r.telephone = "(217) 555-0100";
  r.displayMode = "C";
  r.omitHeading = "N";
  r.formCode = " ";
  r.dateOrder = "A";
  r.currency = "$ ";
  r.billingPeriod = "MONTH";
  r.accountNoun = "customer";
  r.nounAbbreviation = "CUS";
  return r;
}

drav::Account account(const std::string& id, const std::string& name) {
  drav::Account a;
  a.id = id;
  a.name = name;
  a.status = "A";
  a.taxExempt = "N";
  return a;
}

drav::TransactionCategory category(const std::string& description, double unitPrice,
                                   int summaryCategory) {
  drav::TransactionCategory c;
  c.description = description;
  c.unitPrice = unitPrice;
  c.taxable = "N";
  c.autoBilling = "N";
  c.summaryCategory = static_cast<float>(summaryCategory);
  c.autoStatus = "A";
  c.pendingFlag = "1";
  return c;
}

drav::SummaryCategories summaryCategories() {
  drav::SummaryCategories t;
  // The tables are used from index 1; entry 0 stays as constructed.
  for (int n = 1; n <= drav::kSummaryCategories; ++n) {
    t.names[n] = "CATEGORY " + std::to_string(n);
    t.amounts[n] = 0;
    t.updateFlags[n] = "N";
  }
  return t;
}

void FixtureBuilder::systemFile(const std::function<void(drav::SystemRecord&)>& change) {
  drav::SystemRecord r = defaultSystemRecord();
  if (change) change(r);
  // Taken after change has run, so a path set by the test counts. File names are appended to it
  // directly, so a folder path needs its own trailing separator.
  dataPath = drav::squeeze(r.dataPathField);
  raw(drav::kSystemFileName, drav::encodeSystemRecord(r));
}

void FixtureBuilder::accounts(const std::vector<drav::Account>& list) {
  // An empty list still creates the file, with zero bytes.
  std::string bytes;
  for (const auto& a : list) bytes += drav::encodeAccount(a);
  raw(dataPath + drav::kAccountFileName, bytes);
}

void FixtureBuilder::summary(const drav::SummaryCategories& tables) {
  drav::storeSummaryCategories(fs_, dataPath + drav::kSummaryFileName, tables);
}

void FixtureBuilder::categories(const std::vector<drav::TransactionCategory>& list) {
  std::string bytes;
  for (const auto& c : list) bytes += drav::encodeCategory(c, drav::CategoryWriter::Transactions);
  raw(dataPath + drav::kCategoryFileName, bytes);
}

void FixtureBuilder::transactions(const std::string& fileName,
                                  const std::vector<drav::Transaction>& records) {
  std::string bytes;
  int n = 0;
  for (const auto& t : records) bytes += drav::encodeTransaction(t, ++n);
  raw(dataPath + fileName, bytes);
}

void FixtureBuilder::raw(const std::string& path, const std::string& bytes) {
  // The stream below bypasses fs_, so the name is first resolved by PosixFileSystem to reach the
  // file that class would open.
  std::string real = drav::PosixFileSystem::resolve(path);
  std::ofstream out(real, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace drav::test
