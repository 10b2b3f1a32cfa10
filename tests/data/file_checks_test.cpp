/*
 * Writes record files into a temporary folder, sound or damaged in one chosen way, and compares
 * what the check for that kind of file reports with what is expected. The good files come from
 * encoding sample accounts and transactions, and the damaged ones from joining, cutting or
 * overwriting those bytes. Damage cases pair a builder of bytes with a fragment the single
 * resulting message must carry; length cases pair a file length with a verdict, for the files
 * judged here by size. A sound file gives an empty list of problems.
 */
#include "common/data/file_checks.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/data/account_file.h"
#include "common/data/category_files.h"
#include "common/data/random_file.h"
#include "common/data/system_file.h"
#include "common/data/transaction_file.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

// GoogleTest makes a new object of this class for each test, so no test sees files another one
// wrote. The members are built in the order declared: the builder takes the file system, which
// must therefore stand above it.
class FileChecksTest : public ::testing::Test {
 protected:
  test::TempFolder folder;
  PosixFileSystem fs;
  test::FixtureBuilder fixture{fs};
};

// One problem, naming the file and carrying `fragment`.
void expectOneProblem(const FileProblems& problems, const std::string& path,
                      const std::string& fragment) {
  // The count must be asserted first, since the lines below index element 0. A failed ASSERT
  // leaves only this helper, and the calling test goes on.
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: the
  // message has to open with the path, a colon and a blank.
  EXPECT_EQ(problems[0].rfind(path + ": ", 0), 0u) << problems[0];
  EXPECT_NE(problems[0].find(fragment), std::string::npos) << problems[0];
}

// One encoded account record. Records are simply joined to make a file, so the order of the calls
// is the order of the records.
std::string accountBytes(const std::string& id, const std::string& status = "A") {
  Account a = test::account(id, "NAME OF " + id);
  a.status = status;
  return encodeAccount(a);
}

// The account file ---------------------------------------------------------------------------

TEST_F(FileChecksTest, SortedAccountFilePasses) {
  // Inner blanks are squeezed before comparing; inactive accounts stand in the order too; the
  // reserved field may hold what end of period left there; byte 0xC0 comes after "Z".
  std::string withReserved = accountBytes("CD34", "I");
  // The replacement is exactly 24 bytes, padded with blanks. A shorter or longer text would shift
  // the records that follow and turn the case into one of a torn file.
  withReserved.replace(278, 24, "KEPT BY END OF PERIOD   ");
  // "A B2" squeezes to "AB2", which follows "AB12" because "2" is above "1" at the third
  // character. Compared as stored, the blank would put it before "AB12" and the file would seem
  // out of order.
  fixture.raw(kAccountFileName, accountBytes("AB12") + accountBytes("A B2") /* "AB2" */ +
                                    withReserved + accountBytes("Z9") +
                                    accountBytes(std::string("\xC0") + "1"));
  EXPECT_EQ(checkAccountFile(fs, kAccountFileName), FileProblems{});
}

// A file of no records is sound; only an absent one is a problem, as the test for the missing file
// shows.
TEST_F(FileChecksTest, EmptyAccountFilePasses) {
  fixture.raw(kAccountFileName, "");
  EXPECT_EQ(checkAccountFile(fs, kAccountFileName), FileProblems{});
}

// One way of damaging a file. The bytes come from a function, so that a file of 32,768 records is
// built only when its own test runs. The name becomes part of the test's name and must be made of
// letters and digits.
struct DamageCase {
  const char* name;
  std::function<std::string()> bytes;
  const char* fragment;
};
// GoogleTest finds this through the argument's namespace, so it must stay in the same one as the
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

class DamagedAccountFile : public FileChecksTest,
                           public ::testing::WithParamInterface<DamageCase> {};

// Exactly one message is demanded, so a check that also reports consequences of the damage fails
// here.
TEST_P(DamagedAccountFile, IsReported) {
  fixture.raw(kAccountFileName, GetParam().bytes());
  expectOneProblem(checkAccountFile(fs, kAccountFileName), kAccountFileName, GetParam().fragment);
}

// Each case has a single fault. The partial file is one whole record and 151 bytes of a second,
// hence "151 bytes after record 1". In AB12, CD34, BC23 it is the third ID that falls below its
// predecessor, and "AB 12" repeats "AB12" once squeezed.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedAccountFile,
    ::testing::Values(
        DamageCase{"PartialRecord",
                   [] { return accountBytes("AB12") + accountBytes("CD34").substr(0, 151); },
                   "151 bytes after record 1"},
        DamageCase{
            "OutOfOrderId",
            [] { return accountBytes("AB12") + accountBytes("CD34") + accountBytes("BC23"); },
            "record 3"},
        // Stored as "A C" and "AB" the texts are in order, but the search bisects squeezed IDs.
        DamageCase{"OutOfOrderOnceSqueezed",
                   [] { return accountBytes("A C") + accountBytes("AB"); }, "record 2"},
        // A plain char compare would put 0xC0 before "A".
        DamageCase{"HighByteBeforeLetter", [] { return accountBytes("\xC0") + accountBytes("A"); },
                   "record 2"},
        DamageCase{"RepeatedId", [] { return accountBytes("AB12") + accountBytes("AB 12"); },
                   "repeats"},
        DamageCase{"StatusNeitherActiveNorInactive",
                   [] { return accountBytes("AB12") + accountBytes("CD34", " "); },
                   "record 2 status"},
        DamageCase{"MoreThanTheLastRecordNumber",
                   [] {
                     // 32,768 records in ascending order.
                     std::string bytes;
                     // The loop includes both ends, so it makes one record more than kMaxRecords,
                     // 32,768 in all.
                     for (int n = 0; n <= kMaxRecords; ++n) {
                       char id[8];
                       // Padding to six digits makes text order agree with number order: "000009"
                       // stands before "000010", while "9" would come after "10" and add a second
                       // problem.
                       std::snprintf(id, sizeof id, "%06d", n);
                       bytes += accountBytes(id);
                     }
                     return bytes;
                   },
                   "32768 records"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileChecksTest, MissingAccountFileIsReported) {
  expectOneProblem(checkAccountFile(fs, kAccountFileName), kAccountFileName, "missing");
}

TEST_F(FileChecksTest, ManyProblemsAreListedUpToALimitAndCounted) {
  std::string bytes;
  for (int n = 0; n < 100; ++n) bytes += accountBytes("ID", "X");  // 100 bad statuses, 99 repeats
  fixture.raw(kAccountFileName, bytes);
  const FileProblems problems = checkAccountFile(fs, kAccountFileName);
  // The 199 problems are cut to 20 messages and a closing line that counts the rest: 199 - 20 =
  // 179.
  ASSERT_EQ(problems.size(), 21u);
  EXPECT_EQ(problems.back(), "CUSTOMER.MAS: and 179 more");
}

// Transaction files --------------------------------------------------------------------------

Transaction sampleTransaction(char posted = '1', char billed = '1', char deleted = '1') {
  // In the three flags "0" means done and "1" not done, so the defaults give a new transaction.
  Transaction t;
  t.accountId = "AB12";
  t.date = "910605";
  t.amount = 10;
  t.summaryCategory = 8;
  t.posted = posted;
  t.billed = billed;
  t.deleted = deleted;
  return t;
}

// Records 1 to 4 in every state a run leaves: new, posted, posted and billed, deleted.
std::string transactionBytes() {
  // The second argument is the record number stored inside the record. It has to equal the
  // record's place in the file, or the check reports it.
  return encodeTransaction(sampleTransaction(), 1) +
         encodeTransaction(sampleTransaction('0', '1', '1'), 2) +
         encodeTransaction(sampleTransaction('0', '0', '1'), 3) +
         encodeTransaction(sampleTransaction('1', '1', '0'), 4);
}

TEST_F(FileChecksTest, WholeTransactionFilePasses) {
  fixture.raw("JUNE.TRN", transactionBytes());
  EXPECT_EQ(checkTransactionFile(fs, "JUNE.TRN"), FileProblems{});
  fixture.raw("EMPTY.TRN", "");
  EXPECT_EQ(checkTransactionFile(fs, "EMPTY.TRN"), FileProblems{});
}

// The bytes of the good file with `length` bytes at `offset` of record 3 replaced.
std::function<std::string()> changedRecord3(int offset, std::string with) {
  // The lambda runs after this function has returned, so it holds copies of both arguments. Record
  // 3 starts after two whole records, and as many bytes are put in as are taken out, which keeps
  // the file's length and leaves only the field damaged.
  return [offset, with] {
    std::string bytes = transactionBytes();
    bytes.replace(2 * kTransactionRecordLength + offset, with.size(), with);
    return bytes;
  };
}

class DamagedTransactionFile : public FileChecksTest,
                               public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedTransactionFile, IsReported) {
  fixture.raw("JUNE.TRN", GetParam().bytes());
  expectOneProblem(checkTransactionFile(fs, "JUNE.TRN"), "JUNE.TRN", GetParam().fragment);
}

// The stored record number is two bytes at offset 20, low byte first; its length is given
// explicitly because the zero byte would otherwise end the text. The date is six digits at offset
// 12 with two blanks after it, so "91060512" has a good date and still fails. The flags are the
// single bytes at 114, 115 and 116.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedTransactionFile,
    ::testing::Values(
        DamageCase{"PartialRecord", [] { return transactionBytes() + std::string(60, ' '); },
                   "60 bytes after record 4"},
        DamageCase{"WrongRecordNumber", changedRecord3(20, std::string("\x02\x00", 2)),
                   "record 3 holds record number 2"},
        DamageCase{"PostedFlagTwo", changedRecord3(114, "2"), "record 3 posted flag \"2\""},
        DamageCase{"BilledFlagTwo", changedRecord3(115, "2"), "record 3 billed flag \"2\""},
        DamageCase{"DeletedFlagBlank", changedRecord3(116, " "), "record 3 deleted flag \" \""},
        DamageCase{"DateWithALetter", changedRecord3(12, "9106O5"), "record 3 date"},
        DamageCase{"DateOfFiveDigits", changedRecord3(12, "91065 "), "record 3 date"},
        DamageCase{"DateNotFollowedByBlanks", changedRecord3(12, "91060512"), "record 3 date"},
        DamageCase{"MoreThanTheLastRecordNumber",
                   [] {
                     // The record number field cannot hold 32,768; the count alone is reported.
                     std::string bytes;
                     for (int n = 1; n <= kMaxRecords; ++n)
                       bytes += encodeTransaction(sampleTransaction(), n);
                     // Record 32,768 carries the number 1, which does not match its place. The
                     // case still expects one message, so an excessive count must keep the
                     // records' own faults from being listed.
                     return bytes + encodeTransaction(sampleTransaction(), 1);
                   },
                   "32768 records"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileChecksTest, MissingTransactionFileIsReported) {
  expectOneProblem(checkTransactionFile(fs, "JUNE.TRN"), "JUNE.TRN", "missing");
}

// The summary, category and system files -------------------------------------------------------

struct LengthCase {
  const char* name;
  std::size_t length;
  bool sound;
};
void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << c.name;
}

class SummaryFileLength : public FileChecksTest,
                          public ::testing::WithParamInterface<LengthCase> {};

// The content is all blanks and yet the right length passes, so this check does not judge what the
// records hold.
TEST_P(SummaryFileLength, MustBeExactlyTwentyThreeRecords) {
  fixture.raw(kSummaryFileName, std::string(GetParam().length, ' '));
  EXPECT_EQ(checkSummaryFile(fs, kSummaryFileName).empty(), GetParam().sound);
}

// 23 records of 29 bytes make 667. Both 666 and 696 fail, and so does an empty file, unlike an
// empty category file.
INSTANTIATE_TEST_SUITE_P(Cases, SummaryFileLength,
                         ::testing::Values(LengthCase{"Exact", 23 * 29, true},
                                           LengthCase{"OneByteShort", 23 * 29 - 1, false},
                                           LengthCase{"TwentyFourRecords", 24 * 29, false},
                                           LengthCase{"Empty", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileChecksTest, StoredSummaryCategoriesPass) {
  fixture.summary();
  EXPECT_EQ(checkSummaryFile(fs, kSummaryFileName), FileProblems{});
}

class CategoryFileLength : public FileChecksTest,
                           public ::testing::WithParamInterface<LengthCase> {};

TEST_P(CategoryFileLength, MustBeWholeRecords) {
  fixture.raw(kCategoryFileName, std::string(GetParam().length, ' '));
  EXPECT_EQ(checkCategoryFile(fs, kCategoryFileName).empty(), GetParam().sound);
}

// Records are 201 bytes and their number is free: 603 and 0 divide evenly, while 703 and 202 leave
// 100 bytes and 1 byte over.
INSTANTIATE_TEST_SUITE_P(Cases, CategoryFileLength,
                         ::testing::Values(LengthCase{"ThreeRecords", 3 * 201, true},
                                           LengthCase{"Empty", 0, true},
                                           LengthCase{"HalfARecordMore", 3 * 201 + 100, false},
                                           LengthCase{"OneByteMore", 201 + 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class SystemFileLength : public FileChecksTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(SystemFileLength, MustHoldTheWholeRecord) {
  fixture.raw(kSystemFileName, std::string(GetParam().length, ' '));
  EXPECT_EQ(checkSystemFile(fs, kSystemFileName).empty(), GetParam().sound);
}

// A longer file loads and its extra bytes are ignored; a shorter one is the old version.
INSTANTIATE_TEST_SUITE_P(Cases, SystemFileLength,
                         ::testing::Values(LengthCase{"Exact", 386, true},
                                           LengthCase{"Longer", 400, true},
                                           LengthCase{"OneByteShort", 385, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No file is written first, so each check meets an absent file and must report it rather than
// treat it as empty.
TEST_F(FileChecksTest, MissingSummaryCategoryAndSystemFilesAreReported) {
  expectOneProblem(checkSummaryFile(fs, kSummaryFileName), kSummaryFileName, "missing");
  expectOneProblem(checkCategoryFile(fs, kCategoryFileName), kCategoryFileName, "missing");
  expectOneProblem(checkSystemFile(fs, kSystemFileName), kSystemFileName, "missing");
}

}  // namespace
}  // namespace drav
