// Whole statements on the forms whose layouts differ from the default: "A" (42-line pages without
// form feeds), "F" (date lines, centred heading, the summary of charges by category), "G" (no
// column headings), "H" (no company heading, amount due in the foot) and "X" (no account ID).
#include "tests/receivables/billing_fixture.h"

namespace drav::test {
namespace {

class Forms : public BillingFixture {
 protected:
  void SetUp() override {
    accounts = {ann()};
    transactions = {
        posted("AB12", "960702", "HARDWARE", 25.00, 9),
        posted("AB12", "960701", "PAYMENT - THANK YOU", 40.00, 1, 0, "CHK 1234"),
    };
  }
  void useForm(const char* code) { system.formCode = code; }

  static Line amountNowDue() {
    return at(10, "AMOUNT NOW DUE:").at(45, ">> ").then("$ ").then("   126.25").then("  <<");
  }
  // The two transactions with their line numbers, the payment's comment under it.
  static Page numberedItems() {
    return {
        at(1, "  1").at(7, "07/01/96").at(18, pad("PAYMENT - THANK YOU", 30)).at(62, "   -40.00"),
        at(18, "CHK 1234"),
        at(1, "  2").at(7, "07/02/96").at(18, pad("HARDWARE", 30)).at(62, "    25.00"),
    };
  }
  // The summary of the two transactions on every form but "F": 7 lines.
  static Page summaryLines() {
    return {
        blank(),
        at(10, "TOTAL CHARGES THIS MONTH:").at(50, "    25.00"),
        at(10, "PLUS PREVIOUS CHARGES THIS PERIOD:").at(50, "     1.25"),
        at(10, "PLUS PREVIOUS BALANCE:").at(50, "   140.00"),
        at(10, "LESS PAYMENTS:").at(50, "   -40.00"),
        at(50, "---------"),
        amountNowDue(),
    };
  }
};

// Form "A": four blanks in place of "No. ", pages filled to 42 lines, never a form feed.
TEST_F(Forms, FormAPagesHaveExactly42LinesAndNoFormFeed) {
  useForm("A");
  itemsOfOneDollar(15);
  bill();
  auto head = [](const std::string& pageNumber) {
    Page page = {
        at(43, pad("MONTH", 12)).at(60, "07/04/96").at(69, "    ").then("   101"),
        blank(),
        at(10, "ACME SUPPLY CO.").at(61, "Page ").then(pageNumber),
        at(10, "100 MAIN STREET"),
        at(6, "SPRINGFIELD  IL  62701").at(43, "CUSTOMER: AB12"),
        at(10, "(217) 555-0100"),
        at(17, ""),
        at(8, "TO:").at(48, "REMIT TO:"),
        blank(),
    };
    append(page, addressAndRemitTo());
    append(page, {blank(), blank(), columnHeadings(), blank()});
    return page;
  };
  // Page 1: 14 lines (19 to 32); the 15th finds line counter 32 + 2 at the line limit 34.
  Page page1 = head(" 1");
  for (int i = 1; i <= 14; ++i) page1.push_back(itemLine(i));
  blankLines(page1, 6);  // to the foot line 37 and one past it
  page1.push_back(messageLine1());
  blankLines(page1, 3);  // to the form length
  Page page2 = head(" 2");
  page2.push_back(itemLine(15));
  page2.push_back(dashes());
  append(page2, {
                    blank(),
                    at(10, "TOTAL CHARGES THIS MONTH:").at(50, "    15.00"),
                    at(10, "PLUS PREVIOUS CHARGES THIS PERIOD:").at(50, "    11.25"),
                    at(10, "PLUS PREVIOUS BALANCE:").at(50, "   100.00"),
                    at(10, "LESS PAYMENTS:").at(50, "     0.00"),
                    at(50, "---------"),
                    amountNowDue(),
                });
  blankLines(page2, 38 - static_cast<int>(page2.size()));
  page2.push_back(messageLine1());
  blankLines(page2, 3);
  ASSERT_EQ(page1.size(), 42u);
  ASSERT_EQ(page2.size(), 42u);
  EXPECT_EQ(h.printer.bytes, printed(page1, false) + printed(page2, false));
}

// Form "F": period name and long date centred, heading centred on the page whatever the omit
// flag, no line numbers, and the charges listed by category.
TEST_F(Forms, FormFStatementOnPrinterAndDisk) {
  useForm("F");
  system.omitHeading = "Y";
  bill();
  Page page;
  blankLines(page, 3);
  append(page, {
                   at(34, pad("MONTH", 12)),
                   at(34, "July 4, 1996"),
                   at(32, "ACME SUPPLY CO."),
                   at(32, "100 MAIN STREET"),
                   at(29, "SPRINGFIELD  IL  62701"),
                   at(33, "(217) 555-0100"),
                   at(40, ""),
                   blank(),
                   blank(),
                   at(8, "TO:").at(48, "REMIT TO:"),
                   blank(),
               });
  append(page, addressAndRemitTo());
  append(page, {
                   blank(),
                   dashes(),
                   at(9, "DATE").at(29, "DESCRIPTION").at(64, "AMOUNT"),
                   dashes(),
                   at(7, "07/01/96").at(18, pad("PAYMENT - THANK YOU", 30)).at(62, "   -40.00"),
                   at(18, "CHK 1234"),
                   at(7, "07/02/96").at(18, pad("HARDWARE", 30)).at(62, "    25.00"),
                   dashes(),
                   blank(),
                   at(10, "SUMMARY OF CHARGES:"),
                   at(15, "CATEGORY 9").at(50, "    25.00"),
                   at(50, "---------"),
                   at(10, "PREVIOUS BALANCE:").at(50, "   140.00"),
                   at(10, "PLUS TOTAL CHARGES THIS MONTH:").at(50, "    25.00"),
                   at(10, "PLUS PREVIOUS CHARGES THIS PERIOD:").at(50, "     1.25"),
                   at(10, "LESS PAYMENTS:").at(50, "   -40.00"),
                   at(50, "---------"),
                   amountNowDue(),
               });
  ASSERT_EQ(page.size(), 37u);
  // Line ends up to the foot line 60 (51 + 3 + 6), then the message line.
  blankLines(page, 61 - 37);
  page.push_back(messageLine1());
  EXPECT_EQ(h.printer.bytes, printed(page, true));
  // Plain line ends on the disk: the two date lines and the three ended by positioning.
  EXPECT_EQ(fileBytes("MAY.BLL"), onDisk(page, true, {3, 4, 28, 30, 35}, true));
}

// Form "G": date and number only, page number at 66, the bare ID on line 2, no TO line and no
// column headings.
TEST_F(Forms, FormGStatement) {
  useForm("G");
  bill();
  Page page = {
      blank(),
      blank(),
      at(54, "07/04/96").at(69, "   101"),
      blank(),
      at(10, "ACME SUPPLY CO.").at(66, " 1"),
      at(10, "100 MAIN STREET").at(53, "AB12"),
      at(6, "SPRINGFIELD  IL  62701"),
      at(10, "(217) 555-0100"),
      at(17, ""),
      blank(),
  };
  append(page, addressAndRemitTo());
  blankLines(page, 5);
  append(page, numberedItems());
  page.push_back(dashes());
  append(page, summaryLines());
  ASSERT_EQ(page.size(), 31u);
  blankLines(page, 59 - 31);  // to the foot line 58 (55 + 3) and one past it
  page.push_back(messageLine1());
  EXPECT_EQ(h.printer.bytes, printed(page, true));
}

// Form "H": no company heading, no remit-to block, no comment lines; the summary does not fit
// below the head of 25 lines and moves to page 2, whose foot shows the amount now due. Each page
// has the 42 lines of the form: the amount line, then the message line as the last line.
TEST_F(Forms, FormHStatementMovesItsSummaryToASecondPage) {
  useForm("H");
  bill();
  auto head = [](const std::string& pageNumber) {
    Page page;
    blankLines(page, 7);
    page.push_back(at(69, "No. ").then("   101"));
    blankLines(page, 5);
    append(page, {
                     at(63, "AB12").at(73, "07/04/96"),
                     at(10, "TO:"),
                     at(15, "ANN BROWN"),
                     at(15, "12 ELM ST"),
                     at(15, "DECATUR  IL  62521"),
                     at(15, ""),
                     at(15, ""),
                     blank(),
                     at(70, "Page ").then(pageNumber),
                 });
    blankLines(page, 3);
    return page;
  };
  Page page1 = head(" 1");
  ASSERT_EQ(page1.size(), 25u);
  append(page1, {
                    at(2, "07/01/96")
                        .at(12, "CHK 1    " + pad("PAYMENT - THANK YOU", 30))
                        .at(62, "   -40.00"),
                    at(2, "07/02/96").at(12, "         " + pad("HARDWARE", 30)).at(62, "    25.00"),
                    dashes(),
                });
  // The summary needs 10 + 1 lines; 42 - 28 - 5 leaves 9.
  blankLines(page1, 40 - 28);  // to the foot line 39 (36 + 3) and one past it
  page1.push_back(blank());    // no amount due yet: an empty amount line
  page1.push_back(messageLine1());
  Page page2 = head(" 2");
  append(page2, summaryLines());
  blankLines(page2, 40 - 32);
  page2.push_back(at(67, "$ ").then("   126.25"));
  page2.push_back(messageLine1());
  ASSERT_EQ(page1.size(), 42u);
  ASSERT_EQ(page2.size(), 42u);
  EXPECT_EQ(h.printer.bytes, printed(page1, false) + printed(page2, false));
  EXPECT_EQ(h.printer.bytes.find('\f'), std::string::npos);
}

// Form "X": dash rules, "No. ", but no account ID in the heading.
TEST_F(Forms, FormXStatement) {
  useForm("X");
  bill();
  Page page = {
      at(43, pad("MONTH", 12)).at(60, "07/04/96").at(69, "No. ").then("   101"),
      blank(),
      at(10, "ACME SUPPLY CO.").at(61, "Page ").then(" 1"),
      at(10, "100 MAIN STREET"),
      at(6, "SPRINGFIELD  IL  62701"),
      at(10, "(217) 555-0100"),
      at(17, ""),
      at(8, "TO:").at(48, "REMIT TO:"),
      blank(),
  };
  append(page, addressAndRemitTo());
  append(page, {
                   blank(),
                   dashes(),
                   columnHeadings(),
                   dashes(),
               });
  append(page, numberedItems());
  page.push_back(dashes());
  append(page, summaryLines());
  ASSERT_EQ(page.size(), 29u);
  blankLines(page, 58 - 29);  // to the foot line 57 (54 + 3) and one past it
  page.push_back(messageLine1());
  EXPECT_EQ(h.printer.bytes, printed(page, true));
}

// The leading blank lines and number lines of the remaining forms.
TEST_F(Forms, LeadingLinesOfFormsEIJAndB) {
  struct Case {
    const char* code;
    Page start;
  };
  const Case cases[] = {
      {"E",
       [] {
         Page p;
         blankLines(p, 12);
         p.push_back(at(43, pad("MONTH", 12)).at(60, "07/04/96").at(69, "No. ").then("   101"));
         return p;
       }()},
      {"I",
       [] {
         Page p;
         blankLines(p, 7);
         p.push_back(at(60, "07/04/96").at(69, "No. ").then("   101"));
         p.push_back(blank());
         p.push_back(at(10, "ACME SUPPLY CO.").at(61, "Page ").then(" 1"));
         p.push_back(at(10, "100 MAIN STREET"));
         p.push_back(at(6, "SPRINGFIELD  IL  62701").at(53, "CUSTOMER: AB12"));
         return p;
       }()},
      {"J",
       [] {
         Page p = {at(43, pad("MONTH", 12)).at(60, "07/04/96").at(69, "No. ").then("   101"),
                   blank(),
                   at(10, "ACME SUPPLY CO.").at(61, "Page ").then(" 1"),
                   at(10, "100 MAIN STREET"),
                   at(6, "SPRINGFIELD  IL  62701").at(43, "CUSTOMER: AB12"),
                   at(10, "(217) 555-0100"),
                   at(17, "")};
         blankLines(p, 5);
         p.push_back(at(8, "TO:").at(48, "REMIT TO:"));
         return p;
       }()},
  };
  for (const Case& c : cases) {
    h.printer.bytes.clear();
    useForm(c.code);
    bill();
    const std::string start = printed(c.start, false);
    EXPECT_EQ(h.printer.bytes.substr(0, start.size()), start) << c.code;
  }
}

TEST_F(Forms, FormBHasTwoBlankLinesBeforeItsColumnHeadings) {
  useForm("B");
  bill();
  Page tail = {blank(), blank(), blank(), blank(), columnHeadings(), blank()};
  // After the address block (lines 10 to 14): blank, rule (empty), two blank lines, headings.
  const std::string bytes = h.printer.bytes;
  std::size_t at14 = 0;
  for (int line = 0; line < 14; ++line) at14 = bytes.find("\r\n", at14) + 2;
  EXPECT_EQ(bytes.substr(at14, printed(tail, false).size()), printed(tail, false));
}

}  // namespace
}  // namespace drav::test
