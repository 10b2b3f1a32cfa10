// Whole screens, each line laid out by hand from the positions and texts of the screens: the
// menu, the empty add form and a shown account. Frame characters read: 220 "_", 223 "~",
// 221 "[", 222 "]", the light shade 176 ":".
#include <gtest/gtest.h>

#include <utility>

#include "maintenance/maintenance.h"
#include "tests/support/harness.h"

namespace drav::test {
namespace {

// The frame and field characters as the expected screens write them.
constexpr std::pair<unsigned char, char> kMarks[] = {
    {220, '_'}, {223, '~'}, {221, '['}, {222, ']'}, {176, ':'}};

// Turns one screen byte into a character the expected pictures can hold. The frame bytes are
// looked up first, printable ASCII passes unchanged, and the rest becomes '?'. None of the
// expected pictures contains '?', so a stray byte on the screen always shows as a difference. The
// mapping loses a little: a shade cell and a typed colon both come out as ':'.
char mark(char c) {
  // The cast matters where plain char is signed: byte 220 would then be -36 and never equal the
  // table's 220, so the whole frame would come out as '?'.
  for (const auto& [byte, shown] : kMarks)
    if (static_cast<unsigned char>(c) == byte) return shown;
  // Bytes above 126 fail this test whether char is signed (negative, so below 32) or unsigned
  // (above 126). A zero byte gives '?' too, not a blank.
  return c >= 32 && c <= 126 ? c : '?';
}

// Builds the whole screen as one string, row by row. Only characters go in, so a wrong colour
// passes unnoticed here.
std::string golden(const ScreenBuffer& screen) {
  std::string picture;
  // Rows count from 1, as in the harness's text positions, so line n of a picture is row n of the
  // screen.
  for (int row = 1; row <= kScreenRows; ++row) {
    for (char c : screen.rowText(row)) picture += mark(c);
    // The bar marks the right edge, so trailing blanks count and can be seen, and the line break
    // lets a failed comparison be read line by line.
    picture += "|\n";
  }
  return picture;
}

// The frame takes rows 6 to 17 and columns 25 to 54. The 0 in column 36 of row 18 is there before
// any key is typed: it is the answer the option field starts with.
const char* const kMenu =
    "                                                                                |\n"
    "                                                                                |\n"
    "                                                                                |\n"
    "                                                                                |\n"
    "                                                                                |\n"
    "                        ______________________________                          |\n"
    "                        [                            ]                          |\n"
    "                        [ CUSTOMER MAINTENANCE MENU  ]                          |\n"
    "                        [                            ]                          |\n"
    "                        [ 0 - Return to Main Menu    ]                          |\n"
    "                        [ 1 - Add New Customer Data  ]                          |\n"
    "                        [ 2 - View Customer Data     ]                          |\n"
    "                        [ 3 - Change Customer Data   ]                          |\n"
    "                        [ 4 - Make Customer Inactive ]                          |\n"
    "                        [ 5 - Make Customer Active   ]                          |\n"
    "                        [                            ]                          |\n"
    "                        ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~                          |\n"
    "                           Option: 0                                            |\n"
    "                                                                                |\n"
    "                                                                                |\n"
    "                                                                                |\n"
    "                                                                                |\n"
    "                                                                                |\n"
    "                                                                                |\n"
    "                                                                                |\n";
// Only the field being asked for is shaded: twelve cells from column 26 of row 4, the width of an
// ID. The amounts of a new account stay blank and do not read "$      0.00" until they are
// reached.
const char* const kEmptyAddForm =
    "                               ADD NEW CUSTOMER                                 |\n"
    "      _____________________________________________________________________     |\n"
    "      [                                                                   ]     |\n"
    "      [  1. Customer ID: ::::::::::::                                     ]     |\n"
    "      [  2. Name:                                                         ]     |\n"
    "      [  3. Address1:                                                     ]     |\n"
    "      [  4. Address2:                                                     ]     |\n"
    "      [  5. City:                             6. State:                   ]     |\n"
    "      [  7. ZIP:                              8. Contact:                 ]     |\n"
    "      [  9. Telephone:                       10. Tax Exempt:              ]     |\n"
    "      [ 11. Charges:                         12. Payments:                ]     |\n"
    "      [ 13. Present Balance:                 14. Past Due:                ]     |\n"
    "      [ 15. Total Account:                   16. YTD:                     ]     |\n"
    "      [                                                                   ]     |\n"
    "      [ 17. Last Payment:                                                 ]     |\n"
    "      [ 18. Payment Date:                    19. Check No:                ]     |\n"
    "      [                                                                   ]     |\n"
    "      [ 20. Monthly Finance Charge:                                       ]     |\n"
    "      [                                                                   ]     |\n"
    "      [ 21. Reference:                                                    ]     |\n"
    "      [                                                                   ]     |\n"
    "      ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~     |\n"
    "            ESC to EXIT                                                         |\n"
    "                                                                                |\n"
    "                                                                                |\n";
// An amount is a dollar sign and ten places with the minus sign next to the digits and no
// thousands separator, while the finance charge has six decimals, so 0.015 reads 0.015000. Total
// Account is not among the values the test sets: 87.50 is 12.50 - 25.00 + 100.00. As the payments
// are 0, this picture does not tell how they enter the total. Row 24 holds the line about the
// inactive status.
const char* const kShownInactiveAccount =
    "                              VIEW CUSTOMER DATA                                |\n"
    "      _____________________________________________________________________     |\n"
    "      [                                                                   ]     |\n"
    "      [  1. Customer ID: AB12                                             ]     |\n"
    "      [  2. Name: Ann Brown                                               ]     |\n"
    "      [  3. Address1: 12 Elm Street                                       ]     |\n"
    "      [  4. Address2: Suite 4                                             ]     |\n"
    "      [  5. City: Springfield                 6. State: IL                ]     |\n"
    "      [  7. ZIP: 62701                        8. Contact: Bob             ]     |\n"
    "      [  9. Telephone: 555-0100              10. Tax Exempt: N            ]     |\n"
    "      [ 11. Charges:          $     12.50    12. Payments: $      0.00    ]     |\n"
    "      [ 13. Present Balance:  $    -25.00    14. Past Due: $    100.00    ]     |\n"
    "      [ 15. Total Account:    $     87.50    16. YTD:      $   1234.56    ]     |\n"
    "      [                                                                   ]     |\n"
    "      [ 17. Last Payment:     $     40.00                                 ]     |\n"
    "      [ 18. Payment Date:   07/01/96         19. Check No: 1001           ]     |\n"
    "      [                                                                   ]     |\n"
    "      [ 20. Monthly Finance Charge:   0.015000                            ]     |\n"
    "      [                                                                   ]     |\n"
    "      [ 21. Reference: REF                                                ]     |\n"
    "      [                                                                   ]     |\n"
    "      ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~     |\n"
    "            ESC to QUIT, ENTER for more:                                        |\n"
    "              CUSTOMER AB12 IS INACTIVE                                         |\n"
    "                                                                                |\n";

// Each test types its keys first and then takes one picture of the screen at the point where the
// keys run out.
class GoldenScreens : public ::testing::Test {
 protected:
  // The system file has to be there before the program runs, or it would show its missing-file
  // screen and end without reaching the menu.
  void SetUp() override { h.fixture.systemFile(); }
  // Runs the program until it asks for a key the script does not hold. The exception ends the run
  // at that wait, and the harness still has the screen as it was drawn up to then.
  std::string screenWhenWaiting() {
    Platform p = h.platform();
    // A program that ends by itself fails here. The check does not stop the function, so the
    // picture is still returned and compared, which helps to see where the run went.
    EXPECT_THROW(maintenance::run(p), KeyScriptExhausted);
    return golden(h.screen());
  }
  ProgramHarness h;
};

TEST_F(GoldenScreens, Menu) {
  // No key is typed, so the first wait is the menu itself. The left side is a std::string, so the
  // comparison is by content and not by pointer.
  EXPECT_EQ(screenWhenWaiting(), kMenu);
}

TEST_F(GoldenScreens, EmptyAddForm) {
  // Opens the add screen and stops at its first question, the customer ID.
  h.type("1" ENTER);
  EXPECT_EQ(screenWhenWaiting(), kEmptyAddForm);
}

// Fills the items of the form with values that differ from each other, so an item drawn in
// another's place changes the picture.
TEST_F(GoldenScreens, ShownInactiveAccount) {
  Account a = account("AB12", "Ann Brown");
  a.address1 = "12 Elm Street";
  a.address2 = "Suite 4";
  a.city = "Springfield";
  a.state = "IL";
  a.zip = "62701";
  a.contact = "Bob";
  a.telephone = "555-0100";
  a.taxExempt = "N";
  a.charges = 12.5;
  // A zero amount on a stored account is drawn as 0.00, unlike the blank amounts of the empty add
  // form.
  a.payments = 0;
  // A negative balance, to fix where the minus sign stands.
  a.presentBalance = -25;
  a.pastDue = 100;
  a.ytd = 1234.56;
  a.lastPayment = 40;
  a.paymentDate = "07/01/96";
  a.checkNo = "1001";
  a.monthlyFinanceCharge = 0.015;
  a.reference = "REF";
  // This status brings up the line on row 24; the account is still shown in full.
  a.status = "I";
  // The account stands between two others, so a lookup that just took the first or the last record
  // would show the wrong one.
  h.fixture.accounts({account("AA"), a, account("ZZ")});
  // The ID is typed in small letters and must still find AB12.
  h.type("2" ENTER "ab12" ENTER);
  EXPECT_EQ(screenWhenWaiting(), kShownInactiveAccount);
}

}  // namespace
}  // namespace drav::test
