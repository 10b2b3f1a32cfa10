// The billing run driven from the receivables menu: the dialogue's prompts and defaults, its ESC
// paths, the directory listing, specific mode with "process another", the test mask and the
// messages of the run.
#include <cstdio>

#include "receivables/receivables.h"
#include "receivables/sort_screen.h"
#include "tests/receivables/billing_fixture.h"

namespace drav::test {
namespace {

// Keys from the menu to the end of the dialogue for a run over MAY.TRN that bills all accounts,
// without a message, to disk and printer, without labels, with no test mask.
#define TO_FILE_NAME "2" ENTER "Y" ENTER
#define TO_ALL_OR_SPECIFIC TO_FILE_NAME "MAY" ENTER
#define BILL_ALL_DEFAULTS TO_ALL_OR_SPECIFIC ENTER ENTER "N" ENTER ENTER ENTER ENTER "x" ENTER

class BillingDialogue : public BillingFixture {
 protected:
  void SetUp() override {
    accounts = {ann(), carlDavis()};
    transactions = {posted("AB12", "960702", "HARDWARE", 25.00, 9),
                    posted("CD34", "960701", "PARTS", 3.00, 9),
                    posted("AB12", "960701", "PAYMENT - THANK YOU", 40.00, 1)};
    writeFiles();
  }
  static Account carlDavis() {
    Account a = account("CD34", "CARL DAVIS");
    a.presentBalance = 15.00;
    return a;
  }
  // Runs the program; true when it waited for a key the script does not have.
  bool run() { return h.waitsForKey(receivables::run); }
  std::string at(int row, int col, const std::string& text) const {
    return h.text(row, col, static_cast<int>(text.size()));
  }

  // A way into the dialogue: the keys from the menu, and the text the screen then shows.
  struct Path {
    std::string keys;
    int row, col;
    std::string text;
  };
  // Each path is run afresh on the test's files and ends waiting for a key.
  template <std::size_t N>
  void expectPaths(const Path (&paths)[N]) {
    for (const Path& path : paths) {
      h.terminal = HeadlessTerminal();
      h.typeText(path.keys);
      ASSERT_TRUE(run()) << path.keys;
      EXPECT_EQ(at(path.row, path.col, path.text), path.text) << path.keys;
    }
  }
};

TEST_F(BillingDialogue, BillAllWithTheDefaultsPrintsWritesAndReturnsToTheMenu) {
  h.type(BILL_ALL_DEFAULTS ESC);
  EXPECT_FALSE(run());
  EXPECT_EQ(h.starter.attempts, std::vector<std::string>{"DRAV"});
  EXPECT_NE(h.printer.bytes.find("CUSTOMER: AB12"), std::string::npos);
  EXPECT_NE(h.printer.bytes.find("CUSTOMER: CD34"), std::string::npos);
  EXPECT_EQ(h.printer.jobs.size(), 1u);
  EXPECT_NE(fileBytes("MAY.BLL").find("CUSTOMER: CD34"), std::string::npos);
  EXPECT_EQ(fileBytes("MAY.REG").size(), 2 * 77u);
  EXPECT_FALSE(fileExists("MAY.LBL"));
  EXPECT_FALSE(fileExists("MAY.SR1"));  // removed on leaving for the main menu
  const auto billedFlag = [](int n) { return fileBytes("MAY.TRN")[(n - 1) * 117 + 115]; };
  EXPECT_EQ(billedFlag(1), '0');
  EXPECT_EQ(billedFlag(2), '0');
  EXPECT_EQ(billedFlag(3), '0');
}

TEST_F(BillingDialogue, PromptsStandWhereTheDialogueShowsThem) {
  const std::string toAll = TO_ALL_OR_SPECIFIC;
  const Path paths[] = {
      {"2" ENTER, 7, 13, "Billing will be performed ONLY on transactions posted."},
      {"2" ENTER, 8, 13, "If all transactions HAVE NOT been posted, go to the"},
      {"2" ENTER, 9, 13, "Transaction Menu and post all transactions."},
      {"2" ENTER, 11, 13, "Do you want to continue (Y or N): N"},
      {TO_FILE_NAME, 7, 5,
       "Name of Transaction Data File (ENTER for Directory): " + std::string(8, '\xb0')},
      {toAll, 9, 12, "Do you wish to bill ALL or SPECIFIC customers (A or S): A"},
      {toAll + "S" ENTER, 9, 10, "Customer ID: "},
      {toAll + ENTER, 9, 10, "Send statements to customers with a zero balance (Y or N):  Y"},
      {toAll + ENTER ENTER, 9, 18, "Do you wish to include a message (Y or N): Y"},
      {toAll + ENTER ENTER ENTER, 9, 10, "Message: "},
      {toAll + ENTER ENTER "N" ENTER, 9, 14,
       "Do you want billing to go to a disk file (Y or N): Y"},
      {toAll + ENTER ENTER "N" ENTER ENTER, 9, 14, "Do you want to print the bills (Y or N): Y"},
      {toAll + ENTER ENTER "N" ENTER ENTER ENTER, 9, 14,
       "Do you want a customer mailing label file (Y or N): N"},
      {toAll + ENTER ENTER "N" ENTER ENTER "N" ENTER, 10, 14,
       "Do you want a customer mailing label file (Y or N): N"},
      {toAll + ENTER ENTER "N" ENTER ENTER ENTER ENTER, 9, 16,
       "Align Forms In Printer And Hit Key When READY ..."},
      {toAll + ENTER ENTER "N" ENTER ENTER ENTER ENTER "x", 9, 18,
       "Do you want to print a test mask (Y or N): N"},
  };
  expectPaths(paths);
}

TEST_F(BillingDialogue, EscapePaths) {
  // Keys ending in ESC, and what the screen then asks.
  const std::string toAll = TO_ALL_OR_SPECIFIC;
  const std::string menu = "RECEIVABLES MENU";
  const Path paths[] = {
      {"2" ENTER ESC, 6, 32, menu},
      {"2" ENTER "X" ENTER, 6, 32, menu},  // anything but "Y" returns to the menu
      {TO_FILE_NAME ESC, 6, 32, menu},
      {toAll + ESC, 7, 5, "Name of Transaction Data File"},
      {toAll + "S" ENTER ESC, 6, 32, menu},
      {toAll + "S" ENTER ENTER, 6, 32, menu},  // an empty ID
      {toAll + ENTER ESC, 9, 12, "Do you wish to bill ALL"},
      {toAll + ENTER ENTER ESC, 9, 12, "Do you wish to bill ALL"},
      {toAll + ENTER ENTER ENTER ESC, 9, 18, "Do you wish to include a message"},
      {toAll + ENTER ENTER "N" ENTER ESC, 9, 18, "Do you wish to include a message"},
      {toAll + ENTER ENTER "N" ENTER ENTER ESC, 9, 14, "Do you want billing to go to a disk"},
      {toAll + ENTER ENTER "N" ENTER ENTER ENTER ESC, 9, 14, "Do you want to print the bills"},
      {toAll + ENTER ENTER "N" ENTER ENTER ENTER ENTER ESC, 9, 18,
       "Do you wish to include a message"},
      {toAll + ENTER ENTER "N" ENTER ENTER ENTER ENTER "x" ESC, 9, 14,
       "Do you want a customer mailing"},
  };
  expectPaths(paths);
  EXPECT_TRUE(h.printer.bytes.empty());
}

TEST_F(BillingDialogue, AnswersOtherThanTheOffersAreAskedAgain) {
  h.type(TO_ALL_OR_SPECIFIC "Q" ENTER);
  ASSERT_TRUE(run());
  EXPECT_EQ(at(9, 12, "Do you wish to bill ALL"), "Do you wish to bill ALL");
  EXPECT_EQ(h.screen().cursorRow, 9);
  EXPECT_EQ(h.screen().cursorCol, 68);
}

TEST_F(BillingDialogue, NeitherDiskNorPrinterLeavesNothingToDo) {
  h.type(TO_ALL_OR_SPECIFIC ENTER ENTER "N" ENTER "N" ENTER "N" ENTER);
  ASSERT_TRUE(run());
  EXPECT_EQ(at(7, 16, "If you don't want to print the bills or save them"),
            "If you don't want to print the bills or save them");
  EXPECT_EQ(at(8, 16, "to a disk file, then there is nothing left to do!"),
            "to a disk file, then there is nothing left to do!");
  EXPECT_EQ(at(9, 16, "Key to CONTINUE ... "), "Key to CONTINUE ... ");
  // A key goes back to the first screen of the dialogue.
  h.terminal = HeadlessTerminal();
  h.type(TO_ALL_OR_SPECIFIC ENTER ENTER "N" ENTER "N" ENTER "N" ENTER "x");
  ASSERT_TRUE(run());
  EXPECT_EQ(at(11, 13, "Do you want to continue (Y or N): "), "Do you want to continue (Y or N): ");
  EXPECT_FALSE(fileExists("MAY.REG"));
}

TEST_F(BillingDialogue, MissingTransactionFileIsReportedAndAskedAgain) {
  h.type(TO_FILE_NAME "JUNE" ENTER);
  ASSERT_TRUE(run());
  EXPECT_EQ(at(9, 15, "Transaction File Not Found!  Key to CONTINUE ..."),
            "Transaction File Not Found!  Key to CONTINUE ...");
  EXPECT_EQ(h.terminal.bells, 1);
  h.terminal = HeadlessTerminal();
  h.type(TO_FILE_NAME "JUNE" ENTER "x");
  ASSERT_TRUE(run());
  EXPECT_EQ(at(7, 5, "Name of Transaction Data File"), "Name of Transaction Data File");
}

TEST_F(BillingDialogue, TypedNameIsCleanedAndShownInTheField) {
  h.type(TO_FILE_NAME " may.x" ENTER);
  ASSERT_TRUE(run());
  // The name was MAY: the run went on to the next question.
  EXPECT_EQ(at(9, 12, "Do you wish to bill ALL"), "Do you wish to bill ALL");
}

TEST_F(BillingDialogue, DirectoryListingShowsTheTransactionFilesFourToARow) {
  for (const char* name : {"JUNE.trn", "APRIL.TRN", "A.TRN", "B.TRN", "NOTES.TXT"})
    h.fixture.raw(name, "");
  h.type(TO_FILE_NAME ENTER);
  ASSERT_TRUE(run());
  EXPECT_EQ(at(9, 22, "DIRECTORY OF TRANSACTION DATA FILES"),
            "DIRECTORY OF TRANSACTION DATA FILES");
  EXPECT_EQ(h.fg(9, 22), 12);
  EXPECT_EQ(h.text(11, 12, 8), "A       ");
  EXPECT_EQ(h.text(11, 28, 8), "APRIL   ");
  EXPECT_EQ(h.text(11, 44, 8), "B       ");
  EXPECT_EQ(h.text(11, 60, 8), "JUNE    ");
  EXPECT_EQ(h.text(12, 12, 8), "MAY     ");
  EXPECT_EQ(h.fg(11, 12), 11);
  EXPECT_EQ(h.row(13).find("NOTES"), std::string::npos);
  // The name is asked again on the same screen.
  EXPECT_EQ(at(7, 5, "Name of Transaction Data File"), "Name of Transaction Data File");
  EXPECT_EQ(h.screen().cursorRow, 7);
  EXPECT_EQ(h.screen().cursorCol, 58);
}

TEST_F(BillingDialogue, MoreThanSixtyFilesAreListedAScreenfulAtATime) {
  // MAY and F01 to F64: 65 names, the first 60 on the first screenful.
  for (int n = 1; n <= 64; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.TRN", n);
    h.fixture.raw(name, "");
  }
  h.type(TO_FILE_NAME ENTER);
  ASSERT_TRUE(run());
  EXPECT_EQ(h.text(11, 12, 8), "F01     ");
  EXPECT_EQ(h.text(25, 60, 8), "F60     ");
  h.terminal = HeadlessTerminal();
  h.type(TO_FILE_NAME ENTER ENTER);
  ASSERT_TRUE(run());
  // The second screenful: F61 to F64 and MAY, the rows below them empty.
  EXPECT_EQ(h.text(11, 12, 8), "F61     ");
  EXPECT_EQ(h.text(12, 12, 8), "MAY     ");
  EXPECT_EQ(h.row(13), std::string(80, ' '));
  EXPECT_EQ(h.row(25), std::string(80, ' '));
  h.terminal = HeadlessTerminal();
  h.type(TO_FILE_NAME ENTER ENTER ENTER);
  ASSERT_TRUE(run());
  EXPECT_EQ(h.text(11, 12, 8), "F01     ");  // and the first again
}

TEST_F(BillingDialogue, SpecificModeWithTwoAccountsAndProcessAnother) {
  h.type(TO_ALL_OR_SPECIFIC "S" ENTER "CD34" ENTER ENTER "N" ENTER ENTER ENTER ENTER "x" ENTER);
  ASSERT_TRUE(run());
  EXPECT_EQ(at(9, 14, "Do you want to process another customer (Y or N) : N"),
            "Do you want to process another customer (Y or N) : N");
  h.terminal = HeadlessTerminal();
  h.printer = MemoryPrinter();
  writeFiles();
  h.type(TO_ALL_OR_SPECIFIC "S" ENTER "cd34 " ENTER ENTER "N" ENTER ENTER ENTER ENTER "x" ENTER
                            "Y" ENTER "AB12" ENTER ENTER ESC);
  EXPECT_FALSE(run());
  const std::string bytes = h.printer.bytes;
  EXPECT_LT(bytes.find("No.    101"), bytes.find("CUSTOMER: CD34"));
  EXPECT_LT(bytes.find("CUSTOMER: CD34"), bytes.find("No.    102"));
  EXPECT_LT(bytes.find("No.    102"), bytes.find("CUSTOMER: AB12"));
  EXPECT_EQ(h.printer.jobs.size(), 2u);  // one per processing pass
  EXPECT_EQ(bytes.find("No.    103"), std::string::npos);
}

TEST_F(BillingDialogue, AccountNotOnFileIsReportedAndTheQuestionAskedAgain) {
  h.type(TO_ALL_OR_SPECIFIC "S" ENTER "ZZ" ENTER);
  ASSERT_TRUE(run());
  EXPECT_EQ(at(10, 28, "Customer ZZ Not On File"), "Customer ZZ Not On File");
  EXPECT_EQ(at(12, 10, "Key to CONTINUE ..."), "Key to CONTINUE ...");
  h.terminal = HeadlessTerminal();
  h.type(TO_ALL_OR_SPECIFIC "S" ENTER "ZZ" ENTER "x");
  ASSERT_TRUE(run());
  EXPECT_EQ(at(9, 12, "Do you wish to bill ALL"), "Do you wish to bill ALL");
}

TEST_F(BillingDialogue, TransactionOfAnUnknownAccountStopsTheRun) {
  transactions.push_back(posted("BX99", "960701", "LOST", 1.00, 9));
  writeFiles();
  h.type(BILL_ALL_DEFAULTS " ");  // past the notice of the snapshot of unsound files
  ASSERT_TRUE(run());
  EXPECT_EQ(at(7, 28, "Customer BX99 Not Found!!"), "Customer BX99 Not Found!!");
  EXPECT_EQ(at(8, 23, "cannot proceed ... Key to Continue"), "cannot proceed ... Key to Continue");
  h.terminal = HeadlessTerminal();
  writeFiles();
  h.type(BILL_ALL_DEFAULTS " " "x");
  ASSERT_TRUE(run());
  EXPECT_EQ(at(6, 32, "RECEIVABLES MENU"), "RECEIVABLES MENU");
}

TEST_F(BillingDialogue, TestMaskGoesToThePrinterOnlyWithAnAddressOfXs) {
  h.type(TO_ALL_OR_SPECIFIC ENTER ENTER "N" ENTER ENTER ENTER ENTER
                                        "x"
                                        "Y" ENTER ENTER ESC);
  EXPECT_FALSE(run());
  ASSERT_EQ(h.printer.jobs.size(), 2u);
  const std::string mask = h.printer.jobs[0];
  // A fresh start: page number 0, no account ID.
  EXPECT_EQ(mask.substr(0, mask.find("\r\n")),
            Line().at(43, pad("MONTH", 12)).at(60, "07/04/96").at(69, "No. ").then(" 99999").text);
  EXPECT_NE(mask.find(Line().at(10, "ACME SUPPLY CO.").at(61, "Page ").then(" 0").text + "\r\n"),
            std::string::npos);
  EXPECT_NE(mask.find(Line().at(6, "SPRINGFIELD  IL  62701").at(43, "CUSTOMER: ").text + "\r\n"),
            std::string::npos);
  EXPECT_NE(mask.find(Line().at(13, "XXXXXXXXXXXXXXX").at(48, "ACME SUPPLY CO.").text),
            std::string::npos);
  EXPECT_NE(mask.find(Line().at(13, "XXXXXXXXXXXXXXX  XX  99999").text), std::string::npos);
  EXPECT_EQ(mask.back(), '\f');
  EXPECT_EQ(fileBytes("MAY.BLL").find("99999"), std::string::npos);
  EXPECT_EQ(fileBytes("MAY.BLL")[0], '\0');
  // The statements after the mask are numbered from the system file as usual.
  EXPECT_NE(h.printer.jobs[1].find("No.    101"), std::string::npos);
}

// The test mask prints with the page number the last output left: 0 on a fresh start, so no
// billing message; 1 after a run whose last account looked up got no statement, so the message
// stands under the column headings as on the first page of a statement.
TEST_F(BillingDialogue, TestMaskCarriesTheMessageWhenTheLastOutputLeftPageOne) {
  Account carl = carlDavis();
  carl.presentBalance = 0;  // a zero balance: left out, after the page number was set to 1
  accounts = {ann(), carl};
  writeFiles();
  const std::string withMaskAndMessage =
      TO_ALL_OR_SPECIFIC ENTER "N" ENTER ENTER "HELLO" ENTER ENTER ENTER ENTER "x" "Y" ENTER;
  h.typeText(withMaskAndMessage + ENTER + withMaskAndMessage);
  ASSERT_TRUE(run());
  ASSERT_EQ(h.printer.jobs.size(), 3u);  // mask, statements, mask
  const std::string message = Line().at(38, "HELLO").text;  // centre column of 5
  const std::string& firstMask = h.printer.jobs[0];
  EXPECT_NE(firstMask.find("Page  0"), std::string::npos);
  EXPECT_EQ(firstMask.find("HELLO"), std::string::npos);
  EXPECT_NE(h.printer.jobs[1].find("\r\n" + message + "\r\n"), std::string::npos);
  EXPECT_EQ(h.printer.jobs[1].find("CD34"), std::string::npos);
  const std::string& secondMask = h.printer.jobs[2];
  EXPECT_NE(secondMask.find("Page  1"), std::string::npos);
  const std::string headings =
      Line().at(1, " NO.").at(9, "DATE").at(29, "DESCRIPTION").at(64, "AMOUNT").text;
  EXPECT_NE(secondMask.find(headings + "\r\n\r\n" + message + "\r\n"), std::string::npos);
}

TEST_F(BillingDialogue, MessageBeginningWithADashUsesTheReference) {
  h.type(TO_ALL_OR_SPECIFIC ENTER ENTER ENTER "-THANK YOU" ENTER ENTER ENTER ENTER "x" ENTER ESC);
  EXPECT_FALSE(run());
  const std::string bytes = h.printer.bytes;
  EXPECT_NE(bytes.find(Line().at(38, "REF 7").text + "\r\n"),
            std::string::npos);  // Ann's reference
  EXPECT_NE(bytes.find(Line().at(36, "THANK YOU").text + "\r\n"),
            std::string::npos);  // Carl has none
}

TEST_F(BillingDialogue, LabelsAndDiskOnlyWithTheDateOrderDayFirst) {
  system.dateOrder = "B";
  writeFiles();
  h.type(TO_ALL_OR_SPECIFIC ENTER ENTER "N" ENTER ENTER "N" ENTER "Y" ENTER " " ESC);  // " ": the notice of unsound files
  EXPECT_FALSE(run());
  EXPECT_TRUE(h.printer.jobs.empty());
  EXPECT_NE(fileBytes("MAY.BLL").find("04/07/96"), std::string::npos);
  EXPECT_NE(fileBytes("MAY.BLL").find("02/07/96"), std::string::npos);  // a transaction date
  EXPECT_EQ(fileBytes("MAY.LBL").substr(0, 11), "ANN BROWN\r\n");
}

TEST(SortScreen, ScaleAndMarker) {
  HeadlessTerminal terminal;
  Console console(terminal);
  drawSortScreen(console, "MAY.TRN", "MAY.SR1");
  console.present();
  const ScreenBuffer& s = terminal.shown;
  EXPECT_EQ(s.rowText(7).substr(26, 26), "SORTING MAY.TRN TO MAY.SR1");
  EXPECT_EQ(s.rowText(10).substr(28, 22), "PERCENT SORT COMPLETED");
  EXPECT_EQ(s.rowText(11).substr(11, 54), "   0   10   20   30   40   50   60   70   80   90  100");
  for (int col = 15; col <= 65; ++col)
    EXPECT_EQ(s.at(12, col).ch, (col - 15) % 5 == 0 ? 193 : 194) << col;
  EXPECT_EQ(s.at(13, 15).ch, 127);
  SortMarker marker(console, 100);
  marker.step(1);  // 50 / 100 + 15 = 15.5, to even: 16
  console.present();
  EXPECT_EQ(s.at(13, 15).ch, ' ');
  EXPECT_EQ(s.at(13, 16).ch, 127);
  EXPECT_EQ(s.cursorCol, 16);
  marker.step(3);  // 16.5: 16
  marker.step(5);  // 17.5: 18
  console.present();
  EXPECT_EQ(s.at(13, 16).ch, ' ');
  EXPECT_EQ(s.at(13, 18).ch, 127);
  marker.finish();
  console.present();
  EXPECT_EQ(s.at(13, 18).ch, ' ');
  EXPECT_EQ(s.at(13, 65).ch, 127);
  EXPECT_EQ(s.cursorRow, 13);
  EXPECT_EQ(s.cursorCol, 65);
}

}  // namespace
}  // namespace drav::test
