// A damaged CUSTOMER.MAS (a record cut short at the end, bytes no tool of the system writes) is
// shown, changed and sorted without harm, and every write leaves whole records.
#include <gtest/gtest.h>

#include <bit>

#include "common/text/text.h"
#include "maintenance/maintenance.h"
#include "tests/support/harness.h"
#include "tests/support/maintenance_files.h"

namespace drav::test {
namespace {

class DamagedFile : public ::testing::Test {
 protected:
  void SetUp() override { h.fixture.systemFile(); }
  int run() {
    Platform p = h.platform();
    return maintenance::run(p);
  }
  ProgramHarness h;
};

// 2 x 302 - 102 bytes: the second record is more than half there and counts.
std::string withShortLastRecord() {
  Account b = account("B", "Bo Short");
  b.city = "Dover";
  std::string bytes = encodeAccount(account("A", "Al")) + encodeAccount(b);
  bytes.resize(302 + 200);
  return bytes;
}

TEST_F(DamagedFile, ShortLastRecordIsShownWithItsMissingPartBlank) {
  h.fixture.raw("CUSTOMER.MAS", withShortLastRecord());
  h.type("2" ENTER "b" ENTER);
  EXPECT_THROW(run(), KeyScriptExhausted);
  EXPECT_EQ(h.text(5, 19, 8), "Bo Short");
  EXPECT_EQ(h.text(8, 19, 5), "Dover");
  EXPECT_EQ(h.text(20, 24, 30), std::string(30, ' '));  // the reference lay past the end
  EXPECT_EQ(h.text(11, 31, 11), "$      0.00");
}

TEST_F(DamagedFile, TheShortRecordIsNotWrittenBack) {
  const std::string before = withShortLastRecord();
  h.fixture.raw("CUSTOMER.MAS", before);
  h.type("4" ENTER "B" ENTER ENTER ESC ENTER ESC ENTER);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fileBytes("CUSTOMER.MAS"), before);
}

TEST_F(DamagedFile, OddBytesInFieldsAreShownAndKept) {
  std::string odd = encodeAccount(account("ODD"));
  for (std::size_t at = 12; at < 302; ++at) odd[at] = static_cast<char>(0xFF);
  odd[224] = 'A';  // active, so that it can be changed
  const double huge = 1e300;
  const auto bits = std::bit_cast<std::uint64_t>(huge);
  for (int i = 0; i < 8; ++i)
    odd[static_cast<std::size_t>(177 + i)] = static_cast<char>(bits >> (8 * i));
  h.fixture.raw("CUSTOMER.MAS", odd);

  // Shown, then every item kept with ENTER through the change screen.
  std::string script = "3" ENTER "odd" ENTER;
  for (int item : {2, 3, 11, 13, 14, 20})
    script += std::to_string(item) + ENTER + ENTER + (item == 13 ? "Y" ENTER : "");
  script += "0" ENTER "S" ENTER ESC ENTER;
  h.typeText(script);
  EXPECT_EQ(run(), 0);
  const Account a = accountsOnFile()[0];
  EXPECT_EQ(a.name, std::string(30, static_cast<char>(0xFF)));
  EXPECT_EQ(a.pastDue, huge);
  EXPECT_EQ(fileBytes("CUSTOMER.MAS").size(), 302u);
}

TEST_F(DamagedFile, RecordsOfOddBytesAreSortedOnLeavingTheAddScreen) {
  std::string odd(302, static_cast<char>(0xFF));
  h.fixture.raw("CUSTOMER.MAS", odd + encodeAccount(account("M")));
  h.typeText("1" ENTER + typedAccount("C").keys() + "S" ENTER ESC ENTER);
  EXPECT_EQ(run(), 0);
  const std::string bytes = fileBytes("CUSTOMER.MAS");
  ASSERT_EQ(bytes.size(), 3u * 302);
  EXPECT_EQ(bytes.substr(0, 12), fitWidth("C", 12));
  EXPECT_EQ(bytes.substr(302, 12), fitWidth("M", 12));
  EXPECT_EQ(bytes.substr(604), odd);
}

}  // namespace
}  // namespace drav::test
