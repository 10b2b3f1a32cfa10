// The in-place sort of the account master file: order, equal keys, the progress marker, the
// progress screen, damaged files and failing writes.
#include "maintenance/account_sort.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/text/text.h"
#include "common/data/file_checks.h"
#include "maintenance/maintenance.h"
#include "tests/support/harness.h"
#include "tests/support/maintenance_files.h"

namespace drav::test {
namespace {

// An account whose name tells the records with equal IDs apart.
Account tagged(const std::string& id, const std::string& tag) {
  return account(id, tag);
}

std::vector<std::string> namesOnFile() {
  std::vector<std::string> names;
  for (const auto& a : accountsOnFile())
    names.push_back(a.name.substr(0, a.name.find_last_not_of(' ') + 1));
  return names;
}

class AccountSort : public ::testing::Test {
 protected:
  bool sort(int count) {
    return maintenance::sortAccountFile(h.files, "CUSTOMER.MAS", count, onPass);
  }

  ProgramHarness h;
  std::vector<int> passes;
  std::function<void(int)> onPass = [this](int pass) { passes.push_back(pass); };
};

TEST_F(AccountSort, OrdersByTheStoredKeyBytes) {
  const struct {
    const char* name;
    std::vector<std::string> before, after;
  } cases[] = {
      {"already sorted", {"A", "B", "C", "D", "E"}, {"A", "B", "C", "D", "E"}},
      {"shorter ID first", {"AC", "AB1", "AB"}, {"AB", "AB1", "AC"}},
      {"C, A, B added to D", {"D", "C", "A", "B"}, {"A", "B", "C", "D"}},
      {"reversed", {"F", "E", "D", "C", "B", "A"}, {"A", "B", "C", "D", "E", "F"}},
      {"digits before letters", {"B", "10", "A", "9", "1"}, {"1", "10", "9", "A", "B"}},
      {"two", {"Z", "Y"}, {"Y", "Z"}},
  };
  for (const auto& c : cases) {
    std::vector<Account> accounts;
    for (const auto& id : c.before) accounts.push_back(account(id));
    h.fixture.accounts(accounts);
    EXPECT_TRUE(sort(static_cast<int>(accounts.size()))) << c.name;
    EXPECT_EQ(idsOnFile(), c.after) << c.name;
    EXPECT_EQ(checkAccountFile(h.files, "CUSTOMER.MAS"), FileProblems{}) << c.name;
  }
}

// Records travel whole: every byte of a record arrives with its key.
TEST_F(AccountSort, MovesWholeRecords) {
  Account b = account("B", "Bea");
  b.presentBalance = -12.5;
  b.reference = "REF B";
  Account a = account("A", "Al");
  a.ytd = 99;
  h.fixture.accounts({b, a});
  const std::string first = accountBytes(1), second = accountBytes(2);
  ASSERT_TRUE(sort(2));
  EXPECT_EQ(fileBytes("CUSTOMER.MAS"), second + first);
  EXPECT_EQ(checkAccountFile(h.files, "CUSTOMER.MAS"), FileProblems{});
}

// Traced by hand through the partition scheme: the pivot of 1..4 is record 2 (A), records 1
// and 4 are exchanged, record 2 is exchanged with itself; the range 3..4 (pivot record 4, the
// midpoint 3.5 going to 4) exchanges its two B records.
TEST_F(AccountSort, EqualKeysEndInTheOrderThePartitionsLeave) {
  h.fixture.accounts({tagged("B", "b1"), tagged("A", "a1"), tagged("B", "b2"), tagged("A", "a2")});
  ASSERT_TRUE(sort(4));
  EXPECT_EQ(namesOnFile(), (std::vector<std::string>{"a2", "a1", "b1", "b2"}));
  EXPECT_EQ(passes, (std::vector<int>{1, 2}));
}

// Traced by hand: the midpoints of 1..8 and 3..6 are 4.5, which go to 4 (the even neighbour),
// so the first pivot is record 4 (A), not record 5 (B). The passes take 1..8, 1..2, 3..8, 3..6,
// 4..6 and 7..8, and the equal keys end in the order those partitions leave them.
TEST_F(AccountSort, MidpointsGoToTheEvenNeighbour) {
  h.fixture.accounts({tagged("B", "b1"), tagged("A", "a1"), tagged("C", "c1"), tagged("A", "a2"),
                      tagged("B", "b2"), tagged("C", "c2"), tagged("A", "a3"), tagged("B", "b3")});
  ASSERT_TRUE(sort(8));
  EXPECT_EQ(namesOnFile(),
            (std::vector<std::string>{"a2", "a3", "a1", "b1", "b2", "b3", "c1", "c2"}));
  EXPECT_EQ(passes, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(AccountSort, OneAccountIsLeftAlone) {
  h.fixture.accounts({account("A")});
  const std::string before = fileBytes("CUSTOMER.MAS");
  EXPECT_TRUE(sort(1));
  EXPECT_TRUE(passes.empty());
  EXPECT_EQ(fileBytes("CUSTOMER.MAS"), before);
}

TEST(MarkerColumn, RunsFromColumn15To65ByThePassCount) {
  const struct {
    int passCount, accountCount, column;
  } cases[] = {
      {0, 4, 15},
      {1, 4, 28} /* 27.5 to even */,
      {2, 4, 40},
      {3, 4, 52} /* 52.5 to even */,
      {4, 4, 65},
      {1, 3, 32} /* 31.67 */,
      {1, 20, 18} /* 17.5 to even */,
      {3, 20, 22} /* 22.5 */,
      {1, 8, 21} /* 21.25 */,
      {2, 8, 28} /* 27.5 to even */,
      {6, 8, 52} /* 52.5 to even */,
      {32767, 32767, 65},
      {1, 32767, 15},
  };
  for (const auto& c : cases)
    EXPECT_EQ(maintenance::markerColumn(c.passCount, c.accountCount), c.column)
        << c.passCount << "/" << c.accountCount;
}

// Every pass partitions a range of two or more records into smaller ones, so a file of n
// records takes at most n - 1 passes and the marker never passes column 65.
TEST_F(AccountSort, PassesNeverOutnumberTheRecords) {
  for (int n : {2, 3, 7, 16, 33, 100}) {
    std::vector<Account> accounts;
    for (int k = 0; k < n; ++k)
      accounts.push_back(
          account(std::string(1, static_cast<char>('A' + (k * 7) % 26)) + std::to_string(k % 5)));
    h.fixture.accounts(accounts);
    passes.clear();
    ASSERT_TRUE(sort(n));
    EXPECT_LE(static_cast<int>(passes.size()), n - 1) << n;
    const auto ids = idsOnFile();
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << n;
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(n));
  }
}

// Many equal keys and an unfavourable order: the stack of pending ranges is no limit.
TEST_F(AccountSort, ManyRecordsInAnyOrderComeOutSorted) {
  const int n = 3000;
  std::vector<Account> accounts;
  for (int k = 0; k < n; ++k) {
    char id[8];
    std::snprintf(id, sizeof id, "%04d", (k * 7919) % 1000);  // every key three times
    accounts.push_back(account(id, std::to_string(k)));
  }
  h.fixture.accounts(accounts);
  ASSERT_TRUE(sort(n));
  const auto ids = idsOnFile();
  ASSERT_EQ(ids.size(), static_cast<std::size_t>(n));
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  auto names = namesOnFile();
  std::sort(names.begin(), names.end());
  std::vector<std::string> all;
  for (int k = 0; k < n; ++k) all.push_back(std::to_string(k));
  std::sort(all.begin(), all.end());
  EXPECT_EQ(names, all);  // every record still there once
}

// A last record cut short would be written whole, as blanks and zeros, when it moves: the sort
// leaves a torn file as it is.
TEST_F(AccountSort, TornFileIsNotSorted) {
  h.fixture.accounts({account("C", "Cy"), account("A", "Al"), account("B", "Bo")});
  std::string bytes = fileBytes("CUSTOMER.MAS");
  bytes.resize(2 * 302 + 200);
  h.fixture.raw("CUSTOMER.MAS", bytes);
  EXPECT_FALSE(sort(3));
  EXPECT_EQ(fileBytes("CUSTOMER.MAS"), bytes);
}

// Bytes no tool of the system writes: keys compare as unsigned character codes.
TEST_F(AccountSort, OddBytesSortByTheirCodes) {
  std::string odd(302, static_cast<char>(0xFF));
  std::string control = encodeAccount(account("M"));
  control[0] = '\x01';
  h.fixture.raw("CUSTOMER.MAS",
                odd + encodeAccount(account("Z")) + control + encodeAccount(account("a")));
  ASSERT_TRUE(sort(4));
  const std::string bytes = fileBytes("CUSTOMER.MAS");
  ASSERT_EQ(bytes.size(), 4u * 302);
  EXPECT_EQ(bytes[0], '\x01');
  EXPECT_EQ(bytes.substr(302, 12), fitWidth("Z", 12));
  EXPECT_EQ(bytes.substr(604, 12), fitWidth("a", 12));
  EXPECT_EQ(bytes.substr(906), odd);
}

// Keys that first differ at one byte, on either side of the middle of the 12, and differ the
// other way at the byte after it: the first byte that differs decides, by its code, 0x80 and
// above after 0x7F, wherever it stands.
TEST_F(AccountSort, TheFirstByteThatDiffersDecidesByItsCode) {
  for (int at : {0, 3, 6, 7, 8, 9, 11}) {
    SCOPED_TRACE(at);
    std::vector<std::string> records;
    for (unsigned char code : {0xFF, 0x01, 0x80, 0x7F, 0x41}) {
      std::string bytes = encodeAccount(account("MMMMMMMMMMMM"));
      bytes[static_cast<std::size_t>(at)] = static_cast<char>(code);
      if (at < 11) bytes[static_cast<std::size_t>(at + 1)] = static_cast<char>(0xFF - code);
      records.push_back(bytes);
    }
    std::string file;
    for (const auto& r : records) file += r;
    h.fixture.raw("CUSTOMER.MAS", file);
    ASSERT_TRUE(sort(5));
    const std::string bytes = fileBytes("CUSTOMER.MAS");
    std::string codes;
    for (std::size_t r = 0; r < 5; ++r) codes += bytes[r * 302 + static_cast<std::size_t>(at)];
    EXPECT_EQ(codes, "\x01\x41\x7F\x80\xFF");
  }
}

// A write that fails stops the sort; the record whose place was written first is put back, so
// the file still holds every record once.
TEST_F(AccountSort, FailedWriteLosesNoRecord) {
  for (int failAt = 1; failAt <= 6; ++failAt) {
    h.fixture.accounts(
        {account("D", "d"), account("C", "c"), account("B", "b"), account("A", "a")});
    h.files.writes = 0;
    h.files.failWriteAt = failAt;
    const bool sorted = sort(4);
    h.files.failWriteAt = 0;
    auto names = namesOnFile();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d"})) << failAt;
    EXPECT_EQ(fileBytes("CUSTOMER.MAS").size(), 4u * 302) << failAt;
    if (sorted) {
      EXPECT_EQ(idsOnFile(), (std::vector<std::string>{"A", "B", "C", "D"})) << failAt;
      EXPECT_EQ(checkAccountFile(h.files, "CUSTOMER.MAS"), FileProblems{}) << failAt;
    }
  }
}

class SortScreen : public ::testing::Test {
 protected:
  SortScreen() {
    state.masterFileName = "CUSTOMER.MAS";
    state.console.colours = ColourSet::colour();
  }
  std::string row(int r) const { return state.console.screen().rowText(r); }

  ProgramHarness h;
  Platform platform = h.platform();
  maintenance::MaintenanceState state{platform};
};

TEST_F(SortScreen, ShowsTheScaleAndEndsWithTheMarkerAtColumn65) {
  h.fixture.accounts({tagged("B", "b1"), tagged("A", "a1"), tagged("B", "b2"), tagged("A", "a2")});
  state.accountCount = 4;
  maintenance::sortAccounts(state);

  const ScreenBuffer& screen = state.console.screen();
  EXPECT_EQ(row(6).substr(29, 20), "SORTING CUSTOMER.MAS");
  EXPECT_EQ(row(10).substr(28, 22), "PERCENT SORT COMPLETED");
  EXPECT_EQ(row(11), std::string(11, ' ') +
                         "   0   10   20   30   40   50   60   70   80   90  100" +
                         std::string(15, ' '));
  std::string ruler(80, ' ');
  for (int col = 15; col <= 65; ++col) ruler[col - 1] = static_cast<char>(col % 5 == 0 ? 193 : 194);
  EXPECT_EQ(row(12), ruler);
  // The marker went by columns 28 and 40 (passes 1 and 2 of 4) and stands at column 65.
  std::string marker(80, ' ');
  marker[64] = '\x7f';
  EXPECT_EQ(row(13), marker);
  EXPECT_EQ(screen.cursorRow, 13);
  EXPECT_EQ(screen.cursorCol, 65);
  EXPECT_EQ(screen.at(6, 30).fg, 15);
  EXPECT_EQ(screen.at(12, 15).fg, 15);
  EXPECT_EQ(screen.at(13, 65).fg, 15);
  EXPECT_EQ(namesOnFile(), (std::vector<std::string>{"a2", "a1", "b1", "b2"}));
}

TEST_F(SortScreen, OneAccountShowsNothing) {
  h.fixture.accounts({account("A")});
  state.accountCount = 1;
  maintenance::sortAccounts(state);
  for (int r = 1; r <= kScreenRows; ++r) EXPECT_EQ(row(r), std::string(80, ' ')) << r;
}

TEST_F(SortScreen, FileThatCannotBeWrittenIsReported) {
  h.fixture.accounts({account("B"), account("A")});
  state.accountCount = 2;
  h.files.writes = 0;
  h.files.failWriteAt = 1;
  h.type("x");
  maintenance::sortAccounts(state);
  EXPECT_EQ(h.terminal.keysLeft(), 0u);
  EXPECT_NE(row(15).find("CUSTOMER.MAS COULD NOT BE SORTED"), std::string::npos);
  EXPECT_EQ(idsOnFile(), (std::vector<std::string>{"B", "A"}));
}

// A damaged file through the program: a short tail that does not count is not overwritten by the
// next account; the account is refused until the file is repaired.
TEST(DamagedAccountFile, TailShorterThanHalfARecordRefusesTheNextAccount) {
  ProgramHarness h;
  h.fixture.systemFile();
  const std::string torn =
      encodeAccount(account("C")) + encodeAccount(account("A")) + std::string(100, 'x');
  h.fixture.raw("CUSTOMER.MAS", torn);
  h.typeText("1" ENTER + typedAccount("B").keys() + "S" ENTER);
  ASSERT_TRUE(h.waitsForKey(maintenance::run));
  EXPECT_EQ(h.text(6, 22, 46), "CUSTOMER.MAS is not a whole number of records.");
  EXPECT_EQ(fileBytes("CUSTOMER.MAS"), torn);
}

}  // namespace
}  // namespace drav::test
