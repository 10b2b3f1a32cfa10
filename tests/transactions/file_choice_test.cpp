// Choosing the transaction file: the name rules, the listing, append or create, the report
// question.
#include <gtest/gtest.h>

#include "common/data/transaction_file.h"
#include "transactions/file_choice.h"
#include "tests/transactions/entry_fixture.h"

namespace drav::test {
namespace {

// Follows the way from the menu to an opened transaction file, with existing files put in the
// folder beforehand. A name is typed or picked from a listing; for entry, a file that already
// holds records leads to the append question, and its answer decides whether the old bytes are
// kept, erased or left untouched. Tests compare the bytes or records of JUNE.TRN with those from
// before, as well as the prompts. The last tests try files that cannot take another record: one at
// the highest record number and one ending in part of a record.
Transaction charge(const std::string& id, double amount) {
  Transaction t;
  t.accountId = id;
  t.date = "960601";
  t.description = "OLD";
  t.amount = amount;
  t.summaryCategory = 10;
  t.quantity = 1;
  t.category = 1;
  return t;
}

class FileChoice : public TransactionsProgram {
 protected:
  // Amounts run 10, 11, 12 and so on, so the records differ from one another.
  void existingJune(int records) {
    std::vector<Transaction> list;
    for (int i = 0; i < records; ++i) list.push_back(charge("AB12", 10 + i));
    h.fixture.transactions("JUNE.TRN", list);
  }
  // The row is a parameter because the question moves down when a listing is on the screen.
  bool appendQuestionShown(int row) const {
    return h.text(row, 13, 52) == "There is an existing file of this name.  Do you want";
  }
};

TEST_F(FileChoice, PromptAndExitLine) {
  h.type("1" ENTER);
  runToWait();
  EXPECT_EQ(h.text(7, 5, 53), "Name of Transaction Data File (ENTER for Directory): ");
  EXPECT_EQ(h.text(24, 30, 11), "ESC To EXIT");
  EXPECT_EQ(h.screen().cursorRow, 7);
  // The cursor follows the 53 characters of the prompt: 5 + 53 = 58.
  EXPECT_EQ(h.screen().cursorCol, 58);
}

// Typed names that all name JUNE.TRN of the data folder.
TEST_F(FileChoice, TypedNamesAreCleanedToTheFileOfTheDataFolder) {
  // The append question serves as evidence: it appears when the cleaned name has led to the
  // existing JUNE.TRN, which holds a record. Each name gets its own installation and run.
  for (const std::string typed : {"june.trn", "ju ne", " June", "JUNE.XYZ", "ju/ne", "..\\JUNE"}) {
    ProgramHarness local;
    installEntryFixture(local);
    local.fixture.transactions("JUNE.TRN", {charge("AB12", 5)});
    local.typeText("1" ENTER + typed + ENTER);
    Platform p = local.platform();
    EXPECT_THROW(transactions::run(p), KeyScriptExhausted) << typed;
    const bool found =
        local.text(10, 13, 52) == "There is an existing file of this name.  Do you want";
    // A name that starts with "." leaves nothing and is asked again.
    EXPECT_EQ(found, typed != "..\\JUNE") << typed;
  }
}

// Everything from the first dot on is dropped, then blanks, separators and characters not allowed
// in file names, and the rest is upper-cased. So "C:X" gives CX, while "../up" begins with a dot
// and gives nothing. A name of eight characters passes whole.
TEST(FileNameCleaning, KeepsOnlyCharactersOfAFileNameInTheDataFolder) {
  const struct {
    const char* typed;
    const char* name;
  } cases[] = {
      {"june.trn", "JUNE"}, {"ju ne", "JUNE"}, {".", ""},        {"   ", ""},
      {"a/b\\c", "ABC"},    {"../up", ""},     {"C:X", "CX"},    {"x*?<>|\"", "X"},
      {"may_96", "MAY_96"}, {"12345678", "12345678"},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanTransactionFileName(c.typed), c.name) << c.typed;
}

TEST_F(FileChoice, OnlyADotIsAskedAgain) {
  h.type("1" ENTER "." ENTER);
  runToWait();
  EXPECT_EQ(h.text(7, 5, 53), "Name of Transaction Data File (ENTER for Directory): ");
  // Back behind the prompt with an empty field: an empty cleaned name opens no file.
  EXPECT_EQ(h.screen().cursorCol, 58);
  EXPECT_FALSE(fileExists("JUNE.TRN"));
}

TEST_F(FileChoice, EscAtTheNameReturnsToTheMenu) {
  h.type("1" ENTER ESC);
  runToWait();
  EXPECT_EQ(h.text(6, 32, 16), "TRANSACTION MENU");
}

TEST_F(FileChoice, EnterListsTheTransactionFilesInFourColumns) {
  // Empty files are enough, since the listing goes by name. The odd case of april.trn and the
  // other extension of NOTES.TXT are there to test the selection.
  for (const char* name : {"JUNE.TRN", "MAY.TRN", "april.trn", "JULY.TRN", "AUGUST.TRN", "NOTES.TXT"})
    h.fixture.raw(name, "");
  h.type("1" ENTER ENTER);
  runToWait();
  const std::string title = "DIRECTORY OF TRANSACTION DATA FILES";
  EXPECT_EQ(h.text(9, centreColumn(title), 35), title);
  EXPECT_EQ(h.fg(9, centreColumn(title)), 12);
  // Names are sorted and run across before they run down, in columns 16 apart: 12, 28, 44 and 60.
  // The fifth name starts the second row.
  EXPECT_EQ(h.text(11, 12, 5), "APRIL");
  EXPECT_EQ(h.text(11, 28, 6), "AUGUST");
  EXPECT_EQ(h.text(11, 44, 4), "JULY");
  EXPECT_EQ(h.text(11, 60, 4), "JUNE");
  EXPECT_EQ(h.text(12, 12, 8), "MAY     ");
  EXPECT_EQ(h.fg(11, 12), 11);
  EXPECT_EQ(h.row(13), std::string(80, ' '));
  // The name is asked again with the listing kept below.
  EXPECT_EQ(h.screen().cursorRow, 7);
  EXPECT_EQ(h.screen().cursorCol, 58);
}

// Forty names fill rows 11 to 20; each further ENTER shows the next forty, then the first
// forty again, so that every file of the folder can be seen. F01 to F45 and JUNE make 46 names.
TEST(FileListing, LongListingIsShownFortyNamesAtATime) {
  const struct {
    std::string keys;
    std::vector<std::pair<int, int>> firstRowsAndCols;  // where "F01"/"F41" and the last name stand
    std::vector<std::string> names;
    // The value 21 stands for a full screenful, where just the row below the grid is checked.
    int blankFrom;  // first row of 11..20 left blank
  } cases[] = {
      {"1" ENTER ENTER, {{11, 12}, {20, 60}}, {"F01", "F40"}, 21},
      {"1" ENTER ENTER ENTER, {{11, 12}, {12, 28}}, {"F41", "JUNE"}, 13},
      {"1" ENTER ENTER ENTER ENTER, {{11, 12}, {20, 60}}, {"F01", "F40"}, 21},
  };
  for (const auto& c : cases) {
    ProgramHarness h;
    installEntryFixture(h);
    // The leading zero keeps the sorted order equal to the numeric one, F09 before F10.
    for (int n = 1; n <= 45; ++n)
      h.fixture.raw(std::string("F") + (n < 10 ? "0" : "") + std::to_string(n) + ".TRN", "");
    h.fixture.raw("JUNE.TRN", "");
    h.typeText(c.keys);
    Platform p = h.platform();
    EXPECT_THROW(transactions::run(p), KeyScriptExhausted);
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      const auto [row, col] = c.firstRowsAndCols[i];
      EXPECT_EQ(h.text(row, col, 8), fitWidth(c.names[i], 8)) << c.names[i];
    }
    if (c.blankFrom == 13) {
      // On the first screenful F07 stood here. The shorter second one ends with JUNE at column 28
      // and must clear the rest of its row.
      EXPECT_EQ(h.text(12, 44, 8), std::string(8, ' '));
    }
    for (int row = c.blankFrom; row <= 21; ++row)
      EXPECT_EQ(h.row(row), std::string(80, ' ')) << row;
  }
}

TEST_F(FileChoice, AppendQuestionMovesBelowTheScreenfulListedLast) {
  existingJune(2);
  for (int n = 1; n <= 45; ++n)
    h.fixture.raw(std::string("F") + (n < 10 ? "0" : "") + std::to_string(n) + ".TRN", "");
  // The second screenful holds F41 to F45 and JUNE: one complete row of four.
  h.type("1" ENTER ENTER ENTER "JUNE" ENTER);
  runToWait();
  // The screenful shown last decides: its 6 names fill one complete row, so the question stands at
  // 10 + 3 + 1 = 14, however long the first screenful was.
  EXPECT_TRUE(appendQuestionShown(14));
}

TEST(FileListing, ReadsTheDataFolderNatively) {
  ProgramHarness h;
  std::filesystem::create_directories("DATA");
  // One name per rule: the extension matches in either case, TRNX does not match, a long name is
  // cut to eight characters, and C.TRN lies outside the folder asked for.
  for (const char* name : {"DATA/B.TRN", "DATA/a.Trn", "DATA/LONGERNAME.TRN", "DATA/X.TRNX", "C.TRN"})
    h.fixture.raw(name, "");
  EXPECT_EQ(transactions::transactionFileNames(h.files, "DATA/"),
            (std::vector<std::string>{"A", "B", "LONGERNA"}));
  EXPECT_EQ(transactions::transactionFileNames(h.files, ""), std::vector<std::string>{"C"});
}

TEST_F(FileChoice, AppendQuestionMovesBelowAListing) {
  existingJune(2);
  for (const char* name : {"A.TRN", "B.TRN", "C.TRN", "D.TRN"}) h.fixture.raw(name, "");
  // Five names: one complete row of four, so the question moves down by 3 + 1 rows.
  h.type("1" ENTER ENTER "JUNE" ENTER);
  runToWait();
  EXPECT_TRUE(appendQuestionShown(14));
  EXPECT_EQ(h.text(15, 13, 54), "to APPEND to the end of this file or CREATE a new file");
  EXPECT_EQ(h.text(16, 13, 52), "with the same name (A=APPEND, C=CREATE, ESC=ABORT): ");
  // The offered answer A stands directly behind this line: 13 + 52 = 65.
  EXPECT_EQ(h.text(16, 65, 1), "A");
  // The question rings the bell once.
  EXPECT_EQ(h.terminal.bells, 1);
}

TEST_F(FileChoice, EmptyExistingFileIsNotQuestioned) {
  h.fixture.raw("JUNE.TRN", "");
  h.type("1" ENTER "JUNE" ENTER);
  runToWait();
  // With no records to lose there is nothing to append to or erase, so the report question comes
  // next.
  EXPECT_EQ(h.text(7, 10, 33), "Print a Control Report (Y or N): ");
}

TEST_F(FileChoice, AppendStartsAfterTheLastRecord) {
  existingJune(2);
  const std::string before = fileBytes("JUNE.TRN");
  // The lower-case answer counts as APPEND. The transaction is then saved, which leaves the form
  // waiting at number 4.
  h.type("1" ENTER "JUNE" ENTER "a" ENTER "N" ENTER "AB12" ENTER ENTER "1" ENTER "1" ENTER ENTER
             ENTER);
  runToWait();
  EXPECT_EQ(h.text(5, 59, 3), "  4");
  const std::string after = fileBytes("JUNE.TRN");
  ASSERT_EQ(after.size(), 3 * 117u);
  // The first 234 bytes are the two old records, which appending must leave byte for byte as they
  // were.
  EXPECT_EQ(after.substr(0, 234), before);
  EXPECT_EQ(records()[2].recordNumber, 3);
}

TEST_F(FileChoice, CreateConfirmedErasesTheOldFileAndStartsAtOne) {
  existingJune(3);
  h.type("1" ENTER "JUNE" ENTER "C" ENTER "y" ENTER "N" ENTER "AB12" ENTER ENTER "1" ENTER "1"
         ENTER ENTER ENTER LEAVE);
  run();
  const auto r = records();
  ASSERT_EQ(r.size(), 1u);
  // Numbering starts again at 1, and the old records, described as OLD, are gone.
  EXPECT_EQ(r[0].recordNumber, 1);
  EXPECT_EQ(trim(r[0].description), "WIDGETS");
}

TEST_F(FileChoice, CreateScreenAsksForConfirmation) {
  existingJune(1);
  h.type("1" ENTER "JUNE" ENTER "c" ENTER);
  runToWait();
  EXPECT_EQ(h.text(7, 20, 31), "Creating a new file will erase ");
  EXPECT_EQ(h.text(8, 20, 13), "the old file.");
  EXPECT_EQ(h.text(9, 20, 33), "Are you sure you want to do this ");
  EXPECT_EQ(h.text(10, 20, 10), "(Y or N): ");
  // The offered answer is N, so a bare ENTER does not erase the file.
  EXPECT_EQ(h.text(10, 30, 1), "N");
}

TEST_F(FileChoice, CreateNotConfirmedLeavesTheOldFileAndReturnsToTheMenu) {
  existingJune(3);
  const std::string before = fileBytes("JUNE.TRN");
  // The default N, an answer that is neither Y nor N, and ESC all have to lead back to the menu.
  // The three rounds are queued for one run, and each begins with a menu choice, so a round that
  // ended elsewhere would upset the next.
  for (const char* answer : {ENTER, "X" ENTER, ESC}) {
    h.typeText("1" ENTER "JUNE" ENTER "C" ENTER);
    h.typeText(answer);
  }
  runToWait();
  EXPECT_EQ(h.text(6, 32, 16), "TRANSACTION MENU");
  EXPECT_EQ(fileBytes("JUNE.TRN"), before);
}

TEST_F(FileChoice, OtherAnswersToTheAppendQuestionAskAgainAndEscReturns) {
  existingJune(1);
  h.type("1" ENTER "JUNE" ENTER "X" ENTER);
  runToWait();
  // Without a listing the question starts on row 10, which puts its answer on row 12. The refused
  // X has been replaced by the offered A.
  EXPECT_EQ(h.text(12, 65, 1), "A");
  EXPECT_EQ(h.screen().cursorCol, 65);
  // ESC is tried in an installation and run of its own, because the first script is already spent.
  ProgramHarness again;
  installEntryFixture(again);
  again.fixture.transactions("JUNE.TRN", {charge("AB12", 1)});
  again.type("1" ENTER "JUNE" ENTER ESC);
  Platform p = again.platform();
  EXPECT_THROW(transactions::run(p), KeyScriptExhausted);
  EXPECT_EQ(again.text(6, 32, 16), "TRANSACTION MENU");
}

TEST_F(FileChoice, MissingFileForDeletePostingAndEditIsReported) {
  // These choices work on records that already exist. Unlike entry, they must not create the file,
  // which the last check of the loop confirms.
  for (const char* choice : {"4", "5", "6", "7", "8"}) {
    ProgramHarness local;
    installEntryFixture(local);
    local.typeText(std::string(choice) + ENTER "JUNE" ENTER);
    Platform p = local.platform();
    EXPECT_THROW(transactions::run(p), KeyScriptExhausted) << choice;
    EXPECT_EQ(local.text(7, 15, 48), "Transaction File Not Found!  Key to CONTINUE ...") << choice;
    EXPECT_FALSE(fileExists("JUNE.TRN"));
  }
}

TEST_F(FileChoice, EditIsNotAskedForAControlReport) {
  existingJune(2);
  h.type("8" ENTER "JUNE" ENTER);
  runToWait();
  // The whole screen is searched, so the question is caught wherever it might be drawn.
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(h.row(row).find("Print a Control Report"), std::string::npos) << row;
}

TEST_F(FileChoice, ExistingFileForDeleteIsNotQuestionedButAskedForTheReport) {
  existingJune(2);
  h.type("4" ENTER "JUNE" ENTER);
  runToWait();
  // Row 10 is where the append question stands when there is no listing.
  EXPECT_FALSE(appendQuestionShown(10));
  EXPECT_EQ(h.text(7, 10, 33), "Print a Control Report (Y or N): ");
  EXPECT_EQ(h.text(7, 43, 1), "Y");
}

}  // namespace
}  // namespace drav::test

namespace drav::test {
namespace {

// An installation whose JUNE.TRN is filled up to the highest number that a signed 16-bit record
// number can hold. The records are alike except for that number.
class FullFile : public TransactionsProgram {
 protected:
  void SetUp() override {
    // The base installation comes first, as the account AB12 of the records belongs to it.
    TransactionsProgram::SetUp();
    Transaction t;
    t.accountId = "AB12";
    t.date = "960601";
    t.amount = 1;
    t.summaryCategory = 10;
    std::string bytes;
    // Reserving the 32,767 * 117 = 3,833,739 bytes at once spares repeated copying while the
    // string grows.
    bytes.reserve(static_cast<std::size_t>(kMaxRecordsInTest) * kTransactionRecordLength);
    for (int n = 1; n <= kMaxRecordsInTest; ++n) bytes += encodeTransaction(t, n);
    h.fixture.raw("JUNE.TRN", bytes);
    before = bytes;
  }
  static constexpr int kMaxRecordsInTest = 32767;
  std::string before;
};

TEST_F(FullFile, AppendingRecord32768IsRefusedAndNothingIsWritten) {
  // The script ends before an account is typed: the refusal comes as soon as the report question
  // is answered, not at the first save.
  h.type("1" ENTER "JUNE" ENTER "A" ENTER "N" ENTER);
  runToWait();
  const std::string message = "The Transaction File Is Full (32,767 Records) ... Key to CONTINUE";
  EXPECT_EQ(h.text(1, centreColumn(message), static_cast<int>(message.size())), message);
  EXPECT_EQ(fileBytes("JUNE.TRN"), before);
}

TEST_F(FullFile, AfterTheRefusalTheMenuIsShownAgain) {
  // The blank answers the message and one ESC ends the program. Had the form been opened, that ESC
  // would only have reached the menu and the run would not have returned.
  h.type("1" ENTER "JUNE" ENTER "A" ENTER "N" ENTER " " ESC);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fileBytes("JUNE.TRN").size(), before.size());
  EXPECT_EQ(h.starter.attempts, std::vector<std::string>{"DRAVARM3"});
}

// A file that ends in a torn record takes no transaction until it is repaired: the save says so
// on the message line and the file keeps its bytes.
TEST_F(FileChoice, FileOfPartRecordsIsNotAppendedTo) {
  h.fixture.transactions("JUNE.TRN", {charge("AB12", 1), charge("AB12", 2)});
  // Two records and 40 bytes make 2 * 117 + 40 = 274, which is no multiple of the record length.
  const std::string torn = fileBytes("JUNE.TRN") + std::string(40, 'x');  // 2.34 records
  h.fixture.raw("JUNE.TRN", torn);
  // Here the file opens and a whole transaction can be typed; the refusal comes with the last
  // ENTER, which saves.
  h.type("1" ENTER "JUNE" ENTER "A" ENTER "N" ENTER "AB12" ENTER ENTER "1" ENTER "1" ENTER ENTER ENTER);
  EXPECT_TRUE(h.waitsForKey(transactions::run)) << h.picture();
  EXPECT_EQ(trim(h.text(1, 1, 80)),
            "JUNE.TRN is not whole: run dravctl check --repair ... Key to CONTINUE")
      << h.picture();
  // Not even the torn end is cut off or filled up by the refused save.
  EXPECT_EQ(fileBytes("JUNE.TRN"), torn);
}

}  // namespace
}  // namespace drav::test
