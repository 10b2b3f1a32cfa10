// Numbers no run may compute with (a NaN or infinite balance, an infinite tax rate) refuse the
// run that would carry them on: posting, automatic charges and late charges stop with the record
// and the field named, and no file changes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/text/text.h"
#include "tests/support/folder_bytes.h"
#include "tests/transactions/posting_fixture.h"
#include "transactions/transactions.h"

namespace drav::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Damage {
  const char* name;
  double presentBalance;
  double salesTaxRate;
};
const Damage kDamages[] = {
    {"NaN balance", kNaN, 0},
    {"inf balance", kInf, 0},
    {"inf tax rate", 10, kInf},
};

// AB12 sound, CD34 with the damage; an automatic charge to CD34; JUNE.TRN a charge to each.
void install(ProgramHarness& h, const Damage& damage) {
  h.fixture.systemFile([&](SystemRecord& r) { r.salesTaxRate = damage.salesTaxRate; });
  h.fixture.summary();
  Account ab12 = account("AB12", "ANN BROWN");
  Account cd34 = account("CD34", "CARL DAVIS");
  cd34.presentBalance = damage.presentBalance;
  cd34.pastDue = 5;
  cd34.monthlyFinanceCharge = 0.015;
  h.fixture.accounts({ab12, cd34});
  TransactionCategory rent = category("RENT", 400, 12);
  rent.taxable = "Y";
  rent.autoBilling = "Y";
  rent.autoStatus = "A";
  rent.autoAccountId = "CD34";
  rent.autoBillingDay = 1;
  h.fixture.categories({rent});
  h.fixture.transactions("JUNE.TRN", {txn("AB12", 9, 10), txn("CD34", 9, 20)});
}

std::string centred(const ProgramHarness& h, int row, const std::string& text) {
  return h.text(row, centreColumn(text), static_cast<int>(text.size()));
}

TEST(DamagedNumbers, PostingStopsAtTheAccountBeforeChangingIt) {
  for (const Damage& damage : {kDamages[0], kDamages[1]}) {
    SCOPED_TRACE(damage.name);
    ProgramHarness h;
    install(h, damage);
    // Record 1 (AB12) is posted; record 2 stops the run there, as an inactive account does.
    const std::string accountsBefore = fileBytes(kAccountFileName);
    h.type("5" ENTER "JUNE" ENTER "N" ENTER " ");  // the notice of the snapshot of unsound files
    ASSERT_TRUE(h.waitsForKey(transactions::run));
    EXPECT_EQ(h.text(6, 10, 37), "CUSTOMER.MAS Record 2, Customer CD34:") << h.picture();
    const std::string field = std::isnan(damage.presentBalance)
                                  ? "present balance is no number (NaN)."
                                  : "present balance inf is out of range.";
    EXPECT_EQ(h.text(7, 10, static_cast<int>(field.size())), field);
    EXPECT_EQ(recordOf(h.files, "JUNE.TRN", 1).posted, '0');
    EXPECT_EQ(recordOf(h.files, "JUNE.TRN", 2).posted, '1');
    // CD34's record keeps its bytes; its damaged balance reached no other record.
    EXPECT_EQ(fileBytes(kAccountFileName).substr(302), accountsBefore.substr(302));
    SummaryCategories summary;
    ASSERT_TRUE(loadSummaryCategories(h.files, kSummaryFileName, summary));
    for (int k = 1; k <= 23; ++k) EXPECT_TRUE(std::isfinite(summary.amounts[k])) << k;
  }
}

// The late charges and automatic charges runs refused at the damaged number, nothing appended.
TEST(DamagedNumbers, AppendingRunsAreRefusedWithTheRecordNamed) {
  const struct {
    Damage damage;
    const char* keys;
    const char* place;
    const char* message;
  } cases[] = {
      // No payment to post: no snapshot, so no notice of its unsound files before the refusal.
      {kDamages[0], "3" ENTER "JULY" ENTER "N" ENTER "Y" ENTER " ",
       "CUSTOMER.MAS Record 2, Customer CD34:",
       "present balance is no number (NaN) ... Key to CONTINUE"},
      {kDamages[1], "3" ENTER "JULY" ENTER "N" ENTER "Y" ENTER " ",
       "CUSTOMER.MAS Record 2, Customer CD34:",
       "present balance inf is out of range ... Key to CONTINUE"},
      {kDamages[2], "2" ENTER "JULY" ENTER "N" ENTER ENTER "N" ENTER, "DRAV.SYS:",
       "sales tax rate inf is out of range ... Key to CONTINUE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage.name);
    ProgramHarness h;
    install(h, c.damage);
    const auto before = folderBytes();
    h.typeText(c.keys);
    ASSERT_TRUE(h.waitsForKey(transactions::run));
    EXPECT_EQ(centred(h, 6, c.place), c.place) << h.picture();
    EXPECT_EQ(centred(h, 7, c.message), c.message);
    EXPECT_EQ(folderBytes(), before);
  }
}

}  // namespace
}  // namespace drav::test
