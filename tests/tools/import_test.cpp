// dravctl import accounts: the rows checked before anything is written, each refusal with its
// row and column; good rows added with the file left in ID order and a snapshot taken first.
#include <gtest/gtest.h>

#include <sstream>

#include "common/data/account_file.h"
#include "common/data/snapshots.h"
#include "tests/support/harness.h"
#include "tests/tools/dravctl_fixture.h"
#include "tools/dravctl.h"
#include "tools/exports.h"
#include "tools/installation.h"

namespace drav::ctl {
namespace {

// CSV text is built from this header and from row, written to new.csv and imported into the demo's
// six accounts; the tests then read CUSTOMER.MAS back or look for the fault in err. Row numbers in
// the messages count the header as row 1, so the first account is row 2. Column numbers count from
// 1 through the 21 names here, which makes charges column 10 and status column 18.
const std::string kHeader =
    "id,name,address1,address2,city,state,zip,telephone,tax_exempt,charges,present_balance,"
    "past_due,ytd,payment_date,check_no,last_payment,monthly_finance_charge,status,contact,"
    "payments,reference\r\n";

// A row of the import with the given ID and otherwise sound values.
std::string row(const std::string& id, const std::string& name = "New Account") {
  // The name goes in as it is, without quoting. A caller can thus pass CSV syntax inside it: a
  // quoted name followed by ,x gives a row of 22 columns.
  return id + "," + name +
         ",1 Road,,Town,IL,62701,555-0100,N,0.00,10.50,2.25,100.00,1996-07-03,"
         "1042,10.00,0.015,A,Ann,0.00,Ref\r\n";
}

// Tests call import with the full text of a file and get the command's exit status back; messages
// are left in out and err.
class Import : public DemoTest {
 protected:
  int import(const std::string& csv) {
    test::FixtureBuilder(fs).raw("new.csv", csv);
    return run({"import", "accounts", "new.csv"});
  }
};

TEST_F(Import, AddsTheAccountsInIdOrderAfterASnapshot) {
  // ZED is given before BROWN, so the order checked below can't come from simply appending the
  // rows. The empty line at the end must not count as an account: the demo's 6 and these 2 make 8.
  ASSERT_EQ(import(kHeader + row("ZED", "Zed \xC3\xA9t\xC3\xA9") + row("BROWN") + "\r\n"), 0)
      << err.str();
  EXPECT_NE(out.str().find("imported 2 accounts into DATA/CUSTOMER.MAS (8 in all)"),
            std::string::npos)
      << out.str();
  AccountFile accounts(fs, "DATA/CUSTOMER.MAS");
  ASSERT_EQ(accounts.count(), 8);
  std::vector<std::string> ids;
  for (int n = 1; n <= 8; ++n) {
    Account a;
    accounts.read(n, a);
    ids.push_back(a.squeezedId());
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"ADAMS", "BAKER", "BROWN", "CARTER", "DAVIS", "EVANS",
                                           "MILLER", "ZED"}));
  Account zed;
  accounts.read(8, zed);
  // The two bytes of é in UTF-8 become the single byte 0x82, which leaves 7 characters; 23 spaces
  // fill the field to its 30.
  EXPECT_EQ(zed.name, "Zed \x82t\x82" + std::string(23, ' '));  // code page 437
  EXPECT_EQ(zed.presentBalance, 10.5);
  EXPECT_EQ(zed.pastDue, 2.25);
  EXPECT_EQ(zed.paymentDate, "07/03/96");
  EXPECT_EQ(zed.monthlyFinanceCharge, 0.015);
  EXPECT_EQ(zed.status, "A");
  const auto snapshots = listSnapshots(fs, "DATA/");
  // The refused import further down must not be made before this check, which expects the one
  // snapshot of the good import.
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0].run, "import");
  // What export writes, import reads: the demo's own rows are refused only for being on file.
  ExportText exported;
  ASSERT_TRUE(accountsCsv(
                  fs,
                  [&] {
                    Settings s;
                    s.dataPath = "DATA/";
                    return s;
                  }(),
                  exported)
                  .ok());
  EXPECT_EQ(import(exported.text), 1);
  // The header is row 1, so ADAMS, first in ID order, is row 2.
  EXPECT_NE(err.str().find("row 2, column 1: id: \"ADAMS\" is on file already"), std::string::npos);
  // The text "column 2" would also match columns 20 and 21, so this rules out a complaint about
  // those as well as about the name.
  EXPECT_EQ(err.str().find("column 2"), std::string::npos) << err.str();
}

// What spreadsheets write: a byte-order mark, lines ended by CR alone, empty amount cells, and
// the header and rows of dravctl export csv accounts --bom read back.
TEST_F(Import, ReadsWhatSpreadsheetsWrite) {
  // Each pass finds one CR LF and erases its second byte, so "a\r\nb" becomes "a\rb"; the loop
  // ends when no pair is left. The text is taken by value, so the caller's string keeps its line
  // ends.
  auto crOnly = [](std::string csv) {
    for (std::size_t at; (at = csv.find("\r\n")) != std::string::npos;) csv.erase(at + 1, 1);
    return csv;
  };
  const struct {
    const char* what;
    std::string csv;
    std::vector<std::string> added;
  } cases[] = {
      {"a byte-order mark", "\xEF\xBB\xBF" + kHeader + row("BOM1"), {"BOM1"}},
      {"CR line ends", crOnly(kHeader + row("CR1") + row("CR2")), {"CR1", "CR2"}},
      {"CR line ends after a mark", "\xEF\xBB\xBF" + crOnly(kHeader + row("CR3")), {"CR3"}},
      {"empty amounts", kHeader + "EMPTY,Blank Amounts,,,,,,,N,,,,,,,,0,A,,,\r\n", {"EMPTY"}},
  };
  // One AccountFile stays open over all the imports, so count and search have to show rows added
  // after it was made.
  AccountFile accounts(fs, "DATA/CUSTOMER.MAS");
  for (const auto& c : cases) {
    // The count is taken anew for each case because the imported accounts stay on file for the
    // next one.
    const int before = accounts.count();
    EXPECT_EQ(import(c.csv), 0) << c.what << "\n" << err.str();
    EXPECT_EQ(accounts.count(), before + static_cast<int>(c.added.size())) << c.what;
    for (const std::string& id : c.added) EXPECT_TRUE(accounts.search(id).found) << c.what;
  }
  Account blank;
  // Empty amount cells must be stored as zero. The monthly rate isn't tested empty here: its cell
  // in that row holds 0.
  ASSERT_TRUE(accounts.read(accounts.search("EMPTY").recordNumber, blank));
  EXPECT_EQ(blank.charges, 0);
  EXPECT_EQ(blank.presentBalance, 0);
  EXPECT_EQ(blank.lastPayment, 0);
  EXPECT_EQ(blank.payments, 0);
  // A fault after CR line ends is told by its own row.
  EXPECT_EQ(
      import(crOnly(kHeader + row("CR4") + row("CR5") + "CR6,x,,,,,,,N,ten,0,0,0,,,0,0,A,,0,\r\n")),
      1);
  // CR4 and CR5 are rows 2 and 3, so the bad amount of CR6 is in row 4. A reader that didn't take
  // a lone CR as a line end couldn't arrive at that number.
  EXPECT_NE(err.str().find("row 4, column 10: charges: \"ten\""), std::string::npos) << err.str();
}

// The import takes the IDs the account screens store: a lower-case letter with a capital in
// code page 437 is refused as "abc" is; one without (à) is an upper-case ID already.
TEST_F(Import, IdsBeyondAsciiAreTheScreensIds) {
  EXPECT_EQ(import(kHeader + row("A\xC3\xA9")), 1);  // Aé
  EXPECT_NE(err.str().find("row 2, column 1: id: \"A\xC3\xA9\" is not an ID: upper case"),
            std::string::npos)
      << err.str();
  ASSERT_EQ(import(kHeader + row("A\xC3\x89") + row("B\xC3\xA0")), 0) << err.str();  // AÉ, Bà
  AccountFile accounts(fs, "DATA/CUSTOMER.MAS");
  // The search is made with the stored bytes, not the UTF-8 of the CSV: in code page 437, É is
  // 0x90 and à is 0x85.
  EXPECT_TRUE(accounts.search("A\x90").found);
  EXPECT_TRUE(accounts.search("B\x85").found);
}

TEST_F(Import, EachFaultIsRefusedWithItsRowAndColumnAndNothingIsWritten) {
  const std::string before = test::fileBytes("DATA/CUSTOMER.MAS");
  // A sound row set before a faulty one shows that a file is taken whole or not at all, and moves
  // the fault to row 3.
  const std::string good = row("NEW1");
  // A wrong number of columns is told at the first column missing or too many: a row of 3 is
  // refused at column 4, one of 22 at column 22. Places inside a value count characters and not
  // bytes, so the euro sign after "Price " is character 7.
  const struct {
    std::string csv;
    const char* says;
  } cases[] = {
      {kHeader + good + "NEW2,\"open quote,x\r\n", "row 3, column 2: a quote is left open"},
      {kHeader + good + "NEW2,too,few\r\n", "row 3, column 4: 3 columns; the header has 21"},
      {kHeader + row("NEW2", "Price \xE2\x82\xAC"),
       "row 2, column 2: name: character 7 is not "
       "UTF-8 or has no place in code page 437"},
      {kHeader + row("NEW2", "Bad \xC3"), "row 2, column 2: name: character 5 is not UTF-8"},
      {kHeader + good + row("NEW1"), "row 3, column 1: id: \"NEW1\" comes twice in the file"},
      {kHeader + row("MILLER"), "row 2, column 1: id: \"MILLER\" is on file already"},
      {kHeader + row("new3"), "row 2, column 1: id: \"new3\" is not an ID"},
      {kHeader + row("THIRTEENCHARS"),
       "row 2, column 1: id: \"THIRTEENCHARS\" is 13 characters; "
       "the field holds 12"},
      {kHeader + row("NEW2", std::string(31, 'x')),
       "row 2, column 2: name: \"xxxxxxxxxxxxxxxxxx"
       "xxxxxxxxxxxxx\" is 31 characters; the field "
       "holds 30"},
      {kHeader + row("NEW2", "\"Smith, Jo\",x"), "row 2, column 22: 22 columns"},
      {kHeader + row("", "Nobody"), "row 2, column 1: id: an account needs an ID"},
      {kHeader + "NEW2,N,,,,,,,N,12.345,0,0,0,,,0,0,A,,0,\r\n",
       "row 2, column 10: charges: \"12.345\" is not an amount with at most two decimals"},
      {kHeader + "NEW2,N,,,,,,,N,0,ten,0,0,,,0,0,A,,0,\r\n",
       "row 2, column 11: present_balance: \"ten\" is not an amount"},
      {kHeader + "NEW2,N,,,,,,,maybe,0,0,0,0,,,0,0,A,,0,\r\n",
       "row 2, column 9: tax_exempt: \"maybe\" is not Y or N (or empty)"},
      {kHeader + "NEW2,N,,,,,,,N,0,0,0,0,,,0,0,X,,0,\r\n",
       "row 2, column 18: status: \"X\" is not A or I"},
      {kHeader + "NEW2,N,,,,,,,N,0,0,0,0,1996-02-30,,0,0,A,,0,\r\n",
       "row 2, column 14: payment_date: \"1996-02-30\" is not a date"},
      {kHeader + "NEW2,N,,,,,,,N,0,0,0,0,,,0,1.5,A,,0,\r\n",
       "row 2, column 17: monthly_finance_charge: a rate per month is from 0 to 1"},
      {"id,name\r\n" + good, "row 1, column 3: the header must name the columns"},
      {"", "new.csv: the file is empty"},
  };
  // The file must equal its first state after each case, which is also why NEW1 and NEW2 can be
  // used again in later cases.
  for (const auto& c : cases) {
    EXPECT_EQ(import(c.csv), 1) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << c.says << "\n" << err.str();
    EXPECT_NE(err.str().find("dravctl: nothing was imported"), std::string::npos);
    EXPECT_EQ(test::fileBytes("DATA/CUSTOMER.MAS"), before);
  }
  // No snapshot may exist either: the rows are refused before the import gets as far as taking
  // one.
  EXPECT_TRUE(listSnapshots(fs, "DATA/").empty());
  // Every fault of a file is listed, not only the first.
  EXPECT_EQ(import(kHeader + row("MILLER") + row("x y")), 1);
  EXPECT_NE(err.str().find("row 2, column 1"), std::string::npos);
  EXPECT_NE(err.str().find("row 3, column 1"), std::string::npos);
  // A file that can't be found gives status 1. Importing anything called categories gives 2
  // although new.csv exists from the import above, so it is the request that is refused and not
  // the file.
  EXPECT_EQ(runDravctl({"import", "accounts", "missing.csv"}, out, err, {1996, 7, 4}), 1);
  EXPECT_EQ(runDravctl({"import", "categories", "new.csv"}, out, err, {1996, 7, 4}), 2);
}

}  // namespace
}  // namespace drav::ctl
