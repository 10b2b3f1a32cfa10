// dravctl export: CSV of every file (RFC 4180, UTF-8, two-decimal amounts, ISO dates, a byte-order
// mark when asked) and the aged list. The journal is tested with hledger beside this.
#include <gtest/gtest.h>

#include <sstream>

#include "common/data/account_file.h"
#include "common/data/history.h"
#include "common/data/journaled_file_system.h"
#include "common/data/transaction_file.h"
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

// A posted transaction of `account` for the aged list: a charge (labour), a payment or a credit.
Transaction posted(const char* account, const char* date, double amount, int summary = 9,
                   char postedFlag = '0') {
  Transaction t;
  t.accountId = account;
  t.date = date;
  t.amount = amount;
  t.summaryCategory = summary;
  t.category = 1;
  t.posted = postedFlag;
  return t;
}
constexpr int kPayment = 1, kCredit = 23;

TEST_F(Export, AgedListSpreadsTheTotalOverTheDaysPastEachCharge) {
  fixture.systemFile();
  Account a = test::account("AGED");
  a.presentBalance = 250;
  a.pastDue = 50;  // total 300
  fixture.accounts({a, test::account("PAID"), test::account("ZERO")});
  fixture.transactions("MAY.TRN", {posted("AGED", "960701", 100), posted("AGED", "960520", 100),
                                   posted("AGED", "960401", 50),
                                   posted("AGED", "960702", 500, 9, '1'),  // not posted
                                   posted("AGED", "960703", 100, kPayment)});
  ASSERT_EQ(run({"export", "csv", "aged"}), 0) << err.str();
  EXPECT_EQ(line("id,"),
            "id,name,status,total,current,days_1_30,days_31_60,days_61_90,days_over_90,"
            "undated\r");
  // The payment of 100 pays the 50 of 1 April and 50 of 20 May (45 days past on 4 July); 1 July's
  // 100 is 3 days past; the 150 left of the total is explained by no charge on file.
  EXPECT_EQ(line("AGED,"), "AGED,,A,300.00,0.00,100.00,50.00,0.00,0.00,150.00\r");
  EXPECT_EQ(line("PAID,"), "PAID,,A,0.00,0.00,0.00,0.00,0.00,0.00,0.00\r");
}

TEST_F(Export, AgedPaymentsAndCreditsPayTheOldestChargesFirst) {
  fixture.systemFile();
  Account a = test::account("OLD");
  a.presentBalance = 130;
  fixture.accounts({a});
  // Listed newest first, so that only their dates can put them in order.
  fixture.transactions("SPRING.TRN",
                       {posted("OLD", "960625", 30), posted("OLD", "960520", 50),
                        posted("OLD", "960415", 50), posted("OLD", "960301", 100),
                        posted("OLD", "960702", 60, kPayment), posted("OLD", "960703", 40, kCredit)});
  ASSERT_EQ(run({"export", "csv", "aged"}), 0) << err.str();
  // 100 paid: all of 1 March's charge (125 days past). Left: 15 April (80 days), 20 May (45)
  // and 25 June (9).
  EXPECT_EQ(line("OLD,"), "OLD,,A,130.00,0.00,30.00,50.00,50.00,0.00,0.00\r");
  // A total below what the charges leave owing was paid by what is not on file: oldest first.
  a.presentBalance = 60;
  fixture.accounts({a});
  ASSERT_EQ(run({"export", "csv", "aged"}), 0) << err.str();
  EXPECT_EQ(line("OLD,"), "OLD,,A,60.00,0.00,30.00,30.00,0.00,0.00,0.00\r");
}

TEST_F(Export, AgedListTakesTheCenturyOfEachDate) {
  fixture.systemFile();
  Account a = test::account("TURN");
  a.presentBalance = 150;
  Account late = test::account("LATE");
  late.presentBalance = 200;
  fixture.accounts({a, late});
  fixture.transactions("JAN.TRN", {posted("TURN", "991201", 100), posted("TURN", "000110", 100),
                                   posted("LATE", "491231", 100), posted("LATE", "500101", 100)});
  today = {2000, 1, 15};
  ASSERT_EQ(run({"export", "csv", "aged"}), 0) << err.str();
  // 200 charged, 150 owed: the 50 paid off the file comes off 1 December 1999 (45 days past),
  // 10 January 2000 is 5 days past.
  EXPECT_EQ(line("TURN,"), "TURN,,A,150.00,0.00,100.00,50.00,0.00,0.00,0.00\r");
  // 49 is 2049, not yet come: current; 50 is 1950.
  EXPECT_EQ(line("LATE,"), "LATE,,A,200.00,100.00,0.00,0.00,0.00,100.00,0.00\r");
  ASSERT_EQ(run({"export", "csv", "aged", "--as-of", "2050-01-15"}), 0) << err.str();
  // 31 December 2049 is 15 days past.
  EXPECT_EQ(line("LATE,"), "LATE,,A,200.00,0.00,100.00,0.00,0.00,100.00,0.00\r");
}

TEST_F(Export, AgedCreditBalanceIsACreditInCurrentAndTheColumnsAddUp) {
  fixture.systemFile();
  Account credit = test::account("CREDIT");
  credit.presentBalance = -25;
  Account owing = test::account("OWING");
  owing.presentBalance = 100;
  fixture.accounts({credit, owing});
  fixture.transactions("JUNE.TRN", {posted("OWING", "960601", 100), posted("CREDIT", "960401", 100),
                                    posted("CREDIT", "960501", 125, kPayment)});
  ASSERT_EQ(run({"export", "csv", "aged"}), 0) << err.str();
  EXPECT_EQ(line("CREDIT,"), "CREDIT,,A,-25.00,-25.00,0.00,0.00,0.00,0.00,0.00\r");
  // 33 days past on 4 July; on 15 June 14; on its own day and before it, current.
  EXPECT_EQ(line("OWING,"), "OWING,,A,100.00,0.00,0.00,100.00,0.00,0.00,0.00\r");
  const std::vector<std::pair<std::string, std::string>> days = {
      {"1996-06-15", "OWING,,A,100.00,0.00,100.00,0.00,0.00,0.00,0.00\r"},
      {"1996-06-01", "OWING,,A,100.00,100.00,0.00,0.00,0.00,0.00,0.00\r"},
      {"1996-05-20", "OWING,,A,100.00,100.00,0.00,0.00,0.00,0.00,0.00\r"},
      {"1996-07-01", "OWING,,A,100.00,0.00,100.00,0.00,0.00,0.00,0.00\r"},
      {"1996-07-02", "OWING,,A,100.00,0.00,0.00,100.00,0.00,0.00,0.00\r"},
      {"1996-07-31", "OWING,,A,100.00,0.00,0.00,100.00,0.00,0.00,0.00\r"},
      {"1996-08-01", "OWING,,A,100.00,0.00,0.00,0.00,100.00,0.00,0.00\r"},
      {"1996-08-30", "OWING,,A,100.00,0.00,0.00,0.00,100.00,0.00,0.00\r"},
      {"1996-08-31", "OWING,,A,100.00,0.00,0.00,0.00,0.00,100.00,0.00\r"}};
  for (const auto& [day, row] : days) {
    ASSERT_EQ(run({"export", "csv", "aged", "--as-of", day}), 0) << err.str();
    EXPECT_EQ(line("OWING,"), row) << day;
  }
  EXPECT_EQ(run({"export", "csv", "aged", "--as-of", "1996-13-01"}), 2);
  EXPECT_NE(err.str().find("YYYY-MM-DD"), std::string::npos) << err.str();
  EXPECT_EQ(run({"export", "csv", "accounts", "--as-of", "1996-06-15"}), 2);
}

TEST_F(Export, AgedListTakesTheHistoryWithTheFilesAndEachRecordOnce) {
  fixture.systemFile();
  Account a = test::account("KEPT");
  a.presentBalance = 180;
  fixture.accounts({a});
  // April's file is gone, kept in the history only; June's is both on file and kept, and billing
  // has marked the copy on file billed since.
  const std::string april = encodeTransaction(posted("KEPT", "960401", 100), 1);
  Transaction june = posted("KEPT", "960601", 80);
  june.billed = '1';
  const std::string juneKept = encodeTransaction(june, 1);
  june.billed = '0';
  fixture.transactions("JUNE.TRN", {june});
  {
    JournaledFileSystem engine(fs);
    WorkUnit unit(engine, "posting");
    const std::string data = fixture.dataPath;
    HistoryRun history(engine, data, "posting", {data + "CUSTOMER.MAS"});
    ASSERT_TRUE(history.ready()) << history.problem();
    history.transaction(data + "APRIL.TRN", 1, april);
    history.transaction(data + "JUNE.TRN", 1, juneKept);
    history.counted(2, 180);
    ASSERT_TRUE(history.finish()) << history.problem();
    ASSERT_TRUE(unit.commit());
  }
  ASSERT_EQ(run({"export", "csv", "aged"}), 0) << err.str();
  // 1 April is 94 days past, 1 June 33; June's 80 counted once.
  EXPECT_EQ(line("KEPT,"), "KEPT,,A,180.00,0.00,0.00,80.00,0.00,100.00,0.00\r");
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
