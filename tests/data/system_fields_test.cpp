// The settable system file fields: where each value lands, and which values are refused.
#include "common/data/system_fields.h"

#include <gtest/gtest.h>

#include "common/data/record_codec.h"
#include "common/data/system_file.h"

namespace drav {
namespace {

// A record whose every byte is known, so a write outside its field shows.
std::string patterned() {
  // 400 bytes is 14 more than the 386 of an encoded record, so a write past the last field shows
  // as well. Neighbouring bytes differ because the letters run from a to z and start again at byte
  // 26.
  std::string record(400, ' ');
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>('a' + i % 26);
  return record;
}

// Each byte outside [offset, offset + width) is still as it was.
void expectOnlyFieldChanged(const std::string& before, const std::string& after, int offset,
                            int width) {
  // The sizes must agree before the loop, which indexes both strings by the length of the first.
  // This also catches a setter that lengthens or shortens the record.
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    const bool inside = static_cast<int>(i) >= offset && static_cast<int>(i) < offset + width;
    if (!inside) {
      EXPECT_EQ(before[i], after[i]) << "byte " << i;
    }
  }
}

// The offsets and widths are written out here and not taken from the field table, so a wrong entry
// in that table cannot agree with itself. Each case starts from a fresh pattern, writes one field
// by name, checks the surrounding bytes, then decodes the record to see that the value reaches the
// matching member.
TEST(SystemFields, EachFieldWritesItsOwnBytesOfTheRecord) {
  const struct {
    const char* name;
    int offset, width;
    const char* value;
    std::string SystemRecord::*text;  // the member the value is read back into, for texts
  } texts[] = {
      {"company-name", 0, 30, "ACME SUPPLY", &SystemRecord::companyName},
      {"address1", 30, 29, "1 MAIN STREET", &SystemRecord::address1},
      {"address2", 59, 29, "SUITE 200", &SystemRecord::address2},
      {"city", 88, 25, "SPRINGFIELD", &SystemRecord::city},
      {"state", 113, 15, "IL", &SystemRecord::state},
      {"zip", 128, 10, "62701", &SystemRecord::zip},
      {"telephone", 138, 14, "(217) 555-0100", &SystemRecord::telephone},
      {"data-path", 152, 20, "AR/", &SystemRecord::dataPathField},
      {"display-mode", 172, 1, "M", &SystemRecord::displayMode},
      {"omit-heading", 173, 1, "Y", &SystemRecord::omitHeading},
      {"form-code", 174, 1, "H", &SystemRecord::formCode},
      {"date-order", 191, 1, "A", &SystemRecord::dateOrder},
      {"currency", 192, 2, "DM", &SystemRecord::currency},
      {"service-message1", 194, 30, "Thank you", &SystemRecord::serviceMessage1},
      {"service-message2", 224, 30, "%", &SystemRecord::serviceMessage2},
      {"billing-period", 254, 12, "MONTH", &SystemRecord::billingPeriod},
      {"late-charge1", 266, 30, "Please pay", &SystemRecord::lateCharge1},
      {"late-charge2", 296, 30, "promptly", &SystemRecord::lateCharge2},
      {"noun", 350, 8, "client", &SystemRecord::accountNoun},
      {"noun-abbreviation", 358, 3, "CLI", &SystemRecord::nounAbbreviation},
  };
  for (const auto& c : texts) {
    const SystemField* field = findField(c.name);
    // A null result ends the test here, because the next steps dereference the field.
    ASSERT_NE(field, nullptr) << c.name;
    std::string record = patterned();
    const std::string before = record;
    ASSERT_TRUE(setField(record, *field, c.value).ok()) << c.name;
    expectOnlyFieldChanged(before, record, c.offset, c.width);
    std::string expected = c.value;
    // A text is stored padded with blanks to its full width: "IL" in the 15-byte state field
    // becomes "IL" and 13 blanks. Pattern letters left behind the value would make the comparison
    // fail.
    expected.resize(static_cast<std::size_t>(c.width), ' ');
    EXPECT_EQ(decodeSystemRecord(record).*(c.text), expected) << c.name;
  }
  const struct {
    const char* name;
    int offset;
    const char* value;
    double number;
    double SystemRecord::*member;
  } numbers[] = {
      {"last-statement-number", 175, "1000", 1000, &SystemRecord::lastStatementNumber},
      {"tax-rate", 183, "0.0625", 0.0625, &SystemRecord::salesTaxRate},
      {"minimum-rate", 334, "0.10", 0.10, &SystemRecord::minimumPaymentRate},
      {"minimum-amount", 342, "10.00", 10.0, &SystemRecord::minimumPaymentAmount},
  };
  // Numbers take eight bytes each as doubles, whatever the length of the typed text. For tax-rate,
  // bytes 183 to 190 may change and bytes 182 and 191 may not.
  for (const auto& c : numbers) {
    const SystemField* field = findField(c.name);
    ASSERT_NE(field, nullptr) << c.name;
    std::string record = patterned();
    const std::string before = record;
    ASSERT_TRUE(setField(record, *field, c.value).ok()) << c.name;
    expectOnlyFieldChanged(before, record, c.offset, 8);
    // The comparison is exact, so reading the text "0.10" has to give the same double as the
    // literal 0.10 in the table.
    EXPECT_EQ(decodeSystemRecord(record).*(c.member), c.number) << c.name;
  }
}

// Fields are numbered from 1 in record order, and 21, 26 and 27 are the reserved ones. They have a
// place in the record but no entry among the settable fields, so neither a lookup by name nor a
// walk through the list reaches them.
TEST(SystemFields, ReservedFieldsCannotBeSet) {
  EXPECT_EQ(findField("reserved"), nullptr);
  for (const SystemField& field : systemFields())
    EXPECT_TRUE(field.number != 21 && field.number != 26 && field.number != 27) << field.name;
}

TEST(SystemFields, TextsUpToTheWidthAreTakenAndLongerOnesRefused) {
  for (const SystemField& field : systemFields()) {
    // Numbers, choices and the like have rules of their own. The data path also needs room for its
    // separator, so twenty plain characters are refused there though the field is 20 wide.
    if (field.kind != FieldKind::Text) continue;
    const int width = fieldWidth(field);
    std::string record = patterned();
    EXPECT_TRUE(setField(record, field, std::string(static_cast<std::size_t>(width), 'X')).ok())
        << field.name;
    // The copy is taken after the accepted write, so the refused value has to leave the full-width
    // text in place.
    const std::string before = record;
    Outcome refused =
        setField(record, field, std::string(static_cast<std::size_t>(width) + 1, 'X'));
    EXPECT_EQ(refused.status, Status::Usage) << field.name;
    // The message must give the width as a number, so that the operator knows how far to shorten
    // the text.
    EXPECT_NE(refused.message.find("the field holds " + std::to_string(width)), std::string::npos)
        << refused.message;
    EXPECT_EQ(record, before) << field.name;
  }
}

TEST(SystemFields, UnprintableCharactersAreRefused) {
  std::string record = patterned();
  const std::string before = record;
  // A tab, a two-byte UTF-8 letter and a line ending stand for the three sorts of byte outside
  // printable ASCII. All three values are far shorter than the 30 bytes of company-name, so length
  // cannot be the reason for the refusal.
  for (const char* value : {"A\tB", "caf\xc3\xa9", "line\r\n"}) {
    EXPECT_EQ(setField(record, *findField("company-name"), value).status, Status::Usage) << value;
    EXPECT_EQ(record, before);
  }
}

// A rate is typed as a fraction or with a percent sign, and is stored as a fraction from 0 to 1,
// both ends included. The percent sign decides the reading: "1" is stored as 1, the whole amount,
// and "100%" gives the same value.
TEST(SystemFields, RatesAcceptFractionsAndPercentagesOnly) {
  const SystemField& rate = *findField("tax-rate");
  const struct {
    const char* value;
    double stored;
  } accepted[] = {{"0.0625", 0.0625}, {"6.25%", 0.0625}, {"0", 0},   {"7.25%", 0.0725},
                  {".05", 0.05},      {"1", 1},          {"100%", 1}};
  for (const auto& c : accepted) {
    std::string record = patterned();
    ASSERT_TRUE(setField(record, rate, c.value).ok()) << c.value;
    // 183 is the offset of the tax rate. The match is exact, so "7.25%" must end as the double
    // nearest to 0.0725. Dividing 7.25 by 100 gives that, while multiplying by an already rounded
    // 0.01 could end one step beside it.
    EXPECT_EQ(getDouble(record, 183), c.stored) << c.value;
  }
  // Several of these would pass a general number parser such as strtod: "1e-2", "nan", "inf" and
  // "+0.05" are all valid there. The field takes plain digits with one decimal point at most, and
  // a percent sign directly behind them. "1.5" and "150%" are well formed but lie above 1.
  for (const char* value : {"", "abc", "5 %", "-0.05", "0.05.1", "1e-2", "nan", "inf", "1.5",
                            "150%", "%", "+0.05", "0,05"}) {
    std::string record = patterned();
    const std::string before = record;
    EXPECT_EQ(setField(record, rate, value).status, Status::Usage) << value;
    EXPECT_EQ(record, before) << value;
  }
}

// An amount has up to six digits before the point and two behind it, so 999999.99 is the largest.
// A counter is whole and has up to six digits. "12." is refused for a counter because of the
// point, though its value is whole.
TEST(SystemFields, AmountsAndCountersKeepToTheirPictures) {
  std::string record = patterned();
  EXPECT_TRUE(setField(record, *findField("minimum-amount"), "999999.99").ok());
  EXPECT_TRUE(setField(record, *findField("last-statement-number"), "999999").ok());
  const struct {
    const char* name;
    const char* value;
  } refused[] = {{"minimum-amount", "10.005"},      {"minimum-amount", "-1"},
                 {"minimum-amount", "1000000"},     {"minimum-amount", "10%"},
                 {"last-statement-number", "10.5"}, {"last-statement-number", "1000000"},
                 {"last-statement-number", "12."},  {"last-statement-number", "x"}};
  for (const auto& c : refused) {
    // The record still holds the two largest values from above, so each refusal must leave those
    // standing.
    const std::string before = record;
    EXPECT_EQ(setField(record, *findField(c.name), c.value).status, Status::Usage)
        << c.name << c.value;
    EXPECT_EQ(record, before);
  }
}

// The sign is judged from the text and not from the value: "-0" is refused although it equals 0.
// One leading minus before a valid number gets the message about the sign. "--1" and "-" have no
// number behind the first minus and are reported as not a number.
TEST(SystemFields, AMinusIsRefusedAsSuchInEveryNumberField) {
  // No number field holds a sign: the minus is told, and nothing is stored (not the value
  // without its sign).
  const struct {
    const char* name;
    const char* value;
    const char* message;
  } cases[] = {
      {"tax-rate", "-1", "tax-rate: \"-1\": a rate cannot be below 0 (0.0625, or 6.25%)"},
      {"tax-rate", "-6.25%", "tax-rate: \"-6.25%\": a rate cannot be below 0 (0.0625, or 6.25%)"},
      {"minimum-rate", "-0", "minimum-rate: \"-0\": a rate cannot be below 0 (0.0625, or 6.25%)"},
      {"minimum-amount", "-5", "minimum-amount: \"-5\": an amount cannot be below 0"},
      {"last-statement-number", "-3", "last-statement-number: \"-3\": a number cannot be below 0"},
      {"tax-rate", "--1", "tax-rate: \"--1\" is not a number"},
      {"tax-rate", "-", "tax-rate: \"-\" is not a number"},
  };
  for (const auto& c : cases) {
    std::string record = patterned();
    const std::string before = record;
    // This goes through setAssignment, so the expected messages start with the field name and a
    // colon.
    const Outcome set = setAssignment(record, std::string(c.name) + "=" + c.value);
    EXPECT_EQ(set.status, Status::Usage) << c.value;
    EXPECT_EQ(set.message, c.message);
    EXPECT_EQ(record, before) << c.value;
  }
}

// Letters and words are matched without regard to case, and the record gets one capital letter.
// The word need not begin with the stored letter: "DMY" stores "E". For form-code, an empty value
// and "standard" both store a blank, which is a valid choice there.
TEST(SystemFields, ChoicesTakeLettersOrWordsAndStoreTheLetter) {
  const struct {
    const char* name;
    const char* value;
    const char* stored;
  } cases[] = {
      {"display-mode", "m", "M"},      {"display-mode", "monochrome", "M"},
      {"display-mode", "Colour", "C"}, {"omit-heading", "yes", "Y"},
      {"omit-heading", "N", "N"},      {"date-order", "a", "A"},
      {"date-order", "DMY", "E"},      {"form-code", "h", "H"},
      {"form-code", "", " "},          {"form-code", "standard", " "},
  };
  for (const auto& c : cases) {
    std::string record = patterned();
    const SystemField& field = *findField(c.name);
    ASSERT_TRUE(setField(record, field, c.value).ok()) << c.name << " " << c.value;
    EXPECT_EQ(getText(record, fieldOffset(field), 1), c.stored) << c.name << " " << c.value;
  }
  // Each value here is refused for not being on the list of its own field. "AB" shows that a
  // longer text is not cut down to a valid first letter.
  for (const auto& [name, value] :
       {std::pair{"display-mode", "X"}, std::pair{"omit-heading", "maybe"},
        std::pair{"date-order", "ymd"}, std::pair{"form-code", "AB"},
        std::pair{"form-code", "1"}}) {
    std::string record = patterned();
    EXPECT_EQ(setField(record, *findField(name), value).status, Status::Usage) << name << value;
  }
}

// A separator is added only where the path does not already end in "/" or "\". An empty path stays
// empty, because "/" alone would point to the root folder and not to the current one.
TEST(SystemFields, DataPathGetsItsSeparatorAndNoBlanks) {
  const SystemField& path = *findField("data-path");
  const struct {
    const char* value;
    const char* stored;
  } cases[] = {{"DATA", "DATA/"},
               {"DATA/", "DATA/"},
               {"C:\\AR\\", "C:\\AR\\"},
               {"", ""},
               {"/srv/ar", "/srv/ar/"}};
  for (const auto& c : cases) {
    std::string record = patterned();
    ASSERT_TRUE(setField(record, path, c.value).ok()) << c.value;
    std::string expected = c.stored;
    expected.resize(20, ' ');
    EXPECT_EQ(getText(record, 152, 20), expected);
  }
  std::string record = patterned();
  // The loader takes every blank out of the stored path, so "MY DATA/" would come back as
  // "MYDATA/" and name another folder. Refusing it here keeps the typed and the used path the
  // same.
  EXPECT_EQ(setField(record, path, "MY DATA/").status, Status::Usage);
  // Twenty characters leave no room for the separator.
  EXPECT_EQ(setField(record, path, std::string(20, 'D')).status, Status::Usage);
}

TEST(SystemFields, AssignmentsNameAKnownField) {
  std::string record = patterned();
  EXPECT_TRUE(setAssignment(record, "currency=$").ok());
  EXPECT_TRUE(setAssignment(record, "company-name=A=B").ok());  // the first "=" splits
  EXPECT_EQ(getText(record, 0, 3), "A=B");
  Outcome unknown = setAssignment(record, "colour=C");
  EXPECT_EQ(unknown.status, Status::Usage);
  EXPECT_NE(unknown.message.find("unknown field \"colour\""), std::string::npos);
  // Without "=" there is no value. That differs from "currency=", which has an empty one, so it is
  // refused and not taken as clearing the field.
  EXPECT_EQ(setAssignment(record, "currency").status, Status::Usage);
}

// The description gives the stored value first and then what it means to the programs. The results
// of setAssignment are not checked here, since a refused value would show in the description
// below.
TEST(SystemFields, DescriptionsReadAsTheProgramsReadTheField) {
  std::string record = encodeSystemRecord(SystemRecord{});
  setAssignment(record, "tax-rate=6.25%");
  setAssignment(record, "date-order=E");
  setAssignment(record, "company-name=ACME");
  setAssignment(record, "form-code=A");
  EXPECT_EQ(describeField(record, *findField("tax-rate")), "0.0625 (6.25%)");
  EXPECT_EQ(describeField(record, *findField("date-order")), "\"E\" (day first: DD/MM/YY)");
  EXPECT_EQ(describeField(record, *findField("company-name")), "\"ACME\"");
  EXPECT_EQ(describeField(record, *findField("form-code")),
            "\"A\" (34 lines a page on 42-line forms)");
  // display-mode was not assigned, so it is blank in the record. The description still says
  // colour, because the loader takes only "M" for monochrome.
  EXPECT_EQ(describeField(record, *findField("display-mode")), "\"\" (colour)");
  // The byte goes straight into the record, since setField would refuse it. It replaces the "A" of
  // "ACME" and must appear as a readable escape, so that it does not reach the terminal raw.
  record[0] = '\x01';
  EXPECT_EQ(describeField(record, *findField("company-name")), "\"\\x01CME\"");
}

// setFieldValue gives the bare reason, and setField puts the field name in front of the same
// reason. A change to the wording in one place therefore has to show in both.
TEST(SystemFields, ScreenRefusalsSayWhyAndTheCommandLineNamesTheField) {
  const SystemField& rate = *findField("tax-rate");
  std::string record = patterned();
  const Outcome screen = setFieldValue(record, rate, "150%");
  const Outcome command = setField(record, rate, "150%");
  EXPECT_EQ(screen.status, Status::Usage);
  EXPECT_EQ(screen.message, "a rate is a fraction from 0 to 1 (0.0625, or 6.25%)");
  EXPECT_EQ(command.message, "tax-rate: " + screen.message);
  EXPECT_EQ(record, patterned());
}

// typedValue is the text an operator would enter to get the value, without outer blanks.
// shownValue keeps a text at its full width: 2 blanks, 11 letters and 17 blanks make the 30 of
// company-name. Numbers are kept as doubles, so "12.50" comes back as "12.5".
TEST(SystemFields, ValuesAreTypedAndShownAsTheOperatorReadsThem) {
  std::string record = encodeSystemRecord(SystemRecord{});
  setAssignment(record, "company-name=  ACME SUPPLY");
  setAssignment(record, "tax-rate=6.25%");
  setAssignment(record, "last-statement-number=1000");
  setAssignment(record, "minimum-amount=12.50");
  setAssignment(record, "display-mode=M");
  const struct {
    const char* name;
    const char* typed;
    std::string shown;
  } cases[] = {
      {"company-name", "ACME SUPPLY", "  ACME SUPPLY" + std::string(17, ' ')},
      {"tax-rate", "0.0625", "0.0625 (6.25%)"},
      {"last-statement-number", "1000", "1000"},
      {"minimum-amount", "12.5", "12.5"},
      {"display-mode", "M", "M"},
      {"address1", "", std::string(29, ' ')},
  };
  for (const auto& c : cases) {
    const SystemField& field = *findField(c.name);
    EXPECT_EQ(typedValue(record, field), c.typed) << c.name;
    EXPECT_EQ(shownValue(record, field), c.shown) << c.name;
  }
}

// The blank form code is the "standard" choice and not a value left out. The company name is blank
// until it is entered, and statement numbers start from 0.
TEST(SystemFields, TheStandardRecordHoldsANewInstallationsSettings) {
  const std::string record = standardSystemRecord();
  ASSERT_EQ(record.size(), 386u);
  const SystemRecord r = decodeSystemRecord(record);
  EXPECT_EQ(r.dataPathField, "DATA/" + std::string(15, ' '));
  EXPECT_EQ(r.displayMode, "C");
  EXPECT_EQ(r.omitHeading, "N");
  EXPECT_EQ(r.formCode, " ");
  EXPECT_EQ(r.dateOrder, "A");
  EXPECT_EQ(r.currency, "$ ");
  EXPECT_EQ(r.accountNoun, "customer");
  EXPECT_EQ(r.nounAbbreviation, "CUS");
  EXPECT_EQ(r.serviceMessage2.substr(0, 2), "% ");
  EXPECT_EQ(r.companyName, std::string(30, ' '));
  EXPECT_EQ(r.salesTaxRate, 0);
  EXPECT_EQ(r.lastStatementNumber, 0);
}

}  // namespace
}  // namespace drav
