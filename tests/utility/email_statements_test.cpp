// Option 8, the customers' e-mail addresses: the account checked against CUSTOMER.MAS and its
// name shown, each address checked for form, the entry kept in the address book.
#include <gtest/gtest.h>

#include "common/console/console.h"
#include "common/data/mail_store.h"
#include "tests/utility/utility_fixture.h"

namespace drav::test {
namespace {

class EmailStatements : public UtilityTest {
 protected:
  std::optional<MailRecipient> kept(const std::string& id) {
    std::string problem;
    PosixFileSystem disk;
    auto store = openMailStore(disk, "", problem);
    return store ? store->recipient(id) : std::nullopt;
  }
};

// The option's menu: every line inside its frame, the right side whole on every row.
TEST_F(EmailStatements, TheMenuKeepsItsLinesInsideItsFrame) {
  h.type("8" ENTER);
  ASSERT_TRUE(waits());
  EXPECT_EQ(h.text(11, 27, 29), "1 - Customer E-mail Addresses");
  for (int row = 7; row <= 16; ++row)
    EXPECT_EQ(h.screen().at(row, 59).ch, static_cast<unsigned char>(cp437::kRightHalf))
        << "row " << row;
}

// Each case runs the program once with its keys (the harness plays a script once).
TEST_F(EmailStatements, TheAccountsNameIsShownAndAnAddressThatIsNoneIsRefused) {
  h.fixture.accounts({account("AB12", "ANN BROWN")});
  h.type("8" ENTER "1" ENTER "AB 12" ENTER "B" ENTER "ann@example" ENTER);
  ASSERT_TRUE(waits());
  EXPECT_EQ(h.text(2, 28, 25), "CUSTOMER E-MAIL ADDRESSES");
  EXPECT_EQ(h.text(7, 9, 15), "Name: ANN BROWN");
  EXPECT_NE(message().find("That address has a domain without a dot"), std::string::npos)
      << message();
}

TEST_F(EmailStatements, AnAccountsAddressesAreKept) {
  h.fixture.accounts({account("AB12", "ANN BROWN")});
  // Both; a first address that is none is refused and typed again, a colon in the second too.
  h.type("8" ENTER "1" ENTER "AB12" ENTER "B" ENTER "ann@example" ENTER ENTER "ann@example.com"
         ENTER "ann:x@example.com" ENTER ENTER ENTER ENTER "S" ENTER);
  ASSERT_TRUE(waits());
  EXPECT_EQ(h.text(5, 9, 12), "Account ID: ");
  const std::optional<MailRecipient> entry = kept("AB12");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->delivery, StatementDelivery::Both);
  EXPECT_EQ(entry->addresses, std::vector<std::string>{"ann@example.com"});
}

TEST_F(EmailStatements, AnAccountNotOnFileIsRefused) {
  h.fixture.accounts({account("AB12", "ANN BROWN")});
  h.type("8" ENTER "1" ENTER "ZZ99" ENTER);
  ASSERT_TRUE(waits());
  EXPECT_NE(message().find("There is no account ZZ99 on file"), std::string::npos) << message();
  EXPECT_FALSE(kept("ZZ99"));
}

}  // namespace
}  // namespace drav::test
