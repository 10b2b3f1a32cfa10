// dravctl export: CSV of every file (RFC 4180, UTF-8, two-decimal amounts, ISO dates, a byte-order
// mark when asked) and the aged list. The journal is tested with hledger beside this.
#include <gtest/gtest.h>

#include <sstream>

#include "common/data/account_file.h"
#include "tests/support/harness.h"
#include "tests/tools/dravctl_fixture.h"
#include "tools/csv.h"
#include "tools/dravctl.h"
#include "tools/installation.h"

namespace drav::ctl {
namespace {

class Export : public DravctlTest {
 protected:
  void demo() { makeDemo(); }
  // The line of the output that starts with `start` ("" when none does).
  std::string line(const std::string& start) const {
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);)
      if (l.rfind(start, 0) == 0) return l;
    return "";
  }

  test::FixtureBuilder fixture{fs};
};

TEST_F(Export, AccountsAsCsvWithTheColumnsImportReads) {
  demo();
  ASSERT_EQ(run({"export", "csv", "accounts"}), 0) << err.str();
  EXPECT_EQ(out.str().substr(0, out.str().find("\r\n")),
            "id,name,address1,address2,city,state,zip,telephone,tax_exempt,charges,"
            "present_balance,past_due,ytd,payment_date,check_no,last_payment,"
            "monthly_finance_charge,status,contact,payments,reference");
  EXPECT_EQ(line("ADAMS,"),
            "ADAMS,Adams Building Supply,410 Oak Avenue,,Springfield,IL,62702,(217) 555-0142,N,"
            "0.00,120.00,35.50,1480.00,,,0.00,0.015,A,Ruth Adams,0.00,PO 7731\r");
  EXPECT_EQ(line("CARTER,"),
            "CARTER,Carter Electric,9 Industrial Park Road,,Decatur,IL,62521,(217) 555-0110,Y,"
            "0.00,-25.00,0.00,310.00,,,0.00,0.015,A,Jo Carter,0.00,Tax exempt 44-1\r");
}

TEST_F(Export, TextsAreQuotedWhereNeededAndComeOutAsUtf8) {
  fixture.systemFile();
  Account a = test::account("CAFE", "Smith, \"Jo\" Caf\x82");
  a.paymentDate = "07/04/96";
  a.presentBalance = 12.345;
  a.address1 = "Line, two";
  fixture.accounts({a});
  ASSERT_EQ(run({"export", "csv", "accounts"}), 0) << err.str();
  EXPECT_EQ(line("CAFE,"),
            "CAFE,\"Smith, \"\"Jo\"\" Caf\xC3\xA9\",\"Line, two\",,,,,,N,0.00,12.35,"
            "0.00,0.00,1996-07-04,,0.00,0,A,,0.00,\r");
  std::vector<std::vector<std::string>> rows;
  CsvError error;
  ASSERT_TRUE(parseCsv(out.str(), rows, error));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][1], "Smith, \"Jo\" Caf\xC3\xA9");
  EXPECT_EQ(rows[1][2], "Line, two");
}

TEST_F(Export, TransactionsSummaryAndCategories) {
  demo();
  ASSERT_EQ(run({"export", "csv", "transactions", "DEMO"}), 0) << err.str();
  EXPECT_EQ(line("record,"),
            "record,account_id,date,description,comment,amount,sales_tax,summary_category,"
            "quantity,category,posted,billed,deleted\r");
  EXPECT_EQ(line("2,"),
            "2,ADAMS,1996-07-04,2.5 HOURS LABOUR,Shelving installed,112.50,0.00,9,"
            "2.5,9,N,N,N\r");
  // 4 boxes at 3.95, taxable at 6.25%: 15.80 and 0.9875 of tax, shown to the cent.
  EXPECT_EQ(line("3,"),
            "3,BAKER,1996-07-04,4 BOXES OF NAILS,Per Unit Price is $3.95,15.80,0.99,"
            "15,4,10,N,N,N\r");
  // Signed as they move the account's total: the check payment and the credit are taken off.
  EXPECT_EQ(line("1,"),
            "1,ADAMS,1996-07-04,CHECK PAYMENT,Check No. 1042,-100.00,0.00,2,100,2,N,N,N\r");
  EXPECT_EQ(line("6,"), "6,CARTER,1996-07-04,CREDIT,Returned fittings,-10.00,0.00,23,10,7,N,N,N\r");
  ASSERT_EQ(run({"export", "csv", "transactions", "demo.trn"}), 0) << err.str();
  ASSERT_EQ(run({"export", "csv", "summary"}), 0);
  EXPECT_EQ(line("2,"), "2,CHECK PAYMENTS,0.00,N\r");
  EXPECT_EQ(out.str().find("24,"), std::string::npos);
  ASSERT_EQ(run({"export", "csv", "categories"}), 0);
  EXPECT_EQ(line("13,"), "13,SERVICE CONTRACT,19.95,Y,Y,ADAMS,11,0,0.00,0,A,1,15\r");
}

TEST_F(Export, AgedListSpreadsTheTotalOverTheAgesOfItsCharges) {
  fixture.systemFile();
  Account a = test::account("AGED");
  a.presentBalance = 250;
  a.pastDue = 50;  // total 300
  Account paid = test::account("PAID");
  fixture.accounts({a, paid, test::account("ZERO")});
  auto charge = [](const char* date, double amount, char posted = '0') {
    Transaction t;
    t.accountId = "AGED";
    t.date = date;
    t.amount = amount;
    t.summaryCategory = 9;
    t.category = 1;
    t.posted = posted;
    return t;
  };
  Transaction payment = charge("960703", 100);
  payment.summaryCategory = 1;  // payments are no charges to age
  fixture.transactions("MAY.TRN", {charge("960701", 100), charge("960520", 100),
                                   charge("960401", 50), charge("960702", 500, '1'), payment});
  ASSERT_EQ(run({"export", "csv", "aged"}), 0) << err.str();
  EXPECT_EQ(line("id,"),
            "id,name,status,total,current,past_due,days_0_30,days_31_60,days_61_90,"
            "days_over_90,undated\r");
  // 3 days, 45 days and 94 days before 4 July 1996; 50 is not explained by a charge on file.
  EXPECT_EQ(line("AGED,"), "AGED,,A,300.00,250.00,50.00,100.00,100.00,0.00,50.00,50.00\r");
  EXPECT_EQ(line("PAID,"), "PAID,,A,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00\r");
}

TEST_F(Export, AgedListTakesTheCenturyOfEachDate) {
  fixture.systemFile();
  Account a = test::account("TURN");
  a.presentBalance = 150;
  fixture.accounts({a});
  auto charge = [](const char* date) {
    Transaction t;
    t.accountId = "TURN";
    t.date = date;
    t.amount = 100;
    t.summaryCategory = 9;
    t.category = 1;
    t.posted = '0';
    return t;
  };
  fixture.transactions("JAN.TRN", {charge("991201"), charge("000110")});
  today = {2000, 1, 15};
  ASSERT_EQ(run({"export", "csv", "aged"}), 0) << err.str();
  // The charge of 10 January 2000 is the newer: 100 of it is 5 days old, 50 of 1 December 1999's
  // is 45 days old.
  EXPECT_EQ(line("TURN,"), "TURN,,A,150.00,150.00,0.00,100.00,50.00,0.00,0.00,0.00\r");
}

TEST_F(Export, AgedCreditBalanceIsACreditAndTheColumnsAddUp) {
  fixture.systemFile();
  Account credit = test::account("CREDIT");
  credit.presentBalance = -25;
  Account owing = test::account("OWING");
  owing.presentBalance = 100;
  fixture.accounts({credit, owing});
  Transaction t;
  t.accountId = "OWING";
  t.date = "960601";
  t.amount = 100;
  t.summaryCategory = 9;
  t.category = 1;
  t.posted = '0';
  fixture.transactions("JUNE.TRN", {t});
  ASSERT_EQ(run({"export", "csv", "aged"}), 0) << err.str();
  EXPECT_EQ(line("CREDIT,"), "CREDIT,,A,-25.00,-25.00,0.00,-25.00,0.00,0.00,0.00,0.00\r");
  // 33 days before 4 July; on 15 June only 14.
  EXPECT_EQ(line("OWING,"), "OWING,,A,100.00,100.00,0.00,0.00,100.00,0.00,0.00,0.00\r");
  ASSERT_EQ(run({"export", "csv", "aged", "--as-of", "1996-06-15"}), 0) << err.str();
  EXPECT_EQ(line("OWING,"), "OWING,,A,100.00,100.00,0.00,100.00,0.00,0.00,0.00,0.00\r");
  EXPECT_EQ(run({"export", "csv", "aged", "--as-of", "1996-13-01"}), 2);
  EXPECT_NE(err.str().find("YYYY-MM-DD"), std::string::npos) << err.str();
  EXPECT_EQ(run({"export", "csv", "accounts", "--as-of", "1996-06-15"}), 2);
}

TEST_F(Export, AByteOrderMarkWhenAskedForCsvOnly) {
  demo();
  ASSERT_EQ(run({"export", "csv", "accounts"}), 0) << err.str();
  const std::string plain = out.str();
  EXPECT_NE(plain.substr(0, 3), "\xEF\xBB\xBF");
  ASSERT_EQ(run({"export", "csv", "accounts", "--bom"}), 0) << err.str();
  EXPECT_EQ(out.str(), "\xEF\xBB\xBF" + plain);
  ASSERT_EQ(run({"export", "--bom", "csv", "summary", "-o", "s.csv"}), 0) << err.str();
  EXPECT_EQ(test::fileBytes("s.csv").substr(0, 14), "\xEF\xBB\xBFnumber,name");
  EXPECT_EQ(run({"export", "journal", "--bom"}), 2);
  EXPECT_NE(err.str().find("--bom is for CSV"), std::string::npos) << err.str();
}

TEST_F(Export, RefusalsSayWhy) {
  demo();
  const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"export"}, 2, "export needs more"},
      {{"export", "xml"}, 2, "export writes csv or journal, not 'xml'"},
      {{"export", "csv"}, 2, "export csv needs what"},
      {{"export", "csv", "everything"}, 2, "not 'everything'"},
      {{"export", "csv", "transactions"}, 2, "needs the transaction file"},
      {{"export", "csv", "accounts", "extra"}, 2, "too many words for export csv accounts"},
      {{"export", "csv", "transactions", "../DRAV.SYS"}, 2, "names a folder"},
      {{"export", "csv", "transactions", "NOPE"}, 1, "no transaction file DATA/NOPE.TRN"},
      {{"export", "journal", "NOPE.TRN"}, 1, "no transaction file DATA/NOPE.TRN"},
      {{"export", "csv", "accounts", "-C", "nowhere"}, 1, "no folder"},
      {{"export", "csv", "accounts", "-o", "no/such/folder/x.csv"}, 1, "cannot write"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), c.status) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << c.says << "\n" << err.str();
  }
}

}  // namespace
}  // namespace drav::ctl
