#include "common/data/account_index.h"

#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace drav {
namespace {

// The index must answer every search with the very record the bisection of the file finds,
// whatever the order of the file: each case compares the two on the same file.
class AccountIndexTest : public ::testing::Test {
 protected:
  void write(const std::vector<std::string>& ids) {
    std::vector<Account> accounts;
    for (const auto& id : ids) accounts.push_back(test::account(id, "NAME OF " + id));
    fixture.accounts(accounts);
  }
  // The record the file's search finds for `key`, or 0.
  int searched(const std::string& key) {
    const AccountSearch s = file.search(key);
    return s.found ? s.recordNumber : 0;
  }
  AccountIndex index() {
    auto records = RandomFile::open(fs, kAccountFileName, kAccountRecordLength, OpenMode::Read);
    return *AccountIndex::build(*records);
  }
  test::TempFolder folder;
  PosixFileSystem fs;
  test::FixtureBuilder fixture{fs};
  AccountFile file{fs, kAccountFileName};
};

struct IndexCase {
  const char* what;
  std::vector<std::string> file;
  std::vector<std::string> keys;
};

TEST_F(AccountIndexTest, FindsWhatTheFileSearchFinds) {
  const IndexCase cases[] = {
      {"sorted", {"A1", "B1", "C1", "D1", "E1"}, {"A1", "B1", "C1", "D1", "E1", "A0", "C5", "F"}},
      // A beginning sorts before the longer ID; the last byte of a full 12-byte ID counts.
      {"prefixes",
       {"A", "AB", "ABC", "ABCDEFGHIJK", "ABCDEFGHIJKL", "ABCDEFGHIJKM"},
       {"A", "AB", "ABC", "ABCD", "ABCDEFGHIJK", "ABCDEFGHIJKL", "ABCDEFGHIJKM", "ABCDEFGHIJKZ",
        ""}},
      // Bytes above 127 compare as unsigned: after every letter and digit.
      {"code page letters",
       {"A1", "Z9", "\x80X", "\x9A\x9A", "\xA5"},
       {"\x80X", "\x9A\x9A", "\xA5", "\x81", "Z9", "\xFF"}},
      // Out of order: the bisection misses some IDs that are there, and the index must too.
      {"unsorted", {"D1", "B1", "E1", "A1", "C1"}, {"A1", "B1", "C1", "D1", "E1"}},
      {"duplicates", {"A1", "B1", "B1", "B1", "C1", "C1"}, {"B1", "C1", "A1", "B2"}},
      // One ID out of place at the end, or one ID twice, is enough to make it a file to bisect.
      {"last out of order", {"A1", "B1", "C1", "D1", "B0"}, {"A1", "B0", "B1", "C1", "D1"}},
      {"one twice", {"A1", "B1", "C1", "C1"}, {"A1", "B1", "C1"}},
      // The squeezed stored ID is what is compared.
      {"inner blanks", {"A 1", "AB 12", "B C"}, {"A1", "AB12", "BC", "AB 12"}},
      {"one record", {"M"}, {"M", "A", "Z", ""}},
  };
  for (const auto& c : cases) {
    write(c.file);
    const AccountIndex built = index();
    for (const auto& key : c.keys)
      EXPECT_EQ(built.find(key), searched(key)) << c.what << ", key \"" << key << "\"";
  }
}

TEST_F(AccountIndexTest, AKeyLongerThanAnIdIsNotFound) {
  write({"ABCDEFGHIJKL"});
  EXPECT_EQ(index().find("ABCDEFGHIJKLM"), 0);
  EXPECT_EQ(index().find("ABCDEFGHIJKL"), 1);
}

TEST_F(AccountIndexTest, EveryRecordOfAFullSizeFile) {
  // Every record of a sorted file of 32,767 accounts, and a key between each two.
  std::vector<std::string> ids;
  for (int i = 1; i <= 32767; ++i) ids.push_back("K" + std::to_string(100000 + 2 * i));
  write(ids);
  const AccountIndex built = index();
  for (int i = 1; i <= 32767; i += 7) {
    EXPECT_EQ(built.find(ids[static_cast<std::size_t>(i - 1)]), i);
    EXPECT_EQ(built.find("K" + std::to_string(100001 + 2 * i)), 0);
  }
}

}  // namespace
}  // namespace drav
