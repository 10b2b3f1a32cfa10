// The utility over a damaged installation: amounts of NaN and infinity, an account cut short, a
// billing day no screen writes. Its screens show them without fault, keeping a value writes it
// back as it was, and random keys through every operation leave whole files.
#include "tests/support/damaged_installation.h"
#include "tests/support/random_keys.h"
#include "tests/utility/utility_fixture.h"

namespace drav::test {
namespace {

// The damaged category file's two records made whole: DUES (billing day bytes reading -1) and
// PARTS (a NaN price, an infinite posted count).
std::string wholeOddCategories() {
  std::string bytes = damagedCategoryBytes();
  bytes.resize(2 * 201, ' ');
  return bytes;
}

class DamagedInstallation : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    h.fixture.raw(kAccountFileName, damagedAccountBytes());
    h.fixture.raw(kCategoryFileName, wholeOddCategories());
  }
  bool codesAfter(const std::string& keys) {
    h.typeText("2" ENTER + keys);
    return waits();
  }
};

TEST_F(DamagedInstallation, OddValuesAreShownWithoutFault) {
  ASSERT_TRUE(codesAfter(""));
  EXPECT_EQ(h.text(5, 7, 5), "PARTS");
  ASSERT_TRUE(codesAfter("2" ENTER));
  EXPECT_EQ(h.text(6, 41, 5), "PARTS");
}

TEST_F(DamagedInstallation, ACodeKeptAsOfferedIsWrittenBackWithItsOddValues) {
  // Every item kept as offered and the description retyped, so that the code is saved.
  ASSERT_TRUE(codesAfter("2" ENTER "1" ENTER "PARTS BIN" ENTER "2" ENTER ENTER "0" ENTER ENTER));
  const TransactionCategory parts = decodeCategory(fileBytes(kCategoryFileName).substr(201, 201));
  EXPECT_EQ(parts.description, fitWidth("PARTS BIN", 30));
  EXPECT_TRUE(std::isnan(parts.unitPrice));
  EXPECT_TRUE(std::isinf(parts.postedCount));
  EXPECT_EQ(fileBytes(kCategoryFileName).size(), 2u * 201);
}

TEST_F(DamagedInstallation, AnAccountCutShortIsStillFoundForAnAutomaticCharge) {
  ASSERT_TRUE(codesAfter("1" ENTER "6" ENTER "ef56" ENTER));
  EXPECT_EQ(h.text(12, 41, 4), "EF56");
  EXPECT_EQ(h.text(12, 54, 7), "EVE FOX");
}

// Whatever is typed: no fault, TRANS.CAT whole records and never shorter, SUMMARY.CAT 23 records,
// DRAV.SYS a whole record.
TEST_F(DamagedInstallation, RandomKeysLeaveWholeFiles) {
  const MenuShape menu{"UTILITY MENU", "Option: ", 3, {"1", "2", "A", "13", "21"}};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    ProgramHarness local;
    local.fixture.systemFile();
    local.fixture.summary();
    local.fixture.raw(kAccountFileName, damagedAccountBytes());
    local.fixture.raw(kCategoryFileName, wholeOddCategories());
    RandomKeyTerminal terminal(seed, menu, 400);
    Platform platform{terminal, local.printer, local.starter, local.clock, local.files};
    try {
      utility::run(platform);
    } catch (const KeyScriptExhausted&) {
    }
    const std::string categories = fileBytes(kCategoryFileName);
    EXPECT_EQ(categories.size() % 201, 0u);
    EXPECT_GE(categories.size(), 2u * 201);
    EXPECT_EQ(fileBytes(kSummaryFileName).size(), 23u * 29);
    EXPECT_GE(fileBytes(kSystemFileName).size(), 386u);
    EXPECT_EQ(fileBytes(kAccountFileName), damagedAccountBytes());
  }
}

}  // namespace
}  // namespace drav::test
