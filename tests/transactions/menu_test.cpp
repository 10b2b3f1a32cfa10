// The transactions program's start-up checks, its menu and the hand-over to the receivables
// program.
#include <gtest/gtest.h>

#include "tests/transactions/entry_fixture.h"
#include "tests/transactions/posting_fixture.h"

namespace drav::test {
namespace {

// Runs the whole transactions program on scripted keys and checks the simulated screen, the files
// and the list of programs it tried to start. A test either lets the program finish and checks its
// return value, or lets the key script run out, which stops the program at a key wait with its
// screen still drawn. The TransactionsMenu tests work from a shared base fixture; the others build
// their own harness, so that they can change the files before the start or repeat the run with
// fresh state.
class TransactionsMenu : public TransactionsProgram {};

TEST_F(TransactionsMenu, DrawsTheFramedMenu) {
  h.type("9");  // not an operation: asked again in place
  runToWait();
  const char lower = static_cast<char>(220), upper = static_cast<char>(223);
  EXPECT_EQ(h.text(7, 24, 31), std::string(31, lower));
  EXPECT_EQ(h.text(19, 24, 31), std::string(31, upper));
  // The frame runs from row 7 to row 19 and from column 24 to column 54 (24 + 31 - 1), so the
  // sides take the rows between, and the nine items on rows 9 to 17 lie inside it.
  for (int row = 8; row <= 18; ++row) {
    EXPECT_EQ(h.screen().at(row, 24).ch, 221) << row;
    EXPECT_EQ(h.screen().at(row, 54).ch, 222) << row;
  }
  EXPECT_EQ(h.fg(7, 24), 12);
  const char* items[] = {"0 - Exit To Receivables Menu", "1 - Enter Transactions",
                         "2 - Apply Automatic Charges",  "3 - Apply Late Charges",
                         "4 - Delete Transactions",      "5 - Post All Transactions",
                         "6 - Post Payments",            "7 - Post Charges",
                         "8 - Edit Transactions"};
  for (int i = 0; i < 9; ++i) {
    const std::string item = items[i];
    EXPECT_EQ(h.text(9 + i, 26, static_cast<int>(item.size())), item);
    EXPECT_EQ(h.fg(9 + i, 26), 14);
  }
  EXPECT_EQ(h.text(6, 32, 16), "TRANSACTION MENU");
  EXPECT_EQ(h.text(20, 30, 9), "Command: ");
}

// The prompt "Command: " has nine characters and starts at column 30, so the answer field is at
// column 39 and the cursor has to return there.
TEST_F(TransactionsMenu, ValueOutsideTheMenuAsksAgainAtTheSamePlace) {
  h.type("9" ENTER);
  runToWait();
  // The default "0" is offered again at column 39.
  EXPECT_EQ(h.text(20, 39, 1), "0");
  EXPECT_EQ(h.screen().cursorRow, 20);
  EXPECT_EQ(h.screen().cursorCol, 39);
  EXPECT_EQ(h.bg(20, 39), 11);
}

TEST(TransactionsLeave, EscEnterZeroAndNonDigitsStartTheReceivablesProgram) {
  for (const std::string& keys : {std::string(ENTER), std::string(ESC), std::string("0" ENTER),
                                 std::string("x" ENTER)}) {
    // A new harness for each key script keeps the list of attempts to this run, so the comparison
    // proves exactly one start.
    ProgramHarness h;
    installEntryFixture(h);
    h.typeText(keys);
    Platform p = h.platform();
    EXPECT_EQ(transactions::run(p), 0);
    EXPECT_EQ(h.starter.attempts, std::vector<std::string>{"DRAVARM3"});
  }
}

TEST_F(TransactionsMenu, MissingReceivablesProgramIsTriedTwiceEachTimeWithTheMessage) {
  h.starter.available.clear();
  // ENTER takes the default 0, then a and b answer the message after each failed start. No key may
  // be left over, which shows that the program waited twice before it gave up with 1.
  h.type(ENTER "a" "b");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(h.starter.attempts, (std::vector<std::string>{"DRAVARM3", "DRAVARM3"}));
  EXPECT_EQ(h.terminal.bells, 2);
  EXPECT_EQ(h.terminal.keysLeft(), 0u);
}

TEST_F(TransactionsMenu, InsertDiskMessageIsCentredOnRowSeven) {
  h.starter.available.clear();
  h.type(ENTER);
  runToWait();
  const std::string message = "Insert the disk containing DRAVARM3.EXE and Key to CONTINUE";
  EXPECT_EQ(h.text(7, centreColumn(message), static_cast<int>(message.size())), message);
}

// Each command reaches its own operation once its file is chosen: a new file for the three that
// append, JUNE.TRN with one payment and one charge for the others.
TEST(TransactionsCommands, EachCommandReachesItsOperation) {
  const struct {
    const char* keys;
    int row;
    const char* shows;  // on that row, once the operation has begun
  } screens[] = {
      {"1" ENTER "NEW" ENTER "N" ENTER, 2, "ENTER TRANSACTIONS"},
      {"2" ENTER "NEW" ENTER "N" ENTER, 7, "Transaction categories marked for automatic billing"},
      {"3" ENTER "NEW" ENTER "N" ENTER, 7, "Late charges are computed for customers with balances"},
      {"4" ENTER "JUNE" ENTER "N" ENTER, 4, "DELETE TRANSACTIONS"},
      {"8" ENTER "JUNE" ENTER, 2, "EDIT TRANSACTIONS"},  // edit asks for no report
  };
  for (const auto& c : screens) {
    ProgramHarness h;
    installEntryFixture(h);
    h.fixture.transactions("JUNE.TRN", {txn("AB12", 1, 10), txn("AB12", 12, 40)});
    h.typeText(c.keys);
    EXPECT_TRUE(h.waitsForKey(transactions::run)) << c.keys;
    EXPECT_NE(h.row(c.row).find(c.shows), std::string::npos) << c.keys << "\n" << h.picture();
  }

  // The three postings differ in what they post: payment (record 1), charge (record 2).
  const struct {
    const char* command;
    char paymentPosted, chargePosted;  // "0" once posted
  } postings[] = {{"5", '0', '0'}, {"6", '0', '1'}, {"7", '1', '0'}};
  // Record 1 is the payment and record 2 the charge. Command 6 must leave record 2 at '1' and
  // command 7 must leave record 1 at '1', so swapping the two commands would fail both rows.
  for (const auto& c : postings) {
    ProgramHarness h;
    installEntryFixture(h);
    h.fixture.transactions("JUNE.TRN", {txn("AB12", 1, 10), txn("AB12", 12, 40)});
    // " ": past the notice of the snapshot (the check finds the entry fixture unsound).
    h.typeText(std::string(c.command) + ENTER "JUNE" ENTER "N" ENTER " ");
    EXPECT_TRUE(h.waitsForKey(transactions::run)) << c.command;
    EXPECT_EQ(recordOf(h.files, "JUNE.TRN", 1).posted, c.paymentPosted) << c.command;
    EXPECT_EQ(recordOf(h.files, "JUNE.TRN", 2).posted, c.chargePosted) << c.command;
  }
}

// A missing summary or category file: the bell, the message from row 7, and after a key the
// main menu program is started.
struct MissingFileCase {
  // Becomes the last part of the test's name, where GoogleTest takes only letters, digits and
  // underscores; the file name with its dot would not do.
  const char* name;
  const char* file;
  int col;
  std::vector<std::string> lines;
  // GoogleTest finds this by argument-dependent lookup and prints the file name for a case instead
  // of the bytes of the struct.
  friend void PrintTo(const MissingFileCase& c, std::ostream* os) { *os << c.file; }
};

class MissingDataFile : public ::testing::TestWithParam<MissingFileCase> {};

TEST_P(MissingDataFile, SendsToTheMainMenu) {
  const MissingFileCase& c = GetParam();
  ProgramHarness h;
  installEntryFixture(h);
  std::filesystem::remove(c.file);
  h.type(" ");
  Platform p = h.platform();
  EXPECT_EQ(transactions::run(p), 0);
  EXPECT_EQ(h.starter.attempts, std::vector<std::string>{"DRAV"});
  // Line i belongs on row 7 + i. The empty sixth line of the summary message takes row 12, so its
  // key prompt is expected on row 13.
  for (std::size_t i = 0; i < c.lines.size(); ++i)
    EXPECT_EQ(h.text(7 + static_cast<int>(i), c.col, static_cast<int>(c.lines[i].size())),
              c.lines[i]);
  EXPECT_EQ(h.terminal.bells, 1);
}

// clang-format off
const MissingFileCase kMissingFiles[] = {
    {"Summary", "SUMMARY.CAT", 20,
     {"A SUMMARY file has not been found!",
      "Transactions cannot be processed without",
      "defined SUMMARY CATEGORIES.  Proceed to the",
      "Category Maintenance Menu and create the ",
      "categories in Charge Code Maintenance.",
      "",
      "Key to CONTINUE ..."}},
    {"Categories", "TRANS.CAT", 15,
     {"A Transaction Category File Has Not Been Found!!",
      "This file must be present before transactions can",
      "be processed.  Go to the UTILITY MENU and create",
      "the categories in Charge Code Maintenance",
      "Key to CONTINUE ..."}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Files, MissingDataFile, ::testing::ValuesIn(kMissingFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The noun from the system record is capitalised in the first line and made plural in the second.
// The main menu is tried once and its failure gives 1, and looking for the account file must not
// create it.
TEST(TransactionsStart, MissingAccountFileNamesTheNoun) {
  ProgramHarness h;
  installEntryFixture(h);
  h.fixture.systemFile([](SystemRecord& r) { r.accountNoun = "member"; });
  std::filesystem::remove("CUSTOMER.MAS");
  h.starter.available.clear();  // the program ends even when the main menu cannot be started
  h.type(" ");
  Platform p = h.platform();
  EXPECT_EQ(transactions::run(p), 1);
  EXPECT_EQ(h.starter.attempts, std::vector<std::string>{"DRAV"});
  EXPECT_EQ(h.text(1, 15, 46), "A Member File Has Not Been Found!!  There must");
  EXPECT_EQ(h.text(2, 15, 45), "be members on file before transactions can be");
  EXPECT_EQ(h.text(3, 15, 31), "processed.  Key to CONTINUE ...");
  EXPECT_FALSE(fileExists("CUSTOMER.MAS"));
}

// No entry files are installed, so there is no system record to work from: the program shows its
// message, ends with 1 and tries no other program.
TEST(TransactionsStart, MissingSystemFileEndsWithoutStartingAnything) {
  ProgramHarness h;
  h.type(KEY_F1);
  Platform p = h.platform();
  EXPECT_EQ(transactions::run(p), 1);
  EXPECT_EQ(h.text(7, 20, 34), "A SYSTEM file has not been found!!");
  EXPECT_TRUE(h.starter.attempts.empty());
}

// Reads cells that DrawsTheFramedMenu reads too: the items change from 14 to 15 and the frame from
// 12 to 7. The 9 is not an operation, so the script runs out with the menu still drawn.
TEST(TransactionsStart, MonochromeDisplayUsesTheMonochromeSet) {
  ProgramHarness h;
  installEntryFixture(h);
  h.fixture.systemFile([](SystemRecord& r) { r.displayMode = "M"; });
  h.type("9");
  Platform p = h.platform();
  EXPECT_THROW(transactions::run(p), KeyScriptExhausted);
  EXPECT_EQ(h.fg(9, 26), 15);
  EXPECT_EQ(h.bg(9, 26), 0);
  EXPECT_EQ(h.fg(7, 24), 7);
}

}  // namespace
}  // namespace drav::test
