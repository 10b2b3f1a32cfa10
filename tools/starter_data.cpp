/*
 * Builds the first contents of an installation in memory; the functions return vectors and write
 * no file. demoCategories() extends starterCategories(), and demoTransactions() prices its records
 * from that longer list, finding a category by its 1-based position. The order of the category
 * lists and the DemoCategory numbers must therefore change together. demoAccounts() stands apart,
 * but the account IDs used in the categories and transactions have to match its table.
 */
#include "tools/starter_data.h"

#include <algorithm>
#include <cstdio>

#include "common/text/money.h"

namespace drav::ctl {
namespace {

// The base of a category charged by hand: with autoBilling "N", automaticChargeDue() turns it down
// whatever pendingFlag holds.
TransactionCategory category(const std::string& description, double unitPrice, bool taxable,
                             int summaryCategory) {
  TransactionCategory c;
  c.description = description;
  c.unitPrice = unitPrice;
  c.taxable = taxable ? "Y" : "N";
  c.autoBilling = "N";
  c.summaryCategory = static_cast<float>(summaryCategory);
  c.autoStatus = " ";
  c.pendingFlag = "1";
  return c;
}

// A recurring charge to one account, due from `day` of each month.
TransactionCategory automatic(const std::string& description, double unitPrice, bool taxable,
                              int summaryCategory, const std::string& accountId, int day) {
  // Starts from the manual category and overrides its billing fields, so the assignments must
  // follow the call. automaticChargeDue() asks for "Y", "A" and "1" together; the day decides the
  // rest.
  TransactionCategory c = category(description, unitPrice, taxable, summaryCategory);
  c.autoBilling = "Y";
  c.autoAccountId = accountId;
  c.autoStatus = "A";
  c.pendingFlag = "1";
  c.autoBillingDay = day;
  return c;
}

// One row of the table in demoAccounts(). Rows are filled by position, so a member added or moved
// here shifts the values in each row.
struct AccountLine {
  const char *id, *name, *address1, *address2, *city, *state, *zip, *telephone;
  bool taxExempt;
  double presentBalance, pastDue, ytd, monthlyFinanceCharge;
  const char *status, *contact, *reference;
};

// The demo's category numbers, used by its transactions.
enum DemoCategory {
  // Each number is a position in demoCategories() counted from 1: the eight starter entries come
  // first, so the hours category pushed next is 9 and the nails are 10. Positions 11 to 13 have no
  // name here, and no demo transaction uses them.
  kCashPayment = 1,
  kCheckPayment = 2,
  kCardPayment = 3,
  kTaxableSale = 4,
  kExemptSale = 5,
  kGeneralCharge = 6,
  kCredit = 7,
  kNote = 8,
  kHoursLabour = 9,
  kBoxesOfNails = 10,
};

}  // namespace

std::vector<TransactionCategory> starterCategories() {
  // A price of 1.00 makes the typed figure the amount.
  return {
      category("CASH PAYMENT", 1, false, 1),
      category("CHECK PAYMENT", 1, false, 2),
      category("CREDIT CARD PAYMENT", 1, false, 3),
      category("TAXABLE SALE", 1, true, 7),
      category("TAX-EXEMPT SALE", 1, false, 8),
      category("GENERAL CHARGE", 1, false, 20),
      category("CREDIT", 1, false, 23),
      category("'NOTE", 0, false, 19),
  };
}

std::vector<TransactionCategory> demoCategories() {
  std::vector<TransactionCategory> categories = starterCategories();
  categories.push_back(category("-HOURS LABOUR", 45, false, 9));
  categories.push_back(category("_BOXES OF NAILS", 3.95, true, 15));
  categories.push_back(category("*UNASSIGNED", 0, false, 20));
  // Both accounts must be in demoAccounts(): appendAutomaticCharges() stops with AccountNotOnFile
  // at a due category whose account it cannot find.
  categories.push_back(automatic("MONTHLY SHOP RENTAL", 250, false, 10, "MILLER", 1));
  categories.push_back(automatic("SERVICE CONTRACT", 19.95, true, 11, "ADAMS", 15));
  return categories;
}

std::vector<Account> demoAccounts() {
  static const AccountLine kLines[] = {
      {"ADAMS", "Adams Building Supply", "410 Oak Avenue", "", "Springfield", "IL", "62702",
       "(217) 555-0142", false, 120.00, 35.50, 1480.00, 0.015, "A", "Ruth Adams", "PO 7731"},
      {"BAKER", "Baker & Sons Bakery", "22 Elm Street", "Suite 4", "Springfield", "IL", "62704",
       "(217) 555-0178", false, 80.00, 0, 640.00, 0, "A", "Tom Baker", ""},
      {"CARTER", "Carter Electric", "9 Industrial Park Road", "", "Decatur", "IL", "62521",
       "(217) 555-0110", true, -25.00, 0, 310.00, 0.015, "A", "Jo Carter", "Tax exempt 44-1"},
      {"DAVIS", "Davis Plumbing", "1770 Lake Drive", "", "Chatham", "IL", "62629", "(217) 555-0193",
       false, 0, 0, 95.00, 0.015, "A", "Al Davis", ""},
      {"EVANS", "Evans Landscaping", "3 Mill Lane", "", "Rochester", "IL", "62563",
       "(217) 555-0125", false, 0, 0, 0, 0, "I", "", "Closed 1995"},
      {"MILLER", "Miller Hardware", "55 Washington Street", "", "Springfield", "IL", "62701",
       "(217) 555-0166", false, 250.00, 0, 3000.00, 0.01, "A", "Pat Miller", "Shop lease"},
  };
  std::vector<Account> accounts;
  for (const AccountLine& line : kLines) {
    Account a;
    a.id = line.id;
    a.name = line.name;
    a.address1 = line.address1;
    a.address2 = line.address2;
    a.city = line.city;
    a.state = line.state;
    a.zip = line.zip;
    a.telephone = line.telephone;
    a.taxExempt = line.taxExempt ? "Y" : "N";
    a.presentBalance = line.presentBalance;
    a.pastDue = line.pastDue;
    a.ytd = line.ytd;
    a.monthlyFinanceCharge = line.monthlyFinanceCharge;
    a.status = line.status;
    a.contact = line.contact;
    a.reference = line.reference;
    accounts.push_back(a);
  }
  // Every lookup bisects the file, so it must be in ID order.
  std::sort(accounts.begin(), accounts.end(),
            [](const Account& a, const Account& b) { return a.squeezedId() < b.squeezedId(); });
  return accounts;
}

std::vector<Transaction> demoTransactions(Date today, double salesTaxRate) {
  char yymmdd[8];
  // Two digits each, so 7 March 1995 becomes "950307"; six digits and the terminator fit the eight
  // bytes.
  std::snprintf(yymmdd, sizeof yymmdd, "%02d%02d%02d", today.year % 100, today.month, today.day);
  const std::vector<TransactionCategory> categories = demoCategories();

  // One record as the entry screen saves it: amount = figure x unit price in cents, tax on
  // taxable categories for taxable accounts, 7 becoming 8 for a tax-exempt account.
  auto entry = [&](const char* id, int number, double figure, const std::string& comment,
                   bool taxExempt = false) {
    // Category numbers count from 1, the vector from 0. The subscript is unchecked, so `number`
    // must lie in 1 to 13.
    const TransactionCategory& c = categories[static_cast<std::size_t>(number - 1)];
    Transaction t;
    t.accountId = id;
    t.date = yymmdd;
    t.description = c.description;
    t.comment = comment;
    t.category = static_cast<float>(number);
    t.summaryCategory = c.summaryCategory == 7 && taxExempt ? 8.0f : c.summaryCategory;
    const bool memo = c.description[0] == '\'';
    t.quantity = memo ? 0 : figure;
    // For the nails 4 x 3.95 gives 15.80, for the labour 2.5 x 45 gives 112.50; a memo drops its
    // figure.
    t.amount = memo ? 0 : centsRounding(figure * c.unitPrice);
    // Of the records below only the nails are taxed: CARTER's sale is in a taxable category, but
    // the account is exempt.
    t.salesTax = c.taxable == "Y" && !taxExempt ? t.amount * salesTaxRate : 0;
    return t;
  };
  // The hours and nails entries must stay second and third, since their descriptions are replaced
  // by index afterwards.
  std::vector<Transaction> records = {
      entry("ADAMS", kCheckPayment, 100, "Check No. 1042"),
      entry("ADAMS", kHoursLabour, 2.5, "Shelving installed"),
      entry("BAKER", kBoxesOfNails, 4, "Per Unit Price is $3.95"),
      entry("BAKER", kNote, 0, "Thank you for your order"),
      entry("CARTER", kTaxableSale, 60, "Conduit and fittings", true),
      entry("CARTER", kCredit, 10, "Returned fittings"),
      entry("DAVIS", kGeneralCharge, 75, "Pipe threading"),
      entry("MILLER", kCashPayment, 250, ""),
  };
  // The "-" and "_" categories store the figure in front of the description.
  records[1].description = "2.5 HOURS LABOUR";
  records[2].description = "4 BOXES OF NAILS";
  // Numbered last, from 1, so the order of the list alone decides the record numbers.
  for (std::size_t i = 0; i < records.size(); ++i)
    records[i].recordNumber = static_cast<int>(i + 1);
  return records;
}

}  // namespace drav::ctl
