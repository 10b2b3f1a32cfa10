// Whole statements on the default form (form code blank), on the printer and in the bill disk
// file, written out line by line from the layout.
#include "tests/receivables/billing_fixture.h"

namespace drav::test {
namespace {

class DefaultForm : public BillingFixture {
 protected:
  void SetUp() override {
    system.billingPeriod = "";  // the period word becomes "BILLING"
    system.salesTaxRate = 0.05;
    accounts = {ann()};
    transactions = {
        posted("AB12", "960702", "HARDWARE", 25.00, 9, 1.25),
        posted("AB12", "960701", "PAYMENT - THANK YOU", 40.00, 1),
    };
  }

  // The head of the first page for Ann Brown: 18 lines.
  static Page annHead(const std::string& number, const std::string& pageNumber) {
    Page page = {
        at(43, pad("", 12)).at(60, "07/04/96").at(69, "No. ").then(number),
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
    append(page,
           {
               blank(),
               blank(),
               at(1, " NO.").at(9, "DATE").at(29, "DESCRIPTION").at(54, "TAXABLE").at(64, "AMOUNT"),
               blank(),
           });
    return page;
  }

  static Page foot(int linesSoFar) {
    Page page;
    blankLines(page, 62 - linesSoFar);  // line ends up to the foot line 61 (line limit 58 + 3)
    page.push_back(messageLine1());
    return page;
  }

  // The worked example's statement up to its amount now due: the head, the payment, the taxable
  // sale and the summary with its sales tax.
  static Page workedExampleToAmountDue() {
    Page page = annHead("   101", " 1");
    append(page,
           {
               at(1, "  1")
                   .at(7, "07/01/96")
                   .at(18, pad("PAYMENT - THANK YOU", 30))
                   .at(62, "   -40.00"),
               at(1, "  2")
                   .at(7, "07/02/96")
                   .at(18, pad("HARDWARE", 30))
                   .at(57, "T")
                   .at(62, "    25.00"),
               dashes(),
               blank(),
               at(10, "TOTAL CHARGES THIS BILLING:").at(50, "    25.00"),
               at(10, "PLUS PREVIOUS BALANCE:").at(50, "   140.00"),
               at(10, "LESS PAYMENTS:").at(50, "   -40.00"),
               at(10, "PLUS SALES TAX:").at(50, "     1.25"),
               at(50, "---------"),
               at(10, "AMOUNT NOW DUE:").at(45, ">> ").then("$ ").then("   126.25").then("  <<"),
           });
    return page;
  }
};

TEST_F(DefaultForm, WorkedExampleStatementOnThePrinter) {
  bill();
  Page expected = workedExampleToAmountDue();
  append(expected, foot(static_cast<int>(expected.size())));
  EXPECT_EQ(h.printer.bytes, printed(expected, true));
  EXPECT_EQ(expected.size(), 63u);
}

TEST_F(DefaultForm, BillDiskFileHasTheSeparatorAndABlankBeforeEachLineEnd) {
  options.toPrinter = false;
  bill();
  Page expected = workedExampleToAmountDue();
  const std::size_t dashes = expected.size() - 2;  // ended by positioning the label left of it
  append(expected, foot(static_cast<int>(expected.size())));
  EXPECT_EQ(fileBytes("MAY.BLL"), onDisk(expected, true, {dashes}, true));
  EXPECT_TRUE(h.printer.bytes.empty());
}

// A company address of four full lines whose ZIP code needs a line of its own: the ZIP code is
// printed under the city line in the heading and in the remit-to block.
TEST_F(DefaultForm, CompanyZipCodeOnItsOwnLineIsPrintedInTheHeadingAndTheRemitToBlock) {
  system.address2 = "SUITE 200";
  system.state = "ILLINOIS";
  system.zip = "62701-1234";
  bill();
  // Heading centre 16 (longest line 21): each line starts at 16 - length / 2, halves to even.
  const Page head = {
      at(43, pad("", 12)).at(60, "07/04/96").at(69, "No. ").then("   101"),
      blank(),
      at(8, "ACME SUPPLY CO.").at(61, "Page ").then(" 1"),
      at(8, "100 MAIN STREET"),
      at(12, "SUITE 200").at(43, "CUSTOMER: AB12"),
      at(6, "SPRINGFIELD  ILLINOIS"),
      at(6, "          62701-1234"),
      at(8, "TO:").at(48, "REMIT TO:"),
      blank(),
      at(13, "ANN BROWN").at(48, "ACME SUPPLY CO."),
      at(13, "12 ELM ST").at(48, "100 MAIN STREET"),
      at(13, "DECATUR  IL  62521").at(48, "SUITE 200"),
      at(13, "").at(48, "SPRINGFIELD  ILLINOIS"),
      at(13, "").at(48, "          62701-1234"),
  };
  const std::string bytes = h.printer.bytes;
  EXPECT_EQ(bytes.substr(0, printed(head, false).size()), printed(head, false));
  EXPECT_EQ(bytes.find("555-0100"), std::string::npos);
}

TEST_F(DefaultForm, BillingMessageIsCentredOnTheFirstPageAndMovesTheFirstLineTo20) {
  options.message = "HAPPY HOLIDAYS";
  bill();
  Page head = annHead("   101", " 1");
  head.push_back(at(33, "HAPPY HOLIDAYS"));  // centre column of 14
  const std::string bytes = h.printer.bytes;
  ASSERT_GE(bytes.size(), printed(head, false).size());
  EXPECT_EQ(bytes.substr(0, printed(head, false).size()), printed(head, false));
  const Line first =
      at(1, "  1").at(7, "07/01/96").at(18, pad("PAYMENT - THANK YOU", 30)).at(62, "   -40.00");
  EXPECT_EQ(bytes.substr(printed(head, false).size(), first.text.size()), first.text);
}

TEST_F(DefaultForm, ReferenceSubstitutionPrintsTheAccountsReference) {
  options.message = "UNUSED WHEN THERE IS A REFERENCE";
  options.referenceSubstitution = true;
  bill();
  const Line line = at(38, "REF 7");  // centre column of 5
  EXPECT_NE(h.printer.bytes.find("\r\n" + line.text + "\r\n"), std::string::npos);
  EXPECT_EQ(h.printer.bytes.find("UNUSED"), std::string::npos);
}

TEST_F(DefaultForm, OmittedCompanyHeadingKeepsPageNumberAndAccountId) {
  system.omitHeading = "Y";
  bill();
  const Page expected = {
      at(43, pad("", 12)).at(60, "07/04/96").at(69, "No. ").then("   101"),
      blank(),
      at(61, "Page ").then(" 1"),
      blank(),
      at(43, "CUSTOMER: AB12"),
      blank(),
      blank(),
      at(8, "TO:").at(48, "REMIT TO:"),
  };
  EXPECT_EQ(h.printer.bytes.substr(0, printed(expected, false).size()), printed(expected, false));
}

TEST_F(DefaultForm, HeadingOverrideLinesStartAtColumnSix) {
  h.fixture.raw("DRAV.CNM", "  SMITH, JONES AND CO.\r\nLINE TWO\r\n");
  bill();
  const Page expected = {
      at(43, pad("", 12)).at(60, "07/04/96").at(69, "No. ").then("   101"),
      blank(),
      at(6, "  SMITH, JONES AND CO.").at(61, "Page ").then(" 1"),
      at(6, "LINE TWO"),
      at(6, "").at(43, "CUSTOMER: AB12"),
      at(6, ""),
      at(6, ""),
      at(8, "TO:").at(48, "REMIT TO:"),
      blank(),
      at(13, "ANN BROWN").at(48, "ACME SUPPLY CO."),  // the remit-to block never uses the override
  };
  EXPECT_EQ(h.printer.bytes.substr(0, printed(expected, false).size()), printed(expected, false));
}

TEST_F(DefaultForm, SummaryThatDoesNotFitMovesToTheNextPage) {
  // 38 lines fill the first page up to line 56; the dash line is line 57 and the summary's
  // 11 lines do not fit in 64 - 57 - 5.
  itemsOfOneDollar(38);
  system.salesTaxRate = 0;
  bill();
  Page page1 = annHead("   101", " 1");
  page1[16] = columnHeadings();
  for (int i = 1; i <= 38; ++i) page1.push_back(itemLine(i));
  page1.push_back(at(1, " " + std::string(70, '-')));
  append(page1, foot(static_cast<int>(page1.size())));
  Page page2 = annHead("   101", " 2");
  page2[16] = page1[16];
  append(page2,
         {
             blank(),
             at(10, "TOTAL CHARGES THIS BILLING:").at(50, "    38.00"),
             at(10, "PLUS PREVIOUS CHARGES THIS PERIOD:").at(50, "   -11.75"),
             at(10, "PLUS PREVIOUS BALANCE:").at(50, "   100.00"),
             at(10, "LESS PAYMENTS:").at(50, "     0.00"),
             at(50, "---------"),
             at(10, "AMOUNT NOW DUE:").at(45, ">> ").then("$ ").then("   126.25").then("  <<"),
         });
  append(page2, foot(static_cast<int>(page2.size())));
  EXPECT_EQ(h.printer.bytes, printed(page1, true) + printed(page2, true));
}

TEST_F(DefaultForm, MemoAndCommentLines) {
  transactions = {
      posted("AB12", "960701", "'NOTE", 0, 9, 0, "CALLED ABOUT INVOICE"),
      posted("AB12", "960702", "HARDWARE", 25.00, 9, 0, "  HAMMER  "),
      posted("AB12", "960703", "", 5.00, 9),
      posted("AB12", "960704", "LATE CHARGE", 0, 22),
  };
  system.salesTaxRate = 0;
  bill();
  const Page lines = {
      at(18, pad("CALLED ABOUT INVOICE", 30)),  // a memo line: no number, no amount
      at(1, "  1").at(7, "07/02/96").at(18, pad("HARDWARE", 30)).at(62, "    25.00"),
      at(18, "HAMMER"),     // the comment, trimmed
      at(62, "     5.00"),  // no description: the amount alone
      at(1, "  3").at(7, "07/04/96").at(18, pad("LATE CHARGE", 30)),  // service charge of 0
  };
  Page head = annHead("   101", " 1");
  head[16] = columnHeadings();
  const std::string expected = printed(head, false) + printed(lines, false);
  EXPECT_EQ(h.printer.bytes.substr(0, expected.size()), expected);
}

TEST_F(DefaultForm, ServiceChargeSentenceForAnAccountWithAFinanceCharge) {
  accounts[0].monthlyFinanceCharge = 0.015;
  system.serviceMessage2 = "%";
  bill();
  const Line sentence = at(5, "Service Charge is 1.50% per Month (18.00% APR) on Past Due Balance");
  EXPECT_NE(h.printer.bytes.find("\r\n" + sentence.text + "\r\n\f"), std::string::npos);
}

TEST_F(DefaultForm, ServiceChargeMessageLineTwoWhenItIsNotASentence) {
  accounts[0].monthlyFinanceCharge = 0.015;
  bill();
  const Line message = at(5, "").at(25, pad("SERVICE CHARGES ARE ADDED", 30));
  EXPECT_NE(h.printer.bytes.find("\r\n" + message.text + "\r\n\f"), std::string::npos);
}

TEST_F(DefaultForm, FooterLinesReplaceTheServiceChargeMessageAndShortenThePage) {
  h.fixture.raw("DRAV.FTR", "THANK YOU, FOR YOUR BUSINESS\r\n\r\nCALL 555-0100\r\n");
  bill();
  // Three lines: the line limit drops to 56, so the foot line is 59.
  const std::string bytes = h.printer.bytes;
  const std::string end =
      printed({at(26, "THANK YOU, FOR YOUR BUSINESS"), at(26, ""), at(26, "CALL 555-0100")}, true);
  ASSERT_GE(bytes.size(), end.size());
  EXPECT_EQ(bytes.substr(bytes.size() - end.size()), end);
  // 60 line ends before the footer: lines up to the foot line 59, then one more.
  int lineEnds = 0;
  for (std::size_t i = 0; i + end.size() < bytes.size(); ++i)
    if (bytes[i] == '\n') ++lineEnds;
  EXPECT_EQ(lineEnds, 60);
}

}  // namespace
}  // namespace drav::test
