// The pieces a statement page is built from: the address block and its compaction, the company
// lines with the telephone, the long date, the form layout numbers and the footer file.
#include "tests/receivables/billing_fixture.h"

namespace drav::test {
namespace {

TEST(AddressBlock, LinesAndCompaction) {
  struct Case {
    const char *name, *address1, *address2, *city, *state, *zip;
    std::array<const char*, 5> lines;
  };
  const Case cases[] = {
      {"ANN BROWN",
       "12 ELM ST",
       "SUITE 4",
       "DECATUR",
       "IL",
       "62521",
       {"ANN BROWN", "12 ELM ST", "SUITE 4", "DECATUR  IL  62521", ""}},
      // An empty address line 2: the city line moves up to line 3, nothing on line 5.
      {"ANN BROWN",
       "12 ELM ST",
       "",
       "DECATUR",
       "IL",
       "62521",
       {"ANN BROWN", "12 ELM ST", "DECATUR  IL  62521", "", ""}},
      // City, state and ZIP reaching 30: the ZIP alone on the next line, ten blanks in.
      {"  FAR AWAY ",
       "1 ROAD",
       "BOX 9",
       "WEST SPRINGFIELD",
       "MA",
       "01089-1234",
       {"FAR AWAY", "1 ROAD", "BOX 9", "WEST SPRINGFIELD  MA", "          01089-1234"}},
      {"FAR AWAY",
       "1 ROAD",
       "BOX 9",
       "WEST SPRINGFIELD",
       "MA",
       "01089-123",
       {"FAR AWAY", "1 ROAD", "BOX 9", "WEST SPRINGFIELD  MA  01089-123", ""}},
      // Overflow and an empty line 2: the ZIP line follows the city line up.
      {"FAR AWAY",
       "1 ROAD",
       "",
       "WEST SPRINGFIELD",
       "MA",
       "01089-1234",
       {"FAR AWAY", "1 ROAD", "WEST SPRINGFIELD  MA", "          01089-1234", ""}},
      // Two neighbouring empty lines leave one empty line inside the block.
      {"ANN BROWN",
       "",
       "",
       "DECATUR",
       "IL",
       "62521",
       {"ANN BROWN", "", "DECATUR  IL  62521", "", ""}},
      // No city and no state still make a city line.
      {"ANN BROWN", "12 ELM ST", "", "", "", "", {"ANN BROWN", "12 ELM ST", "    ", "", ""}},
  };
  for (const Case& c : cases) {
    const AddressLines lines = addressLines(c.name, c.address1, c.address2, c.city, c.state, c.zip);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(lines[k], c.lines[k - 1]) << c.name << " line " << k;
  }
}

TEST(CompanyLines, TelephoneGoesOnTheFirstEmptyLineAndTheCentreFollowsTheLongest) {
  SystemRecord r = defaultSystemRecord();
  CompanyLines company = companyLines(r);
  EXPECT_EQ(company.lines[3], "SPRINGFIELD  IL  62701");
  EXPECT_EQ(company.telephoneLine, 4);
  EXPECT_EQ(company.lines[4], "(217) 555-0100");
  EXPECT_EQ(company.headingCentre, 17);  // 22 / 2 + 6

  r.address2 = "BUILDING 2";  // no empty line among 1 to 4: line 5 takes the telephone
  company = companyLines(r);
  EXPECT_EQ(company.telephoneLine, 5);
  EXPECT_EQ(company.lines[4], "SPRINGFIELD  IL  62701");
  EXPECT_EQ(company.lines[5], "(217) 555-0100");

  r.companyName = "A VERY LONG COMPANY NAME FOR X";  // 30: 15 + 6 = 21
  EXPECT_EQ(companyLines(r).headingCentre, 21);
  r.companyName = "TWENTY-FIVE CHARACTERS XX";  // 25: 12.5 + 6 = 18.5, to even 18
  EXPECT_EQ(companyLines(r).headingCentre, 18);
}

// Four full lines and a ZIP code that does not fit the city line: the ZIP code keeps line 5, so
// the heading and the remit-to block still carry the whole address, and no line is left for the
// telephone.
TEST(CompanyLines, ZipCodeOnLineFiveIsNotOverwrittenByTheTelephone) {
  SystemRecord r = defaultSystemRecord();
  r.address2 = "SUITE 200";
  r.state = "ILLINOIS";
  r.zip = "62701-1234";  // SPRINGFIELD  ILLINOIS is 21 long: 21 + 10 reaches 30
  const CompanyLines company = companyLines(r);
  EXPECT_EQ(company.lines[4], "SPRINGFIELD  ILLINOIS");
  EXPECT_EQ(company.lines[5], "          62701-1234");
  EXPECT_EQ(company.telephoneLine, 6);
  EXPECT_EQ(company.headingCentre, 16);  // 21 / 2 + 6 = 16.5, to even

  r.address2 = "";  // a line free again: the ZIP code moves up and line 4 takes the telephone
  const CompanyLines shorter = companyLines(r);
  EXPECT_EQ(shorter.lines[3], "SPRINGFIELD  ILLINOIS");
  EXPECT_EQ(shorter.lines[4], "          62701-1234");
  EXPECT_EQ(shorter.telephoneLine, 5);
  EXPECT_EQ(shorter.lines[5], "(217) 555-0100");
}

TEST(LongDate, MonthNameAndDayInTheDateOrder) {
  EXPECT_EQ(longDate({1992, 3, 7}, 'A'), "March 7, 1992");
  EXPECT_EQ(longDate({1992, 3, 7}, 'B'), "7 March, 1992");
  EXPECT_EQ(longDate({2001, 12, 31}, 'A'), "December 31, 2001");
}

TEST(FormLayout, LineLimitsAndFormLengths) {
  const struct {
    char code;
    int lineLimit, formLength;
  } cases[] = {{'A', 34, 42}, {'B', 55, 64}, {'G', 55, 64}, {'D', 54, 60}, {'X', 54, 60},
               {'E', 46, 60}, {'F', 51, 60}, {'H', 36, 42}, {'I', 56, 60}, {'J', 59, 64},
               {' ', 58, 64}, {'C', 58, 64}, {'a', 58, 64}};
  for (const auto& c : cases) {
    const FormLayout form = formLayoutFor(c.code);
    EXPECT_EQ(form.lineLimit, c.lineLimit) << c.code;
    EXPECT_EQ(form.formLength, c.formLength) << c.code;
  }
}

class FooterFile : public ::testing::Test {
 protected:
  Footer read(char code) {
    layout = formLayoutFor(code);
    return readFooter(h.files, "DRAV.FTR", layout);
  }
  ProgramHarness h;
  FormLayout layout;
};

TEST_F(FooterFile, MissingOrEmptyFileMeansNoFooter) {
  EXPECT_FALSE(read(' ').inUse);
  EXPECT_EQ(layout.lineLimit, 58);
  h.fixture.raw("DRAV.FTR", "");
  EXPECT_FALSE(read(' ').inUse);
  h.fixture.raw("DRAV.FTR", "\r\n\r\n");
  EXPECT_FALSE(read(' ').inUse);
  EXPECT_EQ(layout.lineLimit, 58);
}

TEST_F(FooterFile, FiveLinesAtMostEachCutTo70AndCentredOnTheLongest) {
  std::string text;
  for (int i = 1; i <= 7; ++i) text += "LINE " + std::to_string(i) + ", WITH A COMMA\r\n";
  text = std::string(75, 'W') + "\r\n" + text;
  h.fixture.raw("DRAV.FTR", text);
  const Footer footer = read(' ');
  ASSERT_TRUE(footer.inUse);
  ASSERT_EQ(footer.lines.size(), 5u);
  EXPECT_EQ(footer.lines[0], std::string(70, 'W'));
  EXPECT_EQ(footer.lines[1], "LINE 1, WITH A COMMA");
  EXPECT_EQ(footer.column, 5);  // centre column of 70
  EXPECT_EQ(layout.lineLimit, 58 - 4);
}

TEST_F(FooterFile, ThreeLinesLowerTheLineLimitByTwoButNotOnFormH) {
  h.fixture.raw("DRAV.FTR", "ONE\r\nTWO\r\nTHREE\r\n");
  EXPECT_TRUE(read('D').inUse);
  EXPECT_EQ(layout.lineLimit, 52);
  EXPECT_FALSE(read('H').inUse);
  EXPECT_EQ(layout.lineLimit, 36);
}

}  // namespace
}  // namespace drav::test
